// with_iterator.h -- the three operations that drive a with block of
// compiled code: collect the instances a target names, hand them out from
// the last collected to the first, and restore self and other; and the
// lists a target's instances stand in, which variable access by target and
// the interpreter's with blocks walk too.
#pragma once

#include <cstdint>

#include "engine/object/instance_world.h"

struct CInstance;

// The state of one with block; the compiled code keeps it on its stack. It
// owns its list, so a block left by an exception frees the list too.
struct SWithIterator {
  CInstance* pOriginalSelf = nullptr;
  CInstance* pOriginalOther = nullptr;
  CInstance** pList = nullptr;     // first element null
  CInstance** pCursor = nullptr;   // one past the next instance to hand out
  SWithIterator() = default;
  ~SWithIterator();
  SWithIterator(const SWithIterator&) = delete;
  SWithIterator& operator=(const SWithIterator&) = delete;
};

// Starts a with block over target: answers how many instances the block
// visits (-1 for noone, global and local: no body), sets self and other for
// the first one.
int QXOSL_NewWithIterator(SWithIterator* iterator, CInstance** self, CInstance** other, int target);
// The next instance into self; false at the end or without a list.
bool QXOSL_WithIteratorNext(SWithIterator* iterator, CInstance** self, CInstance** other);
// Ends the block: frees the list and restores self and other.
void QXOSL_DeleteWithIterator(SWithIterator* iterator, CInstance** self, CInstance** other);

// Each walk calls visit for every instance of its list in order, marked and
// deactivated ones too; an instance may leave the list during its visit.
// The running room's active list, first to last (nothing without a room).
void With_ForEachActive(InstanceVisit visit, void* context);
// The object's with-list: its own and its descendants' instances, oldest
// first (nothing for an index the object table does not have).
void With_ForEachOfObject(int objectIndex, InstanceVisit visit, void* context);
// This step's pending object changes, then its pending activations.
void With_ForEachPendingChange(InstanceVisit visit, void* context);
void With_ForEachPendingActivation(InstanceVisit visit, void* context);
