// event_builtins.h -- the event built-ins: running the parent's handler of
// the running event, any event of the calling instance's object, a user
// event, or any object's event for the calling instance.
#pragma once

#include "engine/core/function_table.h"

// Direct entry points of compiled code; none has a result.
void QXOSL_event_inherited(CInstance* self, CInstance* other);
void QXOSL_event_perform(CInstance* self, CInstance* other, int type, int number);
void QXOSL_event_user(CInstance* self, CInstance* other, int n);
void QXOSL_event_object(CInstance* self, CInstance* other, int object, int type, int number);

// Rows of the miscellaneous family.
void F_EventInherited(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_EventPerform(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_EventUser(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_EventObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
