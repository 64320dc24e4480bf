// display_test_support.h -- shared by the drawing-family tests: the
// temporary save area, reading a PNG file back from it, and calling built-ins.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/startup.h"
#include "engine/core/memory_manager.h"
#include "engine/data/full_path.h"
#include "engine/data/load_save.h"
#include "engine/image/image_png.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/temporary_save_area.h"

namespace display_test {

using namespace builtin_test;

using testsupport::TemporarySaveArea;

struct Image {
  int w = -1, h = -1;
  std::vector<uint8_t> rgba;
  bool Exists() const { return w > 0; }
  uint32_t Pixel(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }
};

// The PNG file of a script name in the save area, decoded; w = -1 when missing.
inline Image ReadSavedPNG(const char* name) {
  Image image;
  int length = 0;
  unsigned char* bytes = LoadSave::ReadSaveFile(name, &length);
  if (bytes == nullptr) return image;
  unsigned char* pixels = ReadPNGFile(bytes, length, &image.w, &image.h, false);
  if (pixels != nullptr) image.rgba.assign(pixels, pixels + static_cast<size_t>(image.w) * image.h * 4);
  FreePNGFile();
  MEM_FREE(bytes);
  return image;
}

}  // namespace display_test
