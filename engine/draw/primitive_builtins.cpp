// primitive_builtins.cpp -- script front ends of the renderer's collected
// primitive (engine/gfx/draw.h): begin, the vertex forms and end.
#include "engine/draw/primitive_builtins.h"

#include "engine/core/error.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"

namespace {

inline float F(const RValue* args, int i) { return QXGetFloat(args, i); }

void F_DrawPrimitiveBegin(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_Draw_Primitive_Begin(QXGetInt32(args, 0), -1);
}

void F_DrawPrimitiveBeginTexture(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int kind = QXGetInt32(args, 0);
  const int64_t texture = QXGetPtrOrInt(args, 1);
  // A script number is only used as a texture when it names a table row in
  // use or a page entry the renderer handed out; anything else is refused
  // before it could be taken for an address.
  if (TextureValue_Decode(texture, nullptr, nullptr) == TV_ILLEGAL) {
    GR_Draw_Primitive_Begin(kind, -1);  // should the game go on, it draws untextured
    Error_Show_Action("Illegal texture supplied.", true);
    return;
  }
  GR_Draw_Primitive_Begin(kind, texture);
}

void F_DrawPrimitiveEnd(RValue&, CInstance*, CInstance*, int, RValue*) { GR_Draw_Primitive_End(); }

void F_DrawVertex(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = F(args, 0);
  GR_Draw_Vertex(x, F(args, 1));
}

void F_DrawVertexColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = F(args, 0), y = F(args, 1);
  const uint32_t colour = static_cast<uint32_t>(QXGetInt32(args, 2));
  GR_Draw_Vertex_Color(x, y, colour, F(args, 3));
}

void F_DrawVertexTexture(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = F(args, 0), y = F(args, 1), u = F(args, 2), v = F(args, 3);
  GR_Draw_Vertex_Texture(x, y, u, v);
}

void F_DrawVertexTextureColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = F(args, 0), y = F(args, 1), u = F(args, 2), v = F(args, 3);
  const uint32_t colour = static_cast<uint32_t>(QXGetInt32(args, 4));
  GR_Draw_Vertex_Texture_Color(x, y, u, v, colour, F(args, 5));
}

}  // namespace

void PrimitiveBuiltins_Register() {
  static const FunctionRow kRows[] = {
      {"draw_primitive_begin", F_DrawPrimitiveBegin, 1, true},
      {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2, true},
      {"draw_primitive_end", F_DrawPrimitiveEnd, 0, true},
      {"draw_vertex", F_DrawVertex, 2, true},
      {"draw_vertex_color", F_DrawVertexColour, 4, true},
      {"draw_vertex_colour", F_DrawVertexColour, 4, true},
      {"draw_vertex_texture", F_DrawVertexTexture, 4, true},
      {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6, true},
      {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6, true},
  };
  static_assert(sizeof kRows / sizeof kRows[0] == 9, "the primitive group has 9 rows");
  Function_AddRows(kRows);
}
