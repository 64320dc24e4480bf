// js_boolean.cpp -- Boolean called as a function, new Boolean, and the
// prototype's toString and valueOf.
#include "engine/script/js_boolean.h"

#include "engine/core/result_setters.h"
#include "engine/script/js_builtin_support.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"

namespace {

// Boolean values come into being in two ways here: the plain call converts argument 0 and returns
// a primitive, while construction builds the primitive first and lets F_JS_ToObject wrap it. Both
// share one conversion helper, so a missing argument counts as false. The prototype methods check
// the class name of the this object, then read its own "[[PrimitiveValue]]" member. Set-up builds
// the prototype, stores it in g_JSBooleanPrototype and links it to the constructor placed on the
// global object.
bool ArgumentBool(int argc, RValue* args) { return argc > 0 && JS_ToBoolean(&args[0]); }

// new Boolean(value): the wrapper of ToBoolean of the argument.
void BooleanConstruct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue b;
  b.val = ArgumentBool(argc, args) ? 1.0 : 0.0;
  b.flags = 0;
  b.kind = VALUE_BOOL;
  FREE_RValue(&result);
  F_JS_ToObject(&result, &b);
}

// The primitive bool of a Boolean object: 1 true, 0 false, -1 no member.
int PrimitiveOf(QXObjectBase* object) {
  RValue v;
  // The -1 keeps a missing member apart from a stored false, since the callers answer the two
  // cases differently.
  if (!JS_OwnPrimitiveValue(object, &v)) return -1;
  int answer = JS_ToBoolean(&v) ? 1 : 0;
  FREE_RValue(&v);
  return answer;
}

}  // namespace

void F_JSBooleanCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetBool(result, ArgumentBool(argc, args));
}

void JS_Boolean_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* o = JS_SelfObject(self);
  if (!JS_HasClass(o, "Boolean")) {
    JSThrowTypeError("Boolean.toString : object is not a Boolean");
    return;
  }
  int b = PrimitiveOf(o);
  JS_SetStringResult(result, b < 0 ? "unknown-bool" : (b ? "true" : "false"));
}

void JS_Boolean_prototype_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* o = JS_SelfObject(self);
  if (!JS_HasClass(o, "Boolean")) {
    JSThrowTypeError("Boolean.valueOf : object is not a Boolean");
    return;
  }
  int b = PrimitiveOf(o);
  // Without the member, result is not written here, whereas toString answers "unknown-bool" in
  // that case.
  if (b >= 0) SetBool(result, b != 0);
}

void JS_BooleanObjectSetup() {
  QXObjectBase* prototype = JS_NewPlainObject();
  prototype->m_className = "Boolean";
  // The prototype carries the class name and a false value itself, so toString called directly on
  // it passes the class check and gives "false".
  prototype->Add("[[PrimitiveValue]]", false, 0);
  JS_AddBuiltinFunction(prototype, "toString", JS_Boolean_prototype_toString, 0, 0);
  JS_AddBuiltinFunction(prototype, "valueOf", JS_Boolean_prototype_valueOf, 0, 0);
  g_JSBooleanPrototype = prototype;
  CScriptRef* constructor =
      JS_NewConstructor(F_JSBooleanCall, BooleanConstruct, 0, prototype, JS_ATTR_BUILTIN);
  JS_AddToGlobal("Boolean", constructor);
}
