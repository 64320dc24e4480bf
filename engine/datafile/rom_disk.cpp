// rom_disk.cpp -- the built-in file table, read in place.
#include "engine/datafile/rom_disk.h"

namespace {

// Serves files out of one constant table without copying: Init keeps the table pointer, and later
// calls read sizes and offsets through it, so the table has to outlive them.
const uint8_t* s_table = nullptr;
uint32_t s_count = 0;
uint32_t s_total = 0;  // the sum of all file sizes

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

void RomDisk::Init(const uint8_t* table) {
  s_table = table;
  s_count = table ? ReadU32(table) : 0;
  s_total = 0;
  for (uint32_t i = 0; i < s_count; ++i) s_total += ReadU32(table + 4 + 8 * i);
}

uint32_t RomDisk::Count() { return s_count; }

const uint8_t* RomDisk::Load(int n) {
  if (n < 0 || static_cast<uint32_t>(n) >= s_count) return nullptr;
  // Entries of 8 bytes follow the 4-byte count: file 2 has its size at byte 20 and its offset at
  // byte 24.
  return s_table + ReadU32(s_table + 8 + 8 * static_cast<uint32_t>(n));
}

uint32_t RomDisk::Size(int n) {
  if (n < 0 || static_cast<uint32_t>(n) >= s_count) return 0;
  return ReadU32(s_table + 4 + 8 * static_cast<uint32_t>(n));
}

bool RomDisk::MemoryInRomDisk(const void* address) {
  const auto* p = static_cast<const uint8_t*>(address);
  return s_table != nullptr && p >= s_table && p < s_table + s_total;
}
