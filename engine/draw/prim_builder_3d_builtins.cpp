// prim_builder_3d_builtins.cpp -- the d3d_ primitive and shape built-ins in
// front of the legacy 3D primitive builder.
#include "engine/core/function_table.h"
#include "engine/draw/prim_builder_3d.h"

#include "engine/core/rvalue.h"

namespace {

// Unpacks script arguments and forwards them to the GR_3D_ functions, keeping no state here. A
// script begins a primitive, adds its vertices in separate calls and then ends it, while each
// shape takes everything it needs in a single call. No function writes a result or looks at the
// argument count: they read fixed positions, so the count in each registered row has to match the
// highest index its function reads. The registration function at the end ties the script names to
// these functions.
inline float F(const RValue* a, int i) { return QXGetFloat(a, i); }
// The cast keeps the 32 bits as they are, so an integer of -1 becomes 0xFFFFFFFF.
inline uint32_t C(const RValue* a, int i) { return static_cast<uint32_t>(QXGetInt32(a, i)); }

void F_D3DPrimitiveBegin(RValue&, CInstance*, CInstance*, int, RValue* a) {
  // The -1 means no texture; the textured form below passes a script value in its place.
  GR_3D_Primitive_Begin(QXGetInt32(a, 0), -1);
}
void F_D3DPrimitiveBeginTexture(RValue&, CInstance*, CInstance*, int, RValue* a) {
  // The texture stays 64 bits wide because the value may be a pointer as well as an index, and an
  // int would cut a pointer short.
  GR_3D_Primitive_Begin(QXGetInt32(a, 0), QXGetPtrOrInt(a, 1));
}
void F_D3DPrimitiveEnd(RValue&, CInstance*, CInstance*, int, RValue*) { GR_3D_Primitive_End(); }
void F_D3DVertex(RValue&, CInstance*, CInstance*, int, RValue* a) { GR_3D_Vertex(F(a, 0), F(a, 1), F(a, 2)); }
void F_D3DVertexColor(RValue&, CInstance*, CInstance*, int, RValue* a) {
  // Colour and alpha come last in the coloured forms, after position, normal and texture
  // coordinates.
  GR_3D_Vertex_Color(F(a, 0), F(a, 1), F(a, 2), C(a, 3), F(a, 4));
}
void F_D3DVertexTexture(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3D_Vertex_Texture(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4));
}
void F_D3DVertexTextureColor(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3D_Vertex_Texture_Color(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), F(a, 6));
}
void F_D3DVertexNormal(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3D_Vertex_N(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5));
}
void F_D3DVertexNormalColor(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3D_Vertex_N_Color(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
}
void F_D3DVertexNormalTexture(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3D_Vertex_N_Texture(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7));
}
void F_D3DVertexNormalTextureColor(RValue&, CInstance*, CInstance*, int, RValue* a) {
  // The longest form: position at 0 to 2, normal at 3 to 5, u and v at 6 and 7, colour at 8 and
  // alpha at 9, hence 10 arguments in its rows.
  GR_3D_Vertex_N_Texture_Color(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), C(a, 8),
                               F(a, 9));
}
void F_D3DDrawBlock(RValue&, CInstance*, CInstance*, int, RValue* a) {
  // All six shapes start with these nine: two corners, the texture at 6 and the repeats at 7 and
  // 8.
  GR_3D_Draw_Block(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), QXGetPtrOrInt(a, 6), F(a, 7), F(a, 8));
}
void F_D3DDrawCylinder(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3D_Draw_Cylinder(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), QXGetPtrOrInt(a, 6), F(a, 7), F(a, 8),
                      QXGetBool(a, 9), QXGetInt32(a, 10));
}
void F_D3DDrawCone(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3D_Draw_Cone(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), QXGetPtrOrInt(a, 6), F(a, 7), F(a, 8),
                  QXGetBool(a, 9), QXGetInt32(a, 10));
}
void F_D3DDrawEllipsoid(RValue&, CInstance*, CInstance*, int, RValue* a) {
  // There is no closed flag here, so steps sits at 9 instead of 10.
  GR_3D_Draw_Ellipsoid(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), QXGetPtrOrInt(a, 6), F(a, 7), F(a, 8),
                       QXGetInt32(a, 9));
}
void F_D3DDrawWall(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3D_Draw_Wall(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), QXGetPtrOrInt(a, 6), F(a, 7), F(a, 8));
}
void F_D3DDrawFloor(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3D_Draw_Floor(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), QXGetPtrOrInt(a, 6), F(a, 7), F(a, 8));
}

}  // namespace

void PrimBuilder3D_RegisterFunctions() {
  // The color and colour spellings are separate rows for one function, so 17 functions fill 21
  // rows.
  static const FunctionRow kRows[] = {
      {"d3d_primitive_begin", F_D3DPrimitiveBegin, 1, true},
      {"d3d_primitive_begin_texture", F_D3DPrimitiveBeginTexture, 2, true},
      {"d3d_primitive_end", F_D3DPrimitiveEnd, 0, true},
      {"d3d_vertex", F_D3DVertex, 3, true},
      {"d3d_vertex_color", F_D3DVertexColor, 5, true},
      {"d3d_vertex_colour", F_D3DVertexColor, 5, true},
      {"d3d_vertex_texture", F_D3DVertexTexture, 5, true},
      {"d3d_vertex_texture_color", F_D3DVertexTextureColor, 7, true},
      {"d3d_vertex_texture_colour", F_D3DVertexTextureColor, 7, true},
      {"d3d_vertex_normal", F_D3DVertexNormal, 6, true},
      {"d3d_vertex_normal_color", F_D3DVertexNormalColor, 8, true},
      {"d3d_vertex_normal_colour", F_D3DVertexNormalColor, 8, true},
      {"d3d_vertex_normal_texture", F_D3DVertexNormalTexture, 8, true},
      {"d3d_vertex_normal_texture_color", F_D3DVertexNormalTextureColor, 10, true},
      {"d3d_vertex_normal_texture_colour", F_D3DVertexNormalTextureColor, 10, true},
      {"d3d_draw_block", F_D3DDrawBlock, 9, true},
      {"d3d_draw_cylinder", F_D3DDrawCylinder, 11, true},
      {"d3d_draw_cone", F_D3DDrawCone, 11, true},
      {"d3d_draw_ellipsoid", F_D3DDrawEllipsoid, 10, true},
      {"d3d_draw_wall", F_D3DDrawWall, 9, true},
      {"d3d_draw_floor", F_D3DDrawFloor, 9, true},
  };
  // Stops the build when a row is added or dropped without changing this count.
  static_assert(sizeof kRows / sizeof kRows[0] == 21, "21 builder rows");
  Function_AddRows(kRows);
}
