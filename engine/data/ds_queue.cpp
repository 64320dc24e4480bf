// ds_queue.cpp -- CDS_Queue: enqueue, dequeue with compaction, copy and the
// text form (version 202, every slot up to the capacity).
#include "engine/data/ds_queue.h"

#include <algorithm>

#include "engine/core/collector.h"
#include "engine/data/ds_tables.h"
#include "engine/data/ds_text.h"

// Holds a first-in first-out sequence in one block: Enqueue writes at m_tail, Dequeue steps
// m_head, and 0 <= m_head <= m_tail <= m_capacity <= m_allocated holds throughout. Dequeued values
// stay in their slots until these are overwritten or released, which is why releasing walks
// m_allocated rather than the live range. Dequeue now and then moves the live values back to slot
// 0, so a queue in steady use does not grow for ever.
CDS_Queue::~CDS_Queue() {
  DS_ReleaseValues(m_items, m_allocated);
  MEM_FREE(m_items);
}

void CDS_Queue::Enqueue(const RValue* value) {
  if (m_tail >= m_capacity) {
    if (m_tail > INT32_MAX - 16) return;
    int32_t grown = m_tail + 16;
    if (grown > m_allocated) {
      // The slots the queue shows grow by 16 (its text holds each one);
      // the memory behind them doubles.
      const int64_t allocated = std::max<int64_t>(grown, DS_GrownCapacity(m_allocated));
      if (!DS_GrowValues(&m_items, m_allocated, allocated)) return;
      m_allocated = static_cast<int32_t>(allocated);
    }
    // After Clear on a block of 64 slots, the first Enqueue comes here with m_capacity going from
    // 0 to 16 and no memory asked for.
    m_capacity = grown;
  }
  DS_SetValue(&m_items[m_tail], value);
  ++m_tail;
}

RValue* CDS_Queue::Dequeue() {
  if (Empty()) return nullptr;
  int32_t h = m_head++, t = m_tail;
  // With h = 16 and t = 33, slots 17 to 32 go to 0 to 15 and slot 16 survives as the answer. The
  // next Enqueue then writes slot 16, so the caller must have copied it by then.
  if (h >= 16 && h >= t / 2) {
    // Slots h + 1 .. t - 1 move down; slot h (the answer) lies above them.
    int32_t n = t - (h + 1);
    for (int32_t i = 0; i < n; ++i) DS_SetValue(&m_items[i], &m_items[h + 1 + i]);
    m_tail = n;
    m_head = 0;
  }
  return &m_items[h];
}

void CDS_Queue::Clear() {
  for (int32_t i = 0; i < m_allocated; ++i) {
    FREE_RValue(&m_items[i]);
    RValue_SetReal(&m_items[i], 0.0);
  }
  m_tail = m_head = m_capacity = 0;
}

void CDS_Queue::Assign(const CDS_Queue* source) {
  if (source == this) return;
  if (!source) {
    Clear();
    return;
  }
  if (source->m_capacity > m_allocated) {
    // On failure this queue keeps its old contents.
    if (!DS_GrowValues(&m_items, m_allocated, source->m_capacity)) return;
    m_allocated = source->m_capacity;
  }
  for (int32_t i = 0; i < m_allocated; ++i) {
    if (i < source->m_capacity) {
      DS_SetValue(&m_items[i], &source->m_items[i]);
    } else {
      FREE_RValue(&m_items[i]);
      RValue_SetReal(&m_items[i], 0.0);
    }
  }
  m_tail = source->m_tail;
  m_head = source->m_head;
  m_capacity = source->m_capacity;
}

void CDS_Queue::WriteToString(char** text) const {
  DsTextWriter w(DS_TEXT_QUEUE);
  w.Int(m_tail);
  w.Int(m_head);
  w.Int(m_capacity);
  w.Values(m_items, m_capacity);
  w.Finish(text);
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy) {
  DsTextReader r;
  int32_t tail = 0, head = 0, capacity = 0;
  RValue* values = nullptr;
  if (!r.Open(text, DS_TEXT_QUEUE, legacy) || !r.Int(&tail) || !r.Int(&head) || !r.Count(&capacity, 1)) return false;
  // Checked before the values are read, since Head, Tail and Dequeue index the block without range
  // checks of their own.
  if (head < 0 || head > tail || tail > capacity) return false;
  if (!r.Values(&values, capacity)) return false;
  DS_ReleaseValues(m_items, m_allocated);
  MEM_FREE(m_items);
  m_items = values;
  m_allocated = m_capacity = capacity;
  m_tail = tail;
  m_head = head;
  return true;
}

void CDS_Queue::Mark4GC(unsigned* bits, int size) const {
  // Slots below m_head are marked too, as they still hold dequeued values.
  for (int32_t i = 0; i < m_capacity; ++i) RVALUE_GC(&m_items[i], bits, size);
}
