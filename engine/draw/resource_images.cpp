// resource_images.cpp -- what the run-time sprite and background built-ins
// share: a screen rectangle captured as a bitmap, and PNG files written
// into the save area.
#include <cstdint>

#include "engine/core/console.h"
#include "engine/draw/display_builtins.h"
#include "engine/draw/resource_builtins.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/core/memory_manager.h"
#include "engine/image/bitmap.h"
#include "engine/image/image_limits.h"

IBitmap* GR_D3D_Screenshot_Part(int x, int y, int width, int height) {
  Device_ClipRect(x, y, width, height);
  if (!Image_CheckSize(width, height, kImageMaxAddedPixels)) return nullptr;
  auto* pixels = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(width) * height * 4));
  IBitmap* bitmap = nullptr;
  if (pixels != nullptr && Graphics_GrabScreenRect(x, y, width, height, pixels)) {
    IBitmapLoader* loader = IBitmapLoader::Create(pixels, width, height);
    bitmap = loader != nullptr ? loader->Create(0) : nullptr;
    delete loader;
  }
  if (pixels == nullptr || bitmap == nullptr)
    Image_RefuseOutOfMemory(width, height);
  MEM_FREE(pixels);
  return bitmap;
}

bool Resource_SavePNG(const char* member, const char* file, const uint8_t* rgba, int w, int h) {
  // The save area's writer fills a sibling file and renames it over the target.
  const bool ok = SaveArea_WritePNG(file, rgba, w, h);
  if (!ok) dbg_csol->Output("%s() failed - unable to write %s\n", member, file != nullptr ? file : "");
  return ok;
}
