// ds_map_index.h -- the map's lookup index: an open-addressed table from a key
// hash to the run of entries holding that hash (its first entry by number,
// its length and, for a long run, the root of its ordered tree), grown by
// doubling so lookups stay constant-time at any map size.
#pragma once

#include <cstddef>
#include <cstdint>

// The seed every map index mixes its hashes with, drawn once a run.
uint64_t DsMap_IndexSeed();
// A full mix of 64 bits: every input bit moves every output bit (the
// index's homes, the trees' priorities and the text hashes use it).
inline uint64_t DsMap_IndexMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
// Slots an index has looked at (each probe of a search, an insertion or a
// removal), for tests that weigh the work of filling a map.
extern thread_local uint64_t g_DsMapIndexProbes;

class DsMapIndex {
 public:
  DsMapIndex() = default;
  ~DsMapIndex();
  DsMapIndex(const DsMapIndex&) = delete;
  DsMapIndex& operator=(const DsMapIndex&) = delete;

  // What the index keeps of one run. A pointer to it is valid until the
  // next Insert or SetHead.
  struct Run {
    uint32_t hash;
    int32_t head1;   // first entry + 1; 0: the slot is free
    int32_t length;  // entries in the run
    int32_t root1;   // root of the run's tree + 1; 0: the run has no tree
  };

  // The run of this hash; null when there is none.
  Run* Find(uint32_t hash) const {
    if (!m_slots) return nullptr;
    for (size_t i = Home(hash);; i = (i + 1) & m_mask, ++g_DsMapIndexProbes) {
      Run& s = m_slots[i];
      if (!s.head1) return nullptr;
      if (s.hash == hash) return &s;
    }
  }
  // The first entry of the run of this hash; -1 when there is none.
  int32_t Head(uint32_t hash) const {
    const Run* r = Find(hash);
    return r ? r->head1 - 1 : -1;
  }
  // Records head as the first entry of a hash that has no run yet (a run of
  // one, without a tree); false, and nothing changed, when the table is full
  // and cannot grow.
  bool Insert(uint32_t hash, int32_t head);
  // The run of hash now starts at head; -1 removes the run.
  void SetHead(uint32_t hash, int32_t head);
  // Room for runs more hashes without growing; false when memory runs out.
  bool Reserve(size_t runs);
  // Forgets every run and gives the slot memory back.
  void Reset();

 private:
  using Slot = Run;
  // The hash, mixed with a seed drawn at start-up, gives the home slot by
  // its top bits; a text cannot foresee the seed, so keys of different
  // hashes cannot be chosen to crowd one stretch of slots (with a fixed
  // placing, n such keys cost n * n / 2 probes). A multiplication alone is
  // not enough: hashes chosen for one factor stay crowded under a few in a
  // hundred of the others.
  size_t Home(uint32_t hash) const {
    ++g_DsMapIndexProbes;
    return size_t(DsMap_IndexMix(uint64_t(hash) ^ m_seed) >> m_shift);
  }
  size_t Capacity() const { return m_slots ? m_mask + 1 : 0; }
  bool GrowTo(size_t capacity);
  void Place(const Slot& slot);

  Slot* m_slots = nullptr;
  size_t m_mask = 0;
  size_t m_used = 0;  // slots holding a run
  int m_shift = 64;
  uint64_t m_seed = DsMap_IndexSeed();
};
