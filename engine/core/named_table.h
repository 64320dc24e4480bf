// named_table.h -- the parallel tables of resource pointers and names that
// resource registries keep (backgrounds, fonts).
#pragma once

#include <cstddef>

#include "engine/core/memory_manager.h"

// Resizes both tables from size to newSize slots (never below one slot, so
// the tables always exist); the slots past size are null.
template <typename T>
void NamedTable_Resize(T**& items, char**& names, int size, int newSize) {
  const size_t slots = static_cast<size_t>(newSize > 0 ? newSize : 1);
  items = static_cast<T**>(MEM_REALLOC(items, sizeof(T*) * slots));
  names = static_cast<char**>(MEM_REALLOC(names, sizeof(char*) * slots));
  for (int i = size; i < newSize; ++i) {
    items[i] = nullptr;
    names[i] = nullptr;
  }
}
