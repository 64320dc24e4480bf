// jpeg_fuzz.cpp -- libFuzzer target: arbitrary bytes as a JPEG in memory.
#include <cstddef>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/sprite/image_jpeg.h"
#include "fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  int w = 0, h = 0;
  unsigned char* pixels = ReadJPEGFile(bytes.data(), static_cast<int>(size), &w, &h, false);
  imagefuzz::ReadPixels(pixels, w, h);
  MEM_FREE(pixels);
  return 0;
}
