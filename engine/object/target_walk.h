// target_walk.h -- the one walk over the instances a target names, which
// variable access by target, the with blocks (compiled and interpreted) and
// the with-object walk share. It hands out every entry of the lists the
// target stands in, in their order, marked and deactivated ones too; each
// reader keeps its own rule of which entries count.
#pragma once

#include <type_traits>

#include "engine/core/target_ids.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"

// Where an entry of the walk stands.
enum TargetSource : int {
  TARGET_SOURCE_SELF,                // the walk's self or other
  TARGET_SOURCE_ACTIVE,              // the running room's active list (all)
  TARGET_SOURCE_OBJECT,              // the object's with-list: its own and its descendants' instances
  TARGET_SOURCE_PENDING_CHANGE,      // this step's pending object changes (any object)
  TARGET_SOURCE_PENDING_ACTIVATION,  // this step's pending activations (any object)
  TARGET_SOURCE_ID,                  // the instance of an instance id
};

namespace target_walk_detail {

template <typename Visit>
struct Pending {
  Visit* visit;
  TargetSource source;
  bool stopped;
  static void Each(CInstance* instance, void* context) {
    auto* p = static_cast<Pending*>(context);
    if (!p->stopped && !(*p->visit)(instance, p->source)) p->stopped = true;
  }
};

}  // namespace target_walk_detail

// Calls visit(instance, source) for each entry of one pending list
// (TARGET_SOURCE_PENDING_CHANGE or TARGET_SOURCE_PENDING_ACTIVATION), in
// order, until a visit answers false; false when a visit stopped it.
template <typename Visit>
inline bool TargetWalk_Pending(TargetSource source, Visit&& visit) {
  using Entry = target_walk_detail::Pending<std::remove_reference_t<Visit>>;
  const DeferredInstanceList& list =
      source == TARGET_SOURCE_PENDING_CHANGE ? g_InstanceChangeArray : g_InstanceActivateDeactive;
  Entry p{&visit, source, false};
  list.ForEach(Entry::Each, &p);
  return !p.stopped;
}

// Calls visit(instance, source) for each entry target names, until a visit
// answers false:
//   self, other       the given instance, when there is one;
//   all               the active list, first to last;
//   an object index   its with-list, oldest first (nothing for an index the
//                     object table lacks), then every entry of the pending
//                     object changes, then of the pending activations: the
//                     reader picks those of the object;
//   an instance id    the instance the id table holds, if any.
// Nothing for the other special targets. The next link is read before an
// entry is visited, so the visit may take it out of its list.
template <typename Visit>
inline void TargetWalk(int target, CInstance* self, CInstance* other, Visit&& visit) {
  if (target == TARGET_SELF || target == TARGET_OTHER) {
    CInstance* one = target == TARGET_SELF ? self : other;
    if (one) visit(one, TARGET_SOURCE_SELF);
  } else if (target == TARGET_ALL) {
    for (CInstance* i = World_ActiveHead(); i;) {
      CInstance* next = i->m_pNext;
      if (!visit(i, TARGET_SOURCE_ACTIVE)) return;
      i = next;
    }
  } else if (target >= 0 && target < OBJECT_INDEX_LIMIT) {
    if (CObjectZU* o = Object_Data(target)) {
      for (auto* n = o->m_Instances_Recursive.m_pFirst; n;) {
        auto* next = n->m_pNext;
        if (!visit(n->m_pObj, TARGET_SOURCE_OBJECT)) return;
        n = next;
      }
    }
    if (!TargetWalk_Pending(TARGET_SOURCE_PENDING_CHANGE, visit)) return;
    TargetWalk_Pending(TARGET_SOURCE_PENDING_ACTIVATION, visit);
  } else if (target >= OBJECT_INDEX_LIMIT) {
    if (CInstance* i = Instance_Find(target)) visit(i, TARGET_SOURCE_ID);
  }
}

// The walk over the lists the instances a target names stand in now: the
// active list, the object's with-list or the id's instance, without the
// pending lists and without self and other. Calls visit(instance) until it
// answers false. The queries, the nearest and furthest searches and the
// views' followed instance take their candidates here.
template <typename Visit>
inline void TargetWalk_Standing(int target, Visit&& visit) {
  TargetWalk(target, nullptr, nullptr, [&visit](CInstance* instance, TargetSource source) {
    // The pending lists come last: the first of their entries ends the walk.
    if (source == TARGET_SOURCE_PENDING_CHANGE || source == TARGET_SOURCE_PENDING_ACTIVATION) return false;
    return visit(instance);
  });
}
