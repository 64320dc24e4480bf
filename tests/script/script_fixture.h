// script_fixture.h -- helpers of the script object layer's tests: plain
// objects with the standard set-up, built-in function objects and values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/script_object_fixture.h"
#include "engine/core/error.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_object.h"

namespace testjs {

inline RValue Num(double d) {
  RValue v;
  RValue_SetReal(&v, d);
  return v;
}
inline RValue Int32(int32_t i) {
  RValue v;
  v.v64 = 0;
  v.v32 = i;
  v.flags = 0;
  v.kind = VALUE_INT32;
  return v;
}
inline RValue Bool(bool b) {
  RValue v;
  v.val = b ? 1.0 : 0.0;
  v.flags = 0;
  v.kind = VALUE_BOOL;
  return v;
}
inline RValue Undef() {
  RValue v;
  RValue_SetUndefined(&v);
  return v;
}
inline RValue Null() {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = VALUE_NULL;
  return v;
}
inline RValue Obj(QXObjectBase* o) {
  RValue v;
  v.pObj = o;
  v.flags = 0;
  v.kind = VALUE_OBJECT;
  return v;
}

// A string value that releases itself.
struct Str {
  RValue v;
  explicit Str(const char* text) {
    RValue_SetUndefined(&v);
    QXCreateString(&v, text);
  }
  ~Str() { FREE_RValue(&v); }
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  RValue* operator&() { return &v; }
};

inline QXObjectBase* NewObject(const char* className = "Object") {
  RValue v;
  QXSetInstance(&v);
  JS_StandardSetup(v.pObj, className);
  return v.pObj;
}

// A built-in function object.
inline QXObjectBase* Function(TRoutine routine) {
  CScriptRef* ref = testobj::BuiltinRef(routine);
  JS_StandardSetup(ref, "Function");
  return ref;
}

inline std::string Text(const RValue* v) { return JS_StringText(v); }

// ToString of a value as a std::string.
inline std::string ToText(const RValue* v) {
  RValue out;
  RValue_SetUndefined(&out);
  EXPECT_EQ(F_JS_ToString(&out, v), 0);
  std::string s = Text(&out);
  FREE_RValue(&out);
  return s;
}

inline double ToNum(const RValue* v) {
  RValue out = Num(-12345);
  EXPECT_EQ(F_JS_ToNumber(&out, v), 0);
  return out.val;
}

// A temporary value's address for one call.
inline const RValue* Tmp(const RValue& v) { return &v; }

inline double ToNum(RValue v) { return ToNum(&v); }
inline std::string ToText(RValue v) { return ToText(&v); }

// A case of the layer: fresh objects and names, no exception pending.
class ScriptCase : public testobj::FreshObjects {
 protected:
  void SetUp() override {
    testobj::FreshObjects::SetUp();
    JS_ClearException();
    g_JSNativeDepth = 0;
    g_JSObjectPrototype = nullptr;
    g_JSInterpreterHooks = JSInterpreterHooks{};
    // No interpreter runs: every throw is uncaught, and its report returns.
    g_fSuppressErrors = true;
  }
  void TearDown() override {
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
    g_JSInterpreterHooks = JSInterpreterHooks{};
    JS_ClearException();
    g_JSObjectPrototype = nullptr;
    testobj::FreshObjects::TearDown();
  }
  // The message of the pending exception (and clears it).
  std::string Caught() {
    RValue e;
    if (!JS_CatchException(&e)) return "<none>";
    RValue m;
    JS_GetProperty(e.pObj, &m, "message");
    RValue n;
    JS_GetProperty(e.pObj, &n, "name");
    std::string s = Text(&n) + ": " + Text(&m);
    FREE_RValue(&m);
    FREE_RValue(&n);
    FREE_RValue(&e);
    return s;
  }
};

}  // namespace testjs
