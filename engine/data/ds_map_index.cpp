// ds_map_index.cpp -- the map's hash index: linear probing, growth by doubling
// at three quarters full, and deletion by shifting the following slots back
// (no tombstones, so probes end at the first free slot).
#include "engine/data/ds_map_index.h"

#include <bit>
#include <cstring>

#include "engine/core/memory_manager.h"

namespace {

constexpr size_t kFirstCapacity = 16;
constexpr size_t kMaxCapacity = size_t(1) << 31;

}  // namespace

DsMapIndex::~DsMapIndex() { MEM_FREE(m_slots); }

void DsMapIndex::Place(DsMapNode* head, uint32_t hash) {
  size_t i = Home(hash);
  while (m_slots[i].head) i = (i + 1) & m_mask;
  m_slots[i].head = head;
  m_slots[i].hash = hash;
}

bool DsMapIndex::Grow() {
  size_t old = Capacity();
  size_t capacity = old ? old * 2 : kFirstCapacity;
  if (capacity > kMaxCapacity) return false;
  auto* slots = static_cast<Slot*>(MEM_ALLOC_CLEAR(sizeof(Slot) * capacity));
  if (!slots) return false;
  Slot* previous = m_slots;
  m_slots = slots;
  m_mask = capacity - 1;
  m_shift = 64 - std::countr_zero(capacity);
  for (size_t i = 0; i < old; ++i)
    if (previous[i].head) Place(previous[i].head, previous[i].hash);
  MEM_FREE(previous);
  return true;
}

bool DsMapIndex::Link(DsMapNode* node) {
  node->m_pSameHash = nullptr;
  if (DsMapNode* n = First(node->m_hash)) {
    while (n->m_pSameHash) n = n->m_pSameHash;
    n->m_pSameHash = node;
    return true;
  }
  // A new run needs a free slot; past three quarters the table doubles, and
  // when it cannot it still takes runs while one slot stays free.
  if ((m_used + 1) * 4 > Capacity() * 3 && !Grow() && m_used + 2 > Capacity()) return false;
  Place(node, node->m_hash);
  ++m_used;
  return true;
}

void DsMapIndex::Unlink(DsMapNode* node) {
  if (!m_slots) return;
  size_t i = Home(node->m_hash);
  for (;; i = (i + 1) & m_mask) {
    if (!m_slots[i].head) return;  // not indexed
    if (m_slots[i].hash == node->m_hash) break;
  }
  Slot& s = m_slots[i];
  if (s.head == node) {
    s.head = node->m_pSameHash;
  } else {
    DsMapNode* p = s.head;
    while (p->m_pSameHash && p->m_pSameHash != node) p = p->m_pSameHash;
    if (p->m_pSameHash != node) return;  // not in this run
    p->m_pSameHash = node->m_pSameHash;
  }
  node->m_pSameHash = nullptr;
  if (s.head) return;
  // The run is gone: shift back every following slot that may move into
  // the hole (its home lies at or before the hole), so probes stay unbroken.
  --m_used;
  size_t hole = i;
  for (size_t j = (i + 1) & m_mask; m_slots[j].head; j = (j + 1) & m_mask) {
    size_t home = Home(m_slots[j].hash);
    if (((j - home) & m_mask) >= ((j - hole) & m_mask)) {
      m_slots[hole] = m_slots[j];
      hole = j;
    }
  }
  m_slots[hole].head = nullptr;
}

void DsMapIndex::Reset() {
  if (m_slots) std::memset(static_cast<void*>(m_slots), 0, sizeof(Slot) * Capacity());
  m_used = 0;
}
