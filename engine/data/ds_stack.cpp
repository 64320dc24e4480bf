// ds_stack.cpp -- CDS_Stack: push, pop, copy and the text form (version 102).
#include "engine/data/ds_stack.h"

#include "engine/core/collector.h"
#include "engine/data/ds_tables.h"
#include "engine/data/ds_text.h"

// Keeps a last-in first-out sequence in one block, with m_count as both the size and the next slot
// to write. Pop just lowers m_count, so a popped value stays owned by its slot until Push
// overwrites it or Clear releases the block.
CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const RValue* value) {
  if (m_count >= m_capacity) {
    const int64_t grown = DS_GrownCapacity(m_count);
    // If the block can't grow, the value is dropped and the stack stays as it was.
    if (grown <= m_count || !DS_GrowValues(&m_items, m_capacity, grown)) return;
    m_capacity = static_cast<int32_t>(grown);
  }
  DS_SetValue(&m_items[m_count], value);  // the slot may hold a popped value
  ++m_count;
}

RValue* CDS_Stack::Pop() {
  if (m_count == 0) return nullptr;
  // With a count of 3 this gives slot 2 and leaves the count at 2; the next Push writes that same
  // slot.
  return &m_items[--m_count];
}

void CDS_Stack::Clear() {
  // Popped values above the count are still owned here and go too.
  DS_ReleaseValues(m_items, m_capacity);
  MEM_FREE(m_items);
  m_items = nullptr;
  m_count = m_capacity = 0;
}

void CDS_Stack::Assign(const CDS_Stack* source) {
  if (source == this) return;
  if (!source) {
    Clear();
    return;
  }
  if (source->m_capacity > m_capacity) {
    // A failure here leaves the old contents in place.
    if (!DS_GrowValues(&m_items, m_capacity, source->m_capacity)) return;
    m_capacity = source->m_capacity;
  }
  for (int i = 0; i < m_capacity; ++i) {
    if (i < source->m_capacity) {
      DS_SetValue(&m_items[i], &source->m_items[i]);
    } else {
      FREE_RValue(&m_items[i]);
      RValue_SetReal(&m_items[i], 0.0);
    }
  }
  m_count = source->m_count;
}

void CDS_Stack::WriteToString(char** text) const { DsText_WriteBlock(DS_TEXT_STACK, m_items, m_count, text); }

bool CDS_Stack::ReadFromString(const char* text, bool legacy) {
  int32_t count = 0;
  RValue* values = nullptr;
  // The old values are cleared after the text has been read in full, so a failed read changes
  // nothing.
  if (!DsText_ReadBlock(text, DS_TEXT_STACK, legacy, &count, &values)) return false;
  Clear();
  m_items = values;
  m_count = m_capacity = count;
  return true;
}

void CDS_Stack::Mark4GC(unsigned* bits, int size) const {
  for (int i = 0; i < m_count; ++i) RVALUE_GC(&m_items[i], bits, size);
}
