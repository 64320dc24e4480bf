// js_builtin_values.h -- small pieces the standard objects' native functions
// share: a value that releases itself, writing a result over what it held,
// and ToInteger of an argument.
#pragma once

#include "engine/core/rvalue.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"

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

// Result writers: what the result held is released first.
inline void JS_SetResultNumber(RValue& out, double d) {
  FREE_RValue(&out);
  RValue_SetReal(&out, d);
}
inline void JS_SetResultBool(RValue& out, bool b) {
  FREE_RValue(&out);
  out.val = b ? 1.0 : 0.0;
  out.flags = 0;
  out.kind = VALUE_BOOL;
}
inline void JS_SetResultNull(RValue& out) {
  FREE_RValue(&out);
  out.v64 = 0;
  out.flags = 0;
  out.kind = VALUE_NULL;
}
inline void JS_SetResultText(RValue& out, const char* text) {
  FREE_RValue(&out);
  QXCreateString(&out, text);
}

// ToInteger of argument i (a missing one is undefined, so 0); *rc is the
// conversion's result code, a TypeError already thrown for 1.
inline double JS_IntegerArgument(int argc, RValue* args, int i, int* rc) {
  *rc = 0;
  if (i >= argc) return 0.0;
  JSHeld n;
  *rc = F_JS_ToNumber(&n.v, &args[i]);
  if (*rc) {
    if (*rc == 1) JSThrowTypeError("NoMessage");
    return 0.0;
  }
  return F_JS_ToInteger(&n.v);
}
