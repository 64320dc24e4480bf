// achievement_cache_fuzz.cpp -- libFuzzer target: arbitrary bytes as the
// achievement cache file; every record parsed lies inside the bytes, and
// writing the records back gives a prefix of the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/services/achievement_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  std::vector<AchievementCacheEntry> entries = AchievementCache_Parse(bytes.data(), bytes.size(), 2049);
  if (entries.size() > 2049) __builtin_trap();
  std::vector<uint8_t> written = AchievementCache_Serialise(entries);
  if (written.size() > size) __builtin_trap();
  // An empty result has no bytes to compare (and memcmp no null pointer).
  if (!written.empty() && memcmp(written.data(), bytes.data(), written.size()) != 0) __builtin_trap();
  return 0;
}
