// murmur_hash.h -- MurmurHash3, x86 32-bit variant: the hash of text keys in
// the engine's hash maps. Inline, since it runs on every text-key lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint32_t MurmurRotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

inline uint32_t MurmurMixBlock(uint32_t k) {
  k *= 0xCC9E2D51u;
  k = MurmurRotl32(k, 15);
  k *= 0x1B873593u;
  return k;
}

// Hash of len bytes at data with the given seed.
inline uint32_t MurmurHash3_x86_32(const void* data, size_t len, uint32_t seed) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  const size_t blocks = len / 4;
  uint32_t h = seed;

  // Blocks are read as little-endian words; memcpy keeps unaligned reads defined.
  for (size_t i = 0; i < blocks; ++i) {
    uint32_t k;
    memcpy(&k, bytes + i * 4, 4);
    h ^= MurmurMixBlock(k);
    h = MurmurRotl32(h, 13);
    h = h * 5 + 0xE6546B64u;
  }

  const uint8_t* tail = bytes + blocks * 4;
  uint32_t k = 0;
  switch (len & 3) {
    case 3:
      k ^= uint32_t(tail[2]) << 16;
      [[fallthrough]];
    case 2:
      k ^= uint32_t(tail[1]) << 8;
      [[fallthrough]];
    case 1:
      k ^= tail[0];
      h ^= MurmurMixBlock(k);
  }

  h ^= uint32_t(len);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

// Hash (seed 0) of the bytes of a NUL-terminated text, without the terminator.
inline uint32_t MurmurHash3_Text(const char* text) { return MurmurHash3_x86_32(text, strlen(text), 0); }
