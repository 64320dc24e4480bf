// surface.cpp -- the surface table (128 buckets by id), creating, resizing
// and freeing surfaces, their drawing forms, and the pixel read-backs, writes
// and copies between textures.
#include "engine/gfx/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/core/console.h"
#include "engine/core/hash_table.h"
#include "engine/core/memory_manager.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/drawn_tiles.h"
#include "engine/gfx/gfx_error.h"
#include "engine/gfx/matrix.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/shader_manager.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/image/bitmap.h"
#include "engine/image/image_limits.h"
#include "engine/platform/gl_functions.h"
#include "engine/platform/window_clear.h"

int g_ApplicationSurface = kNoApplicationSurface;
int g_ApplicationWidth = -1, g_ApplicationHeight = -1;
int g_currSurfID = 0;

namespace {
constexpr float kDegToRad = 0.017453292f;

Hash<RSurface>& Surfaces() {
  static Hash<RSurface> table(128);
  return table;
}

// The surface's texture, when it has one in use.
Texture* TextureOf(const RSurface* s) { return s != nullptr ? GR_Texture_Get_Surface(s->texture) : nullptr; }

bool IsCurrentTarget(int id) {
  for (int t : currenttargets)
    if (t == id) return true;
  return false;
}

// Resets targets until the surface is none of them, so that its texture is
// never left bound for drawing (all surfaces go at once).
void ReleaseAsTarget(int id) {
  while (id >= 0 && IsCurrentTarget(id) && StackSP > 0)
    if (!QXOSL_surface_reset_target()) break;
}

// A surface freed while it is a current target takes one frame off the
// surface stack, the one a script would otherwise reset: a script that set
// it more than once resets the others itself, and the frames below stay.
void ResetOnceIfTarget(int id) {
  if (id >= 0 && IsCurrentTarget(id) && StackSP > 0) QXOSL_surface_reset_target();
}

// True when the texture can take drawing: it has a complete framebuffer.
bool UsableTarget(Texture* t) {
  if (!g_GraphicsInitialised || g_GL.CheckFramebufferStatus == nullptr) return t != nullptr;
  if (t == nullptr || t->framebuffer <= 0) return false;
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(t->framebuffer));
  GLenum status = g_GL.CheckFramebufferStatus(GL_FRAMEBUFFER);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, g_CurrentFramebuffer);
  return status == GL_FRAMEBUFFER_COMPLETE;
}

void DeleteRecord(int id) {
  Hash<RSurface>& table = Surfaces();
  RSurface* s = table.Find(id);
  if (s == nullptr) return;
  table.Delete(id);
  MEM_FREE(s);
}

int Create(int width, int height, int id, bool explicitFormat, int type) {
  // A surface needs at least one pixel; nothing is made or changed otherwise.
  if (width <= 0 || height <= 0) return -1;
  Hash<RSurface>& table = Surfaces();
  RSurface* s;
  if (id < 0) {
    id = g_currSurfID;
    while (table.Find(id) != nullptr) ++id;
    g_currSurfID = id + 1;
    s = static_cast<RSurface*>(MEM_ALLOC(sizeof(RSurface)));
    *s = {id, -1, 0, 0};
    table.Insert(id, s);
  } else {
    s = table.Find(id);
    if (s == nullptr) return -1;
    if (s->texture >= 0) {
      // A texture still held would be lost with the new one.
      ReleaseAsTarget(id);
      GR_Texture_Free(s->texture);
      s->texture = -1;
    }
  }
  int index = GR_Texture_Create_Empty(width, height, true, explicitFormat, type);
  if (index >= 0 && !UsableTarget(GR_Texture_Get_Surface(index))) {
    dbg_csol->Output("Surface %d: %d x %d cannot be a render target\n", id, width, height);
    GR_Texture_Free(index);
    index = -1;
  }
  if (index < 0) {
    DeleteRecord(id);
    if (id == g_ApplicationSurface) g_ApplicationWidth = g_ApplicationHeight = 1;
    return -1;
  }
  s->texture = index;
  s->width = width;
  s->height = height;
  if (id == g_ApplicationSurface) {
    g_ApplicationWidth = width;
    g_ApplicationHeight = height;
  }
  return id;
}

