// js_standard.cpp -- plain objects, built-in function objects and members for
// the standard objects' set-ups.
#include "engine/script/js_standard.h"

#include "engine/script/js_function.h"

// Builds the objects that the standard set-ups fill. A script object or function object is created
// through a local RValue, given its prototype or native routine, and handed back as a bare
// pointer. Adding a member makes the function object first and then stores it on its owner under
// the given name.
QXObjectBase* g_JSArrayPrototype = nullptr;
QXObjectBase* g_JSDatePrototype = nullptr;
QXObjectBase* g_JSRegExpPrototype = nullptr;
QXObjectBase* g_JSEvalErrorPrototype = nullptr;
QXObjectBase* g_JSRangeErrorPrototype = nullptr;
QXObjectBase* g_JSReferenceErrorPrototype = nullptr;
QXObjectBase* g_JSSyntaxErrorPrototype = nullptr;
QXObjectBase* g_JSTypeErrorPrototype = nullptr;
QXObjectBase* g_JSURIErrorPrototype = nullptr;

RValue JS_ObjectValue(QXObjectBase* object) {
  RValue v;
  v.pObj = object;
  v.flags = 0;
  v.kind = VALUE_OBJECT;
  return v;
}

QXObjectBase* JS_NewPlainObject() {
  RValue v;
  QXSetInstance(&v);
  QXObjectBase* object = v.pObj;
  // Read at call time, so g_JSObjectPrototype has to be set before the first plain object is made.
  object->m_pPrototype = g_JSObjectPrototype;
  JS_StandardSetup(object, "Object");
  return object;
}

void JS_StandardBuiltInObjectConstructor(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result = JS_ObjectValue(JS_NewPlainObject());
}

CScriptRef* JS_SetupFunction(TRoutine function, int argc, bool constructible) {
  RValue v;
  QXSetScriptRef(&v);
  auto* ref = static_cast<CScriptRef*>(v.pObj);
  ref->m_callCpp = function;
  JS_SetupFunctionObject(ref, argc);
  // Set after JS_SetupFunctionObject, so nothing in that call can replace the hook; otherwise
  // m_construct stays as that call left it.
  if (constructible) ref->m_construct = JS_StandardBuiltInObjectConstructor;
  return ref;
}

CScriptRef* JS_AddBuiltinFunction(QXObjectBase* owner, const char* name, TRoutine function, int length,
                                  uint32_t attributes) {
  CScriptRef* ref = JS_SetupFunction(function, length, false);
  owner->Add(name, static_cast<QXObjectBase*>(ref), static_cast<int>(attributes));
  return ref;
}

// A count of 0 adds nothing; rows must hold at least count entries.
void JS_AddBuiltinFunctions(QXObjectBase* owner, const JSBuiltinRow* rows, int count) {
  for (int i = 0; i < count; ++i) JS_AddBuiltinFunction(owner, rows[i].name, rows[i].function, rows[i].length);
}
