// image_limits.h -- the largest image the decoders accept, checked against
// the declared size before any pixel memory is allocated.
#pragma once

#include <cstdint>

// Neither side may exceed what a 16-bit texture-table size can hold, and the
// RGBA pixels may take at most 1 GiB, so a tiny file that declares a huge
// image is refused instead of allocating for it.
constexpr int64_t kImageMaxSide = 65535;
constexpr int64_t kImageMaxPixels = int64_t{1} << 28;

inline bool Image_SizeAcceptable(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kImageMaxSide && h <= kImageMaxSide && w * h <= kImageMaxPixels;
}
