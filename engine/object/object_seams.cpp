// object_seams.cpp -- the services that objects and instances give the
// modules built before them: the "OBJT" reader and preparation step,
// variable access and with blocks by target, the running event for error
// reports and the instances as roots of the collector.
#include <cmath>

#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/script.h"
#include "engine/core/with_iterator.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/object/timeline.h"

namespace {

// ---- variable access by target

struct TargetWalk {
  InstanceVisitor visit;
  void* context;
  int objectIndex;
  bool stopped = false;
};

void VisitTarget(CInstance* instance, void* context) {
  auto* w = static_cast<TargetWalk*>(context);
  if (w->stopped || !instance) return;
  int object = w->objectIndex >= 0 ? w->objectIndex : instance->m_objectIndex;
  if (!w->visit(instance, object, w->context)) w->stopped = true;
}

void WithActive(WithVisit visit, void* context);
void WithObject(int objectIndex, WithVisit visit, void* context);
void WithPendingChanges(WithVisit visit, void* context);
void WithPendingActivations(WithVisit visit, void* context);

void ForEachTarget(InstanceList list, int objectIndex, InstanceVisitor visit, void* context) {
  TargetWalk w{visit, context, -1};
  switch (list) {
    case INSTANCE_LIST_ACTIVE: WithActive(VisitTarget, &w); return;
    case INSTANCE_LIST_OBJECT:
      w.objectIndex = objectIndex;
      WithObject(objectIndex, VisitTarget, &w);
      return;
    case INSTANCE_LIST_PENDING_CHANGES: WithPendingChanges(VisitTarget, &w); return;
    case INSTANCE_LIST_PENDING_ACTIVATIONS: WithPendingActivations(VisitTarget, &w); return;
  }
}

int InstanceState(CInstance* i) {
  return (i->m_marked ? INSTANCE_STATE_MARKED : 0) | (i->m_deactivated ? INSTANCE_STATE_DEACTIVATED : 0);
}
int InstanceObject(CInstance* i) { return i->m_objectIndex; }
bool IsObjectOrChild(int object, int ancestor) {
  if (object == ancestor) return Object_Exists(object);
  CObjectZU* o = Object_Data(object);
  return o && o->IsDecendentOf(ancestor);
}
const char* ObjectNameOrNull(int object) { return Object_Exists(object) ? Object_Name(object) : nullptr; }

// ---- with blocks

void WithActive(WithVisit visit, void* context) {
  if (!g_InstanceWorldHooks.activeHead) return;
  for (CInstance* i = g_InstanceWorldHooks.activeHead(); i;) {
    CInstance* next = i->m_pNext;
    visit(i, context);
    i = next;
  }
}
void WithObject(int objectIndex, WithVisit visit, void* context) {
  CObjectZU* o = Object_Data(objectIndex);
  if (!o) return;
  for (auto* n = o->m_Instances_Recursive.m_pFirst; n;) {
    auto* next = n->m_pNext;
    visit(n->m_pObj, context);
    n = next;
  }
}
void WithPendingChanges(WithVisit visit, void* context) {
  if (g_InstanceWorldHooks.forEachPendingChange) g_InstanceWorldHooks.forEachPendingChange(visit, context);
}
void WithPendingActivations(WithVisit visit, void* context) {
  if (g_InstanceWorldHooks.forEachPendingActivation) g_InstanceWorldHooks.forEachPendingActivation(visit, context);
}
bool InstanceLive(CInstance* i) { return i->IsLive(); }

// ---- error reports: the running event

void CurrentContext(ErrorContext* c) {
  c->eventType = Current_Event_Type;
  c->eventNumber = Current_Event_Number;
  if (Current_Event_Type == EVENT_TYPE_TIMELINE) {
    c->eventName = "Step";
    c->ownerName = TimeLine_Name(Current_Object);
  } else {
    c->eventName = Get_Event_Name(Current_Event_Type, Current_Event_Number);
    c->ownerName = Object_Name(Current_Object);
  }
}

// ---- collector roots: every instance, in a room's lists or not (a kept
// persistent room's instances stand in no table while it is not running)

void MarkInstances(unsigned* bits, int size, void*) {
  for (CInstance* i = CInstance::ms_pFirstInstance; i; i = i->m_pAllNext) i->Mark4GC(bits, size);
}

bool s_rootRegistered = false;

}  // namespace

void Object_Register() {
  ChunkDispatch_Register(ChunkTag("OBJT"), nullptr, Object_Load);
  PrepareGame_SetStep(kPrepareObjects, Object_Prepare);
  INITIALIZE_Instance_Class();

  g_InstanceTargetHooks.forEach = ForEachTarget;
  g_InstanceTargetHooks.find = Instance_Find;
  g_InstanceTargetHooks.state = InstanceState;
  g_InstanceTargetHooks.objectIndex = InstanceObject;
  g_InstanceTargetHooks.isObjectOrChild = IsObjectOrChild;
  g_InstanceTargetHooks.objectName = ObjectNameOrNull;

  g_WithTargetHooks.forEachActive = WithActive;
  g_WithTargetHooks.objectExists = Object_Exists;
  g_WithTargetHooks.forEachOfObject = WithObject;
  g_WithTargetHooks.forEachPendingChange = WithPendingChanges;
  g_WithTargetHooks.forEachPendingActivation = WithPendingActivations;
  g_WithTargetHooks.objectIndexOf = InstanceObject;
  g_WithTargetHooks.isLive = InstanceLive;
  g_WithTargetHooks.findById = Instance_Find;

  g_ErrorHooks.currentContext = CurrentContext;

  if (!s_rootRegistered) {
    GC_AddRootMarker(MarkInstances, nullptr);
    s_rootRegistered = true;
  }
}
