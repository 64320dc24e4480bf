// resource_images.cpp -- what the run-time sprite and background built-ins
// share: a screen rectangle captured as a bitmap, and PNG files written
// into the save area.
#include <cstdint>
#include <cstring>

#include "engine/core/console.h"
#include "engine/draw/display_builtins.h"
#include "engine/draw/resource_builtins.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/core/memory_manager.h"
#include "engine/image/bitmap.h"
#include "engine/image/image_limits.h"

// The rectangle is clipped to the size of the visible room rectangle (the
// culling rectangle): a negative corner moves to 0 keeping the size, and the
// far sides stop at that size. Nothing is left: no bitmap; a read that fails
// leaves the bitmap empty (transparent).
IBitmap* GR_D3D_Screenshot_Part(int x, int y, int width, int height) {
  const int64_t extentW = int64_t{g_roomExtents[2]} - g_roomExtents[0];
  const int64_t extentH = int64_t{g_roomExtents[3]} - g_roomExtents[1];
  int64_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y, w = width, h = height;
  if (x0 + w > extentW) w = extentW - x0;
  if (y0 + h > extentH) h = extentH - y0;
  if (w < 1 || h < 1) return nullptr;
  if (!Image_CheckSize(w, h, kImageMaxAddedPixels)) return nullptr;
  auto* pixels = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(w * h * 4)));
  IBitmap* bitmap = nullptr;
  if (pixels != nullptr) {
    const int cw = static_cast<int>(w), ch = static_cast<int>(h);
    if (!Graphics_GrabScreenRect(static_cast<int>(x0), static_cast<int>(y0), cw, ch, pixels))
      std::memset(pixels, 0, static_cast<size_t>(w * h * 4));
    IBitmapLoader* loader = IBitmapLoader::Create(pixels, cw, ch);
    bitmap = loader != nullptr ? loader->Create(0) : nullptr;
    delete loader;
  }
  if (bitmap == nullptr) Image_RefuseOutOfMemory(w, h);
  MEM_FREE(pixels);
  return bitmap;
}

bool Resource_SavePNG(const char* member, const char* file, const uint8_t* rgba, int w, int h) {
  // The save area's writer fills a sibling file and renames it over the target.
  const bool ok = SaveArea_WritePNG(file, rgba, w, h);
  if (!ok) dbg_csol->Output("%s() failed - unable to write %s\n", member, file != nullptr ? file : "");
  return ok;
}