void CopyRect(uint8_t* dst, int dstW, int dx, int dy, const uint8_t* src, int srcW, int w, int h) {
  for (int r = 0; r < h; ++r)
    std::memcpy(dst + (static_cast<size_t>(dy + r) * dstW + dx) * 4, src + static_cast<size_t>(r) * srcW * 4,
                static_cast<size_t>(w) * 4);
}
}  // namespace

int GR_Surface_Create(int width, int height, int id) { return Create(width, height, id, false, 4); }

int GR_Surface_Create_Special(int width, int height, int id, int format) {
  return Create(width, height, id, true, format);
}

bool GR_Surface_Exists(int id) { return Surfaces().Find(id) != nullptr; }
RSurface* GR_Surface_Get(int id) { return Surfaces().Find(id); }

int GR_Surface_Get_Width(int id) {
  if (id == g_ApplicationSurface) return g_ApplicationWidth;
  RSurface* s = GR_Surface_Get(id);
  return s != nullptr ? s->width : -1;
}

int GR_Surface_Get_Height(int id) {
  if (id == g_ApplicationSurface) return g_ApplicationHeight;
  RSurface* s = GR_Surface_Get(id);
  return s != nullptr ? s->height : -1;
}

int GR_Surface_Get_Texture(int id) {
  RSurface* s = GR_Surface_Get(id);
  return s != nullptr ? s->texture : -1;
}

void GR_Surface_Free(int id, bool force) {
  if (id == g_ApplicationSurface && !force) return;
  RSurface* s = GR_Surface_Get(id);
  if (s == nullptr) return;
  Graphics::Flush();
  ResetOnceIfTarget(id);
  if (s->texture >= 0) GR_Texture_Free(s->texture);
  DeleteRecord(id);
}

RSurface* _FreeSurfaceData(int id) {
  RSurface* s = GR_Surface_Get(id);
  if (s == nullptr) return nullptr;
  ResetOnceIfTarget(id);
  if (s->texture >= 0) GR_Texture_Free(s->texture);
  return s;
}

bool GR_Texture_Free_Only(int id) {
  Graphics::Flush();
  RSurface* s = _FreeSurfaceData(id);
  if (s == nullptr) return false;
  s->texture = -1;
  s->width = s->height = 0;
  if (id == g_ApplicationSurface) g_ApplicationWidth = g_ApplicationHeight = 1;
  return true;
}

bool GR_Surface_Resize(int id, int width, int height) {
  if (width <= 0 || height <= 0 || !GR_Surface_Exists(id)) return false;
  GR_Texture_Free_Only(id);
  return GR_Surface_Create(width, height, id) >= 0;
}

void GR_Surface_FreeAll() {
  for (int t : currenttargets) ReleaseAsTarget(t);
  Hash<RSurface>& table = Surfaces();
  for (auto* n = table.First(); n != nullptr; n = table.Next(n)) {
    RSurface* s = n->m_pObj;
    if (s->texture >= 0) GR_Texture_Free(s->texture);
    MEM_FREE(s);
  }
  table.Clear();
  g_ApplicationSurface = kNoApplicationSurface;
}

bool GR_Surface_DrawSimple(int id, float x, float y) {
  RSurface* s = GR_Surface_Get(id);
  return s != nullptr && GR_Texture_Draw_Simple(s->texture, x, y);
}

bool GR_Surface_Draw(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  RSurface* s = GR_Surface_Get(id);
  return s != nullptr && GR_Texture_Draw(s->texture, 0, 0, x, y, xscale, yscale, angle * kDegToRad, colour, alpha);
}

bool GR_Surface_DrawStretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha) {
  RSurface* s = GR_Surface_Get(id);
  if (s == nullptr) return false;
  if (w <= 0 || h <= 0 || s->width <= 0 || s->height <= 0) return true;
  return GR_Texture_Draw(s->texture, 0, 0, x, y, w / s->width, h / s->height, 0, colour, alpha);
}

