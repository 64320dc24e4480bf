// js_exception.cpp -- the exception state and the error throwers.
#include "engine/script/js_exception.h"

#include "engine/core/script_object.h"
#include "engine/script/js_object.h"

RValue g_JSException = {{0}, 0, VALUE_UNSET};
bool g_bJSUnwinding = false;
int g_JSNativeDepth = 0;

void JSThrow(const RValue* value) {
  FREE_RValue(&g_JSException);
  RValue_SetUnset(&g_JSException);
  COPY_RValue(&g_JSException, value);
  g_bJSUnwinding = true;
}

void JSThrowError(const char* className, const char* message) {
  RValue error;
  QXSetInstance(&error);
  QXObjectBase* o = error.pObj;
  JS_StandardSetup(o, className);
  o->m_pPrototype = JS_ErrorPrototypeFor(className);
  o->Add("name", className, 6);
  o->Add("message", message ? message : "", 6);
  JSThrow(&error);
}

void JSThrowTypeError(const char* message) { JSThrowError("TypeError", message); }
void JSThrowRangeError(const char* message) { JSThrowError("RangeError", message); }
void JSThrowReferenceError(const char* message) { JSThrowError("ReferenceError", message); }
void JSThrowSyntaxError(const char* message) { JSThrowError("SyntaxError", message); }

bool JS_CatchException(RValue* out) {
  if (!g_bJSUnwinding) return false;
  *out = g_JSException;
  RValue_SetUnset(&g_JSException);
  g_bJSUnwinding = false;
  return true;
}

void JS_ClearException() {
  FREE_RValue(&g_JSException);
  RValue_SetUnset(&g_JSException);
  g_bJSUnwinding = false;
}

bool JS_EnterNative() {
  if (g_JSNativeDepth >= JS_MAX_NATIVE_DEPTH) {
    JSThrowRangeError("Maximum call stack size exceeded");
    return false;
  }
  ++g_JSNativeDepth;
  return true;
}
