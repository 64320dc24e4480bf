// array_builtins.cpp -- array built-ins over the reference-counted array
// record (engine/core/ref_array.h). Writes go into the record the argument
// shares with the caller, so a script sees them in its own array.
#include "engine/builtins/array_builtins.h"

#include <cstdint>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/ref_array.h"
#include "engine/core/result_setters.h"
#include "engine/data/value_compare.h"

namespace {

inline bool IsArray(const RValue* v) { return RValue_Kind(v) == VALUE_ARRAY; }
inline bool HasStorage(const RValue* v) { return IsArray(v) && v->pRefArray; }

// A cell index as the script gave it. The one index that means "the whole
// variable" and 2D indices beyond the 32-bit range become -1, which names
// no cell (reads fail, writes write nothing).
inline int CellIndex(int64_t index) {
  if (index <= ARRAY_INDEX_NONE || index > INT32_MAX) return -1;
  return static_cast<int>(index);
}
inline int CellIndex2D(int32_t row, int32_t column) {
  return CellIndex(static_cast<int64_t>(row) * ARRAY_INDEX_ROW + column);
}

// result becomes a copy of value, through a temporary (value may live in
// what result holds).
void AssignCopy(RValue& result, const RValue* value) {
  RValue copy;
  COPY_RValue(&copy, value);
  FREE_RValue(&result);
  RValue_MoveInto(&result, &copy);
}

// The checks of every writer, in order: an array first, then the argument
// count and storage. False (after the fatal error) when the write must not
// happen.
bool WriterArgumentsOk(int argc, const RValue* args, int wanted, const char* notArray, const char* wrongCount) {
  if (argc < 1 || !IsArray(&args[0])) {
    QXError("%s", notArray);
    return false;
  }
  if (argc != wanted || !args[0].pRefArray) {
    QXError("%s", wrongCount);
    return false;
  }
  return true;
}

// The three write forms: plain, returning the new value, returning the old.
enum class WriteForm { Plain, Pre, Post };

void WriteCell(RValue& result, RValue* array, int index, RValue* value, WriteForm form) {
  if (form == WriteForm::Post) {
    if (const RValue* old = ARRAY_RVAL_RValue(array, index)) AssignCopy(result, old);
  }
  SET_RValue_Array(array, value, index);
  if (form == WriteForm::Pre) {
    if (const RValue* now = ARRAY_RVAL_RValue(array, index)) AssignCopy(result, now);
  }
}

void ArraySet(RValue& result, int argc, RValue* args, WriteForm form) {
  if (!WriterArgumentsOk(argc, args, 3, "array_set :: argument 0 is not an array", "array_set :: takes 3 arguments"))
    return;
  WriteCell(result, &args[0], CellIndex(QXGetInt32(args, 1)), &args[2], form);
}

void ArraySet2D(RValue& result, int argc, RValue* args, WriteForm form) {
  if (!WriterArgumentsOk(argc, args, 4, "array_set_2d :: argument 0 is not an array",
                         "array_set_2d :: takes 4 arguments"))
    return;
  const int32_t row = QXGetInt32(args, 1);
  const int32_t column = QXGetInt32(args, 2);
  WriteCell(result, &args[0], CellIndex2D(row, column), &args[3], form);
}

bool RecordsEqual(const RefDynamicArrayOfRValue* a, const RefDynamicArrayOfRValue* b) {
  if (a == b) return true;
  const int rowsA = a ? a->length : 0;
  const int rowsB = b ? b->length : 0;
  if (rowsA != rowsB) return false;
  for (int i = 0; i < rowsA; ++i) {
    const DynamicArrayOfRValue& ra = a->pArray[i];
    const DynamicArrayOfRValue& rb = b->pArray[i];
    if (ra.length != rb.length) return false;
    for (int j = 0; j < ra.length; ++j)
      if (QXCompareVal(&ra.arr[j], &rb.arr[j], g_OSLMathEpsilon) != 0) return false;
  }
  return true;
}

// The largest cell index that names a cell of the record, or -1 when none.
int64_t LastCellIndex(const RefDynamicArrayOfRValue* r) {
  for (int i = r->length - 1; i >= 0; --i) {
    const int32_t cells = r->pArray[i].length;
    if (cells > 0) return static_cast<int64_t>(i) * ARRAY_INDEX_ROW + (cells < ARRAY_INDEX_ROW ? cells : ARRAY_INDEX_ROW) - 1;
  }
  return -1;
}

}  // namespace

void F_array_length_1d(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const RValue* a = &args[0];
  const bool rows = HasStorage(a) && a->pRefArray->length > 0;
  RValue_SetReal(&result, rows ? a->pRefArray->pArray[0].length : 0);
}

void F_array_length_2d(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_SetReal(&result, 0.0);
  const RValue* a = &args[0];
  if (!HasStorage(a)) return;
  const int32_t row = QXGetInt32(args, 1);
  if (row >= 0 && row < a->pRefArray->length) RValue_SetReal(&result, a->pRefArray->pArray[row].length);
}

void F_array_height_2d(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const bool rows = argc == 1 && HasStorage(&args[0]);
  RValue_SetReal(&result, rows ? args[0].pRefArray->length : 0);
}

