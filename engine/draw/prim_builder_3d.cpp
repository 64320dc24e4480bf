// prim_builder_3d.cpp -- the legacy 3D primitive builder and its shapes.
#include "engine/draw/prim_builder_3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/draw/graphics_recorder.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"

// Collects vertices in one shared store and sends them out as whole primitives. A begin sets kind,
// texture and limit, the vertex calls go through Add, and Emit passes the result to g_pRecorder if
// one is set and otherwise to the graphics batch. Add calls HandleOverflow when the store is full,
// which emits what is there and carries over the vertices a strip or fan needs to go on. The
// shapes use the same store, so drawing one discards vertices begun but not yet ended.
GraphicsRecorder* g_pRecorder = nullptr;
PrimBuilder3D g_PrimBuilder3D;

namespace {

// A short name for the one shared builder, not a second one.
PrimBuilder3D& B = g_PrimBuilder3D;

// Vertices a kind may hold before it is carried over; a triangle list stops
// at a whole number of triangles.
constexpr int kLimits[8] = {0, 1000, 1000, 1000, 999, 1000, 1000, 0};

// Keeps the index into kLimits in range. Kind 0 has limit 0, so each new vertex discards the one
// before it and nothing is emitted.
int KindOf(int kind) { return kind >= 0 && kind < 8 ? kind : 0; }

// A texture value: an in-use table index, or a texture-page entry the engine
// issued; anything else (including -1) draws untextured.
void ResolveTexture(int64_t value) {
  // Both are reset first, so a value that decodes to nothing leaves no trace of the previous
  // primitive's texture.
  B.texture = -1;
  B.entry = nullptr;
  int index = -1;
  QXTPageEntry* entry = nullptr;
  switch (TextureValue_Decode(value, &index, &entry)) {
    case TV_INDEX:
      B.texture = index;
      break;
    case TV_ENTRY: {
      // With an entry set, Add maps texture coordinates from the entry's rectangle to the whole
      // page. A plain index leaves them as given.
      B.entry = entry;
      B.texture = index;
      Texture* t = GR_Texture_Get_Surface(index);
      // The page size is a divisor in Add; 1 stands in when the texture is missing or has no
      // width.
      B.pageWidth = t != nullptr && t->width > 0 ? static_cast<float>(t->width) : 1.0f;
      B.pageHeight = t != nullptr && t->height > 0 ? static_cast<float>(t->height) : 1.0f;
      break;
    }
    default:
      break;
  }
}

// Only whole points, segments and triangles leave the builder: the tail of
// a list would pair up with whatever the batch merges after it.
int WholeCount(int kind, int n) {
  switch (kind) {
    case PT_POINTLIST: return n;
    // Five vertices of a line list give 4, and seven of a triangle list give 6.
    case PT_LINELIST: return n - n % 2;
    case PT_LINESTRIP: return n >= 2 ? n : 0;
    case PT_TRIANGLELIST: return n - n % 3;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: return n >= 3 ? n : 0;
    default: return 0;
  }
}

// Sends the store without emptying it; resetting the count is left to HandleOverflow and the
// begins.
void Emit() {
  const int kind = B.kind;
  if (kind < 1 || kind > 6) return;
  const int n = WholeCount(kind, B.count);
  if (n <= 0) return;
  // A recorder takes precedence over the batch, which is how C3D_Model::Draw captures a model
  // without drawing it.
  if (g_pRecorder != nullptr) {
    g_pRecorder->AddPrims(kind, n, B.vertices);
    return;
  }
  // 36 is the size of one vertex: nine 4-byte values for position, normal, colour and texture
  // coordinates. If no room is given, the primitive is dropped.
  void* room = Graphics::AllocVerts(kind, GR_Texture_Get_Surface(B.texture), 36, n);
  if (room != nullptr) std::memcpy(room, B.vertices, sizeof(SVertexNormal_Float) * static_cast<size_t>(n));
}

// Lists carry nothing over, as their limits of 999 and 1000 are whole numbers of triangles and
// segments. The kept vertices are copied out first, because they go back to the front of the store
// they came from.
void HandleOverflow() {
  const int n = B.count;
  SVertexNormal_Float keep[3];
  int kept = 0;
  switch (B.kind) {
    case PT_LINESTRIP:
      if (n >= 1) keep[kept++] = B.vertices[n - 1];
      break;
    case PT_TRIANGLEFAN:
      if (n >= 2) {
        // Each triangle of a fan shares the first vertex, so it is needed beside the latest one.
        // The next vertex then continues the fan without a gap.
        keep[kept++] = B.vertices[0];
        keep[kept++] = B.vertices[n - 1];
      }
      break;
    case PT_TRIANGLESTRIP:
      if (n >= 2) {
        // At the limit of 1000, vertices 998 and 999 are kept. The next vertex forms an
        // even-numbered triangle in the old strip and the first in the new one, so its winding
        // stays the same.
        keep[kept++] = B.vertices[n - 2];
        // An odd count doubles the second-last so the next triangle keeps its winding.
        if (n % 2 == 1) keep[kept++] = B.vertices[n - 2];
        keep[kept++] = B.vertices[n - 1];
      }
      break;
    default:
      break;
  }
  Emit();
  B.count = 0;
  for (int i = 0; i < kept; ++i) B.vertices[B.count++] = keep[i];
}

// The lowest bit tells the two colour sources apart: clear for the current draw colour, set for a
// vertex with its own. It changes the colour value by at most one.
uint32_t PlainColour() { return Draw_Color & ~1u; }
uint32_t OwnColour(uint32_t colour, float alpha) {
  return GR_Color_To_D3DColor(colour, static_cast<uint32_t>(ConvertAlpha(alpha))) | 1u;
}

void Add(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v) {
  // Tested before storing, so a store that is exactly full waits until another vertex arrives or
  // the primitive ends.
  if (B.count >= B.limit) HandleOverflow();
  if (B.count >= kPrimBuilderVertices) B.count = kPrimBuilderVertices - 1;  // never past the array
  if (B.entry != nullptr) {
    // For a 64-wide entry at x 128 on a 512-wide page, u = 0.5 becomes (32 + 128) / 512 = 0.3125.
    u = (u * static_cast<float>(B.entry->CropWidth) + static_cast<float>(B.entry->x)) / B.pageWidth;
    v = (v * static_cast<float>(B.entry->CropHeight) + static_cast<float>(B.entry->y)) / B.pageHeight;
  }
  B.vertices[B.count++] = {x, y, z, nx, ny, nz, colour, u, v};
}

// A shape's primitive: the builder restarts with the kind and texture.
void ShapeBegin(int kind, int64_t texture, int limit) {
  B.count = 0;
  B.kind = kind;
  ResolveTexture(texture);
  // The shapes here stay below their limits, the longest being an ellipsoid ring of 258 vertices,
  // so they are not split by HandleOverflow.
  B.limit = limit;
}

// Shapes draw apart from what came before and after them, with texture
// repeat forced on for their own vertices only.
class ShapeFrame {
 public:
  // The old setting is saved before it is changed. The flush comes before the change, so that
  // vertices already waiting are drawn with the setting they were added under.
  ShapeFrame() : repeat_(GR_D3D_Get_Texture_Repeat()) {
    Graphics::Flush();
    GR_D3D_Set_Texture_Repeat(true);
  }
  ~ShapeFrame() {
    // The order matters: the shape's vertices must be flushed while repeat is still on, and then
    // the caller's setting is put back.
    Graphics::Flush();
    GR_D3D_Set_Texture_Repeat(repeat_);
  }
  ShapeFrame(const ShapeFrame&) = delete;
  ShapeFrame& operator=(const ShapeFrame&) = delete;

