// surface_builtins.cpp -- the surface built-ins over the renderer's surface
// table and surface stack: argument checks, the family's errors, results.
#include "engine/image/image_limits.h"
#include "engine/room/run_state.h"
#include "engine/draw/surface_builtins.h"

#include <cstring>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/debugger/debug_server.h"
#include "engine/draw/display_builtins.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/view_room.h"
#include "engine/image/bitmap.h"


namespace {

// Largest width or height that surface_resize accepts.
constexpr int kMaxSurfaceSize = 8192;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr const char* kMissing = "Trying to use non-existing surface.";

// Shorthand for storing a real result; booleans go out through it as 1 or 0.
void Number(RValue& result, double value) { RValue_SetReal(&result, value); }

// Reads the id argument; a missing surface is reported once and answers false.
bool SurfaceArgument(RValue* args, int index, int* id) {
  *id = QXGetInt32(args, index);
  // The id is stored before the test, so it is set even on failure, but callers must then return
  // without using it.
  if (GR_Surface_Exists(*id)) return true;
  Error_Show_Action(kMissing, false);
  return false;
}

// Two steps: the surface id gives a texture id, and that gives the Texture object the Graphics
// calls work on.
Texture* TextureOf(int id) { return GR_Texture_Get_Surface(GR_Surface_Get_Texture(id)); }

// A size of 0 is a fatal error; a negative size is left to the renderer,
// which makes no surface of it.
bool SizeAccepted(int w, int h) {
  // Only 0 is refused, so a size of -5 x 10 is accepted here and passed on.
  if (w == 0 || h == 0) {
    QXError("Can't create a surface with either a width or height of 0");
    return false;
  }
  return true;
}

// Shared by surface_copy and surface_copy_part. The destination is made the render target for the
// copy, with depth testing and blending off, and then both the states and the target are put back.
void Copy(RValue* args, bool part) {
  int destination, source;
  if (!SurfaceArgument(args, 0, &destination)) return;
  int x = QXGetInt32(args, 1), y = QXGetInt32(args, 2);
  if (!SurfaceArgument(args, 3, &source)) return;
  // The whole source is the default rectangle; the part form replaces it with arguments 4 to 7.
  // Those must not be read for surface_copy, which has only 4 arguments.
  int xs = 0, ys = 0, ws = GR_Surface_Get_Width(source), hs = GR_Surface_Get_Height(source);
  if (part) {
    xs = QXGetInt32(args, 4);
    ys = QXGetInt32(args, 5);
    ws = QXGetInt32(args, 6);
    hs = QXGetInt32(args, 7);
  }
  // When the target could not be set, the function must leave here: the reset at the end would
  // otherwise undo a target that someone else had set.
  if (!QXOSL_surface_set_target(destination)) return;
  // The states are saved before the first change, so that RestoreStates brings back the caller's
  // depth and blend settings and later drawing is unaffected.
  g_States.SaveStates();
  g_States.SetRenderState(RS_ZENABLE, 0);
  // A copy replaces the destination's pixels, alpha included: it does not
  // blend the source over them.
  g_States.SetRenderState(RS_ALPHABLENDENABLE, 0);
  Graphics::SurfaceCopy(TextureOf(destination), x, y, TextureOf(source), xs, ys, ws, hs);
  g_States.RestoreStates();
  QXOSL_surface_reset_target();
}

// Pixels of a rectangle of the surface, transparent black outside it.
uint8_t* Pixels(int id, int x, int y, int w, int h) {
  // The screenshot belongs to this function and is deleted on each path below. The returned buffer
  // belongs to the caller, who releases it with MEM_FREE.
  IBitmap* bitmap = GR_Surface_Screenshot_Part(id, x, y, w, h);
  if (bitmap == nullptr) return nullptr;
  // The size is computed in size_t because the product can exceed an int: 30000 x 30000 x 4 is
  // 3,600,000,000. The memory is cleared, so rows that are never copied read as transparent black.
  auto* pixels = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(w) * h * 4));
  if (pixels == nullptr) {
    Image_RefuseOutOfMemory(w, h);
    delete bitmap;
    return nullptr;
  }
  // Rows are locked one at a time and packed without gaps, 4 bytes per pixel: at a width of 100,
  // row 2 starts at byte 800. The stride is not needed, as each lock gives the row's own address.
  for (int r = 0; r < h; ++r) {
    void* row = nullptr;
    int stride = 0;
    // A row that cannot be locked ends the copy but not the call: the rows copied so far are
    // returned and the rest stay cleared.
    if (bitmap->LockBits(r, &row, &stride) == nullptr || row == nullptr) break;
    std::memcpy(pixels + static_cast<size_t>(r) * w * 4, row, static_cast<size_t>(w) * 4);
    bitmap->UnlockBits(row);
  }
  delete bitmap;
  return pixels;
}

