// event_builtins.cpp -- the event built-ins; the walk along the parent
// chain, the room-change guard and the nesting limit are the dispatcher's.
#include "engine/builtins/event_builtins.h"

#include <cstdint>

#include "engine/builtins/argument_count.h"
#include "engine/object/event.h"
#include "engine/object/object.h"

namespace {

constexpr int kUserEventBase = 10;  // user event n is Other subtype 10 + n

}  // namespace

void QXOSL_event_inherited(CInstance* self, CInstance* other) {
  // Outside a handler Current_Object may name nothing; then there is no
  // parent to ask.
  CObjectZU* current = Object_Data(Current_Object);
  if (!current) return;
  Perform_Event_Object(self, other, current->m_parentIndex, Current_Event_Type, Current_Event_Number);
}

void QXOSL_event_perform(CInstance* self, CInstance* other, int type, int number) {
  Perform_Event(self, other, type, number);
}

void QXOSL_event_user(CInstance* self, CInstance* other, int n) {
  // A number whose subtype would not fit addresses no event at all.
  const int64_t subtype = int64_t{n} + kUserEventBase;
  if (subtype > INT32_MAX) return;
  Perform_Event(self, other, EVENT_OTHER, static_cast<int>(subtype));
}

void QXOSL_event_object(CInstance* self, CInstance* other, int object, int type, int number) {
  Perform_Event_Object(self, other, object, type, number);
}

void F_EventInherited(RValue&, CInstance* self, CInstance* other, int, RValue*) {
  if (!Object_Exists(Current_Object)) return;
  const int parent = Object_Data(Current_Object)->m_parentIndex;
  if (!Object_Exists(parent)) return;
  Perform_Event_Object(self, other, parent, Current_Event_Type, Current_Event_Number);
}

void F_EventPerform(RValue&, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (!Builtin_HasArguments(argc, 2, "event_perform")) return;
  const int type = QXGetInt32(args, 0);
  const int number = QXGetInt32(args, 1);
  QXOSL_event_perform(self, other, type, number);
}

void F_EventUser(RValue&, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (!Builtin_HasArguments(argc, 1, "event_user")) return;
  QXOSL_event_user(self, other, QXGetInt32(args, 0));
}

void F_EventObject(RValue&, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (!Builtin_HasArguments(argc, 3, "event_perform_object")) return;
  const int object = QXGetInt32(args, 0);
  const int type = QXGetInt32(args, 1);
  const int number = QXGetInt32(args, 2);
  QXOSL_event_object(self, other, object, type, number);
}
