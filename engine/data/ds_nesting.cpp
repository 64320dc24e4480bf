// ds_nesting.cpp -- ownership of nested lists and maps by the entries that
// carry nesting marks.
#include "engine/data/ds_nesting.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_tables.h"

namespace {

uint64_t g_nextSerial = 1;

// The id a marked entry holds, or -1 when its kind is not a number.
int64_t EntryId(const RValue* entry) {
  switch (entry->kind & KIND_MASK) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return std::isfinite(entry->val) && std::fabs(entry->val) < 2147483648.0 ? static_cast<int64_t>(entry->val)
                                                                                  : -1;
    case VALUE_INT32:
      return entry->v32;
    case VALUE_INT64:
      return entry->v64;
    case VALUE_STRING: {
      RValue copy = *entry;
      copy.kind &= KIND_MASK;
      return INT32_RValue(&copy);
    }
    default:
      return -1;
  }
}

}  // namespace

DsNestable::DsNestable() {
  DS_AutoMutex lock;
  m_serial = g_nextSerial++;
}

bool DsNestable::OwnedBy(uint64_t serial) const {
  return std::find(m_owners.begin(), m_owners.end(), serial) != m_owners.end();
}

void DS_ClaimNested(RValue* entry, uint32_t mark, const DsNestable* holder) {
  // The map table grows under the lock when other threads make maps.
  DS_AutoMutex lock;
  entry->kind |= mark;
  int64_t id = EntryId(entry);
  DsNestable* child = nullptr;
  if (mark & DS_MARK_MAP)
    child = themaps.Get(id);
  else
    child = thelists.Get(id);
  if (!child || child->OwnedBy(holder->m_serial)) return;
  try {
    child->m_owners.push_back(holder->m_serial);
  } catch (const std::bad_alloc&) {
    // No room to note the claim: the entry keeps its mark, and clearing the
    // holder leaves the child to its other holders or to the script.
  }
}

namespace {

// Children taken out of their tables while another container was being
// destroyed: the outermost destruction deletes them in turn, so a chain of
// containers each owning the next (as long as a script makes it) needs no
// stack in proportion to its length. Null while no destruction runs.
struct Doomed {
  CDS_Map* map;
  CDS_List* list;
};
std::vector<Doomed>* s_doomed = nullptr;

void DeleteNow(const Doomed& d) {
  delete d.map;
  delete d.list;
}

void Destroy(const Doomed& d) {
  std::vector<Doomed> doomed;
  try {
    (s_doomed ? s_doomed : &doomed)->push_back(d);
  } catch (const std::bad_alloc&) {
    DeleteNow(d);  // no room to wait: deleted at once, as before
    return;
  }
  if (s_doomed) return;
  s_doomed = &doomed;
  while (!doomed.empty()) {
    const Doomed next = doomed.back();
    doomed.pop_back();
    DeleteNow(next);
  }
  s_doomed = nullptr;
}

}  // namespace

void DS_DestroyNested(const RValue* entry, const DsNestable* holder) {
  if (!(entry->kind & DS_MARKS)) return;
  int64_t id = EntryId(entry);
  if (entry->kind & DS_MARK_MAP) {
    CDS_Map* map = themaps.Get(id);
    if (!map || !map->OwnedBy(holder->m_serial) || map->m_clearing) return;
    themaps.Free(id);
    Destroy({map, nullptr});
  } else {
    CDS_List* list = thelists.Get(id);
    if (!list || !list->OwnedBy(holder->m_serial) || list->m_clearing) return;
    thelists.Free(id);
    Destroy({nullptr, list});
  }
}