namespace {

// True when the view puts world point (x, y) at the given corner of the
// clip space (-1 or 1 each way) within a small fraction of a pixel, in
// front of the near plane and behind the far one.
bool LandsOn(const qxMatrix& m, float x, float y, float z, float cornerX, float cornerY) {
  const float cx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
  const float cy = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
  const float cz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
  const float cw = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
  if (std::fabs(cw - 1.0f) > 1e-6f) return false;
  const float tolerance = 1e-2f / static_cast<float>(g_DeviceWidth > g_DeviceHeight ? g_DeviceWidth : g_DeviceHeight);
  return std::fabs(cx - cornerX) <= tolerance && std::fabs(cy - cornerY) <= tolerance && cz >= -1.0f && cz <= 1.0f;
}

// True when a quad drawn now writes its texture's texels as they are: no
// blending, alpha or depth or stencil test, fog, culling, colour mask or
// user program in effect.
bool DrawsTexelsUnchanged() {
  for (int state : {RS_ALPHABLENDENABLE, RS_ALPHATESTENABLE, RS_FOGENABLE, RS_ZENABLE, RS_STENCILENABLE, RS_CULLMODE})
    if (g_States.GetRenderState(state) != 0) return false;
  if (g_States.GetRenderState(RS_COLORWRITEENABLE) != 15) return false;
  return Shader_BuiltInProgramDraws();
}

// True when the rectangle (x, y, width, height) lies inside the texture.
bool Inside(const Texture* t, int x, int y, int width, int height) {
  return width > 0 && height > 0 && x >= 0 && y >= 0 && x <= t->width - width && y <= t->height - height;
}

// The most rectangles a whole copy is made in.
constexpr int kMostCopiedParts = 32;

// Copies the texels of a rectangle of one surface into another, the way a
// drawn quad with the states above would write them, through the driver's
// copy between images; false (nothing done) where that copy does not apply.
// A renderer that draws on threads makes the copy at once, so drawing from
// the copy later does not wait for it, as drawing from a surface drawn into
// since the renderer last finished can.
bool CopyTexels(Texture* dst, int x, int y, Texture* src, int sx, int sy, int width, int height) {
  if (!Graphics::g_BatchShortcuts.copySurfaceTexels || g_GL.CopyImageSubData == nullptr) return false;
  if (dst == src || dst->glTexture <= 0 || src->glTexture <= 0 || dst->format != src->format) return false;
  if (!Inside(src, sx, sy, width, height) || !Inside(dst, x, y, width, height) || !DrawsTexelsUnchanged()) return false;
  const bool whole = x == 0 && y == 0 && sx == 0 && sy == 0 && width == dst->width && height == dst->height &&
                     width == src->width && height == src->height;
  // Where neither surface has drawn a tile both hold transparent black: a
  // whole copy need only copy the tiles either has drawn.
  Graphics::TexelRect parts[kMostCopiedParts];
  const int n = whole && Graphics::g_BatchShortcuts.skipClearTexels
                    ? Graphics::DrawnTiles_RectsOfEither(src, dst, parts, kMostCopiedParts)
                    : -1;
  if (n < 0) {
    g_GL.CopyImageSubData(static_cast<GLuint>(src->glTexture), GL_TEXTURE_2D, 0, sx, sy, 0,
                          static_cast<GLuint>(dst->glTexture), GL_TEXTURE_2D, 0, x, y, 0, width, height, 1);
  }
  for (int i = 0; i < n; ++i) {
    const Graphics::TexelRect& r = parts[i];
    g_GL.CopyImageSubData(static_cast<GLuint>(src->glTexture), GL_TEXTURE_2D, 0, r.x0, r.y0, 0,
                          static_cast<GLuint>(dst->glTexture), GL_TEXTURE_2D, 0, r.x0, r.y0, 0, r.x1 - r.x0,
                          r.y1 - r.y0, 1);
  }
  dst->content = TC_UNKNOWN;
  if (whole) Graphics::DrawnTiles_CopyWhole(dst, src);
  else Graphics::DrawnTiles_Mark(dst, x, y, x + width, y + height);
  return true;
}

}  // namespace

