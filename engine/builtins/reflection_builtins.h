// reflection_builtins.h -- the variable reflection built-ins: reading,
// writing and testing global and instance variables by name, and listing
// an instance's variable names.
#pragma once

#include "engine/core/function_table.h"

// Whether the name resolves on instance (a built-in or an instance slot) to
// a value that is not unset.
bool DoVariableInstanceExists(CInstance* instance, const char* name);

void F_VariableGlobalExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableGlobalGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableGlobalSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_VariableInstanceGetNames(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