void Save(const char* name, int id, int x, int y, int w, int h) {
  uint8_t* pixels = Pixels(id, x, y, w, h);
  // Without pixels no file is written and the script gets no result that would tell it so.
  if (pixels == nullptr) return;
  SaveArea_WritePNG(name, pixels, w, h);
  MEM_FREE(pixels);
}

void RoomArea(float* w, float* h) {
  int rw = 0, rh = 0;
  // Without a room the device size is used, so tiled surfaces still cover an area. The sprite
  // forms use DrawBuiltins_RoomArea, which gives 0 x 0 in that case.
  if (!RoomView_Size(&rw, &rh)) {
    rw = g_DeviceWidth;
    rh = g_DeviceHeight;
  }
  *w = static_cast<float>(rw);
  *h = static_cast<float>(rh);
}

void F_DrawEnableCornerID(RValue&, CInstance*, CInstance*, int, RValue* args) { g_MarkVerts = QXGetBool(args, 0); }

void F_surface_depth_disable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The global has the opposite sense of the argument: true from the script stores false, and the
  // getter below turns it back, answering 1.
  g_createsurfacedepthbuffers = !QXGetBool(args, 0);
}
void F_surface_get_depth_disable(RValue& r, CInstance*, CInstance*, int, RValue*) {
  Number(r, g_createsurfacedepthbuffers ? 0 : 1);
}

void F_draw_surface_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  int id;
  if (!SurfaceArgument(args, 0, &id)) return;
  GR_Surface_Draw(id, QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4),
                  QXGetFloat(args, 5), static_cast<uint32_t>(QXGetInt32(args, 6)), QXGetFloat(args, 7));
}
void F_draw_surface_stretched_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  int id;
  if (!SurfaceArgument(args, 0, &id)) return;
  GR_Surface_DrawStretched(id, QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4),
                           static_cast<uint32_t>(QXGetInt32(args, 5)), QXGetFloat(args, 6));
}
void F_draw_surface_part_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  int id;
  if (!SurfaceArgument(args, 0, &id)) return;
  // Arguments 1 to 8 are floats, 9 is the colour and 10 the alpha. draw_surface_part calls the
  // same function with scales of 1, white and the current draw alpha.
  QXOSL_draw_surface_part_ext(id, QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4),
                              QXGetFloat(args, 5), QXGetFloat(args, 6), QXGetFloat(args, 7), QXGetFloat(args, 8),
                              static_cast<uint32_t>(QXGetInt32(args, 9)), QXGetFloat(args, 10));
}
void F_draw_surface_general(RValue&, CInstance*, CInstance*, int, RValue* args) {
  int id;
  if (!SurfaceArgument(args, 0, &id)) return;
  // Arguments 1 to 9 go on as floats, 10 to 13 as four unsigned values and 14 as a float, 15 in
  // all with the surface id.
  GR_Surface_DrawGeneral(id, QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4),
                         QXGetFloat(args, 5), QXGetFloat(args, 6), QXGetFloat(args, 7), QXGetFloat(args, 8),
                         QXGetFloat(args, 9), static_cast<uint32_t>(QXGetInt32(args, 10)),
                         static_cast<uint32_t>(QXGetInt32(args, 11)), static_cast<uint32_t>(QXGetInt32(args, 12)),
                         static_cast<uint32_t>(QXGetInt32(args, 13)), QXGetFloat(args, 14));
}
void F_draw_surface_tiled(RValue&, CInstance*, CInstance*, int, RValue* args) {
  int id;
  if (!SurfaceArgument(args, 0, &id)) return;
  float w, h;
  RoomArea(&w, &h);
  // Position comes from the script; scales of 1, white and the current draw alpha fill the places
  // that the ext form reads as arguments 3 to 6.
  GR_Surface_DrawTiled(id, QXGetFloat(args, 1), QXGetFloat(args, 2), 1, 1, true, true, 0, 0, w, h, kWhite,
                       GR_Draw_Get_Alpha());
}
void F_draw_surface_tiled_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  int id;
  if (!SurfaceArgument(args, 0, &id)) return;
  float w, h;
  RoomArea(&w, &h);
  GR_Surface_DrawTiled(id, QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4), true,
                       true, 0, 0, w, h, static_cast<uint32_t>(QXGetInt32(args, 5)), QXGetFloat(args, 6));
}

}  // namespace

