// surface.h -- surfaces: off-screen render-target textures in the texture
// table under ids of their own; creation, resizing, freeing, drawing them in
// every style, and reading and writing their pixels.
#pragma once

#include <cstdint>

#include "engine/image/image_limits.h"

struct Texture;
class IBitmap;

struct RSurface {
  int id;
  int texture;  // texture-table index, -1 once the texture is freed
  int width;
  int height;
};

constexpr int kNoApplicationSurface = static_cast<int>(0xFEEEDEADu);

// The application surface (the surface the room is drawn into): its id and
// the size the surface functions keep in step with it.
extern int g_ApplicationSurface;
extern int g_ApplicationWidth, g_ApplicationHeight;
extern int g_currSurfID;  // next id to try

// With id < 0 a new surface under a fresh id; with id >= 0 an existing
// surface gets a new texture. Answers the id, or -1 (no surface, a size below
// 1, or a texture that cannot be a render target).
int GR_Surface_Create(int width, int height, int id);
// The same with an explicit texture format (1 and 2 select the two special formats).
int GR_Surface_Create_Special(int width, int height, int id, int format);
bool GR_Surface_Exists(int id);
RSurface* GR_Surface_Get(int id);
int GR_Surface_Get_Width(int id);
int GR_Surface_Get_Height(int id);
int GR_Surface_Get_Texture(int id);
// Frees the surface (the application surface only when forced).
void GR_Surface_Free(int id, bool force);
// Frees only the texture; the record stays with size 0 and texture -1.
bool GR_Texture_Free_Only(int id);
RSurface* _FreeSurfaceData(int id);
// New size, same id; a size below 1 is refused and the surface kept as it was.
bool GR_Surface_Resize(int id, int width, int height);
void GR_Surface_FreeAll();

// Drawing; false for an id without a surface.
bool GR_Surface_DrawSimple(int id, float x, float y);
bool GR_Surface_Draw(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool GR_Surface_DrawStretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha);
// Copies surface id into the whole window by a framebuffer blit where
// drawing it stretched to (x, y, w, h) in white at full alpha would put each
// texel unchanged on one pixel of the window: the surface and the area are
// the window's size at its origin, the view maps the area onto the window
// one to one, upright, and no state in force changes a texel on its way
// (blending, alpha test, fog, depth and stencil tests and culling, unless
// statesOff says the caller has switched those off on the device; a colour
// mask, a user program). False, copying nothing, otherwise, or while the
// blitWholeSurface shortcut is off or the driver has no blit.
bool GR_Surface_CopyToWindow(int id, float x, float y, float w, float h, bool statesOff);
bool QXOSL_draw_surface_part_ext(int id, float left, float top, float w, float h, float x, float y, float xscale,
                                 float yscale, uint32_t colour, float alpha);
bool GR_Surface_DrawGeneral(int id, float left, float top, float w, float h, float x, float y, float xscale,
                            float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool GR_Surface_DrawTiled(int id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                          float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

namespace Graphics {
// Pixel read-backs: width x height x 4 bytes, top row first, owned by the
// caller (MEM_FREE); null when nothing can be read, for a rectangle larger
// than the largest image (kImageMaxPixels) and when its block cannot be had
// (told on the debug console). A surface's pixels outside it read as
// transparent black.
uint8_t* Surface_GrabRect(Texture* texture, int x, int y, int width, int height);
uint8_t* Texture_GrabRect(Texture* texture, int x, int y, int width, int height);
// Writes RGBA rows into the texture, clipped to it.
void Surface_SetRect(const uint8_t* pixels, Texture* texture, int x, int y, int width, int height);
// Draws the source rectangle of source into destination at (x, y).
void SurfaceCopy(Texture* destination, int x, int y, Texture* source, int sx, int sy, int width, int height);
}  // namespace Graphics

// A 32-bit bitmap of the rectangle (pixels outside the surface transparent
// black); null without device, surface or texture, for a rectangle of more
// than maxPixels pixels or 65535 on a side (told on the debug console, as
// for an image file) and when its memory cannot be had.
IBitmap* GR_Surface_Screenshot_Part(int id, int x, int y, int width, int height,
                                    int64_t maxPixels = kImageMaxPixels);
