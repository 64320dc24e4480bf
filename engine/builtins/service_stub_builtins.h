// service_stub_builtins.h -- the Windows 8 and local push-notification
// built-ins, which only answer that this platform does not have them.
#pragma once

#include "engine/core/function_table.h"

// Registers the 33 Windows 8 names against F_Kopa_Win8_NULL.
void InitMetroFunctions();
// Registers the four push-notification names.
void InitPushFunctions();

void F_Kopa_Win8_NULL(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Push_LocalNotification(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Push_GetFirstLocalNotification(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Push_GetNextLocalNotification(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Push_CancelLocalNotification(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
