// js_construct_builtins.h -- the built-ins through which compiled and
// bytecode code reaches the language constructs of script objects (typeof,
// new, delete, try, throw, literals, for-in ...), and the test-suite helpers
// registered beside them.
#pragma once

#include "engine/core/rvalue.h"

struct CInstance;

// Registers the family (every row with the flag true); the platform-service
// family calls it, so the rows exist whatever the collection mode.
void InitJavaScriptFunctions();
// The number of rows InitJavaScriptFunctions registers.
int JS_ConstructBuiltinCount();

void F_JSPrint(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSError(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSTypeof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSThis(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSNull(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSOther(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSGlobalScope(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
