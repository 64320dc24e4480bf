// js_object_builtins.cpp -- Object called and constructed, Object's
// functions and Object.prototype's functions.
#include "engine/core/result_setters.h"
#include "engine/script/js_object_builtins.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/script/js_array.h"
#include "engine/script/js_construct.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_for_in.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"

namespace {

// Script-visible Object built-ins written as native functions that share one signature and hand
// their answer back through result. Functions on Object take their target from argument 0 through
// TargetObject, while the prototype functions take it from self through This. Property work goes
// through JS_GetOwnProperty and JS_DefineOwnProperty, with OwnNames supplying the list of names to
// walk. Helpers throw the script exception themselves and report failure by null, false or a
// nonzero code, so a caller just returns and leaves result unwritten. Conversion code 1 means
// refused with nothing thrown yet, and 2 means an exception is already pending.
bool HoldsObject(const RValue* v) { return RValue_Kind(v) == VALUE_OBJECT && v->pObj; }

// The old value of result is released before the new one is written over it, so callers must not
// release it themselves first.
void SetObject(RValue& result, QXObjectBase* o) {
  FREE_RValue(&result);
  result = JS_ObjectValue(o);
}

// O of the Object functions: argument 0 as an object, or null with the
// TypeError thrown.
QXObjectBase* TargetObject(int argc, RValue* args) {
  // An object-kind value with a null pointer is refused like a primitive, so callers can use the
  // returned pointer without another check.
  if (argc < 1 || !HoldsObject(&args[0])) {
    JSThrowTypeError("NoMessage");
    return nullptr;
  }
  return args[0].pObj;
}

// The text of argument index (undefined when missing) in text; the result
// code of the conversion.
int ArgumentText(int argc, RValue* args, int index, RValue* text) {
  RValue undefined;
  RValue_SetUndefined(&undefined);
  RValue_SetUndefined(text);
  // Undefined stands in for a missing argument, so a call with no name looks up the property
  // called "undefined".
  return F_JS_ToString(text, index < argc ? &args[index] : &undefined);
}

// O and the text of its property name P (argument 1), or null with the
// TypeError of message thrown (or the conversion's exception pending).
QXObjectBase* TargetAndName(int argc, RValue* args, RValue* name, const char* message) {
  // The target is checked before the name is converted, so a bad target throws without running the
  // conversion. On success the caller owns name and must free it.
  QXObjectBase* o = TargetObject(argc, args);
  if (!o) return nullptr;
  int rc = ArgumentText(argc, args, 1, name);
  // Only code 1 needs a throw here. Any other nonzero code means the conversion's own exception is
  // pending, and a second throw would replace it.
  if (rc == 1) JSThrowTypeError(message);
  return rc == 0 ? o : nullptr;
}

// The own names of an object (no prototypes, no internal names).
std::vector<std::string> OwnNames(QXObjectBase* o, int mask) {
  // The names are copied out as a snapshot, so callers can redefine properties or run script while
  // looping without disturbing an iterator. Mask 1 limits the list to enumerable properties, as
  // keys needs, and mask 0 takes the others too, as getOwnPropertyNames, seal and freeze need.
  std::vector<std::string> names;
  QXObject_PropertyNameIterator it(o, mask);
  RValue name;
  while (it.Next(&name)) {
    names.emplace_back(JS_StringText(&name));
    FREE_RValue(&name);
  }
  return names;
}

// An Array object of the names, each element with attributes 7.
void NamesArray(RValue& result, CInstance*, CInstance*, const std::vector<std::string>& names) {
  QXObjectBase* array = JS_NewArray(static_cast<uint32_t>(names.size()));
  // Until result receives the array at the end, no script value refers to it, so it stays on the
  // context stack while the strings are allocated.
  PushContextStack(array);
  uint32_t index = 0;
  for (const std::string& n : names) {
    RValue v;
    RValue_SetUndefined(&v);
    QXCreateString(&v, n.c_str());
    JS_ArraySetElement(array, index++, &v, JS_ATTR_ALL);
    FREE_RValue(&v);
  }
  PopContextStack();
  FREE_RValue(&result);
  result = JS_ObjectValue(array);
}

// Defines the own enumerable properties of props on o; false when a
// TypeError was thrown or an exception is unwinding.
bool DefineProperties(QXObjectBase* o, const RValue* props) {
  // No wrapper object is made of a primitive: a number or a string is
  // refused with a line on the debug console, a bool or a kind with no
  // object form after a fatal script error.
  QXObjectBase* p = nullptr;
  // The unset kind is tested first, so it never reaches F_JS_ToObject and gets the same TypeError
  // as a failed conversion.
  if (RValue_Kind(props) == VALUE_UNSET || F_JS_ToObject(&p, props) != 0) {
    JSThrowTypeError("NoMessage");
    return false;
  }
  PushContextStack(p);
  // Work is done in two passes: every descriptor is read and converted before the first is
  // defined. A malformed descriptor therefore leaves o untouched, whereas a refusal in the second
  // pass leaves the earlier definitions in place.
  std::vector<std::pair<std::string, RValue>> pairs;
  // Frees the collected descriptors and undoes the push of p, so each exit after that push must
  // call it exactly once.
  auto clear = [&] {
    for (auto& e : pairs) FREE_RValue(&e.second);
    pairs.clear();
    PopContextStack();
  };
  for (const std::string& name : OwnNames(p, 1)) {
    RValue v;
    RValue_SetUndefined(&v);
    if (F_JS_Object_Get(p, &v, name.c_str()) == 2) {
      clear();
      return false;
    }
    // A name from the snapshot may have no value by the time it is read; such a name is skipped,
    // not treated as an error.
    if (RValue_Kind(&v) == VALUE_UNSET) continue;
    RValue d;
    RValue_SetUnset(&d);
    int rc = F_JS_ToPropertyDescriptor(&d, &v);
    FREE_RValue(&v);
    if (rc != 0) {
      if (rc != 2) JSThrowTypeError("NoMessage");
      clear();
      return false;
    }
    pairs.emplace_back(name, d);
  }
  for (auto& e : pairs) {
    // Only 1 counts as defined. A refusal may or may not have thrown already, so the TypeError is
    // added only when no exception is unwinding.
    if (JS_DefineOwnProperty(o, e.first.c_str(), &e.second, true) != 1) {
      if (!g_fThrownExceptionUnwinding) JSThrowTypeError("NoMessage");
      clear();
      return false;
    }
  }
  clear();
  return true;
}

// seal and freeze: every own property loses the attribute bits, through
// the object's own [[DefineOwnProperty]].
bool Restrict(QXObjectBase* o, uint32_t bits) {
  // Stops at the first property that refuses the change. The properties before it stay restricted,
  // and the object stays extensible because that flag is cleared only after the loop.
  for (const std::string& name : OwnNames(o, 0)) {
    RValue d;
    JS_GetOwnProperty(o, &d, name.c_str());
    if (RValue_Kind(&d) == VALUE_UNSET) continue;
    // Keeps just the attribute bits that are not being taken away and drops any other flag bits.
    // With freeze, a writable, enumerable, configurable data property comes out enumerable only;
    // with seal it stays writable too.
    d.flags &= ~bits & JS_ATTR_ALL;
    // Writable has no meaning for a getter or setter pair, so the bit is cleared even when only
    // sealing.
    if (JS_IsAccessorHolder(&d)) d.flags &= ~JS_ATTR_WRITABLE;
    int rc = JS_DefineOwnProperty(o, name.c_str(), &d, true);
    FREE_RValue(&d);
    if (rc != 1) {
      if (!g_fThrownExceptionUnwinding) JSThrowTypeError("NoMessage");
      return false;
    }
  }
  o->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
  return true;
}

// isSealed and isFrozen over every own property.
bool Restricted(QXObjectBase* o, bool frozen) {
  // One property that is still open settles the answer as false. An object with no own properties
  // skips the loop, so it counts as both sealed and frozen as soon as it is not extensible.
  // Accessors are exempt from the writable test but not from the configurable one.
  for (const std::string& name : OwnNames(o, 0)) {
    RValue d;
    JS_GetOwnProperty(o, &d, name.c_str());
    bool open = RValue_Kind(&d) != VALUE_UNSET &&
                ((d.flags & JS_ATTR_CONFIGURABLE) ||
                 (frozen && !JS_IsAccessorHolder(&d) && (d.flags & JS_ATTR_WRITABLE)));
    FREE_RValue(&d);
    if (open) return false;
  }
  return !o->IsExtensible();
}

// The result can be null, and the prototype functions treat that differently: toString names it
// Undefined, valueOf throws and hasOwnProperty answers false.
QXObjectBase* This(CInstance* self) { return reinterpret_cast<QXObjectBase*>(self); }

}  // namespace

