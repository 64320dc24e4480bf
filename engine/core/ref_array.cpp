// ref_array.cpp -- array records: creation, one-level copy on write, release
// of all cells, and write access that grows rows and cells.
#include "engine/core/ref_array.h"

#include <cstring>

#include "engine/core/memory_manager.h"

RefDynamicArrayOfRValue* ARRAY_RefAlloc(RValue* owner) {
  auto* r = static_cast<RefDynamicArrayOfRValue*>(MEM_ALLOC_CLEAR(sizeof(RefDynamicArrayOfRValue)));
  r->refcount = 1;
  r->pOwner = owner;
  return r;
}

RefDynamicArrayOfRValue* CopyRefArrayAndUnref(RefDynamicArrayOfRValue* source, RValue* owner) {
  if (!source) return nullptr;
  RefDynamicArrayOfRValue* r = ARRAY_RefAlloc(owner);
  r->length = source->length;
  if (source->length > 0) {
    r->pArray = static_cast<DynamicArrayOfRValue*>(
        MEM_ALLOC_CLEAR(sizeof(DynamicArrayOfRValue) * static_cast<size_t>(source->length)));
    for (int i = 0; i < source->length; ++i) {
      const DynamicArrayOfRValue& from = source->pArray[i];
      DynamicArrayOfRValue& to = r->pArray[i];
      if (from.length <= 0) {
        to.length = 0;
        to.arr = nullptr;
        continue;
      }
      to.length = from.length;
      to.arr = static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue) * static_cast<size_t>(from.length)));
      for (int j = 0; j < from.length; ++j) COPY_RValue(&to.arr[j], &from.arr[j]);
    }
  }
  --source->refcount;
  return r;
}

void ARRAY_FreeRecord(RefDynamicArrayOfRValue* record) {
  for (int i = 0; i < record->length; ++i) {
    DynamicArrayOfRValue& row = record->pArray[i];
    for (int j = 0; j < row.length; ++j) {
      RValue* cell = &row.arr[j];
      FREE_RValue(cell);
      RValue_SetUndefined(cell);
    }
    MEM_FREE(row.arr);
  }
  MEM_FREE(record->pArray);
  MEM_FREE(record);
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

RValue* ARRAY_LVAL_RValue(RValue* v, int index) {
  int row = index / ARRAY_INDEX_ROW;
  int column = index % ARRAY_INDEX_ROW;
  if (RValue_Kind(v) != VALUE_ARRAY || !v->pRefArray) {
    FREE_RValue(v);
    v->flags = 0;
    v->kind = VALUE_ARRAY;
    v->pRefArray = ARRAY_RefAlloc(v);
  } else if (v->pRefArray->pOwner != v && v->pRefArray->refcount != 1) {
    v->pRefArray = CopyRefArrayAndUnref(v->pRefArray, v);
  }
  RefDynamicArrayOfRValue* r = v->pRefArray;
  if (row >= r->length) {
    MemoryManager::SetLength(&r->pArray, sizeof(DynamicArrayOfRValue) * static_cast<size_t>(row + 1), __FILE__,
                             __LINE__);
    r->length = row + 1;
  }
  if (row < 0 || column < 0) return nullptr;
  DynamicArrayOfRValue& cells = r->pArray[row];
  if (column >= cells.length) {
    MemoryManager::SetLength(&cells.arr, sizeof(RValue) * static_cast<size_t>(column + 1), __FILE__, __LINE__);
    cells.length = column + 1;
  }
  return &cells.arr[column];
}
