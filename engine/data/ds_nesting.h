// ds_nesting.h -- nesting marks: bit 30 of an entry's kind word says the
// entry owns the ds_list whose id it holds, bit 31 the ds_map. The child
// also records every holder that claimed it, so any of them destroys it,
// while a copied entry, a stale id whose slot was reused, or a cycle never
// destroys a container that the holder did not claim.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/rvalue.h"

constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARKS = DS_MARK_LIST | DS_MARK_MAP;

// What a list or a map carries to be owned by holders: its own serial (one
// per container ever made), the serials of the holders that claimed it, and
// whether it is being cleared right now.
struct DsNestable {
  DsNestable();
  uint64_t m_serial;
  std::vector<uint64_t> m_owners;
  bool m_clearing = false;
  bool OwnedBy(uint64_t serial) const;
};

// Sets mark (DS_MARK_LIST or DS_MARK_MAP) on entry and makes the live
// container the entry names a child of the holder (a child claimed by
// several holders is destroyed by whichever clears first).
void DS_ClaimNested(RValue* entry, uint32_t mark, const DsNestable* holder);
// For a marked entry of a holder that is being cleared: destroys the
// container it names when the holder claimed it and it is not itself being
// cleared, and frees its slot. Call with "DsMutex" held.
void DS_DestroyNested(const RValue* entry, const DsNestable* holder);
// Entries that leave their holder by copy lose their marks.
inline uint32_t DS_Unmarked(uint32_t kind) { return kind & ~DS_MARKS; }
