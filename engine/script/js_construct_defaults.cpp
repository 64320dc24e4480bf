// js_construct_defaults.cpp -- the Boolean and Number wrapper objects that
// ToObject and new make, and the array literals of compiled code.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/collector.h"
#include "engine/core/ref_array.h"
#include "engine/script/js_construct.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"
#include "engine/script/js_array.h"
#include "engine/script/js_standard.h"

namespace {

// A new plain object turned into a wrapper of a primitive.
QXObjectBase* NewWrapper(const char* className, QXObjectBase* prototype, RValue* primitive) {
  QXObjectBase* o = JS_NewPlainObject();
  o->m_pPrototype = prototype;
  o->m_className = className;
  o->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  o->Add("[[PrimitiveValue]]", *primitive, 0);
  return o;
}

void SetResult(RValue& result, QXObjectBase* o) {
  FREE_RValue(&result);
  result = JS_ObjectValue(o);
}

}  // namespace

void F_JSBooleanConstruct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue b;
  b.val = argc > 0 && JS_ToBoolean(&args[0]) ? 1.0 : 0.0;
  b.flags = 0;
  b.kind = VALUE_BOOL;
  QXObjectBase* o = NewWrapper("Boolean", g_JSBooleanPrototype, &b);
  PushContextStack(o);
  // The wrapper's internal object, in the slot no name reaches.
  QXObjectBase* p = JS_NewPlainObject();
  p->Add("constructor", o, static_cast<int>(JS_ATTR_BUILTIN));
  JS_SetPrototypeSlot(p, g_JSObjectPrototype, JS_ATTR_BUILTIN);
  JS_SetPrototypeSlot(o, p, JS_ATTR_BUILTIN);
  PopContextStack();
  SetResult(result, o);
}

void JS_Number_Constructor(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue n;
  RValue_SetReal(&n, 0);
  if (argc > 0) F_JS_ToNumber(&n, &args[0]);
  RValue_SetReal(&n, JS_NumberOf(&n));
  SetResult(result, NewWrapper("Number", g_JSNumberPrototype, &n));
}

void F_JSNewArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  QXObjectBase* array = JS_NewArrayFrom(argc, args);
  FREE_RValue(&result);
  result = JS_ObjectValue(array);
}

void F_NewOSLArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
  RefDynamicArrayOfRValue* a = ARRAY_RefAlloc(&result);
  result.pRefArray = a;
  result.flags = 0;
  result.kind = VALUE_ARRAY;
  for (int i = argc; i-- > 0;)
    if (!SET_RValue_Array(&result, &args[i], i)) return;  // out of memory: the error was shown
}
