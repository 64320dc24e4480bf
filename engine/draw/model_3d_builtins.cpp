// model_3d_builtins.cpp -- the d3d_model_ built-ins in front of the legacy
// 3D models: script names mapped into the save area or the bundle, the rest
// passed on with the model id first.
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"
#include "engine/data/load_save.h"
#include "engine/draw/model_3d.h"

namespace {

// Reads script arguments by position and forwards them to the GR_3DM_ functions, with the model id
// in argument 0. Model3D_RegisterFunctions hands the script names and these functions to the
// function table. Create returns an id, and load and save return 1 or 0; the other functions leave
// their result untouched. File names are first turned into full paths in a buffer of this size,
// where an empty path stands for failure.
constexpr size_t kNameBytes = 1024;

// Argument 0 is the model id in each function but create. It is not checked here, since the model
// table ignores ids that name no model.
inline int M(const RValue* a) { return QXGetInt32(a, 0); }
inline float F(const RValue* a, int i) { return QXGetFloat(a, i); }
// A colour travels as a signed 32-bit value and is turned back into unsigned bits when the model
// is replayed.
inline int32_t C(const RValue* a, int i) { return QXGetInt32(a, i); }

// The id is the lowest free slot, so the first model is 0 and the id of a destroyed model can come
// back.
void F_D3DModelCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, GR_3DM_Create());
}
void F_D3DModelDestroy(RValue&, CInstance*, CInstance*, int, RValue* a) { GR_3DM_Destroy(M(a)); }
void F_D3DModelClear(RValue&, CInstance*, CInstance*, int, RValue* a) { GR_3DM_Clear(M(a)); }

// The save area is asked before the bundle, so a file the game has saved hides a bundled one of
// the same name.
void F_D3DModelLoad(RValue& result, CInstance*, CInstance*, int, RValue* a) {
  const int model = M(a);
  const char* name = QXGetString(a, 1);
  // Zeroed so that an empty first character can mean that neither place gave a path.
  char path[kNameBytes] = {};
  // A name too long for the buffer comes out empty and is refused, never cut.
  if (name != nullptr && LoadSave::SaveFileExists(name)) LoadSave::_GetSaveFileName(path, sizeof path, name);
  else if (name != nullptr && LoadSave::BundleFileExists(name)) LoadSave::_GetBundleFileName(path, sizeof path, name);
  // The model is not touched on this way out and keeps its entries. A file that is found but
  // malformed, in contrast, leaves it empty, because the loader clears it first.
  if (path[0] == '\0') {
    RValue_SetReal(&result, 0);
    dbg_csol->Output("d3d_model_load - unable to find file %s\n", name != nullptr ? name : "");
    return;
  }
  RValue_SetReal(&result, GR_3DM_LoadFromFile(model, path) ? 1 : 0);
}

// Writing goes to the save area alone, which is also where d3d_model_load looks first.
void F_D3DModelSave(RValue& result, CInstance*, CInstance*, int, RValue* a) {
  const int model = M(a);
  const char* name = QXGetString(a, 1);
  char path[kNameBytes] = {};
  if (name != nullptr) LoadSave::_GetSaveFileName(path, sizeof path, name);
  bool saved = false;
  if (path[0] != '\0') {
    // The directory is made before the write, so that a name with a new folder in it can be saved.
    EnsureDirectoryIsCreated(path);
    saved = GR_3DM_SaveToFile(model, path);
  }
  // An unknown model id ends here as well, since GR_3DM_SaveToFile returns false for it, although
  // the message speaks of the file.
  if (!saved) dbg_csol->Output("d3d_model_save - unable to write file %s\n", name != nullptr ? name : "");
  RValue_SetReal(&result, saved ? 1 : 0);
}

