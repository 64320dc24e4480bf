// js_boolean.h -- the Boolean constructor and Boolean.prototype.
#pragma once

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// Declares the conversion call and the two prototype methods, which throw a TypeError unless the
// this object has class "Boolean".
void F_JSBooleanCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Boolean_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Boolean_prototype_valueOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
