// result_setters.h -- how a built-in writes a number or a truth value as its
// answer. Each setter releases what the value held before, so the same call
// serves a fresh result cell and one that already holds a value.
#pragma once

#include "engine/core/rvalue.h"

// A number: kind real.
inline void SetNumber(RValue& result, double value) {
  FREE_RValue(&result);
  RValue_SetReal(&result, value);
}

// A truth value: kind bool, 1 or 0. Built-ins whose rows answer 1 or 0 as a
// number (the input checks, the action tests) write SetNumber(result, b ? 1 : 0).
inline void SetBool(RValue& result, bool value) {
  FREE_RValue(&result);
  result.val = value ? 1.0 : 0.0;
  result.flags = 0;
  result.kind = VALUE_BOOL;
}
