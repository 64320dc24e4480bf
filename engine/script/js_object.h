// js_object.h -- property semantics of script objects: attributes, accessor
// properties, descriptors, prototype chains and the internal property
// operations every part of the object layer and the runtime call.
#pragma once

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// Attribute bits of a member's flags word.
constexpr uint32_t JS_ATTR_ENUMERABLE = 1;
constexpr uint32_t JS_ATTR_CONFIGURABLE = 2;
constexpr uint32_t JS_ATTR_WRITABLE = 4;
constexpr uint32_t JS_ATTR_ALL = 7;
// A descriptor made from a script's descriptor object is marked with
// JS_DESC_PARTIAL; it always carries all three attribute bits (a field the
// object did not give is false, and the HAS bits of the attributes are set),
// JS_DESC_HAS_VALUE when the object gave a value and JS_DESC_NAMES_WRITABLE
// when it named "writable". A descriptor with neither (and no getter or
// setter) leaves the property's value, or its getter and setter, as they are.
// A descriptor without JS_DESC_PARTIAL has every field of its kind (a data
// descriptor its value and all three attributes, an accessor descriptor its
// enumerable and configurable bits).
constexpr uint32_t JS_DESC_HAS_ENUMERABLE = 0x10;
constexpr uint32_t JS_DESC_HAS_CONFIGURABLE = 0x20;
constexpr uint32_t JS_DESC_HAS_WRITABLE = 0x40;
constexpr uint32_t JS_DESC_HAS_VALUE = 0x80;
constexpr uint32_t JS_DESC_PARTIAL = 0x100;
constexpr uint32_t JS_DESC_NAMES_WRITABLE = 0x200;

// The slot of a function object's prototype for the objects it constructs,
// and of a Boolean object's own internal object: below every slot a name can
// have (names take slots from 0 up), so no member shares it. The name
// "prototype" reaches it on function objects (script references) only.
constexpr int JS_PROTOTYPE_SLOT = -4;
// The slot of a name on an object: the prototype slot for "prototype" on a
// function object, else the name table's (a new name gets one when alloc is
// set); false when the name has none.
bool JS_NameSlot(QXObjectBase* object, const char* name, bool alloc, int* slot);
// The slot a member access by slot number (the interpreter's member operands)
// reaches on an object: the prototype slot where slot is the one the name
// table gives "prototype" and the object is a function object, else slot.
int JS_MemberSlot(QXObjectBase* object, int slot);
// The object a function object's prototype slot holds, or null.
QXObjectBase* JS_PrototypeSlotObject(const QXObjectBase* object);
// Stores prototype (null: undefined) into the prototype slot with the attributes.
void JS_SetPrototypeSlot(QXObjectBase* object, QXObjectBase* prototype, uint32_t attributes);

// The standard set-up of a new object: the three default hooks, the class
// name and the extensible flag.
void JS_StandardSetup(QXObjectBase* object, const char* className);
// The prototype of errors of a class name (null until the standard objects
// are set up).
QXObjectBase* JS_ErrorPrototypeFor(const char* className);
// Prototypes of the standard objects, set by the start-up of the layer.
extern QXObjectBase* g_JSObjectPrototype;
extern QXObjectBase* g_JSFunctionPrototype;
extern QXObjectBase* g_JSNumberPrototype;
extern QXObjectBase* g_JSStringPrototype;
extern QXObjectBase* g_JSBooleanPrototype;
extern QXObjectBase* g_JSErrorPrototype;

// Accessor holders (object kind 2): getter in slot 0, setter in slot 1.
bool JS_IsAccessorHolder(const RValue* value);
// A new holder; getter and setter are function objects, or null for an
// undefined one; absent ones (hasGet/hasSet false) stay unset.
QXObjectBase* JS_NewAccessorHolder(bool hasGet, QXObjectBase* getter, bool hasSet, QXObjectBase* setter);

void JS_DefaultGetOwnProperty(QXObjectBase* object, RValue* out, const char* name);
// Out values of the reads below are counted copies: the caller releases them.
void JS_GetOwnProperty(QXObjectBase* object, RValue* out, const char* name);
void JS_GetProperty(QXObjectBase* object, RValue* out, const char* name);
// [[Get]]; result code (0 done, 2 unwinding).
int F_JS_Object_Get(QXObjectBase* object, RValue* out, const char* name);
bool JS_HasProperty(QXObjectBase* object, const char* name);
bool JS_CanPut(QXObjectBase* object, const char* name);
// [[Put]]; 0, or 2 when a refusal threw or a setter is unwinding.
int JS_Object_Put(QXObjectBase* object, RValue* value, const char* name, bool throwFlag);
int JS_DefineOwnProperty(QXObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);
int JS_DefineOwnPropertyRV(QXObjectBase* object, RValue* name, RValue* descriptor, bool throwFlag);
int JS_DefineOwnProperty_Internal(QXObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);
void JS_DeleteProperty(QXObjectBase* object, RValue* out, const char* name, bool throwFlag);
bool JS_Object_Delete(QXObjectBase* object, const char* name, bool throwFlag);
// 0 done, 1 not a valid descriptor object (the caller throws a TypeError).
int F_JS_ToPropertyDescriptor(RValue* out, RValue* value);
void F_JS_FromPropertyDescriptor(RValue* out, RValue* descriptor);
bool JS_IsDataDescriptor(const RValue* descriptor);
bool JS_IsAccessorDescriptor(const RValue* descriptor);
bool JS_IsGenericDescriptor(const RValue* descriptor);
bool JS_SameValue(const RValue* x, const RValue* y);
// Getter and setter calls; result code (0 done, 2 unwinding).
int Call_Accessor_Get(QXObjectBase* self, RValue* out, RValue* accessor);
int Call_Accessor_Set(QXObjectBase* self, RValue* value, RValue* accessor);
// A data descriptor of value with the attributes (value counted up).
void JS_MakeDataDescriptor(RValue* out, const RValue* value, uint32_t attributes);
