// ds_tables.h -- the six container tables (an id is a slot index; the lowest
// free id is reused first, tables grow 16 slots at a time), the recursive lock
// "DsMutex", the id error of the built-ins and the value-slot helpers every
// container class shares.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"

class CDS_Stack;
class CDS_Queue;
class CDS_List;
class CDS_Map;
class CDS_Priority;
class CDS_Grid;

// Makes sure the collector marks every container (idempotent).
void DS_RegisterCollectorRoot();

// One slot table. numb is the used length (slots ever handed out); a slot
// holds its container or null when free. Neither numb nor capacity shrinks.
template <typename T>
struct DsTable {
  int32_t capacity = 0;
  int32_t numb = 0;
  T** slots = nullptr;

  // The container of a valid id, else null.
  T* Get(int64_t id) const { return id >= 0 && id < numb ? slots[id] : nullptr; }
  bool InRange(int64_t id) const { return id >= 0 && id < numb; }

  // The lowest free slot, else a new slot at the end (growing by 16); -1
  // when the table cannot grow. The caller stores the container there.
  int FindFree() {
    DS_RegisterCollectorRoot();
    for (int i = 0; i < numb; ++i)
      if (!slots[i]) return i;
    if (numb >= capacity) {
      if (numb > INT32_MAX - 16) return -1;
      int32_t grown = numb + 16;
      auto* p = static_cast<T**>(MEM_REALLOC(slots, sizeof(T*) * size_t(grown)));
      if (!p) return -1;
      std::memset(p + capacity, 0, sizeof(T*) * size_t(grown - capacity));
      slots = p;
      capacity = grown;
    }
    slots[numb] = nullptr;
    return numb++;
  }
};

extern DsTable<CDS_Stack> thestacks;
extern DsTable<CDS_Queue> thequeues;
extern DsTable<CDS_List> thelists;
extern DsTable<CDS_Map> themaps;
extern DsTable<CDS_Priority> theprio;
extern DsTable<CDS_Grid> thegrids;

// Table enumeration for the collector and the shutdown sweep.
CDS_Stack** GetTheStacks(int* count);
CDS_Queue** GetTheQueues(int* count);
CDS_Grid** GetTheGrids(int* count);
CDS_Priority** GetThePriorityQueues(int* count);

// "DsMutex": recursive, made before its first use and kept to the end of
// the process. Guards maps, the clearing of nested containers and the queue
// table (the queue helpers run on other threads too).
class Mutex;
Mutex& DS_Mutex();
class DS_AutoMutex {
 public:
  DS_AutoMutex();
  ~DS_AutoMutex();
  DS_AutoMutex(const DS_AutoMutex&) = delete;
  DS_AutoMutex& operator=(const DS_AutoMutex&) = delete;
};

// The id error of the container built-ins (non-fatal run-time error).
void DS_IdError();
constexpr const char* kDsIdErrorText = "Data structure with index does not exist.";

// ---- value slots shared by the container classes ----

// Grows a value block of oldCapacity slots to newCapacity, the added slots
// the real 0; false (block unchanged) when memory runs out.
bool DS_GrowValues(RValue** items, int64_t oldCapacity, int64_t newCapacity);
// Releases n values.
void DS_ReleaseValues(RValue* items, int64_t n);
// Releases what dst holds and makes it a copy of src.
inline void DS_SetValue(RValue* dst, const RValue* src) {
  if (dst == src) return;
  FREE_RValue(dst);
  COPY_RValue(dst, src);
}
// A copy of src for a script: the nesting marks and other high bits dropped.
inline void DS_CopyOut(RValue* dst, const RValue* src) {
  COPY_RValue(dst, src);
  dst->kind &= KIND_MASK;
}