// The script gets no result from this. If the buffer is missing or its text malformed, the model
// ends up empty.
void F_D3DModelLoadBuffer(RValue&, CInstance*, CInstance*, int, RValue* a) {
  dbg_csol->Output("Calling d3d_model_load_buffer");
  GR_3DM_LoadFromBuffer(M(a), QXGetInt32(a, 1));
}
// Success is not reported to the script. When both model and buffer exist, the buffer is left at
// its start, ready for reading.
void F_D3DModelSaveBuffer(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_SaveToBuffer(M(a), QXGetInt32(a, 1));
}
// The texture is read as a pointer or an integer and kept in 64 bits, because the value may be a
// table index or a texture-page entry. The builder decides which when the model is replayed.
void F_D3DModelDraw(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Draw(M(a), F(a, 1), F(a, 2), F(a, 3), QXGetPtrOrInt(a, 4));
}
// Kinds 1 to 6 draw something; with another number the vertices that follow are stored in the
// model but emit nothing.
void F_D3DModelPrimitiveBegin(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Primitive_Begin(M(a), QXGetInt32(a, 1));
}
void F_D3DModelPrimitiveEnd(RValue&, CInstance*, CInstance*, int, RValue* a) { GR_3DM_Primitive_End(M(a)); }
void F_D3DModelVertex(RValue&, CInstance*, CInstance*, int, RValue* a) { GR_3DM_Vertex(M(a), F(a, 1), F(a, 2), F(a, 3)); }
// An argument index is one above its slot in the entry, because the id comes first: the colour is
// argument 4 here and slot 3 in the model.
void F_D3DModelVertexColor(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Vertex_Color(M(a), F(a, 1), F(a, 2), F(a, 3), C(a, 4), F(a, 5));
}
void F_D3DModelVertexTexture(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Vertex_Texture(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5));
}
void F_D3DModelVertexTextureColor(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Vertex_Texture_Color(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
}
void F_D3DModelVertexNormal(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Vertex_N(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6));
}
void F_D3DModelVertexNormalColor(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Vertex_N_Color(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), C(a, 7), F(a, 8));
}
void F_D3DModelVertexNormalTexture(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Vertex_N_Texture(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8));
}
// The longest vertex form: the id, three for the position, three for the normal, two for the
// texture, then colour and alpha make eleven arguments.
void F_D3DModelVertexNormalTextureColor(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Vertex_N_Texture_Color(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8),
                                C(a, 9), F(a, 10));
}
// Arguments 1 to 6 are two opposite corners, and 7 and 8 say how often the texture repeats. The
// other shapes start with the same eight values.
void F_D3DModelBlock(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Block(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8));
}
// The closed flag comes before the steps. Without it the end caps are left out.
void F_D3DModelCylinder(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Cylinder(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), QXGetBool(a, 9),
                  QXGetInt32(a, 10));
}
void F_D3DModelCone(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Cone(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), QXGetBool(a, 9),
              QXGetInt32(a, 10));
}
// There is no closed flag here, so the steps move up to argument 9.
void F_D3DModelEllipsoid(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Ellipsoid(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), QXGetInt32(a, 9));
}
void F_D3DModelWall(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Wall(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8));
}
void F_D3DModelFloor(RValue&, CInstance*, CInstance*, int, RValue* a) {
  GR_3DM_Floor(M(a), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8));
}

}  // namespace

void Model3D_RegisterFunctions() {
  // The third value of a row is the number of arguments, the model id included, and must cover the
  // highest index its function reads: d3d_model_cone reads up to index 10 and so has 11. The color
  // and colour spellings share one function. The table is static, so it stays alive after this
  // function returns.
  static const FunctionRow kRows[] = {
      {"d3d_model_create", F_D3DModelCreate, 0, true},
      {"d3d_model_destroy", F_D3DModelDestroy, 1, true},
      {"d3d_model_clear", F_D3DModelClear, 1, true},
      {"d3d_model_load", F_D3DModelLoad, 2, true},
      {"d3d_model_save", F_D3DModelSave, 2, true},
      {"d3d_model_load_buffer", F_D3DModelLoadBuffer, 2, true},
      {"d3d_model_save_buffer", F_D3DModelSaveBuffer, 2, true},
      {"d3d_model_draw", F_D3DModelDraw, 5, true},
      {"d3d_model_primitive_begin", F_D3DModelPrimitiveBegin, 2, true},
      {"d3d_model_primitive_end", F_D3DModelPrimitiveEnd, 1, true},
      {"d3d_model_vertex", F_D3DModelVertex, 4, true},
      {"d3d_model_vertex_color", F_D3DModelVertexColor, 6, true},
      {"d3d_model_vertex_colour", F_D3DModelVertexColor, 6, true},
      {"d3d_model_vertex_texture", F_D3DModelVertexTexture, 6, true},
      {"d3d_model_vertex_texture_color", F_D3DModelVertexTextureColor, 8, true},
      {"d3d_model_vertex_texture_colour", F_D3DModelVertexTextureColor, 8, true},
      {"d3d_model_vertex_normal", F_D3DModelVertexNormal, 7, true},
      {"d3d_model_vertex_normal_color", F_D3DModelVertexNormalColor, 9, true},
      {"d3d_model_vertex_normal_colour", F_D3DModelVertexNormalColor, 9, true},
      {"d3d_model_vertex_normal_texture", F_D3DModelVertexNormalTexture, 9, true},
      {"d3d_model_vertex_normal_texture_color", F_D3DModelVertexNormalTextureColor, 11, true},
      {"d3d_model_vertex_normal_texture_colour", F_D3DModelVertexNormalTextureColor, 11, true},
      {"d3d_model_block", F_D3DModelBlock, 9, true},
      {"d3d_model_cylinder", F_D3DModelCylinder, 11, true},
      {"d3d_model_cone", F_D3DModelCone, 11, true},
      {"d3d_model_ellipsoid", F_D3DModelEllipsoid, 10, true},
      {"d3d_model_wall", F_D3DModelWall, 9, true},
      {"d3d_model_floor", F_D3DModelFloor, 9, true},
  };
  // Adding or removing a row stops the build until this number is changed with it.
  static_assert(sizeof kRows / sizeof kRows[0] == 28, "28 model rows");
  Function_AddRows(kRows);
}
