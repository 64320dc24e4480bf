// png_fuzz.cpp -- libFuzzer target: arbitrary bytes as a PNG in memory, the
// header alone, then the whole image into the decode slot and into a buffer
// of the header's size.
#include <cstddef>
#include <vector>

#include "engine/image/image_png.h"
#include "fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  int length = static_cast<int>(size);
  int w = 0, h = 0;
  bool header = ReadPNGFileHeader(bytes.data(), length, &w, &h, false);
  int hw = w, hh = h;
  unsigned char* pixels = ReadPNGFile(bytes.data(), length, &w, &h, false);
  imagefuzz::ReadPixels(pixels, w, h);
  FreePNGFile();
  // A header that reads gives the size the preallocated decode fills.
  if (header && pixels && static_cast<int64_t>(hw) * hh <= 4096 * 4096) {
    std::vector<unsigned char> buffer(static_cast<size_t>(hw) * static_cast<size_t>(hh) * 4);
    unsigned char* into = ReadPNGFilePreallocated(bytes.data(), length, &w, &h, buffer.data(), false);
    if (into) imagefuzz::ReadPixels(buffer.data(), hw, hh);
    FreePNGFile();
  }
  return 0;
}
