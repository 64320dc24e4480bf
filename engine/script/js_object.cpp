// js_object.cpp -- members with attributes, accessor holders, descriptors and
// the internal property operations ([[GetOwnProperty]] .. [[Delete]]).
#include "engine/script/js_object.h"

#include <cmath>
#include <cstring>

#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/script/js_array.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_function.h"
#include "engine/script/js_standard.h"

QXObjectBase* g_JSObjectPrototype = nullptr;
QXObjectBase* g_JSFunctionPrototype = nullptr;
QXObjectBase* g_JSNumberPrototype = nullptr;
QXObjectBase* g_JSStringPrototype = nullptr;
QXObjectBase* g_JSBooleanPrototype = nullptr;
QXObjectBase* g_JSErrorPrototype = nullptr;

namespace {

GetOwnPropertyHook FindGetOwnHook(QXObjectBase* object) {
  int hops = 0;
  for (QXObjectBase* o = object; o && hops < kPrototypeChainLimit; o = o->m_pPrototype, ++hops)
    if (o->m_getOwnProperty) return o->m_getOwnProperty;
  return nullptr;
}

DefineOwnPropertyHook FindDefineHook(QXObjectBase* object) {
  int hops = 0;
  for (QXObjectBase* o = object; o && hops < kPrototypeChainLimit; o = o->m_pPrototype, ++hops)
    if (o->m_defineOwnProperty) return o->m_defineOwnProperty;
  return JS_DefineOwnProperty_Internal;
}

bool IsUnset(const RValue* v) { return RValue_Kind(v) == VALUE_UNSET; }

// The function object of a getter or setter cell, null for none or undefined.
QXObjectBase* AccessorFunction(const RValue* cell) {
  if (!cell || IsUnset(cell)) return nullptr;
  uint32_t k = RValue_Kind(cell);
  return (k == VALUE_ACCESSOR || k == VALUE_OBJECT) ? cell->pObj : nullptr;
}

QXObjectBase* Holder(const RValue* v) { return JS_IsAccessorHolder(v) ? v->pObj : nullptr; }

// Whether an accessor holder's setter slot is set: a setter given as
// undefined counts, though it runs nothing.
bool SetterGiven(QXObjectBase* holder) {
  const RValue* cell = holder->PeekSlotRef(1);
  return cell && !IsUnset(cell) && RValue_Kind(cell) != VALUE_UNDEFINED;
}

// One descriptor, its fields and which of them it has. The three attribute
// bits are always given (a bit the script did not give is false); data says
// the descriptor is a data descriptor (a value or "writable" given).
struct Fields {
  bool accessor = false, data = false;
  bool hasValue = false, hasGet = false, hasSet = false;
  bool e = false, c = false, w = false;
  const RValue* value = nullptr;
  QXObjectBase* get = nullptr;
  QXObjectBase* set = nullptr;
};

Fields Read(const RValue* d) {
  Fields f;
  if (IsUnset(d)) return f;
  bool partial = (d->flags & JS_DESC_PARTIAL) != 0;
  f.e = (d->flags & JS_ATTR_ENUMERABLE) != 0;
  f.c = (d->flags & JS_ATTR_CONFIGURABLE) != 0;
  f.w = (d->flags & JS_ATTR_WRITABLE) != 0;
  if (QXObjectBase* h = Holder(d)) {
    f.accessor = true;
    const RValue* g = h->PeekSlotRef(0);
    const RValue* s = h->PeekSlotRef(1);
    f.hasGet = g && !IsUnset(g);
    f.hasSet = s && !IsUnset(s);
    f.get = AccessorFunction(g);
    f.set = AccessorFunction(s);
    f.w = false;
    return f;
  }
  f.hasValue = !partial || (d->flags & JS_DESC_HAS_VALUE);
  f.data = f.hasValue || (d->flags & JS_DESC_NAMES_WRITABLE);
  f.value = d;
  return f;
}

// A member whose value is undefined counts as absent for definitions,
// [[CanPut]] and the may-delete answer.
bool IsAbsent(const RValue* v) { return IsUnset(v) || RValue_Kind(v) == VALUE_UNDEFINED; }

bool IsArguments(const QXObjectBase* o) { return o->m_className && strcmp(o->m_className, "Arguments") == 0; }

// Writes value with attributes into the member cell of name (an element of
// an arguments object into its element store), releasing what
// the cell held after the copy is counted up.
void WriteMember(QXObjectBase* object, const char* name, const RValue* value, uint32_t attributes) {
  RValue* cell = IsArguments(object) ? JS_Argument_ElementCell(object, name) : nullptr;
  int slot;
  if (!cell && !JS_NameSlot(object, name, true, &slot)) return;
  if (!cell) cell = object->InternalGetQXVar(slot);
  RValue copy;
  RValue_SetUnset(&copy);
  if (value) COPY_RValue(&copy, value);
  else RValue_SetUndefined(&copy);
  FREE_RValue(cell);
  *cell = copy;
  if (RValue_Kind(cell) == VALUE_ARRAY && cell->pRefArray &&
      (!cell->pRefArray->pOwner || cell->pRefArray->pOwner == &copy))
    cell->pRefArray->pOwner = cell;
  cell->flags = attributes & JS_ATTR_ALL;
}

void WriteAccessor(QXObjectBase* object, const char* name, bool hasGet, QXObjectBase* get, bool hasSet,
                   QXObjectBase* set, uint32_t attributes) {
  RValue v;
  v.pObj = JS_NewAccessorHolder(hasGet, get, hasSet, set);
  v.flags = 0;
  v.kind = VALUE_OBJECT;
  WriteMember(object, name, &v, attributes & (JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE));
}

int Refuse(bool throwFlag) {
  if (!throwFlag) return 0;
  JSThrowTypeError("NoMessage");
  return 2;
}

uint32_t Attributes(bool e, bool c, bool w) {
  return (e ? JS_ATTR_ENUMERABLE : 0) | (c ? JS_ATTR_CONFIGURABLE : 0) | (w ? JS_ATTR_WRITABLE : 0);
}

// The built-in variable routine a function object carries, or null.
void* CppBuiltin(QXObjectBase* function) {
  auto* ref = function->m_kind == OBJECT_KIND_SCRIPTREF ? static_cast<CScriptRef*>(function) : nullptr;
  if (ref && (ref->m_callScript || ref->m_callCpp)) return nullptr;
  RValue member;
  JS_DefaultGetOwnProperty(function, &member, "[[Call_Cpp_Builtin]]");
  void* p = RValue_Kind(&member) == VALUE_PTR ? member.ptr : nullptr;
  FREE_RValue(&member);
  return p;
}

// A non-empty name of ASCII decimal digits and its value (saturated far
// past any element count).
bool IsElementName(const char* name, uint64_t* index) {
  if (!name || !*name) return false;
  uint64_t v = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > (1ull << 40)) v = 1ull << 40;
  }
  *index = v;
  return true;
}

