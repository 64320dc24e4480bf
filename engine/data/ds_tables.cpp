// ds_tables.cpp -- the container tables, "DsMutex", the id error, the value
// block helpers and the collector root that marks every held value.
#include "engine/data/ds_tables.h"

#include <bit>
#include <cstring>

#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/mutex.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_priority.h"
#include "engine/data/ds_queue.h"
#include "engine/data/ds_stack.h"

DsTable<CDS_Stack> thestacks;
DsTable<CDS_Queue> thequeues;
DsTable<CDS_List> thelists;
DsTable<CDS_Map> themaps;
DsTable<CDS_Priority> theprio;
DsTable<CDS_Grid> thegrids;

CDS_Stack** GetTheStacks(int* count) {
  *count = thestacks.numb;
  return thestacks.slots;
}
CDS_Queue** GetTheQueues(int* count) {
  *count = thequeues.numb;
  return thequeues.slots;
}
CDS_Grid** GetTheGrids(int* count) {
  *count = thegrids.numb;
  return thegrids.slots;
}
CDS_Priority** GetThePriorityQueues(int* count) {
  *count = theprio.numb;
  return theprio.slots;
}

Mutex& DS_Mutex() {
  // Made on first use under the language's once-only guard, so two threads
  // never make two locks; kept to the end of the process.
  static Mutex* mutex = new Mutex("DsMutex");
  return *mutex;
}

DS_AutoMutex::DS_AutoMutex() { DS_Mutex().Lock(); }
DS_AutoMutex::~DS_AutoMutex() { DS_Mutex().Unlock(); }

namespace {

// Grows a block of count words to wanted words, the new ones clear; false
// (nothing changed) when memory runs out.
bool GrowWords(uint64_t** words, int32_t* count, int32_t wanted) {
  if (wanted <= *count) return true;
  auto* grown = static_cast<uint64_t*>(MEM_REALLOC(*words, sizeof(uint64_t) * size_t(wanted)));
  if (!grown) return false;
  std::memset(grown + *count, 0, sizeof(uint64_t) * size_t(wanted - *count));
  *words = grown;
  *count = wanted;
  return true;
}

}  // namespace

bool DsFreeSlots::Reserve(int32_t capacity) {
  const int32_t bitWords = int32_t((int64_t(capacity) + 63) / 64);
  return GrowWords(&m_bits, &m_bitWords, bitWords) && GrowWords(&m_words, &m_summaryWords, (bitWords + 63) / 64);
}

void DsFreeSlots::Set(int32_t slot) {
  m_bits[slot >> 6] |= uint64_t(1) << (slot & 63);
  m_words[slot >> 12] |= uint64_t(1) << ((slot >> 6) & 63);
  if ((slot >> 12) < m_low) m_low = slot >> 12;
}

void DsFreeSlots::Clear(int32_t slot) {
  uint64_t& bits = m_bits[slot >> 6];
  bits &= ~(uint64_t(1) << (slot & 63));
  if (!bits) m_words[slot >> 12] &= ~(uint64_t(1) << ((slot >> 6) & 63));
}

int32_t DsFreeSlots::Lowest() {
  for (; m_low < m_summaryWords; ++m_low) {
    if (const uint64_t words = m_words[m_low]) {
      const int32_t word = m_low * 64 + std::countr_zero(words);
      return word * 64 + std::countr_zero(m_bits[word]);
    }
  }
  return -1;
}

void DsFreeSlots::Reset() {
  MEM_FREE(m_bits);
  MEM_FREE(m_words);
  m_bits = m_words = nullptr;
  m_bitWords = m_summaryWords = m_low = 0;
}

void DS_IdError() { Error_Show_Action(kDsIdErrorText, false); }

bool DS_GrowValues(RValue** items, int64_t oldCapacity, int64_t newCapacity) {
  if (newCapacity <= oldCapacity) return true;
  auto* grown = static_cast<RValue*>(MEM_REALLOC(*items, sizeof(RValue) * size_t(newCapacity)));
  if (!grown) return false;
  // Zero bytes are the real 0: every new slot reads as 0 and owns nothing.
  std::memset(grown + oldCapacity, 0, sizeof(RValue) * size_t(newCapacity - oldCapacity));
  *items = grown;
  return true;
}

void DS_ReleaseValues(RValue* items, int64_t n) {
  if (!items) return;
  for (int64_t i = 0; i < n; ++i) {
    FREE_RValue(&items[i]);
    RValue_SetReal(&items[i], 0.0);
  }
}

namespace {

template <typename T>
void MarkTable(const DsTable<T>& table, unsigned* bits, int size) {
  for (int i = 0; i < table.numb; ++i)
    if (table.slots[i]) table.slots[i]->Mark4GC(bits, size);
}

// Every value in every container is a root of the collector, in the order
// maps, lists, stacks, queues, grids, priority queues.
void MarkAllContainers(unsigned* bits, int size, void*) {
  DS_AutoMutex lock;
  MarkTable(themaps, bits, size);
  MarkTable(thelists, bits, size);
  MarkTable(thestacks, bits, size);
  MarkTable(thequeues, bits, size);
  MarkTable(thegrids, bits, size);
  MarkTable(theprio, bits, size);
}

}  // namespace

void DS_RegisterCollectorRoot() {
  static bool registered = [] {
    GC_AddRootMarker(MarkAllContainers, nullptr);
    return true;
  }();
  (void)registered;
}
