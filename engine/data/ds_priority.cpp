// ds_priority.cpp -- CDS_Priority: add, linear minimum and maximum (the
// lowest slot wins ties), removal by moving the last entry into the gap,
// copy and the text form (version 502, priorities before values).
#include "engine/data/ds_priority.h"

#include "engine/core/collector.h"
#include "engine/data/ds_tables.h"
#include "engine/data/ds_text.h"
#include "engine/data/value_compare.h"

// Keeps values and priorities in two blocks where slot i of one belongs to slot i of the other, so
// growth, removal, copying and reading change both together. Searches by value go through IndexOf
// and searches for an extreme priority through Select; the slot they give is then read, changed or
// handed to RemoveAt. Nothing is sorted: slots 0 to m_count - 1 are the live entries. Pointers
// from the find methods point into the blocks, so they must be used before the queue next changes.
CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Clear() {
  DS_ReleaseValues(m_values, m_capacity);
  DS_ReleaseValues(m_priorities, m_capacity);
  MEM_FREE(m_values);
  MEM_FREE(m_priorities);
  m_values = m_priorities = nullptr;
  m_count = m_capacity = 0;
}

void CDS_Priority::Assign(const CDS_Priority* source) {
  if (source == this) return;
  Clear();
  if (!source || source->m_capacity == 0) return;
  // m_capacity is still 0 here, so after a failure Clear has no values to release, frees the block
  // it got and leaves the queue empty.
  if (!DS_GrowValues(&m_values, 0, source->m_capacity) || !DS_GrowValues(&m_priorities, 0, source->m_capacity)) {
    Clear();
    return;
  }
  m_capacity = source->m_capacity;
  for (int i = 0; i < m_capacity; ++i) {
    COPY_RValue(&m_values[i], &source->m_values[i]);
    COPY_RValue(&m_priorities[i], &source->m_priorities[i]);
  }
  m_count = source->m_count;
}

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
  if (m_count >= m_capacity) {
    const int64_t grown = DS_GrownCapacity(m_count);
    // When no larger capacity is to be had, the entry is dropped without a word and the count
    // stays.
    if (grown <= m_count) return;
    if (!DS_GrowValues(&m_values, m_capacity, grown) || !DS_GrowValues(&m_priorities, m_capacity, grown)) return;
    m_capacity = static_cast<int32_t>(grown);
  }
  DS_SetValue(&m_values[m_count], value);
  DS_SetValue(&m_priorities[m_count], priority);
  ++m_count;
}

int CDS_Priority::IndexOf(const RValue* value) const {
  for (int i = 0; i < m_count; ++i)
    if (QXCompareVal(&m_values[i], value, theprec) == 0) return i;
  return -1;
}

void CDS_Priority::Change(const RValue* value, const RValue* priority) {
  int i = IndexOf(value);
  if (i >= 0) DS_SetValue(&m_priorities[i], priority);
}

RValue* CDS_Priority::Find(const RValue* value) {
  int i = IndexOf(value);
  return i >= 0 ? &m_priorities[i] : nullptr;
}

// Equal priorities do not keep their order of arrival: with A:1, B:2, C:2, removing A puts C in
// slot 0, and the next minimum is C, not B.
void CDS_Priority::RemoveAt(int index) {
  FREE_RValue(&m_values[index]);
  FREE_RValue(&m_priorities[index]);
  int last = --m_count;
  // The last entry moves bitwise into the gap; its old slots own nothing.
  m_values[index] = m_values[last];
  m_priorities[index] = m_priorities[last];
  // Without this reset two slots would own one value and a later release would free it twice.
  RValue_SetReal(&m_values[last], 0.0);
  RValue_SetReal(&m_priorities[last], 0.0);
}

void CDS_Priority::Delete(const RValue* value) {
  int i = IndexOf(value);
  if (i >= 0) RemoveAt(i);
}

// sign -1 seeks the lowest, 1 the highest. For priorities 5, 2, 2 and sign -1, slot 1 beats slot 0
// and slot 2 only ties, so the answer is 1.
int CDS_Priority::Select(int sign) const {
  if (m_count == 0) return -1;
  int best = 0;
  for (int i = 1; i < m_count; ++i)
    if (QXCompareVal(&m_priorities[i], &m_priorities[best], theprec) * sign > 0) best = i;
  return best;
}

void CDS_Priority::DeleteMin(RValue* result) {
  FREE_RValue(result);
  RValue_SetReal(result, 0.0);
  int i = Select(-1);
  if (i < 0) return;
  // Copied first, since RemoveAt frees this slot.
  COPY_RValue(result, &m_values[i]);
  RemoveAt(i);
}

void CDS_Priority::DeleteMax(RValue* result) {
  FREE_RValue(result);
  RValue_SetReal(result, 0.0);
  int i = Select(1);
  if (i < 0) return;
  COPY_RValue(result, &m_values[i]);
  RemoveAt(i);
}

RValue* CDS_Priority::FindMin() {
  int i = Select(-1);
  return i >= 0 ? &m_values[i] : nullptr;
}

RValue* CDS_Priority::FindMax() {
  int i = Select(1);
  return i >= 0 ? &m_values[i] : nullptr;
}

void CDS_Priority::WriteToString(char** text) const {
  DsTextWriter w(DS_TEXT_PRIORITY);
  w.Int(m_count);
  w.Values(m_priorities, m_count);
  w.Values(m_values, m_count);
  w.Finish(text);
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy) {
  DsTextReader r;
  int32_t count = 0;
  RValue *priorities = nullptr, *values = nullptr;
  // Both blocks are read into locals, so text that fails leaves the queue as it was.
  if (!r.Open(text, DS_TEXT_PRIORITY, legacy) || !r.Count(&count, 2) || !r.Values(&priorities, count)) return false;
  if (!r.Values(&values, count)) {
    DS_FreeValueBlock(priorities, count);
    return false;
  }
  Clear();
  m_priorities = priorities;
  m_values = values;
  m_count = m_capacity = count;
  return true;
}

void CDS_Priority::Mark4GC(unsigned* bits, int size) const {
  for (int i = 0; i < m_capacity; ++i) {
    RVALUE_GC(&m_values[i], bits, size);
    RVALUE_GC(&m_priorities[i], bits, size);
  }
}
