// ref_array.cpp -- array records: creation, one-level copy on write, release
// of all cells, reads and writes of cells with growth and the out-of-range
// report, and the constructor of short number rows.
#include "engine/core/ref_array.h"

#include <cstdarg>
#include <cstring>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"

bool g_fIndexOutOfRange = false;
int32_t g_nIndexOutOfRange1 = 0;
int32_t g_nIndexOutOfRange2 = 0;
int32_t g_nMaxIndexRange1 = 0;
int32_t g_nMaxIndexRange2 = 0;

namespace {

// Records the out-of-range report for row and column of record (null: none).
void ReportOutOfRange(const RefDynamicArrayOfRValue* r, int row, int column) {
  g_fIndexOutOfRange = true;
  g_nIndexOutOfRange1 = row;
  g_nIndexOutOfRange2 = column;
  g_nMaxIndexRange1 = r ? r->length : 0;
  g_nMaxIndexRange2 = (r && row >= 0 && row < r->length) ? r->pArray[row].length : -1;
}

// Makes the record hold at least rows rows (new rows are {0, null}); false,
// the record as it was, when the row block cannot be had.
bool GrowRows(RefDynamicArrayOfRValue* r, int rows) {
  if (rows <= r->length) return true;
  size_t bytes = 0;
  if (!MemoryManager::Bytes(static_cast<size_t>(rows), sizeof(DynamicArrayOfRValue), &bytes) ||
      !MemoryManager::SetLength(&r->pArray, bytes, __FILE__, __LINE__))
    return false;
  r->length = rows;
  return true;
}

// Storage for a write cannot be had: the error is shown and play goes on.
void ReportNoMemory() { Error_Show_Action(ARRAY_OUT_OF_MEMORY, false); }

// The storage of slot for writing: its own record, or a copy of a shared one
// it does not own; null (slot unchanged) when the copy cannot be made.
RefDynamicArrayOfRValue* WritableRecord(RValue* slot) {
  RefDynamicArrayOfRValue* r = slot->pRefArray;
  if (r->pOwner != slot && r->refcount != 1) {
    r = CopyRefArrayAndUnref(r, slot);
    if (!r) return nullptr;
    slot->pRefArray = r;
  }
  if (!r->pOwner) r->pOwner = slot;
  return r;
}

// Gives v a new empty record it owns, after releasing what it held.
void MakeArray(RValue* v) {
  FREE_RValue(v);
  v->flags = 0;
  v->kind = VALUE_ARRAY;
  v->pRefArray = ARRAY_RefAlloc(v);
}

// Copies src into dst as the value copy rule does, through a temporary, so
// that dst may be released in between even when src lives inside what dst
// holds (or is dst itself): release dst, then hand it the copy. Where
// neither owns anything (the common numbers) there is nothing to count or
// release, and the value is copied whole at once.
void AssignThroughCopy(RValue* dst, const RValue* src) {
  if (!RValue_IsOwning(src) && !RValue_IsOwning(dst)) {
    *dst = *src;
    return;
  }
  RValue copy;
  COPY_RValue(&copy, src);
  FREE_RValue(dst);
  RValue_MoveInto(dst, &copy);
}

}  // namespace

void RValue_MoveInto(RValue* to, RValue* from) {
  *to = *from;
  if (RValue_Kind(to) == VALUE_ARRAY && to->pRefArray && to->pRefArray->pOwner == from) to->pRefArray->pOwner = to;
  RValue_SetUndefined(from);
}

RefDynamicArrayOfRValue* ARRAY_RefAlloc(RValue* owner) {
  auto* r = static_cast<RefDynamicArrayOfRValue*>(MEM_ALLOC_CLEAR(sizeof(RefDynamicArrayOfRValue)));
  if (!r) return nullptr;
  r->refcount = 1;
  r->pOwner = owner;
  return r;
}

RefDynamicArrayOfRValue* CopyRefArrayAndUnref(RefDynamicArrayOfRValue* source, RValue* owner) {
  if (!source) return nullptr;
  RefDynamicArrayOfRValue* r = ARRAY_RefAlloc(owner);
  if (!r) return nullptr;
  if (source->length > 0) {
    r->pArray = static_cast<DynamicArrayOfRValue*>(
        MEM_ALLOC_CLEAR(sizeof(DynamicArrayOfRValue) * static_cast<size_t>(source->length)));
    if (!r->pArray) {
      MEM_FREE(r);
      return nullptr;
    }
    // Rows not yet copied are {0, null}, so a failed copy frees as a whole.
    r->length = source->length;
    for (int i = 0; i < source->length; ++i) {
      const DynamicArrayOfRValue& from = source->pArray[i];
      DynamicArrayOfRValue& to = r->pArray[i];
      if (from.length <= 0) continue;
      to.arr = static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue) * static_cast<size_t>(from.length)));
      if (!to.arr) {
        ARRAY_FreeRecord(r);
        return nullptr;
      }
      to.length = from.length;
      for (int j = 0; j < from.length; ++j) COPY_RValue(&to.arr[j], &from.arr[j]);
    }
  }
  --source->refcount;
  return r;
}

