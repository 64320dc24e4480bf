// event.cpp -- CEvent and the dispatch of events to instances: the room-change
// filter, the nesting limit and the current-event globals around each run.
#include "engine/object/event.h"

#include "engine/core/code_entry.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/data_file.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/object/target_walk.h"
#include "engine/object/timeline.h"

int Current_Object = 0;
int Current_Event_Type = 0;
int Current_Event_Number = 0;
int g_EventNesting = 0;

namespace {

constexpr uint32_t kActionCodeIndex = 32;  // u32 code index inside an action record

bool RoomChangePending() { return World_RoomChangePending(); }

// Runs an event with the current-event globals describing it.
void RunWithGlobals(CEvent* event, CInstance* self, CInstance* other, int object, int type, int subtype) {
  int savedObject = Current_Object, savedType = Current_Event_Type, savedNumber = Current_Event_Number;
  Current_Object = object;
  Current_Event_Type = type;
  Current_Event_Number = subtype;
  event->Execute(self, other);
  Current_Object = savedObject;
  Current_Event_Type = savedType;
  Current_Event_Number = savedNumber;
}

// Runs the event of object (or the nearest parent that has it) on self, once
// the nesting count allows another level; nothing when no ancestor has it.
void Dispatch(CInstance* self, CInstance* other, int object, int type, int subtype) {
  int found = object;
  CEvent* event = Find_Event(object, type, subtype, found);
  if (!event) return;
  if (Event_Enter()) RunWithGlobals(event, self, other, found, type, subtype);
  Event_Leave();
}

}  // namespace

// ---- CEvent

CEvent::~CEvent() { delete m_pCode; }

void CEvent_Free(CEvent* event) { delete event; }

CEvent* CEvent_WithCode(CCode* code) {
  auto* e = new CEvent;
  e->m_pCode = code;
  e->m_hasCode = code != nullptr;
  return e;
}

bool CEvent::LoadFromChunk(DataChunk& chunk, uint32_t recordOffset) {
  ChunkCursor image(chunk, 0, chunk.imageLength);
  ChunkCursor record = image.At(recordOffset, 8);
  record.U32();
  uint32_t action = record.U32();
  if (!record.Ok()) return false;
  if (action == 0) return true;  // no action: an event without code
  ChunkCursor a = image.At(action, kActionCodeIndex + 4);
  a.Skip(kActionCodeIndex);
  int32_t codeIndex = a.S32();
  if (!a.Ok()) return false;
  if (g_fQXC || g_fCompiledToVM) {
    delete m_pCode;
    m_pCode = new CCode(codeIndex, false);
    m_hasCode = true;
  }
  return true;
}

void CEvent::Execute(CInstance* self, CInstance* other) {
  uint8_t savedRelative = Argument_Relative;
  Argument_Relative = 0;
  RValue scratch;
  RValue_SetUndefined(&scratch);
  Code_Execute(self, other, m_pCode, &scratch, 0);
  FREE_RValue(&scratch);
  Argument_Relative = savedRelative;
}

// ---- nesting

bool Event_Enter() {
  if (g_EventNesting++ >= EVENT_NESTING_LIMIT) {
    // A fatal script error as every other: the game ends with status 1.
    QXError("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
    return false;
  }
  return true;
}

void Event_Leave() { --g_EventNesting; }

// ---- lookup and dispatch

CEvent* Find_Event(int object, int type, int subtype, int& found) {
  found = object;
  CObjectZU* o = Object_Data(object);
  if (!o) return nullptr;
  CEvent* e = o->GetEventRecursive(type, subtype, &found);
  if (!e) found = object;
  return e;
}

void Perform_Event(CInstance* self, CInstance* other, int type, int subtype) {
  if (!self) return;
  Perform_Event_Object(self, other, self->m_objectIndex, type, subtype);
}

void Perform_Event_Object(CInstance* self, CInstance* other, int object, int type, int subtype) {
  if (type != EVENT_CLEANUP) {
    if (RoomChangePending()) {
      bool persistent = (self && self->m_persistent) ||
                        World_RoomPersistent();
      if (!persistent) return;
      if (type != EVENT_CREATE && type != EVENT_DESTROY && type != EVENT_ALARM && type != EVENT_OTHER &&
          type != EVENT_PRE_CREATE)
        return;
    }
  } else if (Code_Error_Occured) {
    return;
  }
  Dispatch(self, other, object, type, subtype);
}

void Perform_Event_Object_ASync(CInstance* self, CInstance* other, int object, int type, int subtype) {
  Dispatch(self, other, object, type, subtype);
}

void Perform_Event_All(int type, int subtype) {
  if (RoomChangePending()) return;
  for (CInstance* i = World_ActiveHead(); i;) {
    CInstance* next = i->m_pNext;
    if (i->IsLive()) Perform_Event_Object(i, i, i->m_objectIndex, type, subtype);
    i = next;
  }
}

void Perform_Event_TimeLine(CInstance* self, CInstance* other, int timeline, int moment) {
  if (RoomChangePending()) return;
  CTimeLine* t = TimeLine_Data(timeline);
  if (!t || moment < 0 || moment >= t->GetCount() || t->GetEvent(moment) == 0) return;
  int savedObject = Current_Object, savedType = Current_Event_Type, savedNumber = Current_Event_Number;
  Current_Object = timeline;
  Current_Event_Type = EVENT_TYPE_TIMELINE;
  Current_Event_Number = t->GetStep(moment);
  // Moments do not count towards the nesting limit; the events a moment
  // raises do.
  TimeLine_RunMoment(timeline, moment, self, other);
  Current_Object = savedObject;
  Current_Event_Type = savedType;
  Current_Event_Number = savedNumber;
}
