// memory_in_wad.cpp -- the data-file image range and MemoryInWad.
#include "engine/core/memory_in_wad.h"

#include <cstdint>

// Keeps the image bounds and tests addresses against them as integers, since the language leaves
// the order of unrelated pointers unspecified.
unsigned char* g_pWADBaseAddress = nullptr;
unsigned char* g_pWADEndAddress = nullptr;

bool MemoryInWad(const void* pointer) {
  // With both bounds null, a null pointer would otherwise match.
  if (!g_pWADBaseAddress) return false;
  auto p = reinterpret_cast<uintptr_t>(pointer);
  return reinterpret_cast<uintptr_t>(g_pWADBaseAddress) <= p && p <= reinterpret_cast<uintptr_t>(g_pWADEndAddress);
}