namespace {
// Records whose last reference went while another record's cells were being
// released wait here and are freed in turn by the outermost release, so a
// chain of arrays each holding the next (as long as a script makes it) needs
// no stack in proportion to its length. They are linked through the owner
// field, which a record being freed no longer needs.
RefDynamicArrayOfRValue* s_pendingFree = nullptr;
bool s_freeing = false;
}  // namespace

void ARRAY_FreeRecord(RefDynamicArrayOfRValue* record) {
  record->pOwner = reinterpret_cast<RValue*>(s_pendingFree);
  s_pendingFree = record;
  if (s_freeing) return;
  s_freeing = true;
  while (RefDynamicArrayOfRValue* r = s_pendingFree) {
    s_pendingFree = reinterpret_cast<RefDynamicArrayOfRValue*>(r->pOwner);
    for (int i = 0; i < r->length; ++i) {
      DynamicArrayOfRValue& row = r->pArray[i];
      for (int j = 0; j < row.length; ++j) {
        RValue* cell = &row.arr[j];
        FREE_RValue(cell);
        RValue_SetUndefined(cell);
      }
      MEM_FREE(row.arr);
    }
    MEM_FREE(r->pArray);
    MEM_FREE(r);
  }
  s_freeing = false;
}

void RValue_ReleaseArray(RValue* v) {
  RefDynamicArrayOfRValue* r = v->pRefArray;
  int was = r->refcount--;
  if (r->pOwner == v) r->pOwner = nullptr;
  if (was > 1) return;
  ARRAY_FreeRecord(r);
  v->pRefArray = nullptr;
}

void RValue_ShareArray(RValue* dst, RefDynamicArrayOfRValue* array) {
  dst->pRefArray = array;
  if (!array) return;
  ++array->refcount;
  if (!array->pOwner) array->pOwner = dst;
}

bool ARRAY_ReserveRow(DynamicArrayOfRValue* row, int cells) {
  if (cells <= 0) return true;
  if (cells > ARRAY_MAX_ROW_CELLS) return false;
  RValue* old = row->arr;
  if (!MemoryManager::SetLength(&row->arr, sizeof(RValue) * static_cast<size_t>(cells), __FILE__, __LINE__))
    return false;
  if (row->arr == old || !old) return true;
  // The cells moved: an array whose owner was a moved cell would otherwise
  // point at freed memory and lose its in-place writes.
  for (int j = 0; j < row->length; ++j) {
    RValue* cell = &row->arr[j];
    if (RValue_Kind(cell) == VALUE_ARRAY && cell->pRefArray && cell->pRefArray->pOwner == old + j)
      cell->pRefArray->pOwner = cell;
  }
  return true;
}

RValue* ARRAY_LVAL_RValue(RValue* v, int index) {
  int row = index / ARRAY_INDEX_ROW;
  int column = index % ARRAY_INDEX_ROW;
  if (RValue_Kind(v) != VALUE_ARRAY || !v->pRefArray) {
    MakeArray(v);
  } else if (v->pRefArray->pOwner != v && v->pRefArray->refcount != 1) {
    RefDynamicArrayOfRValue* copy = CopyRefArrayAndUnref(v->pRefArray, v);
    if (!copy) {
      ReportNoMemory();
      return nullptr;
    }
    v->pRefArray = copy;
  }
  RefDynamicArrayOfRValue* r = v->pRefArray;
  if (!r || !GrowRows(r, row + 1)) {
    ReportNoMemory();
    return nullptr;
  }
  if (row < 0 || column < 0) return nullptr;
  DynamicArrayOfRValue& cells = r->pArray[row];
  if (column >= cells.length) {
    if (!ARRAY_ReserveRow(&cells, column + 1)) {
      ReportNoMemory();
      return nullptr;
    }
    cells.length = column + 1;
  }
  return &cells.arr[column];
}

