// ref_array.h -- the reference-counted array record that array values point
// to: rows of value cells, an owner that may write in place, a text-form
// stamp. Creation, copy on write, cell reads and writes with growth, and the
// out-of-range report of reads.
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
// The most cells one row holds (512 MiB of cells): a row asked to be longer
// is refused before anything is allocated.
constexpr int32_t ARRAY_MAX_ROW_CELLS = int32_t(1) << 25;
// The error of a write whose storage cannot be had; the array stays as it
// was and play goes on.
constexpr const char ARRAY_OUT_OF_MEMORY[] = "array : out of memory";

// Out-of-range report of the latest failed read or negative write: the row
// and column asked for, the row count and the addressed row's length (-1
// when the row itself is out of range). Callers turn it into their error and
// clear the flag.
extern bool g_fIndexOutOfRange;
extern int32_t g_nIndexOutOfRange1;
extern int32_t g_nIndexOutOfRange2;
extern int32_t g_nMaxIndexRange1;
extern int32_t g_nMaxIndexRange2;

// A new empty record: count 1, no rows, stamp 0, the given owner; null when
// its block cannot be had.
RefDynamicArrayOfRValue* ARRAY_RefAlloc(RValue* owner);
// A one-level copy of source for owner; drops one reference of source
// without freeing it (callers call it only while source is shared). Null
// gives null; so do blocks of the copy that cannot be had, and then source
// keeps its reference and nothing is left allocated.
RefDynamicArrayOfRValue* CopyRefArrayAndUnref(RefDynamicArrayOfRValue* source, RValue* owner);
// Releases every owned cell and frees the rows and the record.
void ARRAY_FreeRecord(RefDynamicArrayOfRValue* record);
// The cell of v at index for writing: makes v an array, copies shared
// storage it does not own and grows it; null for a negative row or column,
// and null after the out-of-memory error when storage cannot be had (v then
// holds what it held, or an array without storage when it was no array).
RValue* ARRAY_LVAL_RValue(RValue* v, int index);
// The cell of v at index for reading, or null when v is not an array or the
// cell does not exist; never grows. An unset v is a script error.
RValue* ARRAY_RVAL_RValue(const RValue* v, int index);

// Reads slot (index ARRAY_INDEX_NONE) or one cell of the array it holds into
// result; false, with the out-of-range report and the number 0 in result,
// when the cell does not exist.
// A plain value read whole into a plain one is a copy, in line; every other
// read goes through GET_RValue_Any.
bool GET_RValue_Any(RValue* result, RValue* slot, int index);
inline bool GET_RValue(RValue* result, RValue* slot, int index) {
  if (index != ARRAY_INDEX_NONE || RValue_IsOwning(slot) || RValue_IsOwning(result))
    return GET_RValue_Any(result, slot, index);
  *result = *slot;
  return true;
}
// Writes value into slot (index ARRAY_INDEX_NONE) or into one cell of the
// array the slot holds or is made to hold. A plain value written whole over
// a plain one is a copy, in line; every other write goes through
// SET_RValue_Any.
void SET_RValue_Any(RValue* slot, RValue* value, int index);
inline void SET_RValue(RValue* slot, RValue* value, int index) {
  if (index != ARRAY_INDEX_NONE || RValue_IsOwning(slot) || RValue_IsOwning(value))
    SET_RValue_Any(slot, value, index);
  else
    *slot = *value;
}
// Writes value into one cell of the array slot already holds, growing it; a
// negative row or column writes nothing and records the out-of-range report.
// False when nothing was written: that case, and storage that cannot be had
// (the out-of-memory error is shown, the array stays as it was).
bool SET_RValue_Array(RValue* slot, RValue* value, int index);
// Makes v (not released first) a new one-row array of count numbers given as
// double arguments. Storage that cannot be had leaves v an array without
// storage, after the out-of-memory error.
void CreateArray(RValue* v, int count, ...);
// Makes v (not released first) a new one-row array of count cells, each the
// number 0, and answers the first cell; null for count 0 or less (an array
// of one empty row) and when the storage cannot be had (v then an array
// without storage, after the out-of-memory error).
RValue* CreateArrayRow(RValue* v, int count);

// Makes the cell block of row hold at least cells cells without changing its
// length (blocks never shrink; added cells are the number 0). Nested arrays
// owned by cells that the block move carries stay owned by those cells.
// False, the row as it was, for more than ARRAY_MAX_ROW_CELLS cells or a
// block that cannot be had; cells of 0 or less ask for nothing.
bool ARRAY_ReserveRow(DynamicArrayOfRValue* row, int cells);
// Moves the value held in from (a temporary) into to, which owns nothing; an
// array owned by from becomes owned by to.
void RValue_MoveInto(RValue* to, RValue* from);
