// event_walk.h -- the walk every event pass shares, the input passes too:
// the objects that have an event (own or inherited), each object's own
// instances in order, skipping instances that are marked, deactivated or
// made during the pass.
#pragma once

#include <cstdint>

#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"

// Calls visit(instance, object index) for every instance that can receive
// (type, subtype) in this pass: live and made no later than latest (a
// creation counter value). The list of objects and its length are read
// again for each object, since an event may rebuild the lists (a parent or
// an event changed at run time), and the next link is read before an
// instance is visited, so the visit may create instances (they are skipped)
// or mark them.
template <typename Visit>
inline void EventWalkUpTo(int type, int subtype, int64_t latest, Visit&& visit) {
  for (int k = 0; k < obj_numb_event[type][subtype]; ++k) {
    const int32_t index = obj_has_event[type][subtype].objects[k];
    CObjectZU* object = Object_Data(index);
    if (!object) continue;
    for (auto* node = object->m_Instances.m_pFirst; node;) {
      auto* next = node->m_pNext;
      CInstance* inst = node->m_pObj;  // never null: an object lists the instances it is given
      if (inst->IsLive() && inst->m_createCounter <= latest) visit(inst, index);
      node = next;
    }
  }
}

// The walk of a pass that takes its own value of the creation counter:
// instances made during the pass are skipped.
template <typename Visit>
inline void EventWalk(int type, int subtype, Visit&& visit) {
  EventWalkUpTo(type, subtype, CInstance::ms_CurrentCreateCounter++, visit);
}
