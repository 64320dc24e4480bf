// js_builtin_support.h -- small pieces the native functions of the Math,
// Boolean, Number, Error, Date and JSON objects share: argument conversion
// with result codes, result setters, class tests and constructor linking.
#pragma once

#include <cstdint>

#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// The this object of a native call.
inline QXObjectBase* JS_SelfObject(CInstance* self) { return reinterpret_cast<QXObjectBase*>(self); }

// ToNumber of argument i (NaN when it is missing). Result codes as the
// conversions': 0 done, 1 failed, 2 an exception is unwinding.
int JS_ArgNumber(int argc, RValue* args, int i, double* out);
// ToInteger of argument i (missing: 0), with the same result codes.
int JS_ArgInteger(int argc, RValue* args, int i, double* out);
// After a failed argument conversion: 1 throws the TypeError "NoMessage";
// answers true when the caller must return (1 or 2).
bool JS_ConversionStops(int rc);

// A truth value is written with SetBool (result_setters.h).
void JS_SetNumberResult(RValue& result, double value);
void JS_SetStringResult(RValue& result, const char* text);

// Whether object is not null and has exactly this class name.
bool JS_HasClass(const QXObjectBase* object, const char* className);
// The own "[[PrimitiveValue]]" member (a counted copy the caller releases);
// false, with out unset, when there is none.
bool JS_OwnPrimitiveValue(QXObjectBase* object, RValue* out);

// Adds object to the global object under name (attributes 0); nothing
// happens while there is no global object.
void JS_AddToGlobal(const char* name, QXObjectBase* object);
// A built-in constructor: call and construct hooks, "length", and the link
// with its prototype object ("constructor" on the prototype with attributes
// 0, the prototype in slot 0 with prototypeAttributes).
CScriptRef* JS_NewConstructor(TRoutine call, TRoutine construct, int length, QXObjectBase* prototype,
                              uint32_t prototypeAttributes);
