// js_construct_defaults.cpp -- the wrapper objects and Array construction.
// They are built only on the objects' own hooks and members, and are weak:
// where the String and Array objects define their own forms (with their
// element storage and text views), those forms take their place.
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
#include "engine/script/js_standard.h"

#define JS_REPLACEABLE __attribute__((weak))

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

// UTF-16 units of a UTF-8 text.
int Utf16Length(const char* text) {
  int n = 0;
  CCodepointIterator_UTF8 it(text);
  while (!it.AtEnd()) n += it.GetNext() > 0xFFFF ? 2 : 1;
  return n;
}

// The UTF-8 form of the unit at a UTF-16 position (a lone surrogate half is
// written as its three-byte form); false past the end.
bool UnitAt(const char* text, int position, char out[5]) {
  CCodepointIterator_UTF8 it(text);
  int at = 0;
  while (!it.AtEnd()) {
    uint32_t cp = it.GetNext();
    uint32_t units[2] = {cp, 0};
    int count = 1;
    if (cp > 0xFFFF) {
      units[0] = 0xD800 | (((cp - 0x10000) >> 10) & 0x3FF);
      units[1] = 0xDC00 | (cp & 0x3FF);
      count = 2;
    }
    for (int i = 0; i < count; ++i, ++at) {
      if (at != position) continue;
      uint32_t u = units[i];
      if (u < 0x80) {
        out[0] = static_cast<char>(u);
        out[1] = 0;
      } else if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        out[2] = 0;
      } else {
        out[0] = static_cast<char>(0xE0 | (u >> 12));
        out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (u & 0x3F));
        out[3] = 0;
      }
      return true;
    }
  }
  return false;
}

// Index names of a String object or Array: "0", "1" ... without leading
// zeros.
bool CanonicalIndex(const char* name, uint32_t* index) {
  if (!JS_IsIndexName(name, index) || !*name) return false;
  return name[0] != '0' || name[1] == 0;
}

// Element definitions of an array without the Array object's own hooks:
// the member is defined and "length" follows the highest index.
int DefineElement(QXObjectBase* array, const char* name, RValue* descriptor, bool throwFlag) {
  int rc = JS_DefineOwnProperty_Internal(array, name, descriptor, throwFlag);
  uint32_t index;
  if (rc == 1 && CanonicalIndex(name, &index) && index < 0xFFFFFFFFu) {
    RValue length;
    JS_DefaultGetOwnProperty(array, &length, "length");
    double now = RValue_Kind(&length) == VALUE_REAL ? length.val : 0;
    FREE_RValue(&length);
    if (index + 1.0 > now) array->Add("length", index + 1.0, JS_ATTR_WRITABLE);
  }
  return rc;
}

}  // namespace

JS_REPLACEABLE void F_JSBooleanConstruct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue b;
  b.val = argc > 0 && JS_ToBoolean(&args[0]) ? 1.0 : 0.0;
  b.flags = 0;
  b.kind = VALUE_BOOL;
  QXObjectBase* o = NewWrapper("Boolean", g_JSBooleanPrototype, &b);
  PushContextStack(o);
  QXObjectBase* p = JS_NewPlainObject();
  p->Add("constructor", o, static_cast<int>(JS_ATTR_BUILTIN));
  RValue* slot = p->InternalGetQXVar(0);
  FREE_RValue(slot);
  *slot = JS_ObjectValue(g_JSObjectPrototype);
  slot->flags = JS_ATTR_BUILTIN;
  if (!g_JSObjectPrototype) RValue_SetUndefined(slot);
  RValue* own = o->InternalGetQXVar(0);
  FREE_RValue(own);
  *own = JS_ObjectValue(p);
  own->flags = JS_ATTR_BUILTIN;
  PopContextStack();
  SetResult(result, o);
}

JS_REPLACEABLE void JS_Number_Constructor(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue n;
  RValue_SetReal(&n, 0);
  if (argc > 0) F_JS_ToNumber(&n, &args[0]);
  RValue_SetReal(&n, JS_NumberOf(&n));
  SetResult(result, NewWrapper("Number", g_JSNumberPrototype, &n));
}

JS_REPLACEABLE void JS_String(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue s;
  RValue_SetUndefined(&s);
  if (argc > 0) {
    int rc = F_JS_ToString(&s, &args[0]);
    if (rc == 2) return;
    if (rc == 1) return JSThrowTypeError("Could not convert argument to a string in new String");
  } else {
    QXCreateString(&s, "");
  }
  QXObjectBase* o = NewWrapper("String", g_JSStringPrototype, &s);
  o->m_getOwnProperty = JS_String_GetOwnProperty;
  o->Add("length", static_cast<double>(Utf16Length(JS_StringText(&s))), 0);
  FREE_RValue(&s);
  SetResult(result, o);
}

