// ds_queue.h -- CDS_Queue, the first-in first-out script container: one
// block with a moving head, compacted now and then.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

class CDS_Queue {
 public:
  CDS_Queue() = default;
  ~CDS_Queue();
  CDS_Queue(const CDS_Queue&) = delete;
  CDS_Queue& operator=(const CDS_Queue&) = delete;

  void Enqueue(const RValue* value);
  // The head slot (copy it at once), which leaves the queue; null when empty.
  RValue* Dequeue();
  RValue* Head() { return Empty() ? nullptr : &m_items[m_head]; }
  RValue* Tail() { return Empty() ? nullptr : &m_items[m_tail - 1]; }
  int GetSize() const { return m_tail - m_head; }
  int Size() const { return m_tail - m_head; }
  bool Empty() const { return m_head == m_tail; }
  // Releases every slot and keeps the block.
  void Clear();
  void Assign(const CDS_Queue* source);

  void WriteToString(char** text) const;
  bool ReadFromString(const char* text, bool legacy);

  void Mark4GC(unsigned* bits, int size) const;

  int32_t m_tail = 0;
  int32_t m_head = 0;
  int32_t m_capacity = 0;
  int32_t m_allocated = 0;  // slots the block holds (Clear keeps it)
  RValue* m_items = nullptr;
};

void DsQueue_RegisterFunctions();
