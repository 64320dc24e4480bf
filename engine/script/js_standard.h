// js_standard.h -- the pieces the standard objects are built from (plain
// objects, built-in function objects, members) and the set-ups of the
// standard objects, which INITIALIZE_JavaScript runs in this order after the
// Function, global and Object set-ups: Array, String, Math, Boolean, Error,
// Number, Date, RegExp, JSON.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"
#include "engine/script/js_object.h"

// Prototypes the later set-ups store (null until their set-up has run).
extern QXObjectBase* g_JSArrayPrototype;
extern QXObjectBase* g_JSDatePrototype;
extern QXObjectBase* g_JSRegExpPrototype;
extern QXObjectBase* g_JSEvalErrorPrototype;
extern QXObjectBase* g_JSRangeErrorPrototype;
extern QXObjectBase* g_JSReferenceErrorPrototype;
extern QXObjectBase* g_JSSyntaxErrorPrototype;
extern QXObjectBase* g_JSTypeErrorPrototype;
extern QXObjectBase* g_JSURIErrorPrototype;

// Attributes of built-in function members: configurable and writable.
constexpr uint32_t JS_ATTR_BUILTIN = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;

// A new plain object: prototype Object.prototype, the standard set-up with
// class name "Object".
QXObjectBase* JS_NewPlainObject();
// A new built-in function object for a native function: prototype
// Function.prototype, class "Function", HasInstance, "length" = argc
// (attributes 0); the construct hook JS_StandardBuiltInObjectConstructor when
// constructible.
CScriptRef* JS_SetupFunction(TRoutine function, int argc, bool constructible);
// The construct hook of constructible built-ins: the result becomes a new
// plain object.
void JS_StandardBuiltInObjectConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Adds a built-in function object named name to owner and returns it.
CScriptRef* JS_AddBuiltinFunction(QXObjectBase* owner, const char* name, TRoutine function, int length,
                                  uint32_t attributes = JS_ATTR_BUILTIN);
// An object value holding object (no count is taken: objects are collected).
RValue JS_ObjectValue(QXObjectBase* object);

void JS_ArrayObjectSetup();
void JS_StringSetup();
void JS_MathObjectSetup();
void JS_BooleanObjectSetup();
void JS_ErrorObjectSetup();
void JS_NumberObjectSetup();
void JS_DateObjectSetup();
void JS_RegExpObjectSetup();
void JS_JSONObjectSetup();

// A built-in function member of a prototype or constructor.
struct JSBuiltinRow {
  const char* name;
  TRoutine function;
  int length;
};
// Adds the rows to owner in order, with attributes JS_ATTR_BUILTIN.
void JS_AddBuiltinFunctions(QXObjectBase* owner, const JSBuiltinRow* rows, int count);