bool GR_Surface_CopyToWindow(int id, float x, float y, float w, float h, bool statesOff) {
  if (!Graphics::g_BatchShortcuts.blitWholeSurface || g_GL.BlitFramebuffer == nullptr || !g_GraphicsInitialised)
    return false;
  RSurface* s = GR_Surface_Get(id);
  Texture* t = s != nullptr ? GR_Texture_Get_Surface(s->texture) : nullptr;
  if (t == nullptr || t->framebuffer <= 0) return false;
  const int width = g_DeviceWidth, height = g_DeviceHeight;
  if (s->width != width || s->height != height || x != 0 || y != 0 || w != static_cast<float>(width) ||
      h != static_cast<float>(height))
    return false;
  if (g_CurrentFramebuffer != 0 || g_RenderTargetActive != 1 || g_ViewPortX != 0 || g_ViewPortY != 0 ||
      g_ViewPortW != width || g_ViewPortH != height)
    return false;
  if (!statesOff && !DrawsTexelsUnchanged()) return false;
  // Upright and one to one: the area's top-left corner at the window's, its
  // bottom-right at the window's, and neither axis leaning into the other.
  const qxMatrix& m = m_CurrentMatrix[MATRIX_WVP];
  if (m.m[1][0] != 0 || m.m[0][1] != 0 || !LandsOn(m, 0, 0, GR_Depth, -1, 1) ||
      !LandsOn(m, w, h, GR_Depth, 1, -1))
    return false;
  Graphics::Flush();
  // The copy writes every pixel of the window: a clear of its colour still
  // waiting would never be seen.
  WindowClear_ReplaceColour();
  // The surface holds its top row first, the window its bottom row.
  g_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(t->framebuffer));
  g_GL.BlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  g_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, g_CurrentFramebuffer);
  return true;
}

bool QXOSL_draw_surface_part_ext(int id, float left, float top, float w, float h, float x, float y, float xscale,
                                 float yscale, uint32_t colour, float alpha) {
  RSurface* s = GR_Surface_Get(id);
  if (s == nullptr) {
    GfxError_Show("Trying to use non-existing surface.", false);
    return false;
  }
  return GR_Texture_Draw_Part(s->texture, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
}

bool GR_Surface_DrawGeneral(int id, float left, float top, float w, float h, float x, float y, float xscale,
                            float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  RSurface* s = GR_Surface_Get(id);
  return s != nullptr && GR_Texture_Draw_Part_Color(s->texture, left, top, w, h, x, y, xscale, yscale,
                                                    angle * kDegToRad, c1, c2, c3, c4, alpha);
}

bool GR_Surface_DrawTiled(int id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                          float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
  RSurface* s = GR_Surface_Get(id);
  return s != nullptr && GR_Texture_Draw_Tiled(s->texture, 0, 0, x, y, xscale, yscale, htiled, vtiled, areaLeft,
                                               areaTop, areaWidth, areaHeight, colour, alpha);
}

namespace Graphics {

uint8_t* Surface_GrabRect(Texture* t, int x, int y, int width, int height) {
  if (t == nullptr || width <= 0 || height <= 0 || !g_GraphicsInitialised) return nullptr;
  if (!Image_SizeAcceptable(width, height)) return nullptr;
  Flush();
  PrefetchTexture(t);
  if (t->framebuffer <= 0) return nullptr;
  // Only the part inside the framebuffer is read: the driver is never asked
  // for pixels past its edges.
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{x} + width, t->width);
  const int64_t y1 = std::min<int64_t>(int64_t{y} + height, t->height);
  const bool whole = x0 == x && y0 == y && x1 == int64_t{x} + width && y1 == int64_t{y} + height;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  auto* pixels = static_cast<uint8_t*>(whole ? MEM_ALLOC(bytes) : MEM_ALLOC_CLEAR(bytes));
  if (pixels == nullptr) {
    Image_RefuseOutOfMemory(width, height);
    return nullptr;
  }
  if (x1 <= x0 || y1 <= y0) return pixels;
  const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
  uint8_t* inside = whole ? pixels : static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(w) * h * 4));
  if (inside == nullptr) {
    MEM_FREE(pixels);
    Image_RefuseOutOfMemory(width, height);
    return nullptr;
  }
  g_GL.PixelStorei(GL_PACK_ALIGNMENT, 4);
  g_GL.Flush();
  DBG_BIND_FRAMEBUFFER(t->framebuffer);
  // A surface's framebuffer holds the top row in row 0, so rows come top first.
  g_GL.ReadPixels(static_cast<int>(x0), static_cast<int>(y0), w, h, GL_RGBA, GL_UNSIGNED_BYTE, inside);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, g_CurrentFramebuffer);
  if (!whole) {
    CopyRect(pixels, width, static_cast<int>(x0 - x), static_cast<int>(y0 - y), inside, w, w, h);
    MEM_FREE(inside);
  }
  return pixels;
}

