// frame_loop_deferred.cpp -- the deferred instance-change lists and their
// application between the event passes of a step.
#include "engine/app/frame_loop_deferred.h"

#include <cstring>

#include "engine/app/frame_loop_globals.h"
#include "engine/core/memory_manager.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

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

void ProcessActivateDeactveLists() {
  if (g_InstanceActivateDeactive.count == 0) return;
  if (Run_Room) Run_Room->UpdateActive();
  g_InstanceActivateDeactive.Clear();
}

void ChangeInstanceTypes() {
  if (g_InstanceChangeArray.count == 0) return;
  // Relinking may queue nothing new, but read the count each time anyway.
  for (int i = 0; i < g_InstanceChangeArray.count; ++i) g_InstanceChangeArray.items[i]->RelinkObjectTypes();
  g_InstanceChangeArray.Clear();
}

namespace {

// Whether the instance stands in this room's active list: its chain leads
// back to the list's head (a kept persistent room's instances do not).
bool InActiveList(const CRoom* room, const CInstance* inst) {
  const CInstance* head = inst;
  while (head->m_pPrev) head = head->m_pPrev;
  return head == room->m_Active.first && head != nullptr;
}

void UnlinkActive(CRoom* room, CInstance* inst) {
  RoomInstanceList& list = room->m_Active;
  if (inst->m_pPrev) inst->m_pPrev->m_pNext = inst->m_pNext;
  else list.first = inst->m_pNext;
  if (inst->m_pNext) inst->m_pNext->m_pPrev = inst->m_pPrev;
  else list.last = inst->m_pPrev;
  inst->m_pNext = inst->m_pPrev = nullptr;
  --list.count;
}

}  // namespace

void ChangeInstanceDepths() {
  DeferredInstanceList& list = g_InstanceChangeDepth;
  CRoom* room = Run_Room;
  if (room) {
    // Unlink every listed instance first, so that the re-insertion walks
    // only instances that keep their place.
    for (int i = 0; i < list.count; ++i) {
      CInstance* inst = list.items[i];
      if (!inst->m_deactivated && InActiveList(room, inst)) UnlinkActive(room, inst);
      else list.items[i] = nullptr;  // not in this room's active list: left where it is
    }
    for (int i = 0; i < list.count; ++i)
      if (CInstance* inst = list.items[i]) room->InsertByDepth(inst);
  }
  list.Clear();
}

void UpdateActiveLists() {
  ProcessActivateDeactveLists();
  ChangeInstanceTypes();
  if (g_InstanceChangeDepth.count != 0) ChangeInstanceDepths();
}

void RemoveFromActiveLists(CInstance* instance) {
  bool activationsPending = g_InstanceActivateDeactive.count != 0;
  g_InstanceChangeArray.Remove(instance);
  g_InstanceChangeDepth.Remove(instance);
  g_InstanceActivateDeactive.Remove(instance);
  if (activationsPending && Run_Room) Run_Room->RemoveDeadInstance(instance);
}

void DeferredLists_Free() {
  g_InstanceChangeArray.Free();
  g_InstanceChangeDepth.Free();
  g_InstanceActivateDeactive.Free();
}

namespace {

void QueueObjectChange(CInstance* instance) { g_InstanceChangeArray.AddUnique(instance); }
void QueueDepthChange(CInstance* instance) { g_InstanceChangeDepth.AddUnique(instance); }

void ForEach(const DeferredInstanceList& list, InstanceVisit visit, void* context) {
  // A visit may append (an object change made while iterating): the count is
  // read again each time.
  for (int i = 0; i < list.count; ++i) visit(list.items[i], context);
}
void ForEachPendingChange(InstanceVisit visit, void* context) { ForEach(g_InstanceChangeArray, visit, context); }
void ForEachPendingActivation(InstanceVisit visit, void* context) {
  ForEach(g_InstanceActivateDeactive, visit, context);
}

}  // namespace

void DeferredLists_Install() {
  g_InstanceWorldHooks.queueObjectChange = QueueObjectChange;
  g_InstanceWorldHooks.queueDepthChange = QueueDepthChange;
  g_InstanceWorldHooks.removeFromDeferred = RemoveFromActiveLists;
  g_InstanceWorldHooks.forEachPendingChange = ForEachPendingChange;
  g_InstanceWorldHooks.forEachPendingActivation = ForEachPendingActivation;
}
