// js_function.h -- calls of callable values (script references to built-ins,
// compiled scripts and bytecode), the arguments object, instanceof, run-time
// script references and Function.prototype's functions.
#pragma once

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// Runs a bytecode script reference in the interpreter (set by the
// interpreter; null: bytecode runs nothing). Self is this and other.
extern void (*g_pfnJSRunBytecode)(CScriptRef* function, QXObjectBase* self, RValue* result, int argc, RValue* args,
                                  QXObjectBase* argumentsObject);

// 1 when value is not a callable object (nothing runs), else Call_ScriptRef's.
int Call_RValue(QXObjectBase* self, RValue* result, RValue* function, int argc, RValue* args);
// 2 when an exception is unwinding after the call, else 0.
int Call_ScriptRef(QXObjectBase* self, RValue* result, CScriptRef* function, int argc, RValue* args);
void CreateArgumentsObject(RValue* out, QXObjectBase* callee, int argc, RValue* args, bool strict);
// The slot holding an arguments object's element store: below every slot a
// name can have (names take slots from 0 up, in the order they are first
// met), so neither "length", "callee" nor a member a script adds shares it.
constexpr int JS_ARGUMENTS_STORE_SLOT = -3;
// The element store of an arguments object (the arguments by position), or
// null when the object has none.
QXObjectBase* JS_Argument_ElementStore(QXObjectBase* arguments);
void JS_Argument_Get(QXObjectBase* arguments, RValue* out, const char* name);
void JS_Argument_Put(QXObjectBase* arguments, RValue* descriptor, const char* name);
// The cell of an element of an arguments object (made when it has none), or
// null when the name is not one of its elements (an index name below the
// element count): definitions of elements land in the element store.
RValue* JS_Argument_ElementCell(QXObjectBase* arguments, const char* name);
// 0 false, 1 true, 2 the function has no prototype object.
int HasInstance(QXObjectBase* function, const RValue* value);
// Sets the standard function members on a script reference: prototype
// Function.prototype, class "Function", HasInstance and "length".
void JS_SetupFunctionObject(CScriptRef* function, int length);
// Whether a name is made only of ASCII decimal digits (the empty name too),
// and its index.
bool JS_IsIndexName(const char* name, uint32_t* index);

void F_JSScriptRef(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSInstanceOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_prototype_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_prototype_apply(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_prototype_bind(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_prototype_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Function_constructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