void F_array_get(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (!HasStorage(&args[0])) return;  // undefined
  if (GET_RValue(&result, &args[0], CellIndex(QXGetInt32(args, 1)))) return;
  g_fIndexOutOfRange = false;
  QXError("array_get :: Index [%d,%d] out of range [%d,%d]", g_nIndexOutOfRange1, g_nIndexOutOfRange2,
          g_nMaxIndexRange1, g_nMaxIndexRange2);
}

void F_array_set(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ArraySet(result, argc, args, WriteForm::Plain);
}
void F_array_set_pre(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ArraySet(result, argc, args, WriteForm::Pre);
}
// Checked like array_set: an unchecked write into a value that is not an
// array would use its number as an array record.
void F_array_set_post(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ArraySet(result, argc, args, WriteForm::Post);
}

void F_array_get_2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc != 3 || !HasStorage(&args[0])) return;
  const int32_t row = QXGetInt32(args, 1);
  const int32_t column = QXGetInt32(args, 2);
  // A cell outside the array reads as the number 0.
  if (!GET_RValue(&result, &args[0], CellIndex2D(row, column))) g_fIndexOutOfRange = false;
}

void F_array_set_2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ArraySet2D(result, argc, args, WriteForm::Plain);
}
void F_array_set_2D_pre(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ArraySet2D(result, argc, args, WriteForm::Pre);
}
void F_array_set_2D_post(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ArraySet2D(result, argc, args, WriteForm::Post);
}

void F_array_equals(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc != 2) {
    QXError("array_equals :: takes 2 arguments");
    return;
  }
  if (!IsArray(&args[0])) {
    QXError("array_equals :: argument 0 is not an array");
    return;
  }
  if (!IsArray(&args[1])) {
    QXError("array_equals :: argument 1 is not an array");
    return;
  }
  SetBool(result, RecordsEqual(args[0].pRefArray, args[1].pRefArray));
}

void F_array_create(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // A size past the 32-bit range is refused too, not taken as its low bits;
  // NaN and negative sizes make an empty array.
  const int64_t n = argc > 0 ? QXGetInt64(args, 0) : 0;
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = VALUE_ARRAY;
  result.pRefArray = ARRAY_RefAlloc(&result);
  if (!result.pRefArray) {
    Error_Show_Action("array_create : out of memory", false);
    return;
  }
  if (n <= 0) return;
  // A refused size leaves the empty array and an error; play goes on.
  if (n > ARRAY_MAX_ROW_CELLS) {
    Error_Show_Action("array_create : the array would be too long", false);
    return;
  }
  // One row of n cells made at once; cleared cells are the number 0. The
  // row is made directly, so an n beyond one row's worth of cell indices
  // still gives a first row of n cells.
  auto* cells = static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue) * static_cast<size_t>(n)));
  auto* rows = cells ? static_cast<DynamicArrayOfRValue*>(MEM_ALLOC_CLEAR(sizeof(DynamicArrayOfRValue))) : nullptr;
  if (!rows) {
    MEM_FREE(cells);
    Error_Show_Action("array_create : out of memory", false);
    return;
  }
  RefDynamicArrayOfRValue* r = result.pRefArray;
  r->pArray = rows;
  r->length = 1;
  r->pArray[0].length = static_cast<int32_t>(n);
  r->pArray[0].arr = cells;
  if (argc > 1)
    for (int64_t i = n - 1; i >= 0; --i) COPY_RValue(&cells[i], &args[1]);
}

void F_array_copy(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc != 5) {
    QXError("array_copy :: takes 5 arguments");
    return;
  }
  RValue* dest = &args[0];
  RValue* src = &args[2];
  // A destination without storage has no record to write into.
  if (!HasStorage(dest)) {
    QXError("array_copy :: argument 0 is not an array");
    return;
  }
  if (!IsArray(src)) {
    QXError("array_copy :: argument 2 is not an array");
    return;
  }
  const int64_t destIndex = QXGetInt32(args, 1);
  const int64_t srcIndex = QXGetInt32(args, 3);
  const int64_t length = QXGetInt32(args, 4);
  if (length <= 0 || !src->pRefArray) return;
  // Only offsets whose source index can name a cell are visited.
  const int64_t first = srcIndex < 0 ? -srcIndex : 0;
  int64_t last = LastCellIndex(src->pRefArray) - srcIndex;
  if (last > length - 1) last = length - 1;
  if (first > last) return;
  // False when the destination cannot grow (the error was shown): the copy
  // stops there, with the cells written so far kept.
  auto copyOne = [&](int64_t k) {
    const RValue* cell = ARRAY_RVAL_RValue(src, static_cast<int>(srcIndex + k));
    const int64_t to = destIndex + k;
    if (!cell || to < 0 || to > INT32_MAX) return true;
    return SET_RValue_Array(dest, const_cast<RValue*>(cell), static_cast<int>(to));
  };
  // Within one array, a destination before the source is copied from the
  // front, so each source cell is read before it is overwritten; otherwise
  // from the back.
  if (dest->pRefArray == src->pRefArray && destIndex < srcIndex) {
    for (int64_t k = first; k <= last; ++k)
      if (!copyOne(k)) return;
  } else {
    for (int64_t k = last; k >= first; --k)
      if (!copyOne(k)) return;
  }
}
