// ds_nesting.h -- nesting marks: bit 30 of an entry's kind word says the
// entry owns the ds_list whose id it holds, bit 31 the ds_map. Ownership is
// also recorded in the child, so one child has one owner: a copied entry, a
// stale id whose slot was reused, or a cycle never destroys a container that
// the holder does not own.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARKS = DS_MARK_LIST | DS_MARK_MAP;

// What a list or a map carries to be owned by a holder: its own serial (one
// per container ever made), the serial of its owner (0 for none) and whether
// it is being cleared right now.
struct DsNestable {
  DsNestable();
  uint64_t m_serial;
  uint64_t m_owner = 0;
  bool m_clearing = false;
};

// Sets mark (DS_MARK_LIST or DS_MARK_MAP) on entry and makes the live
// container the entry names the holder's child (a later claim of the same
// child by another holder takes it over).
void DS_ClaimNested(RValue* entry, uint32_t mark, const DsNestable* holder);
// For a marked entry of a holder that is being cleared: destroys the
// container it names when the holder owns it and it is not itself being
// cleared, and frees its slot. Call with "DsMutex" held.
void DS_DestroyNested(const RValue* entry, const DsNestable* holder);
// Entries that leave their holder by copy lose their marks.
inline uint32_t DS_Unmarked(uint32_t kind) { return kind & ~DS_MARKS; }
