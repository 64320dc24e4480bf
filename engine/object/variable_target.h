// variable_target.h -- reading and writing a variable id on a target: all
// instances of the room, an object with its descendants and the instances
// pending to become or be activated as one, or an instance id.
#pragma once

#include "engine/core/builtin_variables.h"

// Set by Variable_GetValue when no instance matched (read by the interpreter).
extern bool g_fInstanceNotFound;

// Targets: TARGET_ALL, an object index below OBJECT_INDEX_LIMIT, an instance id from INSTANCE_FIRST_ID on;
// -1 and -2 are resolved to objects by the caller. Reads pick one instance,
// writes visit every selected instance; a write that finds none is a fatal
// script error. Marked instances are never picked, deactivated ones only by
// their id.
bool Variable_GetValue(int target, int id, int arrayIndex, RValue* result);
bool Variable_SetValue(int target, int id, int arrayIndex, RValue* value);
// The compiled-code forms with a plain slot: pending entries count only for
// exactly the object index, nothing is reported.
bool QXOSL_Variable_GetValue(int target, int slot, int arrayIndex, RValue* result);
bool QXOSL_Variable_SetValue(int target, int slot, int arrayIndex, RValue* value);
// The object name of the instance a read would pick, for messages.
const char* Variable_GetObjectName(int target, int id);
