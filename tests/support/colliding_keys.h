// colliding_keys.h -- map keys that all share one hash, made as a hostile
// save file or download would make them. The map's hash is CRC-32 of the
// key's bytes, and CRC-32 is linear: two blocks of one length with one CRC
// leave the register in the same state from any state, so every text made
// of such blocks shares one hash; and doubles that differ only by vectors
// of the CRC's kernel share the hash of their 8 bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/ds_map_hash.h"

namespace colliding {

// Two different texts of eight lower-case letters with one CRC-32, found by
// a birthday search from a fixed seed (about 2^16 tries).
inline std::pair<std::string, std::string> CollidingBlocks() {
  std::unordered_map<uint32_t, std::string> seen;
  std::mt19937 random(103);
  for (;;) {
    std::string s(8, 'a');
    for (char& c : s) c = char('a' + random() % 26);
    auto [it, fresh] = seen.emplace(DS_MapCrc(s.data(), s.size()), s);
    if (!fresh && it->second != s) return {it->second, s};
  }
}

// n different texts with one hash: text i spells the bits of i, one block
// for each.
inline std::vector<std::string> Texts(size_t n) {
  const auto [a, b] = CollidingBlocks();
  int bits = 1;
  while ((size_t(1) << bits) < n) ++bits;
  std::vector<std::string> texts;
  texts.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    std::string t;
    for (int bit = 0; bit < bits; ++bit) t += (i >> bit) & 1 ? b : a;
    texts.push_back(t);
  }
  return texts;
}

// The hash-changing part of 8 bytes: their CRC against that of 8 zero bytes.
inline uint32_t Image(uint64_t bits) {
  const uint64_t zero = 0;
  return DS_MapCrc(&bits, 8) ^ DS_MapCrc(&zero, 8);
}

// The low 32 bits whose image is the one given (the low bits alone map one
// to one onto images), by elimination over the images of single bits.
inline uint32_t LowBitsOfImage(uint32_t image) {
  // pivotImage[b] has b as its highest set bit and is the image of the low
  // pattern pivotBits[b].
  uint32_t pivotImage[32] = {}, pivotBits[32] = {};
  for (int i = 0; i < 32; ++i) {
    uint32_t im = Image(uint64_t(1) << i), bits = uint32_t(1) << i;
    for (int b = 31; b >= 0 && im; --b) {
      if (!(im >> b & 1)) continue;
      if (!pivotImage[b]) {
        pivotImage[b] = im;
        pivotBits[b] = bits;
        im = 0;
      } else {
        im ^= pivotImage[b];
        bits ^= pivotBits[b];
      }
    }
  }
  uint32_t low = 0;
  for (int b = 31; b >= 0; --b)
    if (image >> b & 1) image ^= pivotImage[b], low ^= pivotBits[b];
  return low;
}

// A kernel vector of the CRC over 8 bytes: bit (32 to 63) with the low 32
// bits that cancel its image. Bytes that differ by kernel vectors share one
// hash.
inline uint64_t KernelVector(int bit) { return (uint64_t(1) << bit) | LowBitsOfImage(Image(uint64_t(1) << bit)); }

inline uint64_t BitsOf(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return bits;
}

inline double DoubleOf(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

// n different doubles of the sign and exponent of start with one hash:
// double i is start with the kernel vectors of mantissa bits 32.. named by
// the bits of i. Any two differ in their upper half: by at least 2^-20 of
// start's power of two. From 2^52 on they are whole numbers.
inline std::vector<double> Reals(size_t n, double start = 1.5) {
  uint64_t kernel[20];
  for (int k = 0; k < 20; ++k) kernel[k] = KernelVector(32 + k);
  std::vector<double> reals;
  reals.reserve(n);
  for (size_t i = 0; i < n && i < (size_t(1) << 20); ++i) {
    uint64_t bits = BitsOf(start);
    for (int k = 0; k < 20; ++k)
      if (i >> k & 1) bits ^= kernel[k];
    reals.push_back(DoubleOf(bits));
  }
  return reals;
}

// A double in [1, 2) whose map hash is the one given: its upper half that
// of 1.0, its lower half chosen to give the hash.
inline double RealOfHash(uint32_t hash) {
  const uint64_t one = 0x3FF0000000000000ull, zero = 0;
  const uint32_t image = hash ^ DS_MapCrc(&zero, 8) ^ Image(one);
  return DoubleOf(one | LowBitsOfImage(image));
}

}  // namespace colliding
