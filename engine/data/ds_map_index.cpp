// ds_map_index.cpp -- the map's hash index: linear probing, growth by doubling
// at four fifths full, and deletion by shifting the following slots back
// (no tombstones, so probes end at the first free slot).
#include "engine/data/ds_map_index.h"

#include <bit>
#include <cstring>

#include "engine/core/memory_manager.h"

namespace {

constexpr size_t kFirstCapacity = 8;
constexpr size_t kMaxCapacity = size_t(1) << 31;

// Slots for runs at no more than four fifths full.
size_t CapacityFor(size_t runs) {
  size_t capacity = kFirstCapacity;
  while (capacity < kMaxCapacity && runs * 5 > capacity * 4) capacity *= 2;
  return capacity;
}

}  // namespace

thread_local uint64_t g_DsMapIndexProbes = 0;

DsMapIndex::~DsMapIndex() { MEM_FREE(m_slots); }

void DsMapIndex::Place(const Slot& slot) {
  size_t i = Home(slot.hash);
  while (m_slots[i].head1) i = (i + 1) & m_mask, ++g_DsMapIndexProbes;
  m_slots[i] = slot;
}

bool DsMapIndex::GrowTo(size_t capacity) {
  size_t old = Capacity();
  if (capacity <= old) return true;
  auto* slots = static_cast<Slot*>(MEM_ALLOC_CLEAR(sizeof(Slot) * capacity));
  if (!slots) return false;
  Slot* previous = m_slots;
  m_slots = slots;
  m_mask = capacity - 1;
  m_shift = 64 - std::countr_zero(capacity);
  for (size_t i = 0; i < old; ++i)
    if (previous[i].head1) Place(previous[i]);
  MEM_FREE(previous);
  return true;
}

bool DsMapIndex::Reserve(size_t runs) { return GrowTo(CapacityFor(m_used + runs)); }

bool DsMapIndex::Insert(uint32_t hash, int32_t head) {
  // Past four fifths the table doubles; when it cannot, it still takes
  // runs while one slot stays free, so probes always end.
  if ((m_used + 1) * 5 > Capacity() * 4 && !GrowTo(Capacity() ? Capacity() * 2 : kFirstCapacity) &&
      m_used + 2 > Capacity())
    return false;
  Place(Slot{hash, head + 1, 1, 0});
  ++m_used;
  return true;
}

void DsMapIndex::SetHead(uint32_t hash, int32_t head) {
  if (!m_slots) return;
  size_t i = Home(hash);
  for (;; i = (i + 1) & m_mask, ++g_DsMapIndexProbes) {
    if (!m_slots[i].head1) return;  // no run of this hash
    if (m_slots[i].hash == hash) break;
  }
  if (head >= 0) {
    m_slots[i].head1 = head + 1;
    return;
  }
  // The run is gone: shift back every following slot that may move into
  // the hole (its home lies at or before the hole), so probes stay unbroken.
  --m_used;
  size_t hole = i;
  for (size_t j = (i + 1) & m_mask; m_slots[j].head1; j = (j + 1) & m_mask) {
    size_t home = Home(m_slots[j].hash);
    if (((j - home) & m_mask) >= ((j - hole) & m_mask)) {
      m_slots[hole] = m_slots[j];
      hole = j;
    }
  }
  m_slots[hole].head1 = 0;
}

void DsMapIndex::Reset() {
  MEM_FREE(m_slots);
  m_slots = nullptr;
  m_mask = 0;
  m_used = 0;
  m_shift = 64;
}
