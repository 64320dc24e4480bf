// ref_array.h -- the reference-counted array record that array values point
// to: rows of value cells, an owner that may write in place, a text-form
// stamp. Creation, copy on write and write access to a cell.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

// One row: length cells, or null items for length 0.
struct DynamicArrayOfRValue {
  int32_t length;
  RValue* arr;
};

// One memory-manager block, cleared when made.
struct RefDynamicArrayOfRValue {
  int32_t refcount;
  DynamicArrayOfRValue* pArray;  // row block, or null
  RValue* pOwner;                // the value that owns the storage, or null
  uint32_t visited;              // text-form stamp
  int32_t length;                // row count
};

// Index of one cell: row * 32000 + column; this value means the whole variable.
constexpr int ARRAY_INDEX_ROW = 32000;
constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;

// A new empty record: count 1, no rows, stamp 0, the given owner.
RefDynamicArrayOfRValue* ARRAY_RefAlloc(RValue* owner);
// A one-level copy of source for owner; drops one reference of source
// without freeing it (callers call it only while source is shared). Null
// gives null.
RefDynamicArrayOfRValue* CopyRefArrayAndUnref(RefDynamicArrayOfRValue* source, RValue* owner);
// Releases every owned cell and frees the rows and the record.
void ARRAY_FreeRecord(RefDynamicArrayOfRValue* record);
// The cell of v at index for writing: makes v an array, copies shared
// storage it does not own and grows it; null for a negative row or column.
RValue* ARRAY_LVAL_RValue(RValue* v, int index);