// Removes a configurable member of the slot map; false when the member is
// there and not configurable (an absent one counts as removed).
bool DeleteNamedMember(QXObjectBase* object, const char* name) {
  int slot;
  if (!JS_NameSlot(object, name, false, &slot) || !object->m_yyvarsMap) return true;
  SlotMap::Element* e = object->m_yyvarsMap->Find(slot);
  if (!e || IsUnset(e->v)) return true;
  if (!(e->v->flags & JS_ATTR_CONFIGURABLE)) return false;
  FREE_RValue(e->v);
  RValue_SetUnset(e->v);
  return true;
}

}  // namespace

bool JS_NameSlot(QXObjectBase* object, const char* name, bool alloc, int* slot) {
  if (object && object->m_kind == OBJECT_KIND_SCRIPTREF && name && strcmp(name, "prototype") == 0) {
    *slot = JS_PROTOTYPE_SLOT;
    return true;
  }
  int (*find)(QXObjectBase*, const char*) = alloc ? g_pfnFindAllocSlotFromName : g_pfnFindSlotFromName;
  *slot = find && name ? find(object, name) : -1;
  return *slot >= 0;
}

int JS_MemberSlot(QXObjectBase* object, int slot) {
  if (!object || object->m_kind != OBJECT_KIND_SCRIPTREF || slot < 0 || !g_pfnFindSlotFromName) return slot;
  return slot == g_pfnFindSlotFromName(object, "prototype") ? JS_PROTOTYPE_SLOT : slot;
}

