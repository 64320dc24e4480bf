// crc32.cpp -- the CRC-32 table and the register update
// crc = (crc >> 8) ^ table[(crc ^ byte) & 0xFF].
#include "engine/core/crc32.h"

namespace {

uint32_t s_table[256];
bool s_tableBuilt = false;

uint32_t TableEntry(uint32_t n) {
  uint32_t c = n;
  for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  return c;
}

inline void EnsureTable() {
  if (!s_tableBuilt) InitFastCRC();
}

}  // namespace

void InitFastCRC() {
  for (uint32_t n = 0; n < 256; ++n) s_table[n] = TableEntry(n);
  s_tableBuilt = true;
}

bool CheckFastCRC() {
  EnsureTable();
  for (uint32_t n = 0; n < 256; ++n)
    if (s_table[n] != TableEntry(n)) return false;
  return true;
}

uint32_t CalcCRC(const char* text, uint32_t start) {
  EnsureTable();
  uint32_t crc = start;
  if (!text) return crc;
  for (auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    crc = (crc >> 8) ^ s_table[(crc ^ *p) & 0xFF];
  return crc;
}

uint32_t CalcCRC(const char* text) { return CalcCRC(text, 0xFFFFFFFFu); }

uint32_t CalcCRC(const void* buffer, int length, uint32_t start) {
  EnsureTable();
  uint32_t crc = start;
  if (!buffer || length <= 0) return crc;
  const auto* p = static_cast<const unsigned char*>(buffer);
  for (int i = 0; i < length; ++i) crc = (crc >> 8) ^ s_table[(crc ^ p[i]) & 0xFF];
  return crc;
}

uint32_t CalcCRC(const void* buffer, int length) { return CalcCRC(buffer, length, 0xFFFFFFFFu); }

uint32_t CalcCRC_string(const char* text) { return CalcCRC(text, 0xFFFFFFFFu); }
