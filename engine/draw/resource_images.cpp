// resource_images.cpp -- what the run-time sprite and background built-ins
// share: a screen rectangle captured as a bitmap, and PNG files written
// into the save area.
#include <cstdint>
#include <vector>

#include "engine/core/console.h"
#include "engine/draw/display_builtins.h"
#include "engine/draw/resource_builtins.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/image/bitmap.h"

IBitmap* GR_D3D_Screenshot_Part(int x, int y, int width, int height) {
  Device_ClipRect(x, y, width, height);
  if (width <= 0 || height <= 0) return nullptr;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  if (!Graphics_GrabScreenRect(x, y, width, height, pixels.data())) return nullptr;
  IBitmapLoader* loader = IBitmapLoader::Create(pixels.data(), width, height);
  IBitmap* bitmap = loader != nullptr ? loader->Create(0) : nullptr;
  delete loader;
  return bitmap;
}

bool Resource_SavePNG(const char* member, const char* file, const uint8_t* rgba, int w, int h) {
  // The save area's writer fills a sibling file and renames it over the target.
  const bool ok = SaveArea_WritePNG(file, rgba, w, h);
  if (!ok) dbg_csol->Output("%s() failed - unable to write %s\n", member, file != nullptr ? file : "");
  return ok;
}