QXObjectBase* JS_PrototypeSlotObject(const QXObjectBase* object) {
  const RValue* cell = object ? object->PeekSlotRef(JS_PROTOTYPE_SLOT) : nullptr;
  return cell && RValue_Kind(cell) == VALUE_OBJECT ? cell->pObj : nullptr;
}

void JS_SetPrototypeSlot(QXObjectBase* object, QXObjectBase* prototype, uint32_t attributes) {
  RValue* cell = object->InternalGetQXVar(JS_PROTOTYPE_SLOT);
  FREE_RValue(cell);
  if (prototype) {
    cell->pObj = prototype;
    cell->kind = VALUE_OBJECT;
  } else {
    RValue_SetUndefined(cell);
  }
  cell->flags = attributes;
}

void JS_StandardSetup(QXObjectBase* object, const char* className) {
  object->m_getOwnProperty = JS_DefaultGetOwnProperty;
  object->m_deleteProperty = JS_DeleteProperty;
  object->m_defineOwnProperty = JS_DefineOwnProperty_Internal;
  object->m_className = className;
  object->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  if (!object->m_pPrototype && object != g_JSObjectPrototype) object->m_pPrototype = g_JSObjectPrototype;
}

QXObjectBase* JS_ErrorPrototypeFor(const char* className) {
  struct Family {
    const char* name;
    QXObjectBase* const* prototype;
  };
  static const Family kFamilies[] = {{"EvalError", &g_JSEvalErrorPrototype},
                                     {"RangeError", &g_JSRangeErrorPrototype},
                                     {"ReferenceError", &g_JSReferenceErrorPrototype},
                                     {"SyntaxError", &g_JSSyntaxErrorPrototype},
                                     {"TypeError", &g_JSTypeErrorPrototype},
                                     {"URIError", &g_JSURIErrorPrototype}};
  if (className)
    for (const Family& f : kFamilies)
      if (strcmp(className, f.name) == 0 && *f.prototype) return *f.prototype;
  return g_JSErrorPrototype;
}

bool JS_IsAccessorHolder(const RValue* value) {
  return RValue_Kind(value) == VALUE_OBJECT && value->pObj && value->pObj->m_kind == OBJECT_KIND_ACCESSOR;
}

QXObjectBase* JS_NewAccessorHolder(bool hasGet, QXObjectBase* getter, bool hasSet, QXObjectBase* setter) {
  QXObjectBase* h = QXObjectBase::Alloc(2, static_cast<int>(VALUE_UNSET), false);
  h->m_kind = OBJECT_KIND_ACCESSOR;
  h->m_className = "Accessor";
  const bool has[2] = {hasGet, hasSet};
  QXObjectBase* fn[2] = {getter, setter};
  for (int i = 0; i < 2; ++i) {
    if (!has[i]) continue;
    RValue* cell = h->InternalGetQXVar(i);
    cell->pObj = fn[i];
    cell->flags = 0;
    cell->kind = VALUE_ACCESSOR;
  }
  return h;
}

void JS_DefaultGetOwnProperty(QXObjectBase* object, RValue* out, const char* name) {
  RValue_SetUnset(out);
  if (!object->m_yyvarsMap) return;
  // A name never seen has no member anywhere: looking it up does not
  // register it.
  int slot;
  if (!JS_NameSlot(object, name, false, &slot)) return;
  if (SlotMap::Element* e = object->m_yyvarsMap->Find(slot)) COPY_RValue(out, e->v);
}

void JS_GetOwnProperty(QXObjectBase* object, RValue* out, const char* name) {
  RValue_SetUnset(out);
  if (GetOwnPropertyHook hook = FindGetOwnHook(object)) hook(object, out, name);
}

void JS_GetProperty(QXObjectBase* object, RValue* out, const char* name) {
  RValue_SetUnset(out);
  int hops = 0;
  for (QXObjectBase* o = object; o && hops < kPrototypeChainLimit; o = o->m_pPrototype, ++hops) {
    JS_GetOwnProperty(o, out, name);
    if (!IsUnset(out)) return;
  }
}

int F_JS_Object_Get(QXObjectBase* object, RValue* out, const char* name) {
  RValue found;
  JS_GetProperty(object, &found, name);
  if (!JS_IsAccessorHolder(&found)) {
    *out = found;
    return 0;
  }
  RValue_SetUndefined(out);
  return Call_Accessor_Get(object, out, &found);
}