 private:
  bool repeat_;
};

struct Circle {
  int steps;
  // 128 steps plus the closing point make 129.
  float c[129], s[129];
  explicit Circle(int wanted) {
    steps = std::clamp(wanted, 3, 128);
    for (int i = 0; i <= steps; ++i) {
      // With 4 steps the angles are 0, 90, 180, 270 and 360 degrees.
      const double a = i * 2.0 * M_PI / steps;
      c[i] = static_cast<float>(std::cos(a));
      s[i] = static_cast<float>(std::sin(a));
    }
    // Computed, the sine of a full turn is not exactly zero. Copying the first point makes the
    // ends meet without a gap.
    c[steps] = c[0];
    s[steps] = s[0];
  }
};

// The bottom cap of cylinders and cones: the rim in reverse order.
void BottomCap(const Circle& k, int64_t texture, float cx, float cy, float rx, float ry, float z1) {
  const uint32_t colour = PlainColour();
  ShapeBegin(PT_TRIANGLEFAN, texture, 1000);
  Add(cx, cy, z1, 0, 0, -1, colour, 0, 0);
  // Running backwards gives the cap the opposite winding to the top, so that it faces down. The
  // rim includes the closing point, so the fan is complete.
  for (int i = k.steps; i >= 0; --i) Add(cx + rx * k.c[i], cy + ry * k.s[i], z1, 0, 0, -1, colour, 0, 0);
  Emit();
}

}  // namespace