// The plain form is the ext form with slot 0.
bool QXOSL_surface_set_target(int id) { return QXOSL_surface_set_target_ext(0, id); }

// Gives each built-in the signature the function table expects and names only result and args; the
// instances and the argument count cannot be used in a body. Bodies that leave one of the two
// unused cast it to void.
#define SURFACE_BUILTIN(name) void F_##name(RValue& result, CInstance*, CInstance*, int, RValue* args)

SURFACE_BUILTIN(surface_create) {
  int w = QXGetInt32(args, 0), h = QXGetInt32(args, 1);
  // The size check runs first, so the renderer is not asked for a surface with a side of 0; the
  // script then gets -1 as the id.
  int id = SizeAccepted(w, h) ? GR_Surface_Create(w, h, -1) : -1;
  Number(result, id);
  // The tag is written for refused sizes too, with id -1.
  Debug_AddEngineTag(eTagNameType_Graphics, "Create %ix%i surface (id %i)", w, h, id);
}
SURFACE_BUILTIN(surface_create_special) {
  int w = QXGetInt32(args, 0), h = QXGetInt32(args, 1);
  int format = QXGetInt32(args, 2);
  int id = SizeAccepted(w, h) ? GR_Surface_Create_Special(w, h, -1, format) : -1;
  Number(result, id);
  Debug_AddEngineTag(eTagNameType_Graphics, "Create %ix%i surface (id %i)", w, h, id);
}
SURFACE_BUILTIN(SurfaceCreateEmpty) {
  (void)args;
  // Registered under the name surface_create_ext. It creates nothing, and the -1 it answers is the
  // same id that surface_create gives for a refused size.
  Error_Show_Action("surface_create_ext() not supported", false);
  Number(result, -1);
}

SURFACE_BUILTIN(surface_resize) {
  int id = QXGetInt32(args, 0), w = QXGetInt32(args, 1), h = QXGetInt32(args, 2);
  // The result is 0 from the start, so both error returns below leave a failure answer without
  // setting it again.
  Number(result, 0);
  if (w < 1 || w > kMaxSurfaceSize || h < 1 || h > kMaxSurfaceSize) {
    Error_Show_Action("Invalid surface dimensions", false);
    return;
  }
  // The application surface is not resized on the spot. The new size is only noted in globals, and
  // 1 means that the request was accepted, not that the surface already has that size. Ids are
  // compared before the existence test, so that test does not apply to it.
  if (id == g_ApplicationSurface) {
    g_NewApplicationSize = true;
    g_NewApplicationWidth = w;
    g_NewApplicationHeight = h;
    Number(result, 1);
    return;
  }
  if (!GR_Surface_Exists(id)) {
    Error_Show_Action("Surface does not exist", false);
    return;
  }
  Number(result, GR_Surface_Resize(id, w, h) ? 1 : 0);
  Debug_AddEngineTag(eTagNameType_Graphics, "Resize surface to %ix%i (id %i)", w, h, id);
}

