// image_fuzz.h -- what the image decoding fuzz targets share: the decoded
// pixels are read through, so a size that does not match them shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/memory_manager.h"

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

// A decoder that answers a new memory-manager block of RGBA pixels.
using NewBlockDecoder = unsigned char* (*)(void* data, int length, int* w, int* h, bool);

// The bytes, copied, through such a decoder; the pixels are read and freed.
inline int DecodeToNewBlock(NewBlockDecoder decode, const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  int w = 0, h = 0;
  unsigned char* pixels = decode(bytes.data(), static_cast<int>(size), &w, &h, false);
  ReadPixels(pixels, w, h);
  MEM_FREE(pixels);
  return 0;
}

}  // namespace imagefuzz
