// external_call.h -- the external-call built-ins: defining functions of
// native libraries (any arity or the fixed pairs 0-8), calling them and
// freeing libraries; front ends of the external-function table.
#pragma once

#include "engine/core/function_table.h"

#define EXTERNAL_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
EXTERNAL_BUILTIN(F_ExternalDefine);
EXTERNAL_BUILTIN(F_ExternalCall);
EXTERNAL_BUILTIN(F_ExternalFree);
EXTERNAL_BUILTIN(F_ExternalDefine0);
EXTERNAL_BUILTIN(F_ExternalDefine1);
EXTERNAL_BUILTIN(F_ExternalDefine2);
EXTERNAL_BUILTIN(F_ExternalDefine3);
EXTERNAL_BUILTIN(F_ExternalDefine4);
EXTERNAL_BUILTIN(F_ExternalDefine5);
EXTERNAL_BUILTIN(F_ExternalDefine6);
EXTERNAL_BUILTIN(F_ExternalDefine7);
EXTERNAL_BUILTIN(F_ExternalDefine8);
EXTERNAL_BUILTIN(F_ExternalCall0);
EXTERNAL_BUILTIN(F_ExternalCall1);
EXTERNAL_BUILTIN(F_ExternalCall2);
EXTERNAL_BUILTIN(F_ExternalCall3);
EXTERNAL_BUILTIN(F_ExternalCall4);
EXTERNAL_BUILTIN(F_ExternalCall5);
EXTERNAL_BUILTIN(F_ExternalCall6);
EXTERNAL_BUILTIN(F_ExternalCall7);
EXTERNAL_BUILTIN(F_ExternalCall8);
#undef EXTERNAL_BUILTIN