SURFACE_BUILTIN(surface_free) {
  (void)result;
  int id = QXGetInt32(args, 0);
  // The id is handed on without SurfaceArgument, so this built-in itself reports no missing
  // surface.
  GR_Surface_Free(id, false);
  Debug_AddEngineTag(eTagNameType_Graphics, "Free surface (id %i)", id);
}
SURFACE_BUILTIN(surface_exists) { Number(result, GR_Surface_Exists(QXGetInt32(args, 0)) ? 1 : 0); }
// No existence check here either: for an unknown id the script gets whatever GR_Surface_Get_Width
// answers.
SURFACE_BUILTIN(surface_get_width) { Number(result, GR_Surface_Get_Width(QXGetInt32(args, 0))); }
SURFACE_BUILTIN(surface_get_height) { Number(result, GR_Surface_Get_Height(QXGetInt32(args, 0))); }
SURFACE_BUILTIN(surface_get_texture) {
  // The texture id goes out as a pointer value, not as a real, so the fields are filled in by hand
  // instead of through Number.
  result.v64 = GR_Surface_Get_Texture(QXGetInt32(args, 0));
  result.flags = 0;
  result.kind = VALUE_PTR;
}

SURFACE_BUILTIN(surface_set_target) { Number(result, QXOSL_surface_set_target(QXGetInt32(args, 0)) ? 1 : 0); }
SURFACE_BUILTIN(surface_set_target_ext) {
  int slot = QXGetInt32(args, 0), id = QXGetInt32(args, 1);
  Number(result, QXOSL_surface_set_target_ext(slot, id) ? 1 : 0);
}
SURFACE_BUILTIN(surface_reset_target) {
  (void)args;
  Number(result, QXOSL_surface_reset_target() ? 1 : 0);
}

SURFACE_BUILTIN(draw_surface) {
  (void)result;
  int id;
  if (!SurfaceArgument(args, 0, &id)) return;
  GR_Surface_DrawSimple(id, QXGetFloat(args, 1), QXGetFloat(args, 2));
}
SURFACE_BUILTIN(draw_surface_stretched) {
  (void)result;
  int id;
  if (!SurfaceArgument(args, 0, &id)) return;
  GR_Surface_DrawStretched(id, QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4),
                           kWhite, GR_Draw_Get_Alpha());
}
SURFACE_BUILTIN(draw_surface_part) {
  (void)result;
  int id;
  if (!SurfaceArgument(args, 0, &id)) return;
  QXOSL_draw_surface_part_ext(id, QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4),
                              QXGetFloat(args, 5), QXGetFloat(args, 6), 1, 1, kWhite, GR_Draw_Get_Alpha());
}

SURFACE_BUILTIN(surface_save) {
  (void)result;
  int id;
  if (!SurfaceArgument(args, 0, &id)) return;
  const char* name = QXGetString(args, 1);
  // The whole surface is the rectangle from (0, 0) with the surface's own width and height.
  Save(name, id, 0, 0, GR_Surface_Get_Width(id), GR_Surface_Get_Height(id));
}
SURFACE_BUILTIN(surface_save_part) {
  (void)result;
  int id;
  if (!SurfaceArgument(args, 0, &id)) return;
  const char* name = QXGetString(args, 1);
  Save(name, id, QXGetInt32(args, 2), QXGetInt32(args, 3), QXGetInt32(args, 4), QXGetInt32(args, 5));
}