// Vertices of an earlier primitive that was not ended are dropped here.
void GR_3D_Primitive_Begin(int kind, int64_t texture) {
  B.count = 0;
  B.kind = KindOf(kind);
  ResolveTexture(texture);
  B.limit = kLimits[B.kind];
}

void GR_3D_Vertex(float x, float y, float z) { Add(x, y, z, 0, 0, 0, PlainColour(), 0, 0); }
void GR_3D_Vertex_Color(float x, float y, float z, uint32_t colour, float alpha) {
  Add(x, y, z, 0, 0, 0, OwnColour(colour, alpha), 0, 0);
}
void GR_3D_Vertex_Texture(float x, float y, float z, float u, float v) { Add(x, y, z, 0, 0, 0, PlainColour(), u, v); }
void GR_3D_Vertex_Texture_Color(float x, float y, float z, float u, float v, uint32_t colour, float alpha) {
  Add(x, y, z, 0, 0, 0, OwnColour(colour, alpha), u, v);
}
void GR_3D_Vertex_N(float x, float y, float z, float nx, float ny, float nz) {
  Add(x, y, z, nx, ny, nz, PlainColour(), 0, 0);
}
void GR_3D_Vertex_N_Color(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha) {
  Add(x, y, z, nx, ny, nz, OwnColour(colour, alpha), 0, 0);
}
void GR_3D_Vertex_N_Texture(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  Add(x, y, z, nx, ny, nz, PlainColour(), u, v);
}
void GR_3D_Vertex_N_Texture_Color(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                  uint32_t colour, float alpha) {
  Add(x, y, z, nx, ny, nz, OwnColour(colour, alpha), u, v);
}

// Emits what is left after any overflow; the full portions have gone out already.
void GR_3D_Primitive_End() { Emit(); }

