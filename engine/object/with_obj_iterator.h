// with_obj_iterator.h -- WithObjIterator, the walk over the instances a
// target names: self, other, all of the room, an object (its with-list, then
// the pending object changes and activations of it or a descendant that are
// not in that list yet, each instance once) or one id.
#pragma once

#include <cstdint>

#include "engine/core/linked_list.h"

struct CInstance;
struct CObjectZU;

class WithObjIterator {
 public:
  // Starts at the first instance; flag is unused (every caller passes false).
  WithObjIterator(int target, CInstance* self, CInstance* other, bool flag = false);
  CInstance* operator*() const { return m_pCurrent; }
  void Next();

 private:
  enum Stage { kDone, kSingle, kAll, kObjectList, kChanges, kActivations };
  void Advance();
  // The next entry of a deferred list that belongs to the target object.
  CInstance* NextPending(bool changes);

  int m_target;
  Stage m_stage = kDone;
  CInstance* m_pCurrent = nullptr;
  CInstance* m_pCursor = nullptr;                      // room's active list
  SLinkedList<CInstance>::Node* m_pNode = nullptr;     // object's with-list
  CObjectZU* m_pObject = nullptr;
  int m_pendingIndex = 0;                              // entries of the deferred list handed out
};