bool JS_HasProperty(QXObjectBase* object, const char* name) {
  RValue found;
  JS_GetProperty(object, &found, name);
  bool has = !IsUnset(&found);
  FREE_RValue(&found);
  return has;
}

bool JS_CanPut(QXObjectBase* object, const char* name) {
  RValue own;
  JS_GetOwnProperty(object, &own, name);
  if (!IsAbsent(&own)) {
    bool answer;
    if (QXObjectBase* h = Holder(&own)) answer = SetterGiven(h);
    else answer = (own.flags & JS_ATTR_WRITABLE) != 0;
    FREE_RValue(&own);
    return answer;
  }
  FREE_RValue(&own);
  if (!object->m_pPrototype) return object->IsExtensible();
  // The first object of the chain (the object itself included) that has the
  // name decides: an undefined value or an accessor leaves it to the
  // object's extensible bit, data to its writable bit.
  int hops = 0;
  for (QXObjectBase* o = object; o && hops < kPrototypeChainLimit; o = o->m_pPrototype, ++hops) {
    RValue found;
    JS_GetOwnProperty(o, &found, name);
    if (IsUnset(&found)) continue;
    bool answer = (RValue_Kind(&found) == VALUE_UNDEFINED || JS_IsAccessorHolder(&found))
                      ? object->IsExtensible()
                      : (found.flags & JS_ATTR_WRITABLE) != 0;
    FREE_RValue(&found);
    return answer;
  }
  return object->IsExtensible();
}

int JS_Object_Put(QXObjectBase* object, RValue* value, const char* name, bool throwFlag) {
  if (!JS_CanPut(object, name)) return Refuse(throwFlag);
  DefineOwnPropertyHook define = FindDefineHook(object);
  RValue own;
  JS_GetOwnProperty(object, &own, name);
  bool ownData = !IsUnset(&own) && !JS_IsAccessorHolder(&own);
  uint32_t ownAttributes = own.flags & JS_ATTR_ALL;
  FREE_RValue(&own);
  RValue d;
  if (ownData && IsArguments(object)) {
    JS_MakeDataDescriptor(&d, value, ownAttributes);
    JS_Argument_Put(object, &d, name);
    FREE_RValue(&d);
    return 0;
  }
  if (ownData) {
    // Only the value changes; the attributes stay.
    JS_MakeDataDescriptor(&d, value, ownAttributes);
    int rc = define(object, name, &d, throwFlag);
    FREE_RValue(&d);
    return rc == 2 ? 2 : 0;
  }
  RValue found;
  JS_GetProperty(object, &found, name);
  if (JS_IsAccessorHolder(&found)) return Call_Accessor_Set(object, value, &found);
  FREE_RValue(&found);
  JS_MakeDataDescriptor(&d, value, JS_ATTR_ALL);
  int rc = define(object, name, &d, throwFlag);
  FREE_RValue(&d);
  return rc == 2 ? 2 : 0;
}

int JS_DefineOwnProperty(QXObjectBase* object, const char* name, RValue* descriptor, bool throwFlag) {
  return FindDefineHook(object)(object, name, descriptor, throwFlag);
}

int JS_DefineOwnPropertyRV(QXObjectBase* object, RValue* name, RValue* descriptor, bool throwFlag) {
  if (RValue_Kind(name) == VALUE_STRING)
    return JS_DefineOwnProperty(object, name->pRefString && name->pRefString->m_thing ? name->pRefString->m_thing : "",
                                descriptor, throwFlag);
  RValue text;
  RValue_SetUndefined(&text);
  if (int rc = F_JS_ToString(&text, name)) return rc;
  int rc = JS_DefineOwnPropertyRV(object, &text, descriptor, throwFlag);
  FREE_RValue(&text);
  return rc;
}