void GR_3D_Draw_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h,
                      float v) {
  // Declared first, the frame is destroyed last, after Emit has handed over the vertices. The
  // other shapes depend on this too.
  ShapeFrame frame;
  ShapeBegin(PT_TRIANGLELIST, texture, 999);
  const uint32_t c = PlainColour();
  struct Corner {
    float x, y, z, u, v;
  };
  // Each face has its own corners with one flat normal, as shared corners could not hold three
  // different normals. Six faces of two triangles make 36 vertices.
  auto face = [&](float nx, float ny, float nz, const Corner (&k)[6]) {
    for (const Corner& p : k) Add(p.x, p.y, p.z, nx, ny, nz, c, p.u, p.v);
  };
  face(0, 0, -1, {{x1, y1, z1, 0, 0}, {x1, y2, z1, 0, v}, {x2, y2, z1, h, v},
                  {x2, y2, z1, h, v}, {x2, y1, z1, h, 0}, {x1, y1, z1, 0, 0}});
  face(0, 0, 1, {{x1, y1, z2, 0, 0}, {x2, y1, z2, h, 0}, {x2, y2, z2, h, v},
                 {x2, y2, z2, h, v}, {x1, y2, z2, 0, v}, {x1, y1, z2, 0, 0}});
  face(0, 1, 0, {{x1, y2, z1, 0, 0}, {x1, y2, z2, 0, v}, {x2, y2, z2, h, v},
                 {x2, y2, z2, h, v}, {x2, y2, z1, h, 0}, {x1, y2, z1, 0, 0}});
  face(1, 0, 0, {{x2, y2, z1, 0, 0}, {x2, y2, z2, 0, v}, {x2, y1, z2, h, v},
                 {x2, y1, z2, h, v}, {x2, y1, z1, h, 0}, {x2, y2, z1, 0, 0}});
  face(0, -1, 0, {{x2, y1, z1, 0, 0}, {x2, y1, z2, 0, v}, {x1, y1, z2, h, v},
                  {x1, y1, z2, h, v}, {x1, y1, z1, h, 0}, {x2, y1, z1, 0, 0}});
  face(-1, 0, 0, {{x1, y1, z1, 0, 0}, {x1, y1, z2, 0, v}, {x1, y2, z2, h, v},
                  {x1, y2, z2, h, v}, {x1, y2, z1, h, 0}, {x1, y1, z1, 0, 0}});
  Emit();
}

void GR_3D_Draw_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h,
                         float v, bool closed, int steps) {
  ShapeFrame frame;
  const Circle k(steps);
  // The radii are separate, so the outline is an ellipse: x from 0 to 10 and y from 0 to 4 give
  // centre (5, 2) and radii 5 and 2.
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  const uint32_t c = PlainColour();
  if (closed) {
    ShapeBegin(PT_TRIANGLEFAN, texture, 1000);
    Add(cx, cy, z2, 0, 0, 1, c, 0, v);
    for (int i = 0; i <= k.steps; ++i) Add(cx + rx * k.c[i], cy + ry * k.s[i], z2, 0, 0, 1, c, 0, v);
    Emit();
  }
  ShapeBegin(PT_TRIANGLESTRIP, texture, 1000);
  for (int i = 0; i <= k.steps; ++i) {
    // The texture runs around the side: with h = 2 and 8 steps, u is 1 halfway round and 2 at the
    // seam.
    const float u = static_cast<float>(i) * h / static_cast<float>(k.steps);
    const float px = cx + rx * k.c[i], py = cy + ry * k.s[i];
    // The normals are those of a round cylinder and are not adjusted for unequal radii.
    Add(px, py, z2, k.c[i], k.s[i], 0, c, u, v);
    Add(px, py, z1, k.c[i], k.s[i], 0, c, u, 0);
  }
  // The side must be emitted before BottomCap, which restarts the shared store.
  Emit();
  if (closed) BottomCap(k, texture, cx, cy, rx, ry, z1);
}

void GR_3D_Draw_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                     bool closed, int steps) {
  ShapeFrame frame;
  const Circle k(steps);
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  const uint32_t c = PlainColour();
  ShapeBegin(PT_TRIANGLESTRIP, texture, 1000);
  for (int i = 0; i <= k.steps; ++i) {
    const float u = static_cast<float>(i) * h / static_cast<float>(k.steps);
    // The apex is repeated for each step so that it can take the u of its own column.
    Add(cx, cy, z2, 0, 0, 1, c, u, v);
    Add(cx + rx * k.c[i], cy + ry * k.s[i], z1, k.c[i], k.s[i], 0, c, u, 0);
  }
  Emit();
  if (closed) BottomCap(k, texture, cx, cy, rx, ry, z1);
}

