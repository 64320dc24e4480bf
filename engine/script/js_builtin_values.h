// js_builtin_values.h -- small pieces the Array, String and RegExp natives
// share besides js_builtin_support.h: a value that releases itself, a null
// result and ToInteger of an argument in one call.
#pragma once

#include "engine/core/rvalue.h"
#include "engine/script/js_builtin_support.h"

// A value that releases itself (undefined until written).
struct JSHeld {
  RValue v;
  JSHeld() { RValue_SetUndefined(&v); }
  ~JSHeld() { FREE_RValue(&v); }
  JSHeld(const JSHeld&) = delete;
  JSHeld& operator=(const JSHeld&) = delete;
  void Reset() {
    FREE_RValue(&v);
    RValue_SetUndefined(&v);
  }
};

inline bool JS_HoldsObject(const RValue* v) { return RValue_Kind(v) == VALUE_OBJECT && v->pObj; }

// A null result (what the result held is released).
inline void JS_SetResultNull(RValue& out) {
  FREE_RValue(&out);
  out.v64 = 0;
  out.flags = 0;
  out.kind = VALUE_NULL;
}

// ToInteger of argument i (a missing one is undefined, so 0); *rc is the
// conversion's result code, a TypeError already thrown for 1.
inline double JS_IntegerArgument(int argc, RValue* args, int i, int* rc) {
  double d = 0.0;
  *rc = JS_ArgInteger(argc, args, i, &d);
  return JS_ConversionStops(*rc) ? 0.0 : d;
}