int JS_DefineOwnProperty_Internal(QXObjectBase* object, const char* name, RValue* descriptor, bool throwFlag) {
  PushContextStack(object);
  struct Pop {
    ~Pop() { PopContextStack(); }
  } pop;
  Fields d = Read(descriptor);
  RValue currentValue;
  JS_GetOwnProperty(object, &currentValue, name);
  struct Release {
    RValue* v;
    ~Release() { FREE_RValue(v); }
  } release{&currentValue};

  // No member, or one whose value is undefined: the descriptor is stored
  // whole, whatever the attributes of an undefined-valued member were.
  if (IsAbsent(&currentValue)) {
    if (!object->IsExtensible()) {
      // Sealing or freezing it again, or an identical definition, passes:
      // an undefined value that only loses attributes.
      const uint32_t held = currentValue.flags & JS_ATTR_ALL;
      const bool narrows = !IsUnset(&currentValue) && !d.accessor &&
                           (!d.hasValue || RValue_Kind(d.value) == VALUE_UNDEFINED) &&
                           (Attributes(d.e, d.c, d.w) & ~held) == 0;
      if (!narrows) return Refuse(throwFlag);
      currentValue.flags = Attributes(d.e, d.c, d.w);
      WriteMember(object, name, &currentValue, currentValue.flags);
      return 1;
    }
    if (d.accessor) WriteAccessor(object, name, d.hasGet, d.get, d.hasSet, d.set, Attributes(d.e, d.c, false));
    else WriteMember(object, name, d.hasValue ? d.value : nullptr, Attributes(d.e, d.c, d.w));
    return 1;
  }
  if (IsUnset(descriptor)) return 1;
  Fields c = Read(&currentValue);
  // A descriptor that gives no value keeps the member's value, and one that
  // gives neither a value, "writable", a getter nor a setter keeps an
  // accessor's functions: only the attributes change then.
  if (!d.accessor && !d.hasValue) {
    if (!d.data && c.accessor) {
      d.accessor = true;
      d.hasGet = c.hasGet, d.get = c.get, d.hasSet = c.hasSet, d.set = c.set;
    } else if (!c.accessor) {
      d.data = d.hasValue = true;
      d.value = c.value;
    }
  }
  const uint32_t currentAttributes = currentValue.flags & JS_ATTR_ALL;
  const uint32_t attributes = Attributes(d.e, d.c, !d.accessor && d.w);
  // The same value with the same attributes: nothing changes.
  if (!d.accessor && !c.accessor && attributes == currentAttributes && JS_SameValue(d.value, c.value)) return 1;
  if (!c.c) {
    if (d.c) return Refuse(throwFlag);
    if (d.e && !c.e) return Refuse(throwFlag);
  }
  if (!d.accessor && !c.accessor) {
    if (!c.c && !c.w) {
      if (d.w) return Refuse(throwFlag);
      if (!JS_SameValue(d.value, c.value)) return Refuse(throwFlag);
    }
    WriteMember(object, name, d.value, attributes);
    return 1;
  }
  if (c.accessor != d.accessor) {
    if (!c.c) return Refuse(throwFlag);
    // The property changes kind: enumerable and configurable only where both
    // the descriptor and the member have them.
    const bool e = d.e && c.e, cf = d.c && c.c;
    if (d.accessor) WriteAccessor(object, name, d.hasGet, d.get, d.hasSet, d.set, Attributes(e, cf, false));
    else WriteMember(object, name, d.hasValue ? d.value : nullptr, Attributes(e, cf, d.w));
    return 1;
  }
  // An accessor over an accessor: a function the descriptor names replaces
  // the member's, the other one stays; a non-configurable member keeps both.
  if (!c.c) {
    if (d.hasSet && d.set != c.set) return Refuse(throwFlag);
    if (d.hasGet && d.get != c.get) return Refuse(throwFlag);
  }
  bool hasGet = d.hasGet || c.hasGet, hasSet = d.hasSet || c.hasSet;
  WriteAccessor(object, name, hasGet, d.hasGet ? d.get : c.get, hasSet, d.hasSet ? d.set : c.set, attributes);
  return 1;
}

