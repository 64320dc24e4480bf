// byte_order.h -- little-endian reads of raw bytes (data files, images,
// saved tables), independent of the host's byte order and alignment.
#pragma once

#include <cstdint>

inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
