// with_iterator.h -- the three operations that drive a with block of
// compiled code: collect the instances a target names (target_walk.h), hand
// them out from the last collected to the first, and restore self and other.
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