void JS_DeleteProperty(QXObjectBase* object, RValue* out, const char* name, bool throwFlag) {
  out->val = 1.0;
  out->flags = 0;
  out->kind = VALUE_BOOL;
  // A name of decimal digits on an array or arguments object names an
  // element: one inside the element store becomes undefined with attributes
  // 0 (it stays, as a non-configurable one does); one past it gives false.
  bool deleted = true;
  uint64_t index;
  QXObjectBase* arguments = IsArguments(object) ? JS_Argument_ElementStore(object) : nullptr;
  if (IsElementName(name, &index) && (JS_IsArrayObject(object) || arguments)) {
    const uint64_t count = arguments ? static_cast<uint64_t>(arguments->m_numVars > 0 ? arguments->m_numVars : 0)
                                     : JS_ArrayLength(object);
    if (index >= count) {
      out->val = 0.0;
      return;
    }
    // The may-delete answer's rule: an absent or undefined element, or a
    // configurable one.
    RValue element;
    RValue_SetUnset(&element);
    if (arguments) {
      if (const RValue* cell = arguments->PeekSlotRef(static_cast<int>(index))) COPY_RValue(&element, cell);
    } else {
      JS_ArrayGetElement(object, static_cast<uint32_t>(index), &element);
    }
    deleted = IsAbsent(&element) || (element.flags & JS_ATTR_CONFIGURABLE);
    FREE_RValue(&element);
    if (deleted) {
      RValue undefined;
      RValue_SetUndefined(&undefined);
      if (arguments) {
        RValue* cell = arguments->InternalGetQXVar(static_cast<int>(index));
        FREE_RValue(cell);
        *cell = undefined;
      } else {
        JS_ArraySetElement(object, static_cast<uint32_t>(index), &undefined, 0);
      }
    }
  } else {
    deleted = DeleteNamedMember(object, name);
  }
  if (deleted) return;
  if (throwFlag) JSThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
  out->val = 0.0;
}

bool JS_Object_Delete(QXObjectBase* object, const char* name, bool throwFlag) {
  RValue own;
  JS_GetOwnProperty(object, &own, name);
  bool may = IsAbsent(&own) || (own.flags & JS_ATTR_CONFIGURABLE);
  FREE_RValue(&own);
  if (!may && throwFlag) JSThrowTypeError("NoMessage");
  return may;
}

void JS_MakeDataDescriptor(RValue* out, const RValue* value, uint32_t attributes) {
  RValue_SetUnset(out);
  if (value) COPY_RValue(out, value);
  else RValue_SetUndefined(out);
  if (RValue_Kind(out) == VALUE_UNSET) RValue_SetUndefined(out);
  out->flags = attributes;
}

int F_JS_ToPropertyDescriptor(RValue* out, RValue* value) {
  if (RValue_Kind(value) != VALUE_OBJECT || !value->pObj) return 1;
  QXObjectBase* o = value->pObj;
  RValue_SetUndefined(out);
  // The fields are read as they are stored: the descriptor object's getters
  // are not called. Every attribute bit is given; a missing field is false.
  uint32_t flags = JS_DESC_PARTIAL | JS_DESC_HAS_ENUMERABLE | JS_DESC_HAS_CONFIGURABLE | JS_DESC_HAS_WRITABLE;
  RValue data;
  RValue_SetUndefined(&data);
  if (JS_HasProperty(o, "value")) {
    JS_GetProperty(o, &data, "value");
    flags |= JS_DESC_HAS_VALUE;
  }
  struct Bit {
    const char* name;
    uint32_t bit;
  };
  static const Bit bits[] = {{"enumerable", JS_ATTR_ENUMERABLE},
                             {"configurable", JS_ATTR_CONFIGURABLE},
                             {"writable", JS_ATTR_WRITABLE}};
  RValue field;
  for (const Bit& b : bits) {
    if (!JS_HasProperty(o, b.name)) continue;
    JS_GetProperty(o, &field, b.name);
    if (JS_ToBoolean(&field)) flags |= b.bit;
    if (b.bit == JS_ATTR_WRITABLE) flags |= JS_DESC_NAMES_WRITABLE;
    FREE_RValue(&field);
  }
  bool has[2] = {false, false};
  QXObjectBase* fn[2] = {nullptr, nullptr};
  const char* names[2] = {"get", "set"};
  for (int i = 0; i < 2; ++i) {
    if (!JS_HasProperty(o, names[i])) continue;
    JS_GetProperty(o, &field, names[i]);
    bool callable = RValue_Kind(&field) == VALUE_OBJECT && JS_IsCallable_Object(field.pObj);
    bool ok = (callable || RValue_Kind(&field) == VALUE_UNDEFINED) && !(flags & JS_DESC_HAS_VALUE);
    if (!callable) FREE_RValue(&field);
    if (!ok) {
      FREE_RValue(&data);
      return 1;
    }
    has[i] = true;
    fn[i] = callable ? field.pObj : nullptr;
  }
  if (has[0] || has[1]) {
    // "writable" beside a getter or setter is accepted; the bit stays.
    out->pObj = JS_NewAccessorHolder(has[0], fn[0], has[1], fn[1]);
    out->kind = VALUE_OBJECT;
  } else {
    *out = data;
  }
  out->flags = flags;
  return 0;
}

