// instance_world.cpp -- the running world: the running room's lists kept by
// depth, the pending room change, the deferred change lists.
#include "engine/object/instance_world.h"

#include <cstring>

#include "engine/core/intrusive_chain.h"
#include "engine/core/memory_manager.h"
#include "engine/object/instance.h"

RoomInstances* g_RunInstances = nullptr;
int New_Room = ROOM_NONE;
DeferredInstanceList g_InstanceChangeArray;
DeferredInstanceList g_InstanceChangeDepth;
DeferredInstanceList g_InstanceActivateDeactive;

bool DeferredInstanceList::Contains(const CInstance* instance) const {
  for (int i = 0; i < count; ++i)
    if (items[i] == instance) return true;
  return false;
}

bool DeferredInstanceList::AddUnique(CInstance* instance) {
  if (Contains(instance)) return false;
  if (count == capacity) {
    int grown = capacity == 0 ? 32 : capacity * 2;
    items = static_cast<CInstance**>(MEM_REALLOC(items, static_cast<size_t>(grown) * sizeof(CInstance*)));
    capacity = grown;
  }
  items[count++] = instance;
  return true;
}

bool DeferredInstanceList::Remove(const CInstance* instance) {
  for (int i = 0; i < count; ++i) {
    if (items[i] != instance) continue;
    memmove(&items[i], &items[i + 1], static_cast<size_t>(count - i - 1) * sizeof(CInstance*));
    --count;
    return true;
  }
  return false;
}

void DeferredInstanceList::Free() {
  MEM_FREE(items);
  items = nullptr;
  count = 0;
  capacity = 0;
}

void RemoveFromActiveLists(CInstance* instance) {
  bool activationsPending = g_InstanceActivateDeactive.count != 0;
  g_InstanceChangeArray.Remove(instance);
  g_InstanceChangeDepth.Remove(instance);
  g_InstanceActivateDeactive.Remove(instance);
  if (activationsPending && g_RunInstances) g_RunInstances->RemoveDeadInstance(instance);
}

void DeferredLists_Free() {
  g_InstanceChangeArray.Free();
  g_InstanceChangeDepth.Free();
  g_InstanceActivateDeactive.Free();
}

void RoomInstances::InsertByDepth(CInstance* instance) { InsertByDepthFrom(instance, m_Active.last); }

CInstance* RoomInstances::InsertByDepthFrom(CInstance* instance, CInstance* from) {
  float depth = instance->m_depth;
  CInstance* at = from;
  // A NaN depth on either side never stops the walk.
  while (at && !(at->m_listDepth <= depth)) at = at->m_pPrev;
  if (at) {
    instance->m_pPrev = at;
    instance->m_pNext = at->m_pNext;
    if (at->m_pNext) at->m_pNext->m_pPrev = instance;
    else m_Active.last = instance;
    at->m_pNext = instance;
  } else {
    instance->m_pPrev = nullptr;
    instance->m_pNext = m_Active.first;
    if (m_Active.first) m_Active.first->m_pPrev = instance;
    else m_Active.last = instance;
    m_Active.first = instance;
  }
  instance->m_listDepth = depth;
  ++m_Active.count;
  return at;
}

void RoomInstances::ResortInstance(CInstance* instance) {
  if (ListOf(instance) != &m_Active) return;
  Unlink(m_Active, instance);
  InsertByDepth(instance);
}

void RoomInstances::RemoveDeadInstance(CInstance* instance) {
  if (RoomInstanceList* list = ListOf(instance)) Unlink(*list, instance);
}

void RoomInstances::Append(RoomInstanceList& list, CInstance* instance) {
  Chain_PushBack(list.first, list.last, list.count, instance);
}

void RoomInstances::Unlink(RoomInstanceList& list, CInstance* instance) {
  Chain_Unlink(list.first, list.last, list.count, instance);
}

// The deactivated flag may have changed since the instance was last moved,
// so the list is found from the links: the first instance of the chain
// names the list.
RoomInstanceList* RoomInstances::ListOf(CInstance* instance) {
  if (instance == nullptr) return nullptr;
  CInstance* head = instance;
  while (head->m_pPrev) head = head->m_pPrev;
  if (head == m_Active.first && m_Active.first) return &m_Active;
  if (head == m_Deactive.first && m_Deactive.first) return &m_Deactive;
  return nullptr;
}
