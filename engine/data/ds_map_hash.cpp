// ds_map_hash.cpp -- slicing-by-8 (and by-4) CRC-32 for map keys (tables made at compile
// time) and the per-kind choice of the bytes a key hashes.
#include "engine/data/ds_map_hash.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the eight-byte CRC step reads words little-endian");

namespace {

struct CrcTables {
  uint32_t t[8][256];
};

constexpr CrcTables MakeCrcTables() {
  CrcTables c{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    // The subtraction turns the low bit into a mask of all ones or all zeros, which applies the
    // polynomial without a branch. For i = 128, seven shifts bring r to 1 and the eighth gives
    // 0xEDB88320.
    for (int k = 0; k < 8; ++k) r = (r >> 1) ^ (0xEDB88320u & (0u - (r & 1u)));
    c.t[0][i] = r;
  }
  // t[s][b]: the CRC of byte b followed by s zero bytes.
  for (int s = 1; s < 8; ++s)
    for (uint32_t i = 0; i < 256; ++i) c.t[s][i] = (c.t[s - 1][i] >> 8) ^ c.t[0][c.t[s - 1][i] & 0xFF];
  return c;
}

constexpr CrcTables kCrc = MakeCrcTables();

inline uint32_t Load32(const unsigned char* p) {
  uint32_t w;
  // memcpy lets p have any alignment, which key texts and the tail after eight-byte steps need.
  std::memcpy(&w, p, sizeof w);
  return w;
}

// One step over eight bytes.
inline uint32_t Crc8(uint32_t crc, const unsigned char* p) {
  // The running CRC affects only the first four bytes, so hi is loaded as it is. The first byte
  // uses row 7 because seven more bytes follow it in the step, the last one row 0.
  const uint32_t lo = crc ^ Load32(p), hi = Load32(p + 4);
  return kCrc.t[7][lo & 0xFF] ^ kCrc.t[6][(lo >> 8) & 0xFF] ^ kCrc.t[5][(lo >> 16) & 0xFF] ^ kCrc.t[4][lo >> 24] ^
         kCrc.t[3][hi & 0xFF] ^ kCrc.t[2][(hi >> 8) & 0xFF] ^ kCrc.t[1][(hi >> 16) & 0xFF] ^ kCrc.t[0][hi >> 24];
}

inline uint32_t CrcOf8(const void* eightBytes) {
  return Crc8(0xFFFFFFFFu, static_cast<const unsigned char*>(eightBytes));
}

inline uint32_t CrcOfDouble(double d) { return CrcOf8(&d); }

}  // namespace

uint32_t DS_MapCrc(const void* buffer, size_t length, uint32_t start) {
  uint32_t crc = start;
  if (!buffer) return crc;
  const auto* p = static_cast<const unsigned char*>(buffer);
  // A length of 13 takes one step of eight, one of four and one single byte; the byte loop never
  // runs more than three times. Since nothing is inverted at the end, a result can be passed as
  // start to continue over the next piece.
  for (; length >= 8; length -= 8, p += 8) crc = Crc8(crc, p);
  if (length >= 4) {
    crc ^= Load32(p);
    crc = kCrc.t[3][crc & 0xFF] ^ kCrc.t[2][(crc >> 8) & 0xFF] ^ kCrc.t[1][(crc >> 16) & 0xFF] ^ kCrc.t[0][crc >> 24];
    length -= 4;
    p += 4;
  }
  for (; length > 0; --length, ++p) crc = (crc >> 8) ^ kCrc.t[0][(crc ^ *p) & 0xFF];
  return crc;
}

uint32_t DS_MapHash(const RValue* key) {
  switch (key->kind & KIND_MASK) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return CrcOf8(&key->val);
    case VALUE_STRING: {
      const RefString* s = key->pRefString;
      // A missing or empty text hashes to the start value, exactly what a CRC over no bytes gives.
      if (!s || !s->m_thing) return 0xFFFFFFFFu;
      return s->m_size > 0 ? DS_MapCrc(s->m_thing, size_t(s->m_size)) : 0xFFFFFFFFu;
    }
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR:
      return CrcOf8(&key->v64);
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
      return 0;
    case VALUE_INT32:
      // Integers are widened to double so that 5 as int32, int64 or real lands on one hash and can
      // be found across kinds. Large int64 values may round to the same double; they then merely
      // share a hash.
      return CrcOfDouble(static_cast<double>(key->v32));
    case VALUE_INT64:
      return CrcOfDouble(static_cast<double>(key->v64));
    default: {
      RValue copy = *key;
      copy.kind &= KIND_MASK;
      return CrcOfDouble(REAL_RValue_Ex(&copy));
    }
  }
}
