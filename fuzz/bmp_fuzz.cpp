// bmp_fuzz.cpp -- libFuzzer target: arbitrary bytes as a BMP file in memory,
// read into a bitmap whose rows are then read through.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/image/bitmap.h"

namespace {
volatile uint32_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  TBitmap bitmap;
  if (!bitmap.LoadFromMemory(bytes.data(), static_cast<int>(size))) return 0;
  int w = bitmap.GetWidth(), h = bitmap.GetHeight();
  void* row = nullptr;
  int stride = 0;
  auto* top = static_cast<uint8_t*>(bitmap.LockBits(0, &row, &stride));
  if (!top || w <= 0 || h <= 0 || stride <= 0) __builtin_trap();
  uint32_t sum = 0;
  for (int64_t i = 0; i < int64_t{stride} * h; ++i) sum += top[i];
  g_sink = g_sink + sum;
  bitmap.UnlockBits(top);
  return 0;
}
