// prim_builder_3d.h -- the legacy 3D primitive builder: lit vertices one at a
// time into a fixed array, carried over to the batch (or to the primitive
// recorder of a model being recorded) whenever the primitive outgrows its
// limit, and the six ready-made shapes built on it.
#pragma once

#include <cstdint>

// The 36-byte lit vertex; bit 0 of the colour marks a vertex colour of the
// vertex's own (clear: it follows the draw colour).
struct SVertexNormal_Float {
  float x, y, z;
  float nx, ny, nz;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(SVertexNormal_Float) == 36);

class GraphicsRecorder;
// While a model is being recorded, finished primitives go here instead of
// to the batch.
extern GraphicsRecorder* g_pRecorder;

constexpr int kPrimBuilderVertices = 1001;

// The builder's state, readable by tests and by the recorder.
struct PrimBuilder3D {
  SVertexNormal_Float vertices[kPrimBuilderVertices];
  int count = 0;
  int kind = 0;
  int texture = -1;
  const struct QXTPageEntry* entry = nullptr;
  float pageWidth = 1.0f, pageHeight = 1.0f;
  int limit = 1000;
};
extern PrimBuilder3D g_PrimBuilder3D;

void GR_3D_Primitive_Begin(int kind, int64_t texture);
void GR_3D_Vertex(float x, float y, float z);
void GR_3D_Vertex_Color(float x, float y, float z, uint32_t colour, float alpha);
void GR_3D_Vertex_Texture(float x, float y, float z, float u, float v);
void GR_3D_Vertex_Texture_Color(float x, float y, float z, float u, float v, uint32_t colour, float alpha);
void GR_3D_Vertex_N(float x, float y, float z, float nx, float ny, float nz);
void GR_3D_Vertex_N_Color(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha);
void GR_3D_Vertex_N_Texture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void GR_3D_Vertex_N_Texture_Color(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                  uint32_t colour, float alpha);
void GR_3D_Primitive_End();

void GR_3D_Draw_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                      float vrepeat);
void GR_3D_Draw_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                         float vrepeat, bool closed, int steps);
void GR_3D_Draw_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                     float vrepeat, bool closed, int steps);
void GR_3D_Draw_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                          float vrepeat, int steps);
void GR_3D_Draw_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                     float vrepeat);
void GR_3D_Draw_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                      float vrepeat);

// The family's builder rows: d3d_primitive_begin .. d3d_draw_floor (21 rows).
void PrimBuilder3D_RegisterFunctions();