// Outside the surface a pixel reads as 0 (transparent black).
SURFACE_BUILTIN(surface_getpixel_ext) {
  int id;
  // On a missing surface the function returns before result is written, which is why
  // surface_getpixel checks the kind of the result.
  if (!SurfaceArgument(args, 0, &id)) return;
  int x = QXGetInt32(args, 1), y = QXGetInt32(args, 2);
  Number(result, 0);
  RSurface* s = GR_Surface_Get(id);
  // Valid positions run from 0 to size - 1, so a surface 64 wide accepts x from 0 to 63. The test
  // precedes the grab, so only a pixel inside the surface is requested.
  if (x < 0 || y < 0 || x >= s->width || y >= s->height) return;
  uint8_t* p = Graphics::Surface_GrabRect(TextureOf(id), x, y, 1, 1);
  if (p == nullptr) return;
  // Packs four bytes with the first one lowest: 255, 128, 0, 255 gives 4278223103. The factors are
  // doubles because a last byte of 128 or more times 16777216 does not fit an int.
  Number(result, p[0] + p[1] * 256.0 + p[2] * 65536.0 + p[3] * 16777216.0);
  // The grabbed pixel belongs to this function and must be released after its bytes are read.
  MEM_FREE(p);
}
SURFACE_BUILTIN(surface_getpixel) {
  // Neither the instances nor the count are used by the ext form, so null pointers are fine here.
  F_surface_getpixel_ext(result, nullptr, nullptr, 3, args);
  uint32_t colour = RValue_Kind(&result) == VALUE_REAL ? static_cast<uint32_t>(result.val) : 0;
  // The mask removes the fourth byte: 4278223103 becomes 33023, which is 255 + 128 x 256.
  Number(result, colour & 0xFFFFFFu);
}

SURFACE_BUILTIN(surface_copy) {
  (void)result;
  Copy(args, false);
}
SURFACE_BUILTIN(surface_copy_part) {
  (void)result;
  Copy(args, true);
}

void InitCornerIdFunction() { Function_Add("shader_enable_corner_id", F_DrawEnableCornerID, 1, true); }

void InitSurfaceFunctions() {
  // The argument counts must cover the highest index each body reads: surface_copy_part reads up
  // to argument 7 and so has 8. A new built-in needs a row here to be reachable by name.
  static const FunctionRow kRows[] = {
      {"surface_create", F_surface_create, 2, true},
      {"surface_create_special", F_surface_create_special, 3, true},
      {"surface_create_ext", F_SurfaceCreateEmpty, 3, true},
      {"surface_resize", F_surface_resize, 3, true},
      {"surface_free", F_surface_free, 1, true},
      {"surface_exists", F_surface_exists, 1, true},
      {"surface_get_width", F_surface_get_width, 1, true},
      {"surface_get_height", F_surface_get_height, 1, true},
      {"surface_get_texture", F_surface_get_texture, 1, true},
      {"surface_set_target", F_surface_set_target, 1, true},
      {"surface_set_target_ext", F_surface_set_target_ext, 2, true},
      {"surface_reset_target", F_surface_reset_target, 0, true},
      {"surface_depth_disable", F_surface_depth_disable, 1, true},
      {"surface_get_depth_disable", F_surface_get_depth_disable, 0, true},
      {"draw_surface", F_draw_surface, 3, true},
      {"draw_surface_ext", F_draw_surface_ext, 8, true},
      {"draw_surface_stretched", F_draw_surface_stretched, 5, true},
      {"draw_surface_stretched_ext", F_draw_surface_stretched_ext, 7, true},
      {"draw_surface_part", F_draw_surface_part, 7, true},
      {"draw_surface_part_ext", F_draw_surface_part_ext, 11, true},
      {"draw_surface_general", F_draw_surface_general, 15, true},
      {"draw_surface_tiled", F_draw_surface_tiled, 3, true},
      {"draw_surface_tiled_ext", F_draw_surface_tiled_ext, 7, true},
      {"surface_save", F_surface_save, 2, true},
      {"surface_save_part", F_surface_save_part, 6, true},
      {"surface_getpixel", F_surface_getpixel, 3, true},
      {"surface_getpixel_ext", F_surface_getpixel_ext, 3, true},
      {"surface_copy", F_surface_copy, 4, true},
      {"surface_copy_part", F_surface_copy_part, 8, true},
  };
  // Rows 245 to 273 inclusive make 29, so adding or removing a row without adjusting this fails
  // the build.
  static_assert(sizeof(kRows) / sizeof(kRows[0]) == 29, "rows 245-273 of the family");
  Function_AddRows(kRows);
}
