// fuzz_input.h -- reading a fuzz target's input as a stream of little-endian
// values: each read takes the next bytes, and an exhausted input reads 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzinput {

struct Bytes {
  const uint8_t* p;
  size_t left;
  uint8_t U8() {
    if (!left) return 0;
    --left;
    return *p++;
  }
  int32_t I32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    return static_cast<int32_t>(v);
  }
};

}  // namespace fuzzinput