JS_REPLACEABLE void JS_String_GetOwnProperty(QXObjectBase* object, RValue* out, const char* name) {
  JS_DefaultGetOwnProperty(object, out, name);
  if (RValue_Kind(out) != VALUE_UNSET) return;
  uint32_t index;
  if (!CanonicalIndex(name, &index) || index > 0x7FFFFFFFu) return;
  RValue text;
  JS_DefaultGetOwnProperty(object, &text, "[[PrimitiveValue]]");
  char unit[5];
  if (RValue_Kind(&text) == VALUE_STRING && UnitAt(JS_StringText(&text), static_cast<int>(index), unit)) {
    RValue_SetUndefined(out);
    QXCreateString(out, unit);
    out->flags = JS_ATTR_ENUMERABLE;
  }
  FREE_RValue(&text);
}

JS_REPLACEABLE void F_JSNewArray_NoArguments(RValue& result, CInstance*, CInstance*, int capacity) {
  QXObjectBase* a = JS_NewPlainObject();
  if (g_JSArrayPrototype) a->m_pPrototype = g_JSArrayPrototype;
  a->m_className = "Array";
  a->m_defineOwnProperty = DefineElement;
  PushContextStack(a);
  a->Add("length", 0.0, JS_ATTR_WRITABLE);
  QXObjectBase* c = JS_NewPlainObject();
  c->Add("constructor", a, static_cast<int>(JS_ATTR_BUILTIN));
  RValue* slot = a->InternalGetQXVar(0);
  FREE_RValue(slot);
  *slot = JS_ObjectValue(c);
  slot->flags = 0;
  // Room is reserved only up to a bound; elements beyond it are members.
  constexpr int kMaxReserved = 1 << 16;
  int room = capacity < 0 ? 0 : capacity > kMaxReserved ? kMaxReserved : capacity;
  QXObjectBase* store = QXObjectBase::Alloc(static_cast<unsigned>(room), static_cast<int>(VALUE_UNDEFINED), true);
  store->m_numVars = 0;
  slot = a->InternalGetQXVar(1);
  FREE_RValue(slot);
  *slot = JS_ObjectValue(store);
  slot->flags = 0;
  PopContextStack();
  FREE_RValue(&result);
  result = JS_ObjectValue(a);
}

JS_REPLACEABLE void F_JSArrayCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (argc == 1) {
    uint32_t k = RValue_Kind(&args[0]);
    double n = -1;
    bool numeric = true;
    if (k == VALUE_REAL) {
      n = args[0].val;
      if (!(n >= 0 && n <= 4294967295.0 && std::floor(n) == n)) return JSThrowRangeError("NoMessage");
    } else if (k == VALUE_INT32 || k == VALUE_INT64) {
      int64_t i = k == VALUE_INT32 ? args[0].v32 : args[0].v64;
      if (i < 0 || i > 4294967295ll) return JSThrowRangeError("NoMessage");
      n = static_cast<double>(i);
    } else {
      numeric = false;
    }
    if (numeric) {
      F_JSNewArray_NoArguments(result, self, other, n < 8 ? static_cast<int>(n) : 8);
      RValue length;
      RValue_SetReal(&length, n);
      JS_Object_Put(result.pObj, &length, "length", false);
      return;
    }
  }
  F_JSNewArray_NoArguments(result, self, other, argc);
  PushContextStack(result.pObj);
  for (int i = 0; i < argc; ++i) JS_ArrayAppend(result.pObj, &args[i], JS_ATTR_ALL);
  PopContextStack();
}

JS_REPLACEABLE void F_JSNewArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  F_JSNewArray_NoArguments(result, self, other, argc > 8 ? argc : 8);
  PushContextStack(result.pObj);
  for (int i = 0; i < argc; ++i) JS_ArrayAppend(result.pObj, &args[i], JS_ATTR_ALL);
  PopContextStack();
}

JS_REPLACEABLE void F_NewOSLArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
  RefDynamicArrayOfRValue* a = ARRAY_RefAlloc(&result);
  result.pRefArray = a;
  result.flags = 0;
  result.kind = VALUE_ARRAY;
  for (int i = argc; i-- > 0;) SET_RValue_Array(&result, &args[i], i);
}