void GR_3D_Draw_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h,
                          float v, int steps) {
  ShapeFrame frame;
  const Circle k(steps);
  // Half as many rings as steps, rounded up, as they cover half a turn: 24 steps give 12 rings and
  // 3 give 2.
  const int rings = (k.steps + 1) / 2;
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  const float cz = (z1 + z2) / 2, rz = (z2 - z1) / 2;
  const uint32_t c = PlainColour();
  for (int j = 0; j < rings; ++j) {
    // The angle runs from the z2 pole to the z1 pole. The lower edge of one ring uses the same
    // formula as the upper edge of the next, so neighbouring rings meet exactly.
    const double a = j * M_PI / rings, b = (j + 1) * M_PI / rings;
    const float sa = static_cast<float>(std::sin(a)), ca = static_cast<float>(std::cos(a));
    const float sb = static_cast<float>(std::sin(b)), cb = static_cast<float>(std::cos(b));
    const float va = static_cast<float>(j) * v / static_cast<float>(rings);
    const float vb = static_cast<float>(j + 1) * v / static_cast<float>(rings);
    ShapeBegin(PT_TRIANGLESTRIP, texture, 1000);
    for (int i = 0; i <= k.steps; ++i) {
      const float u = static_cast<float>(i) * h / static_cast<float>(k.steps);
      // At the poles the sine is zero or nearly so, and the edge shrinks to a point. The normals
      // are those of a unit sphere, not adjusted for unequal radii.
      Add(cx + rx * sa * k.c[i], cy + ry * sa * k.s[i], cz + rz * ca, k.c[i] * sa, k.s[i] * sa, ca, c, u, va);
      Add(cx + rx * sb * k.c[i], cy + ry * sb * k.s[i], cz + rz * cb, k.c[i] * sb, k.s[i] * sb, cb, c, u, vb);
    }
    Emit();
  }
}

void GR_3D_Draw_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h,
                     float v) {
  const float len = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  // Without length there is no direction to divide by. The test is written so that NaN fails it
  // too, and it stands before the frame so that nothing is flushed for a wall that is not drawn.
  if (!(len > 0) || !std::isfinite(len)) return;
  ShapeFrame frame;
  // The normal is the wall's direction turned a quarter in the xy plane: a wall from (0, 0) to
  // (10, 0) gets (0, -1).
  const float nx = (y2 - y1) / len, ny = -(x2 - x1) / len;
  const uint32_t c = PlainColour();
  ShapeBegin(PT_TRIANGLEFAN, texture, 1000);
  Add(x1, y1, z1, nx, ny, 0, c, 0, 0);
  Add(x2, y2, z1, nx, ny, 0, c, h, 0);
  Add(x2, y2, z2, nx, ny, 0, c, h, v);
  Add(x1, y1, z2, nx, ny, 0, c, 0, v);
  Emit();
}

void GR_3D_Draw_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h,
                      float v) {
  // The length is measured in x and z because the floor may slope along x. A change in z alone is
  // enough to draw it.
  const float len = std::sqrt((x2 - x1) * (x2 - x1) + (z2 - z1) * (z2 - z1));
  if (!(len > 0) || !std::isfinite(len)) return;
  ShapeFrame frame;
  // A level floor with x2 above x1 gets a normal of +z. Rising 10 over a run of 10, it becomes
  // about (-0.707, 0, 0.707).
  const float nx = -(z2 - z1) / len, nz = (x2 - x1) / len;
  const uint32_t c = PlainColour();
  ShapeBegin(PT_TRIANGLEFAN, texture, 1000);
  Add(x1, y1, z1, nx, 0, nz, c, 0, 0);
  Add(x1, y2, z1, nx, 0, nz, c, 0, v);
  Add(x2, y2, z2, nx, 0, nz, c, h, v);
  Add(x2, y1, z2, nx, 0, nz, c, h, 0);
  Emit();
}