void F_JS_FromPropertyDescriptor(RValue* out, RValue* descriptor) {
  if (IsAbsent(descriptor)) {
    RValue_SetUndefined(out);
    return;
  }
  Fields f = Read(descriptor);
  QXSetInstance(out);
  QXObjectBase* o = out->pObj;
  JS_StandardSetup(o, "Object");
  RValue d;
  auto put = [&](const char* name, const RValue* v) {
    JS_MakeDataDescriptor(&d, v, JS_ATTR_ALL);
    JS_DefineOwnProperty(o, name, &d, false);
    FREE_RValue(&d);
  };
  auto boolean = [](bool b) {
    RValue v;
    v.val = b ? 1.0 : 0.0;
    v.flags = 0;
    v.kind = VALUE_BOOL;
    return v;
  };
  auto function = [](QXObjectBase* fn) {
    RValue v;
    if (fn) {
      v.pObj = fn;
      v.flags = 0;
      v.kind = VALUE_OBJECT;
    } else {
      RValue_SetUndefined(&v);
    }
    return v;
  };
  if (f.accessor) {
    RValue g = function(f.get), s = function(f.set);
    put("get", &g);
    put("set", &s);
  } else {
    put("value", f.value);
    RValue w = boolean(f.w);
    put("writable", &w);
  }
  RValue e = boolean(f.e), c = boolean(f.c);
  put("enumerable", &e);
  put("configurable", &c);
}

// Any set value that is not an accessor holder is a data descriptor; only
// the empty descriptor (kind unset) is generic.
bool JS_IsDataDescriptor(const RValue* descriptor) {
  return !IsUnset(descriptor) && !JS_IsAccessorHolder(descriptor);
}

bool JS_IsAccessorDescriptor(const RValue* descriptor) { return JS_IsAccessorHolder(descriptor); }

bool JS_IsGenericDescriptor(const RValue* descriptor) { return IsUnset(descriptor); }

bool JS_SameValue(const RValue* x, const RValue* y) {
  uint32_t kx = RValue_Kind(x), ky = RValue_Kind(y);
  auto numeric = [](uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64; };
  // Numbers by value, whatever their width: NaN is the same as NaN, and +0
  // the same as -0.
  if (numeric(kx) && numeric(ky)) {
    double a = JS_NumberOf(x), b = JS_NumberOf(y);
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b;
  }
  return kx == ky && JS_SameKindEquals(x, y);
}

int Call_Accessor_Get(QXObjectBase* self, RValue* out, RValue* accessor) {
  QXObjectBase* h = Holder(accessor);
  if (!h) return 0;
  QXObjectBase* getter = AccessorFunction(h->PeekSlotRef(0));
  if (!getter) {
    RValue_SetUndefined(out);
    return 0;
  }
  if (void* routine = CppBuiltin(getter)) {
    RValue_SetUndefined(out);
    reinterpret_cast<TGetVarRoutine>(routine)(reinterpret_cast<CInstance*>(self), 0, out);
    return 0;
  }
  RValue_SetUndefined(out);
  int rc = JS_CallFunction(self, out, getter, 0, nullptr);
  return rc == 2 ? 2 : 0;
}

int Call_Accessor_Set(QXObjectBase* self, RValue* value, RValue* accessor) {
  QXObjectBase* h = Holder(accessor);
  if (!h) return 0;
  QXObjectBase* setter = AccessorFunction(h->PeekSlotRef(1));
  if (!setter) return 0;
  if (void* routine = CppBuiltin(setter)) {
    reinterpret_cast<TSetVarRoutine>(routine)(reinterpret_cast<CInstance*>(self), 0, value);
    return 0;
  }
  RValue scratch;
  RValue_SetUndefined(&scratch);
  int rc = JS_CallFunction(self, &scratch, setter, 1, value);
  FREE_RValue(&scratch);
  return rc == 2 ? 2 : 0;
}
