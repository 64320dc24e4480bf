// with_obj_iterator.cpp -- stepping WithObjIterator through its stages. The
// stages are the lists of the shared walk (target_walk.h) in its order, but
// taken one entry at a time: the instance commands that use the iterator
// deactivate, change and destroy instances between steps, so each step reads
// the lists as they stand then, and a pending entry is found again by how
// many of the object's entries were handed out before it.
#include "engine/core/target_ids.h"
#include "engine/object/with_obj_iterator.h"

#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/target_walk.h"

namespace {

// Whether the instance's object (the new one for a pending change) is the
// object or one of its descendants.
bool OfObject(const CInstance* instance, const CObjectZU* object) {
  for (const CObjectZU* o = instance->m_pObject; o; o = o->m_pParent)
    if (o == object) return true;
  return false;
}

// The entries of a deferred list the walk hands out, in list order: those of
// the object or a descendant that are not in its with-list already (an
// instance changed from a descendant, or deactivated and activated again in
// this stage, still stands there), and for the activation list not handed
// out from the change list before. Finds the n-th of them.
bool Handed(const CInstance* instance, const CObjectZU* object, bool activations) {
  if (!instance || !OfObject(instance, object)) return false;
  if (object->m_Instances_Recursive.FindNode(instance)) return false;
  if (!activations) return true;
  // Not handed out from the change list before.
  return TargetWalk_Pending(TARGET_SOURCE_PENDING_CHANGE, [instance](CInstance* listed, TargetSource) {
    return listed != instance;
  });
}

}  // namespace

WithObjIterator::WithObjIterator(int target, CInstance* self, CInstance* other, bool) : m_target(target) {
  if (target == TARGET_SELF || target == TARGET_OTHER) {
    m_pCurrent = target == TARGET_SELF ? self : other;
    m_stage = m_pCurrent ? kSingle : kDone;
  } else if (target == TARGET_ALL) {
    m_stage = kAll;
    m_pCursor = World_ActiveHead();
    Advance();
  } else if (target >= 0 && target < OBJECT_INDEX_LIMIT) {
    m_pObject = Object_Data(target);
    if (!m_pObject) return;
    m_stage = kObjectList;
    m_pNode = m_pObject->m_Instances_Recursive.m_pFirst;
    Advance();
  } else if (target >= OBJECT_INDEX_LIMIT) {
    m_pCurrent = Instance_Find(target);
    m_stage = m_pCurrent ? kSingle : kDone;
  }
}

CInstance* WithObjIterator::NextPending(bool changes) {
  CInstance* hit = nullptr;
  int seen = 0;
  TargetWalk_Pending(changes ? TARGET_SOURCE_PENDING_CHANGE : TARGET_SOURCE_PENDING_ACTIVATION,
                     [&](CInstance* instance, TargetSource) {
                       if (!Handed(instance, m_pObject, !changes)) return true;
                       if (seen++ < m_pendingIndex) return true;
                       hit = instance;
                       return false;
                     });
  if (hit) ++m_pendingIndex;
  return hit;
}

void WithObjIterator::Advance() {
  m_pCurrent = nullptr;
  while (m_stage != kDone) {
    switch (m_stage) {
      case kAll:
        if (m_pCursor) {
          m_pCurrent = m_pCursor;
          m_pCursor = m_pCursor->m_pNext;
          return;
        }
        m_stage = kDone;
        break;
      case kObjectList:
        if (m_pNode) {
          m_pCurrent = m_pNode->m_pObj;
          m_pNode = m_pNode->m_pNext;
          return;
        }
        m_stage = kChanges;
        m_pendingIndex = 0;
        break;
      case kChanges:
        if ((m_pCurrent = NextPending(true))) return;
        m_stage = kActivations;
        m_pendingIndex = 0;
        break;
      case kActivations:
        if ((m_pCurrent = NextPending(false))) return;
        m_stage = kDone;
        break;
      default:
        m_stage = kDone;
        break;
    }
  }
}

void WithObjIterator::Next() {
  if (m_stage == kSingle) {
    m_stage = kDone;
    m_pCurrent = nullptr;
    return;
  }
  Advance();
}
