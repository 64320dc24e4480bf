// object_lists.cpp -- building the per-event object lists and the collision
// pair list once per game start, so that the passes never scan all objects.
#include "engine/object/object_lists.h"

#include "engine/core/memory_manager.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/object/event.h"
#include "engine/object/object.h"

// Works out in advance which objects have which event, and which pairs of objects have a collision
// event between them. Create_Object_Lists fills the per-subtype lists from a fixed table of types
// and then builds the pairs, both through GetEventRecursive, so inherited events count. Entries
// and their counts live in parallel arrays, and a rebuild resets the counts but reuses the
// storage. The pairs hold direct pointers to the object records, so they depend on those records
// staying allocated.
ObjectEventList obj_has_event[15][OBJECT_LIST_SUBTYPES];
int32_t obj_numb_event[15][OBJECT_LIST_SUBTYPES];
ObjectCollisionPairs obj_col_pairs;
int32_t obj_col_numb = 0;

namespace {

constexpr int kListGrowth = 5;
constexpr int kPairGrowth = 5;
constexpr uint64_t kClassificationBit57 = 1ull << 57;

struct ListSpec {
  int type;
  int last;
};
// Each entry is a type and its last subtype, inclusive: {2, 12} builds 13 lists. Types 4, 11 and
// 12 have no entry.
constexpr ListSpec kLists[] = {{0, 0},   {1, 0},   {2, 12},  {3, 16},  {5, 255}, {6, 128},
                               {7, 128}, {8, 77},  {9, 255}, {10, 255}, {13, 128}, {14, 0}};

void Append(ObjectEventList& list, int32_t& count, int index) {
  // Grows by five slots at a time: the 11th entry takes a list from capacity 10 to 15.
  if (count >= list.capacity) {
    int grown = list.capacity + kListGrowth;
    list.objects = static_cast<int32_t*>(MEM_REALLOC(list.objects, sizeof(int32_t) * static_cast<size_t>(grown)));
    list.capacity = grown;
  }
  list.objects[count++] = index;
}

}  // namespace

void CreateList(int type, int last) {
  if (type < 0 || type >= 15) return;
  if (last >= OBJECT_LIST_SUBTYPES) last = OBJECT_LIST_SUBTYPES - 1;
  // Clears all counts of the type, also those past last, so nothing from an earlier build remains
  // visible.
  for (int s = 0; s < OBJECT_LIST_SUBTYPES; ++s) obj_numb_event[type][s] = 0;
  for (int s = 0; s <= last; ++s) {
    // Walking the indices upwards is what keeps each list ascending.
    for (int i = 0; i < g_ObjectNumber; ++i) {
      CObjectZU* o = Object_Data(i);
      if (o && o->GetEventRecursive(type, s)) Append(obj_has_event[type][s], obj_numb_event[type][s], i);
    }
  }
}

void CreateColPairs() {
  MEM_FREE(obj_col_pairs.pairs);
  obj_col_pairs.pairs = nullptr;
  obj_col_pairs.capacity = 0;
  obj_col_numb = 0;
  bool physics = false;
  for (int i = 0; i < g_ObjectNumber; ++i)
    if (CObjectZU* o = Object_Data(i); o && o->m_physicsEnabled) physics = true;
  // In this mode no pairs are stored and the objects are only flagged. A single object with
  // physics enabled is enough to turn it off.
  bool flagsOnly = option_use_fast_collision && !physics && (g_FunctionClassifications & kClassificationBit57) == 0;
  for (int i = 0; i < g_ObjectNumber; ++i) {
    CObjectZU* a = Object_Data(i);
    if (!a) continue;
    for (int j = 0; j < g_ObjectNumber; ++j) {
      // An event against an index that names no object has no partner.
      CObjectZU* b = Object_Data(j);
      // Through the collision rule, an event against a parent object also pairs a with each
      // descendant of that parent.
      if (!b || !a->GetEventRecursive(EVENT_COLLISION, j)) continue;
      if (flagsOnly) {
        a->m_flags |= OBJECT_COLLISION_EVENTS;
        b->m_flags |= OBJECT_COLLISION_EVENTS;
        continue;
      }
      // Finds a pair already stored from the other side. If 2 and 5 have events against each
      // other, (2, 5) is stored at i = 2, and at i = 5 the ordered form matches it. A pair stored
      // as (5, 2) means that 2 had no event against 5, and that combination does not come up
      // again.
      int lo = i < j ? i : j, hi = i < j ? j : i;
      bool known = false;
      for (int k = 0; k < obj_col_numb && !known; ++k)
        known = obj_col_pairs.pairs[k].first == lo && obj_col_pairs.pairs[k].second == hi;
      if (known) continue;
      a->m_flags |= OBJECT_COLLISION_EVENTS;
      b->m_flags |= OBJECT_COLLISION_EVENTS;
      if (obj_col_numb >= obj_col_pairs.capacity) {
        int grown = obj_col_pairs.capacity + kPairGrowth;
        obj_col_pairs.pairs = static_cast<ObjectCollisionPair*>(
            MEM_REALLOC(obj_col_pairs.pairs, sizeof(ObjectCollisionPair) * static_cast<size_t>(grown)));
        for (int k = obj_col_pairs.capacity; k < grown; ++k) obj_col_pairs.pairs[k] = ObjectCollisionPair{};
        obj_col_pairs.capacity = grown;
      }
      // The object that has the event goes first, whichever index is lower.
      obj_col_pairs.pairs[obj_col_numb++] = ObjectCollisionPair{i, j, a, b, true};
    }
  }
}

void Create_Object_Lists() {
  for (const ListSpec& l : kLists) CreateList(l.type, l.last);
  // Collision events go into the pairs, so their per-subtype lists are kept empty.
  for (int s = 0; s < OBJECT_LIST_SUBTYPES; ++s) obj_numb_event[EVENT_COLLISION][s] = 0;
  CreateColPairs();
}

void FINALIZE_Object_Lists() {
  for (auto& row : obj_has_event)
    for (ObjectEventList& l : row) {
      MEM_FREE(l.objects);
      // Resets the capacity together with the pointer, so a later Append allocates afresh.
      l = ObjectEventList{};
    }
  for (auto& row : obj_numb_event)
    for (int32_t& n : row) n = 0;
  MEM_FREE(obj_col_pairs.pairs);
  obj_col_pairs = ObjectCollisionPairs{};
  obj_col_numb = 0;
}
