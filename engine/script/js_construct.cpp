// js_construct.cpp -- the new operation, script-function construction,
// object and accessor literals and ToObject in the built-in form.
#include "engine/script/js_construct.h"
#include "engine/script/js_string.h"

#include <cstdio>

#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"

namespace {

// New objects are made here for the new operation, for literals and for wrapping primitives.
// F_JSNew checks that argument 0 is a script reference with a construct hook, then calls the hook
// with that function as self. F_JSObjectConstructor is such a hook: it creates the object, takes
// its prototype from the function and runs the script on it. It and F_JSNewObject keep their new
// object on the context stack while script code or conversions run.
bool HoldsObject(const RValue* v) { return RValue_Kind(v) == VALUE_OBJECT && v->pObj; }

}  // namespace

void F_JSNew(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  (void)self;
  if (argc >= 1 && HoldsObject(&args[0])) {
    QXObjectBase* c = args[0].pObj;
    if (c->m_kind != OBJECT_KIND_SCRIPTREF) return JSThrowTypeError("Trying to construct something that isn't a function");
    auto* f = static_cast<CScriptRef*>(c);
    if (!f->m_construct) return JSThrowTypeError("Trying to construct something that does not have a constructor");
    PushContextStack(f);
    // The constructor itself occupies argument 0, so a call with argc 3 reaches the hook as argc
    // 2, starting at the second value.
    f->m_construct(result, reinterpret_cast<CInstance*>(f), other, argc - 1, args + 1);
    PopContextStack();
    return;
  }
  // A missing or unset constructor is a ReferenceError; other non-objects, undefined included,
  // fall through to the TypeError.
  if (argc < 1 || RValue_Kind(&args[0]) == VALUE_UNSET)
    return JSThrowReferenceError("Trying to find a constructor which does not exist");
  JSThrowTypeError("Trying to construct something which isn't an object");
}

void F_JSObjectConstructor(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* n = JS_NewPlainObject();
  FREE_RValue(&result);
  // The new object goes into result before the script runs, so it is already the answer when there
  // is no script or the script returns a primitive.
  result = JS_ObjectValue(n);
  auto* f = reinterpret_cast<QXObjectBase*>(self);
  if (!f || f->m_kind != OBJECT_KIND_SCRIPTREF) return;
  auto* ref = static_cast<CScriptRef*>(f);
  n->m_pPrototype = JS_PrototypeSlotObject(ref);
  if (!ref->m_callScript) return;
  PushContextStack(n);
  RValue scratch;
  RValue_SetUndefined(&scratch);
  Call_ScriptRef(n, &scratch, ref, argc, args);
  PopContextStack();
  // An object the constructor returns is the result of the new operation.
  if (HoldsObject(&scratch) && !g_fThrownExceptionUnwinding) {
    result = scratch;
    return;
  }
  FREE_RValue(&scratch);
}

void F_JSNewObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = JS_NewPlainObject();
  PushContextStack(o);
  // A name without its value (an odd count) gets undefined.
  for (int i = 0; i < argc; i += 2) {
    RValue name;
    RValue_SetUndefined(&name);
    if (F_JS_ToString(&name, &args[i]) != 0) continue;
    RValue value;
    RValue_SetUndefined(&value);
    if (i + 1 < argc) COPY_RValue(&value, &args[i + 1]);
    // An argument that is present but unset is also stored as undefined, so the member still gets
    // added.
    if (RValue_Kind(&value) == VALUE_UNSET) RValue_SetUndefined(&value);
    o->Add(JS_StringText(&name), value, static_cast<int>(JS_ATTR_ALL));
    FREE_RValue(&value);
    FREE_RValue(&name);
  }
  PopContextStack();
  FREE_RValue(&result);
  result = JS_ObjectValue(o);
}

void F_JSNewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // The setter comes first in the arguments, but JS_NewAccessorHolder takes the getter first. A
  // non-object in either place is passed as null.
  QXObjectBase* setter = argc > 0 && HoldsObject(&args[0]) ? args[0].pObj : nullptr;
  QXObjectBase* getter = argc > 1 && HoldsObject(&args[1]) ? args[1].pObj : nullptr;
  FREE_RValue(&result);
  result = JS_ObjectValue(JS_NewAccessorHolder(true, getter, true, setter));
}

int F_JSToObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (argc < 1) return 1;
  switch (RValue_Kind(&args[0])) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
      JS_Number_Constructor(result, self, other, argc, args);
      return 0;
    case VALUE_STRING:
      JS_String(result, self, other, argc, args);
      return 0;
    case VALUE_BOOL:
      F_JSBooleanConstruct(result, self, other, argc, args);
      return 0;
    case VALUE_OBJECT:
      if (!args[0].pObj) return 1;
      FREE_RValue(&result);
      result = args[0];
      return 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
      // No exception is thrown here and result stays untouched; the caller has to act on the 1.
      return 1;
    default:
      QXError("Calling ToObject on an unhandled type %d", static_cast<int>(RValue_Kind(&args[0])));
      return 1;
  }
}

// Reads "length" and defines the element by name, so the array's own hooks see an ordinary
// property definition. With a length of 3, the new element is defined under the name "3".
int JS_ArrayAppend(QXObjectBase* array, const RValue* value, uint32_t attributes) {
  RValue length;
  RValue_SetUndefined(&length);
  if (F_JS_Object_Get(array, &length, "length") == 2) return 2;
  RValue index;
  RValue_SetReal(&index, 0);
  F_JS_ToUint32(&index, &length);
  FREE_RValue(&length);
  // The largest 32-bit index has ten digits, so the text and its terminator fit easily.
  char name[24];
  snprintf(name, sizeof name, "%.0f", JS_NumberOf(&index));
  RValue d;
  JS_MakeDataDescriptor(&d, value, attributes & JS_ATTR_ALL);
  int rc = JS_DefineOwnProperty(array, name, &d, false);
  FREE_RValue(&d);
  // Codes other than 2 are reported as 0, so a 0 does not prove that the element was stored.
  return rc == 2 ? 2 : 0;
}
