// ds_map_index.h -- the map's entry node and its lookup index: an open-
// addressed table from a key hash to the run of nodes holding that hash,
// grown by doubling so lookups stay constant-time at any map size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/rvalue.h"

struct MapStore {
  RValue m_key;
  RValue m_value;
};

// One allocation per map entry: the entry, its links in its bucket's chain
// (append order) and in the run of nodes that share its hash (same order).
struct DsMapNode {
  MapStore m_store;
  DsMapNode* m_pPrev;
  DsMapNode* m_pNext;
  DsMapNode* m_pSameHash;
  uint32_t m_hash;
};

class DsMapIndex {
 public:
  DsMapIndex() = default;
  ~DsMapIndex();
  DsMapIndex(const DsMapIndex&) = delete;
  DsMapIndex& operator=(const DsMapIndex&) = delete;

  // The first node of the run of this hash; null when there is none.
  DsMapNode* First(uint32_t hash) const {
    if (!m_slots) return nullptr;
    for (size_t i = Home(hash);; i = (i + 1) & m_mask) {
      const Slot& s = m_slots[i];
      if (!s.head) return nullptr;
      if (s.hash == hash) return s.head;
    }
  }
  // Appends node (its m_hash set) at the end of its hash's run; false, and
  // nothing changed, when the table is full and cannot grow.
  bool Link(DsMapNode* node);
  // Takes node out of its hash's run.
  void Unlink(DsMapNode* node);
  // Forgets every node; the slot memory stays.
  void Reset();

 private:
  struct Slot {
    DsMapNode* head;  // null: the slot is free
    uint32_t hash;
  };
  // Fibonacci hashing spreads the hash over the top bits the table uses.
  size_t Home(uint32_t hash) const { return size_t((uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> m_shift); }
  size_t Capacity() const { return m_slots ? m_mask + 1 : 0; }
  bool Grow();
  void Place(DsMapNode* head, uint32_t hash);

  Slot* m_slots = nullptr;
  size_t m_mask = 0;
  size_t m_used = 0;  // slots holding a run
  int m_shift = 64;
};