RValue* ARRAY_RVAL_RValue(const RValue* v, int index) {
  if (RValue_Kind(v) == VALUE_UNSET) {
    QXError("ARRAY argument is unset");
    return nullptr;
  }
  if (RValue_Kind(v) != VALUE_ARRAY || !v->pRefArray) return nullptr;
  int row = index / ARRAY_INDEX_ROW;
  int column = index % ARRAY_INDEX_ROW;
  const RefDynamicArrayOfRValue* r = v->pRefArray;
  if (row < 0 || row >= r->length) return nullptr;
  const DynamicArrayOfRValue& cells = r->pArray[row];
  if (column < 0 || column >= cells.length) return nullptr;
  return &cells.arr[column];
}

bool GET_RValue_Any(RValue* result, RValue* slot, int index) {
  if (RValue_Kind(slot) == VALUE_ARRAY) {
    RefDynamicArrayOfRValue* r = slot->pRefArray;
    if (r && !r->pOwner) r->pOwner = slot;
    if (index == ARRAY_INDEX_NONE) {
      AssignThroughCopy(result, slot);
      return true;
    }
    int row = index / ARRAY_INDEX_ROW;
    int column = index % ARRAY_INDEX_ROW;
    if (r && row >= 0 && row < r->length && column >= 0 && column < r->pArray[row].length) {
      AssignThroughCopy(result, &r->pArray[row].arr[column]);
      return true;
    }
    ReportOutOfRange(r, row, column);
    FREE_RValue(result);
    RValue_SetReal(result, 0.0);
    return false;
  }
  if (index != ARRAY_INDEX_NONE) QXError("trying to index a variable which is not an array");
  AssignThroughCopy(result, slot);
  return true;
}

void SET_RValue_Any(RValue* slot, RValue* value, int index) {
  if (index == ARRAY_INDEX_NONE) {
    if (slot == value) return;
    if (RValue_Kind(slot) == VALUE_ARRAY && RValue_Kind(value) == VALUE_ARRAY && value->pRefArray &&
        !value->pRefArray->pOwner)
      value->pRefArray->pOwner = value;
    AssignThroughCopy(slot, value);
    return;
  }
  if (RValue_Kind(slot) == VALUE_ARRAY && slot->pRefArray) {
    if (!WritableRecord(slot)) {
      ReportNoMemory();
      return;
    }
  } else {
    // The value may live in what the slot holds: keep it alive past the
    // release.
    RValue copy;
    COPY_RValue(&copy, value);
    MakeArray(slot);
    if (slot->pRefArray)
      SET_RValue_Array(slot, &copy, index);
    else
      ReportNoMemory();
    FREE_RValue(&copy);
    return;
  }
  SET_RValue_Array(slot, value, index);
}

bool SET_RValue_Array(RValue* slot, RValue* value, int index) {
  memLogPushContext("Array Set Value");
  int row = index / ARRAY_INDEX_ROW;
  int column = index % ARRAY_INDEX_ROW;
  RefDynamicArrayOfRValue* r = slot->pRefArray;
  bool written = false;
  if (!r || !GrowRows(r, row + 1)) {
    ReportNoMemory();
  } else if (row < 0 || column < 0) {
    ReportOutOfRange(r, row, column);
  } else {
    // Take the copy before growth moves the cells: value may be one of them.
    RValue copy;
    COPY_RValue(&copy, value);
    DynamicArrayOfRValue& cells = r->pArray[row];
    if (column < cells.length || ARRAY_ReserveRow(&cells, column + 1)) {
      if (column >= cells.length) cells.length = column + 1;
      RValue* cell = &cells.arr[column];
      FREE_RValue(cell);
      RValue_MoveInto(cell, &copy);
      written = true;
    } else {
      FREE_RValue(&copy);
      ReportNoMemory();
    }
  }
  memLogPopContext();
  return written;
}

RValue* CreateArrayRow(RValue* v, int count) {
  if (count < 0) count = 0;
  v->kind = VALUE_ARRAY;
  v->flags = 0;
  v->pRefArray = ARRAY_RefAlloc(v);
  RefDynamicArrayOfRValue* r = v->pRefArray;
  if (!r || !GrowRows(r, 1) || !ARRAY_ReserveRow(&r->pArray[0], count)) {
    if (r) ARRAY_FreeRecord(r);
    v->pRefArray = nullptr;
    ReportNoMemory();
    return nullptr;
  }
  r->pArray[0].length = count;
  return count > 0 ? r->pArray[0].arr : nullptr;
}

void CreateArray(RValue* v, int count, ...) {
  RValue* cells = CreateArrayRow(v, count);
  if (!cells) return;
  va_list args;
  va_start(args, count);
  for (int i = 0; i < count; ++i) RValue_SetReal(&cells[i], va_arg(args, double));
  va_end(args);
}