uint8_t* Texture_GrabRect(Texture* t, int x, int y, int width, int height) {
  if (t == nullptr || width <= 0 || height <= 0 || !Image_SizeAcceptable(width, height)) return nullptr;
  size_t bytes = static_cast<size_t>(width) * height * 4;
  if (!t->renderTarget && t->glTexture < 0) {
    bool release = false;
    const uint32_t* data = _GetCPUSideTextureData(t, &release);
    if (data == nullptr) return nullptr;
    auto* pixels = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(bytes));
    if (pixels == nullptr) {
      if (release) Texture_FreeDecodedPNG(const_cast<uint32_t*>(data));
      Image_RefuseOutOfMemory(width, height);
      return nullptr;
    }
    const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    const int x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + width, t->width));
    const int y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + height, t->height));
    for (int r = y0; r < y1 && x0 < x1; ++r)
      std::memcpy(pixels + (static_cast<size_t>(r - y) * width + (x0 - x)) * 4, data + static_cast<size_t>(r) * t->width + x0,
                  static_cast<size_t>(x1 - x0) * 4);
    if (release) Texture_FreeDecodedPNG(const_cast<uint32_t*>(data));
    return pixels;
  }
  if (t->glTexture <= 0 || !g_GraphicsInitialised) return nullptr;
  Flush();
  g_GL.PixelStorei(GL_PACK_ALIGNMENT, 4);
  g_GL.Flush();
  GLuint fbo = 0;
  g_GL.GenFramebuffers(1, &fbo);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(t->glTexture), 0);
  auto* pixels = static_cast<uint8_t*>(MEM_ALLOC(bytes));
  if (pixels == nullptr) Image_RefuseOutOfMemory(width, height);
  else g_GL.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  g_GL.DeleteFramebuffers(1, &fbo);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, g_CurrentFramebuffer);
  return pixels;
}

void Surface_SetRect(const uint8_t* pixels, Texture* t, int x, int y, int width, int height) {
  if (pixels == nullptr || t == nullptr || !g_GraphicsInitialised) return;
  Flush();
  int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  int x1 = x + width > t->width ? t->width : x + width, y1 = y + height > t->height ? t->height : y + height;
  if (x1 <= x0 || y1 <= y0) return;
  PrefetchTexture(t);
  if (t->glTexture <= 0) return;
  g_GL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glTexture));
  t->content = TC_UNKNOWN;
  DrawnTiles_Mark(t, x0, y0, x1, y1);
  g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (x0 == x && y0 == y && x1 == x + width && y1 == y + height) {
    g_GL.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  } else {
    for (int r = y0; r < y1; ++r)
      g_GL.TexSubImage2D(GL_TEXTURE_2D, 0, x0, r, x1 - x0, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels + (static_cast<size_t>(r - y) * width + (x0 - x)) * 4);
  }
  _InvalidateTextureState();  // the binding moved under the texture cache
}

