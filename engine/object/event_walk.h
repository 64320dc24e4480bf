// event_walk.h -- the walk every event pass shares: the objects that have an
// event (own or inherited), each object's own instances in order, skipping
// instances that are marked, deactivated or made during the pass.
#pragma once

#include <cstdint>

#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"

// Calls visit(instance, object index) for every instance that can receive
// (type, subtype) in this pass. The next link is read before an instance is
// visited, so the visit may create instances (they are skipped) or mark
// them. Takes its own value of the creation counter.
template <typename Visit>
inline void EventWalk(int type, int subtype, Visit&& visit) {
  int64_t taken = CInstance::ms_CurrentCreateCounter++;
  const int32_t count = obj_numb_event[type][subtype];
  const int32_t* objects = obj_has_event[type][subtype].objects;
  for (int k = 0; k < count; ++k) {
    CObjectZU* object = Object_Data(objects[k]);
    if (!object) continue;
    for (auto* node = object->m_Instances.m_pFirst; node;) {
      auto* next = node->m_pNext;
      CInstance* inst = node->m_pObj;
      if (!inst) break;
      if (!inst->m_marked && !inst->m_deactivated && inst->m_createCounter <= taken) visit(inst, objects[k]);
      node = next;
    }
  }
}
