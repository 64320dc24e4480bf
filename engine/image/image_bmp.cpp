// image_bmp.cpp -- writing pixels as an in-memory 24-bit BMP file.
#include "engine/image/image_bmp.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/memory_manager.h"

// Builds the file in one cleared block: 54 bytes of headers, then the rows, last source row first
// because a positive BMP height means bottom-up. The length is zeroed at the start, so each
// failure leaves it 0.
unsigned char* CreateBMP(void* pixels, int w, int h, int* length, int step) {
  if (length) *length = 0;
  if (!pixels || w < 0 || h < 0 || step < 3) return nullptr;
  // Rows are padded to a multiple of 4 bytes: w = 5 gives 15 bytes of pixels and a row of 16.
  const int64_t rowLength = (int64_t{w} * 3 + 3) / 4 * 4;
  const int64_t imageSize = rowLength * h;
  const int64_t fileLength = 54 + imageSize;
  if (fileLength > INT_MAX) return nullptr;
  auto* file = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(size_t(fileLength)));
  if (!file) return nullptr;

  uint8_t* p = file;
  *p++ = 'B';
  *p++ = 'M';
  p = WriteU32(p, uint32_t(fileLength));
  p = WriteU16(p, 0);
  p = WriteU16(p, 0);
  p = WriteU32(p, 54);
  p = WriteU32(p, 40);
  p = WriteU32(p, uint32_t(w));
  p = WriteU32(p, uint32_t(h));
  p = WriteU16(p, 1);
  p = WriteU16(p, 24);
  p = WriteU32(p, 0);
  p = WriteU32(p, uint32_t(imageSize));
  // Resolution and palette words stay zero (the block is cleared).

  const auto* src = static_cast<const uint8_t*>(pixels);
  // The padding is skipped here and keeps the zeros of the cleared block.
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = src + int64_t{h - 1 - y} * w * step;
    uint8_t* out = file + 54 + rowLength * y;
    for (int x = 0; x < w; ++x, in += step, out += 3) memcpy(out, in, 3);
  }
  if (length) *length = int(fileLength);
  return file;
}
