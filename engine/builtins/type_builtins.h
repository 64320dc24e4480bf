// type_builtins.h -- the kind tests (is_*) and typeof: each looks at the
// whole 32-bit kind word of its one argument.
#pragma once

#include "engine/core/function_table.h"

// Declares script-callable routines that share one signature: the answer goes into result, and the
// value asked about is the first element of args. The kind tests answer with a real, 1 or 0, and
// typeof answers with a string. They keep no state, so calls may come in any order. None looks at
// argc, so the caller must supply at least one argument.
void F_is_real(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_is_string(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_is_array(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_is_ptr(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_is_vec3(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_is_undefined(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_is_int32(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_is_vec4(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_is_matrix(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_is_int64(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_is_bool(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_typeof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
