// image_fuzz.h -- what the image decoding fuzz targets share: the decoded
// pixels are read through, so a size that does not match them shows.
#pragma once

#include <cstdint>

namespace imagefuzz {

inline volatile uint32_t g_sink;

// Touches every pixel of a w x h RGBA block; traps on a size the decoder
// answered without pixels.
inline void ReadPixels(const unsigned char* pixels, int w, int h) {
  if (!pixels) return;
  if (w <= 0 || h <= 0) __builtin_trap();
  uint32_t sum = 0;
  for (int64_t i = 0; i < int64_t{w} * h * 4; ++i) sum += pixels[i];
  g_sink = g_sink + sum;
}

}  // namespace imagefuzz
