// image_scale.cpp -- box-filter downscaling of RGBA and RGB pixel buffers.
#include "engine/image/image_scale.h"

#include <cstdint>
#include <cstring>

#include "engine/core/console.h"

namespace {

// Averages the 2 x 2 source block of every destination pixel, bpp bytes a
// pixel. The block's second column and row are clamped to the source so a
// destination larger than half the source never reads past it. Destination
// pixels are written in the same order as, and never ahead of, the source
// pixels they read, which makes dst == src safe.
void HalfTexture(int dw, int dh, uint8_t* dst, int sw, int sh, const uint8_t* src, int bpp) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || !dst || !src) return;
  const int64_t sx = int64_t{sw} * 65536 / dw;
  const int64_t sy = int64_t{sh} * 65536 / dh;
  for (int y = 0; y < dh; ++y) {
    const int64_t Y = (y * sy) >> 16;
    if (Y >= sh) break;
    const int64_t Y1 = Y + 1 < sh ? Y + 1 : Y;
    const uint8_t* row0 = src + Y * sw * bpp;
    const uint8_t* row1 = src + Y1 * sw * bpp;
    uint8_t* out = dst + int64_t{y} * dw * bpp;
    for (int x = 0; x < dw; ++x) {
      const int64_t X = (x * sx) >> 16;
      if (X >= sw) break;
      const int64_t X1 = X + 1 < sw ? X + 1 : X;
      uint8_t mean[4];
      for (int c = 0; c < bpp; ++c) {
        const unsigned sum = row0[X * bpp + c] + row0[X1 * bpp + c] + row1[X * bpp + c] + row1[X1 * bpp + c];
        mean[c] = static_cast<uint8_t>(sum / 4);
      }
      memcpy(out + int64_t{x} * bpp, mean, bpp);
    }
  }
}

}  // namespace

void HalfTextureRGBA(int dw, int dh, unsigned* dst, int sw, int sh, unsigned* src) {
  HalfTexture(dw, dh, reinterpret_cast<uint8_t*>(dst), sw, sh, reinterpret_cast<const uint8_t*>(src), 4);
}

void HalfTextureRGB(int dw, int dh, unsigned char* dst, int sw, int sh, unsigned char* src) {
  dbg_csol->Output("HalfTextureRGB( %d, %d, 0x%X, %d,%d, 0x%X\n", dw, dh,
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(dst)), sw, sh,
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(src)));
  HalfTexture(dw, dh, dst, sw, sh, src, 3);
}