void F_JSObjectCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (argc >= 1) {
    uint32_t k = RValue_Kind(&args[0]);
    // Null, undefined and unset arguments fall through to a fresh plain object, just as a call
    // with no argument does. Every other kind is left to F_JSToObject to convert or refuse.
    if (k != VALUE_NULL && k != VALUE_UNDEFINED && k != VALUE_UNSET) {
      if (F_JSToObject(result, self, other, argc, args) != 0) JSThrowTypeError("NoMessage");
      return;
    }
  }
  SetObject(result, JS_NewPlainObject());
}

void F_JSObjectConstructor_Internal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (argc >= 1) {
    switch (RValue_Kind(&args[0])) {
      case VALUE_OBJECT:
        // An object argument is returned as itself, not copied, so new Object(x) gives back x. An
        // object kind with a null pointer breaks out and gets a fresh object.
        if (args[0].pObj) {
          FREE_RValue(&result);
          result = args[0];
          return;
        }
        break;
      case VALUE_REAL:
      case VALUE_STRING:
      case VALUE_INT32:
      case VALUE_INT64:
      case VALUE_BOOL:
        if (F_JSToObject(result, self, other, argc, args) != 0)
          JSThrowTypeError("Could not convert argument to new Object");
        return;
      // Kinds outside the list, null and undefined among them, produce a fresh object, where the
      // plain call would try to convert the unlisted ones.
      default:
        break;
    }
  }
  SetObject(result, JS_NewPlainObject());
}

