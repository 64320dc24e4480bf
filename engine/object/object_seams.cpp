// object_seams.cpp -- the services that objects and instances give the
// modules built before them: the "OBJT" reader and preparation step, the
// running event for error reports and the instances as roots of the
// collector.
#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/script.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/timeline.h"

namespace {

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

  g_ErrorHooks.currentContext = CurrentContext;

  if (!s_rootRegistered) {
    GC_AddRootMarker(MarkInstances, nullptr);
    s_rootRegistered = true;
  }
}