void SurfaceCopy(Texture* dst, int x, int y, Texture* src, int sx, int sy, int width, int height) {
  if (dst == nullptr || src == nullptr || !g_GraphicsInitialised) return;
  Flush();
  PrefetchTexture(dst);
  PrefetchTexture(src);
  if (dst->framebuffer <= 0 || src->width <= 0 || src->height <= 0) return;
  if (dst == src) {
    // A surface cannot be drawn from while it is drawn into: its rectangle
    // is read back first and written at the new place.
    uint8_t* pixels = Surface_GrabRect(src, sx, sy, width, height);
    Surface_SetRect(pixels, dst, x, y, width, height);
    MEM_FREE(pixels);
    return;
  }
  if (CopyTexels(dst, x, y, src, sx, sy, width, height)) return;
  qxMatrix kept[3];
  std::memcpy(kept, m_CurrentMatrix, sizeof(kept));
  DBG_BIND_FRAMEBUFFER(dst->framebuffer);
  // The projection a surface target uses: rows from the top, no mirroring.
  float dw = static_cast<float>(dst->width), dh = static_cast<float>(dst->height);
  qxVector3 eye = {dw / 2, dh / 2, -16000}, at = {dw / 2, dh / 2, 0}, up = {0, 1, 0};
  qxMatrix view, proj;
  qxMatrix::LookAtLH(&view, &eye, &at, &up);
  qxMatrix::OrthoLH(&proj, dw, dh, 1, 32000);
  SetMatrices(nullptr, view.Data(), proj.Data());
  g_GL.Viewport(0, 0, dst->width, dst->height);
  g_GL.Scissor(0, 0, dst->width, dst->height);
  float fx = static_cast<float>(x), fy = static_cast<float>(y), fw = static_cast<float>(width), fh = static_cast<float>(height);
  float uL = static_cast<float>(sx) / src->width, uR = (static_cast<float>(sx) + fw) / src->width;
  float vT = static_cast<float>(sy) / src->height, vB = (static_cast<float>(sy) + fh) / src->height;
  DrawIt_Color(src, fx, fy, fx + fw, fy, fx + fw, fy + fh, fx, fy + fh, uL, vT, uR, vB, 0xFFFFFFFFu, 0xFFFFFFFFu,
               0xFFFFFFFFu, 0xFFFFFFFFu);
  Flush();
  SetMatrices(kept[MATRIX_WORLD].Data(), kept[MATRIX_VIEW].Data(), kept[MATRIX_PROJECTION].Data());
  int vx, vy, vw, vh;
  GetViewPort(&vx, &vy, &vw, &vh);
  SetViewPort(vx, vy, vw, vh);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, g_CurrentFramebuffer);
}

}  // namespace Graphics

IBitmap* GR_Surface_Screenshot_Part(int id, int x, int y, int width, int height, int64_t maxPixels) {
  if (!g_GraphicsInitialised || width <= 0 || height <= 0) return nullptr;
  RSurface* s = GR_Surface_Get(id);
  Texture* t = TextureOf(s);
  if (t == nullptr) return nullptr;
  if (!Image_CheckSize(width, height, maxPixels)) return nullptr;
  Graphics::Flush();
  // Compared without sums, which the int range's ends would overflow.
  if (x < 0 || y < 0 || x > s->width - width || y > s->height - height)
    dbg_csol->Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y, width,
                     height);
  uint8_t* pixels = Graphics::Surface_GrabRect(t, x, y, width, height);
  if (pixels == nullptr) return nullptr;
  IBitmap* bitmap = IBitmap::Create();
  bitmap->SetPixelFormat(kPixelFormat32);
  bitmap->SetWidth(width);
  bitmap->SetHeight(height);
  for (int r = 0; r < height; ++r) {
    void* row = nullptr;
    int stride = 0;
    if (bitmap->LockBits(r, &row, &stride) == nullptr || row == nullptr) {
      // The bitmap's rows could not be had: no half-made capture.
      Image_RefuseOutOfMemory(width, height);
      delete bitmap;
      bitmap = nullptr;
      break;
    }
    std::memcpy(row, pixels + static_cast<size_t>(r) * width * 4, static_cast<size_t>(width) * 4);
    bitmap->UnlockBits(row);
  }
  MEM_FREE(pixels);
  return bitmap;
}
