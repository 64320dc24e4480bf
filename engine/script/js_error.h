// js_error.h -- the Error constructors (Error, EvalError, RangeError,
// ReferenceError, SyntaxError, TypeError, URIError), their prototypes and
// Error.prototype.toString.
#pragma once

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

void F_JSErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSEvalErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSURIErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Error_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Builds the prototype of one error family (class "[[Error]]", "name",
// "message", "toString" and "constructor", prototype parent) into
// *prototypeOut and answers its constructor (call serves as both call and
// construct hook).
CScriptRef* JS_CreateNativeErrorSetup(const char* name, TRoutine call, QXObjectBase** prototypeOut,
                                      QXObjectBase* parent);
