// variables_access.cpp -- the bounded element choice of built-in array
// writes.
#include "engine/builtins/variables_access.h"

#include "engine/core/error.h"

int Variable_WriteSlot(const char* name, int arrayIndex, int count) {
  if (arrayIndex == ARRAY_INDEX_NONE) return 0;
  if (arrayIndex >= 0 && arrayIndex < count) return arrayIndex;
  QXError("Index %d of built-in array %s is outside 0-%d; the write is refused", arrayIndex, name, count - 1);
  return -1;
}
