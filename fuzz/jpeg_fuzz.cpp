// jpeg_fuzz.cpp -- libFuzzer target: arbitrary bytes as a JPEG in memory.
#include <cstddef>
#include <cstdint>

#include "engine/image/image_jpeg.h"
#include "fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return imagefuzz::DecodeToNewBlock(ReadJPEGFile, data, size);
}