void F_JS_Object_getPrototypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = TargetObject(argc, args);
  if (!o) return;
  // A missing prototype is reported as script null, written out field by field below.
  if (o->m_pPrototype) return SetObject(result, o->m_pPrototype);
  FREE_RValue(&result);
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_NULL;
}

void F_JS_Object_getOwnPropertyDescriptor(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue name;
  QXObjectBase* o = TargetAndName(argc, args, &name, "Could not convert property name to a string");
  if (!o) return;
  RValue own;
  JS_GetOwnProperty(o, &own, JS_StringText(&name));
  FREE_RValue(&name);
  // The descriptor object is built in a local first, so result is released only once its
  // replacement exists.
  RValue d;
  F_JS_FromPropertyDescriptor(&d, &own);
  FREE_RValue(&own);
  FREE_RValue(&result);
  result = d;
}

void F_JS_Object_getOwnPropertyNames(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  QXObjectBase* o = TargetObject(argc, args);
  if (o) NamesArray(result, self, other, OwnNames(o, 0));
}

void F_JS_Object_keys(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  QXObjectBase* o = TargetObject(argc, args);
  if (o) NamesArray(result, self, other, OwnNames(o, 1));
}

void F_JS_Object_create(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // Null is a valid prototype here, but undefined or a missing argument is not.
  if (argc < 1 || !(HoldsObject(&args[0]) || RValue_Kind(&args[0]) == VALUE_NULL)) return JSThrowTypeError("NoMessage");
  QXObjectBase* n = JS_NewPlainObject();
  // Replaces the prototype that JS_NewPlainObject set; null leaves the object with no chain at
  // all.
  n->m_pPrototype = HoldsObject(&args[0]) ? args[0].pObj : nullptr;
  // The new object is unreachable from script while its properties are defined. DefineProperties
  // pushes and pops its own entry inside this pair, so the nesting must be kept.
  PushContextStack(n);
  // A second argument is defined on the new object whatever it is, so an
  // undefined one is refused as defineProperties refuses it.
  bool ok = argc < 2 || DefineProperties(n, &args[1]);
  PopContextStack();
  if (ok) SetObject(result, n);
}

void F_JS_Object_defineProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue name;
  QXObjectBase* o = TargetAndName(argc, args, &name, "NoMessage");
  if (!o) return;
  RValue undefined;
  RValue_SetUndefined(&undefined);
  RValue d;
  RValue_SetUnset(&d);
  // The name is already owned at this point, so the failure path has to free it as well as the
  // normal one.
  int rc = F_JS_ToPropertyDescriptor(&d, argc > 2 ? &args[2] : &undefined);
  if (rc != 0) {
    FREE_RValue(&name);
    if (rc != 2) JSThrowTypeError("NoMessage");
    return;
  }
  rc = JS_DefineOwnProperty(o, JS_StringText(&name), &d, true);
  FREE_RValue(&d);
  FREE_RValue(&name);
  if (rc != 1) {
    if (!g_fThrownExceptionUnwinding) JSThrowTypeError("NoMessage");
    return;
  }
  SetObject(result, o);
}

void F_JS_Object_defineProperties(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = TargetObject(argc, args);
  if (!o) return;
  RValue undefined;
  RValue_SetUndefined(&undefined);
  if (DefineProperties(o, argc > 1 ? &args[1] : &undefined)) SetObject(result, o);
}

