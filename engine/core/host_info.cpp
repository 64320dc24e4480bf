// host_info.cpp -- byte order and environment variables.
#include "engine/core/host_info.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine/core/memory_manager.h"

// Stops the build on a big-endian target, which lets the byte-order query be a constant, and hands
// out environment values as copies.
static_assert(std::endian::native == std::endian::little, "the engine reads little-endian data in place");

bool IsBigEndian() { return false; }

char* EnvironmentGetVariable(const char* name) {
  if (!name) return nullptr;
  const char* value = getenv(name);
  if (!value) return nullptr;
  // The terminator is counted, so a variable set to nothing asks for one byte.
  const size_t size = strlen(value) + 1;
  auto* copy = static_cast<char*>(MEM_ALLOC(size));
  if (copy) memcpy(copy, value, size);
  return copy;
}
