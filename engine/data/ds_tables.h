// ds_tables.h -- the six container tables (an id is a slot index; the lowest
// free id is reused first, tables double as they grow), the recursive lock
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

// Which slots of a table are free, in two levels of bits (one bit a slot,
// one bit a word of slots) so the lowest free slot is found in a few words
// however large the table: a long run of creations, each taking the lowest
// free id, stays linear.
class DsFreeSlots {
 public:
  DsFreeSlots() = default;
  DsFreeSlots(const DsFreeSlots&) = delete;
  DsFreeSlots& operator=(const DsFreeSlots&) = delete;

  // Room for slots [0, capacity); false (nothing changed) when memory runs out.
  bool Reserve(int32_t capacity);
  void Set(int32_t slot);
  void Clear(int32_t slot);
  // The lowest slot set, else -1.
  int32_t Lowest();
  // No slots, the memory given back.
  void Reset();

 private:
  uint64_t* m_bits = nullptr;   // bit s: slot s is free
  uint64_t* m_words = nullptr;  // bit w: m_bits[w] has a bit set
  int32_t m_bitWords = 0;
  int32_t m_summaryWords = 0;
  int32_t m_low = 0;  // every summary word below it is clear
};

// One slot table. numb is the used length (slots ever handed out); a slot
// holds its container or null when free. Neither numb nor capacity shrinks;
// the capacity doubles. Containers go in with Put and out with Free, which
// keep the free slots known, so the lowest free one is found at once.
template <typename T>
struct DsTable {
  int32_t capacity = 0;
  int32_t numb = 0;
  T** slots = nullptr;

  // The container of a valid id, else null.
  T* Get(int64_t id) const { return id >= 0 && id < numb ? slots[id] : nullptr; }
  bool InRange(int64_t id) const { return id >= 0 && id < numb; }

  // The lowest free slot, else a new slot at the end; -1 when the table
  // cannot grow. The slot stays free until the caller Puts a container there.
  int FindFree() {
    DS_RegisterCollectorRoot();
    for (int32_t i; (i = freeSlots.Lowest()) >= 0; freeSlots.Clear(i))
      if (!slots[i]) return i;  // else stored without Put: no longer free
    if (numb >= capacity && !Grow()) return -1;
    slots[numb] = nullptr;
    freeSlots.Set(numb);
    return numb++;
  }
  // Stores c in slot id (< numb); a null c frees it.
  void Put(int64_t id, T* c) {
    slots[id] = c;
    if (c)
      freeSlots.Clear(int32_t(id));
    else
      freeSlots.Set(int32_t(id));
  }
  void Free(int64_t id) { Put(id, nullptr); }
  // Back to the empty table a program starts with (the containers are
  // the caller's to have destroyed), the memory given back.
  void Reset() {
    MEM_FREE(slots);
    slots = nullptr;
    capacity = numb = 0;
    freeSlots.Reset();
  }

 private:
  bool Grow() {
    if (capacity == INT32_MAX) return false;
    const int32_t grown = capacity < 16 ? 16 : capacity > INT32_MAX / 2 ? INT32_MAX : capacity * 2;
    if (!freeSlots.Reserve(grown)) return false;
    auto* p = static_cast<T**>(MEM_REALLOC(slots, sizeof(T*) * size_t(grown)));
    if (!p) return false;
    std::memset(p + capacity, 0, sizeof(T*) * size_t(grown - capacity));
    slots = p;
    capacity = grown;
    return true;
  }

  DsFreeSlots freeSlots;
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
// The capacity a value block of count slots grows to: doubled (at least 16
// more), at most INT32_MAX, so n additions copy O(n) values in all.
inline int64_t DS_GrownCapacity(int64_t count) {
  const int64_t grown = count < 16 ? count + 16 : count * 2;
  return grown < INT32_MAX ? grown : INT32_MAX;
}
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
