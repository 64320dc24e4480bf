// js_construct.h -- how script objects come into being: the new operation,
// the construct hook of script functions, the Boolean, Number and String
// wrapper objects, object and accessor literals and Array construction.
#pragma once

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// "@@new@@": argument 0 the constructor, then its arguments.
void F_JSNew(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The construct hook of script references made by "@@script_ref@@" (self is
// the function): a new object whose prototype is the function's slot 0; an
// object the script returns is the result instead.
void F_JSObjectConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// "@@NewObject@@": name/value pairs; "@@NewProperty@@": (setter, getter).
void F_JSNewObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSNewProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// ToObject in the built-in form: 0, or 1 for undefined, null and kinds
// without an object form.
int F_JSToObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Wrapper objects of a primitive (argument 0; none gives false, 0, "").
void F_JSBooleanConstruct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_Constructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// (String objects: JS_String in js_string.h; Array objects: js_array.h.)

// "@@NewArray@@": an Array object of the arguments; "@@NewOSLArray@@": an
// engine array value of them.
void F_JSNewArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NewOSLArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Appends value as element "length" of an array through its own hooks.
int JS_ArrayAppend(QXObjectBase* array, const RValue* value, uint32_t attributes);