void F_JS_Object_seal(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = TargetObject(argc, args);
  // Result receives the same object only when every property accepted the change; otherwise the
  // exception is left to unwind.
  if (o && Restrict(o, JS_ATTR_CONFIGURABLE)) SetObject(result, o);
}

void F_JS_Object_freeze(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = TargetObject(argc, args);
  if (o && Restrict(o, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE)) SetObject(result, o);
}

void F_JS_Object_preventExtensions(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = TargetObject(argc, args);
  if (!o) return;
  // Existing properties keep their attributes; only the flag changes, and nothing in these
  // functions sets it again.
  o->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
  SetObject(result, o);
}

void F_JS_Object_isSealed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (QXObjectBase* o = TargetObject(argc, args)) SetBool(result, Restricted(o, false));
}

void F_JS_Object_isFrozen(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (QXObjectBase* o = TargetObject(argc, args)) SetBool(result, Restricted(o, true));
}

void F_JS_Object_isExtensible(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (QXObjectBase* o = TargetObject(argc, args)) SetBool(result, o->IsExtensible());
}

void F_JS_Object_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* o = This(self);
  std::string text = "[object ";
  // An object without a class name reads "[object Object]", a RegExp object reads "[object
  // RegExp]", and a null self reads "[object Undefined]".
  text += o ? (o->m_className ? o->m_className : "Object") : "Undefined";
  text += "]";
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
  QXCreateString(&result, text.c_str());
}

void F_JS_Object_prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* o = This(self);
  if (!o) return JSThrowTypeError("NoMessage");
  // The member as it is stored: a getter is not called, and an accessor
  // holder is not callable.
  RValue f;
  RValue_SetUndefined(&f);
  JS_GetProperty(o, &f, "toString");
  // This check must come before the cast to CScriptRef below, because toString can be overwritten
  // with any value.
  if (!JS_IsCallable(&f)) {
    FREE_RValue(&f);
    return JSThrowTypeError("NoMessage");
  }
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
  Call_ScriptRef(o, &result, static_cast<CScriptRef*>(f.pObj), 0, nullptr);
}

void F_JS_Object_prototype_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  if (QXObjectBase* o = This(self)) return SetObject(result, o);
  JSThrowTypeError("NoMessage");
}

void F_JS_Object_prototype_hasOwnProperty(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = This(self);
  RValue name;
  // The name is converted before self is looked at, so a conversion exception wins even when there
  // is no object.
  if (ArgumentText(argc, args, 0, &name) != 0) return;
  bool has = false;
  if (o) {
    RValue own;
    JS_GetOwnProperty(o, &own, JS_StringText(&name));
    // Unset alone means absent, so a property holding undefined still answers true, unlike in
    // propertyIsEnumerable.
    has = RValue_Kind(&own) != VALUE_UNSET;
    FREE_RValue(&own);
  }
  FREE_RValue(&name);
  SetBool(result, has);
}

void F_JS_Object_prototype_isPrototypeOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = This(self);
  if (argc < 1 || !HoldsObject(&args[0])) return SetNumber(result, 0);
  bool found = false;
  int hops = 0;
  // The walk starts at the argument's prototype, so an object is not its own prototype. The hop
  // limit ends the loop on a cyclic chain, and an ancestor beyond it is reported as not found.
  for (QXObjectBase* p = args[0].pObj->m_pPrototype; p && hops < kPrototypeChainLimit; p = p->m_pPrototype, ++hops)
    if (p == o) {
      found = true;
      break;
    }
  SetBool(result, found);
}

void F_JS_Object_prototype_propertyIsEnumerable(RValue& result, CInstance* self, CInstance*, int argc,
                                                RValue* args) {
  QXObjectBase* o = This(self);
  RValue name;
  if (ArgumentText(argc, args, 0, &name) != 0) return;
  bool enumerable = false;
  if (o) {
    RValue own;
    JS_GetOwnProperty(o, &own, JS_StringText(&name));
    // An undefined-valued member counts as absent here.
    const uint32_t kind = RValue_Kind(&own);
    enumerable = kind != VALUE_UNSET && kind != VALUE_UNDEFINED && (own.flags & JS_ATTR_ENUMERABLE);
    FREE_RValue(&own);
  }
  FREE_RValue(&name);
  // The answer is the number 1 or 0, not a bool, so a strict comparison with true fails in script.
  SetNumber(result, enumerable ? 1 : 0);
}
