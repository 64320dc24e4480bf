// with_iterator.h -- the three operations that drive a with block of
// compiled code: collect the instances a target names, hand them out from
// the last collected to the first, and restore self and other.
#pragma once

#include <cstdint>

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

// The instances a target names, from the instance and object modules. Each
// walk calls visit for every instance in list order; null walks nothing.
using WithVisit = void (*)(CInstance* instance, void* context);
struct WithTargetHooks {
  // The running room's active list, first to last.
  void (*forEachActive)(WithVisit visit, void* context) = nullptr;
  // Whether the object table has this index.
  bool (*objectExists)(int objectIndex) = nullptr;
  // The object's with-list: its own and its descendants' instances, oldest first.
  void (*forEachOfObject)(int objectIndex, WithVisit visit, void* context) = nullptr;
  // This step's pending object changes, then its pending activations.
  void (*forEachPendingChange)(WithVisit visit, void* context) = nullptr;
  void (*forEachPendingActivation)(WithVisit visit, void* context) = nullptr;
  // The instance's object index.
  int (*objectIndexOf)(CInstance* instance) = nullptr;
  // Neither marked for destruction nor deactivated.
  bool (*isLive)(CInstance* instance) = nullptr;
  // The instance with this id, or null.
  CInstance* (*findById)(int id) = nullptr;
};
extern WithTargetHooks g_WithTargetHooks;

// Starts a with block over target: answers how many instances the block
// visits (-1 for noone, global and local: no body), sets self and other for
// the first one.
int QXOSL_NewWithIterator(SWithIterator* iterator, CInstance** self, CInstance** other, int target);
// The next instance into self; false at the end or without a list.
bool QXOSL_WithIteratorNext(SWithIterator* iterator, CInstance** self, CInstance** other);
// Ends the block: frees the list and restores self and other.
void QXOSL_DeleteWithIterator(SWithIterator* iterator, CInstance** self, CInstance** other);
