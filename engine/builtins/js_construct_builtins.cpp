// js_construct_builtins.cpp -- the construct built-ins' table and the small
// ones that only read their arguments, self, other or the scope.
#include "engine/builtins/js_construct_builtins.h"

#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/result_setters.h"
#include "engine/core/script_object.h"
#include "engine/script/js_construct.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_for_in.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"

namespace {

// Binds the construct names to their handlers in one table, which InitJavaScriptFunctions hands to
// Function_AddRows and JS_ConstructBuiltinCount measures. The handlers defined here read their
// arguments, self, other or g_pScopeHead and write the answer into the caller's result slot.
// Object answers all go through SetObjectResult, typeof and delete lean on the JS_ helpers for
// their rules, and the print and error handlers leave the result untouched.
const FunctionRow kConstructRows[] = {
    {"$PRINT", F_JSPrint, 1, true},
    {"$FAIL", F_JSError, 1, true},
    {"$ERROR", F_JSError, 1, true},
    {"ERROR", F_JSError, 1, true},
    {"testFailed", F_JSError, 1, true},
    {"@@typeof@@", F_JSTypeof, 1, true},
    {"@@new@@", F_JSNew, 1, true},
    {"@@delete@@", F_JSDelete, 1, true},
    {"@@try_hook@@", F_JSTryHook, 2, true},
    {"@@try_unhook@@", F_JSTryUnHook, 0, true},
    {"@@throw@@", F_JSThrow, 1, true},
    {"@@finish_catch@@", F_JSFinishCatch, 0, true},
    {"@@finish_finally@@", F_JSFinishFinally, 0, true},
    {"@@script_ref@@", F_JSScriptRef, 0, true},
    {"@@instanceof@@", F_JSInstanceOf, 2, true},
    {"@@This@@", F_JSThis, 0, true},
    {"@@Null@@", F_JSNull, 0, true},
    {"@@Other@@", F_JSOther, 0, true},
    {"@@GlobalScope@@", F_JSGlobalScope, 0, true},
    {"@@NewOSLArray@@", F_NewOSLArray, 0, true},
    {"@@NewArray@@", F_JSNewArray, 0, true},
    {"@@NewObject@@", F_JSNewObject, 0, true},
    {"@@NewProperty@@", F_JSNewProperty, 0, true},
    {"@@ForInIterator@@", F_JSForInIterator, 0, true},
    {"@@ForInIteratorGetNext@@", F_JSForInIteratorGetNext, 0, true},
    {"@@ForInIteratorDelete@@", F_JSForInIteratorDelete, 0, true},
};

// Releases what the slot held before writing, and turns a null pointer into undefined, so an
// object result never carries a null pointer.
void SetObjectResult(RValue& result, void* object) {
  FREE_RValue(&result);
  if (!object) {
    RValue_SetUndefined(&result);
    return;
  }
  // A cast from void* applies no base-class adjustment, so the pointer passed in must already be
  // the address of the QXObjectBase part.
  result.pObj = static_cast<QXObjectBase*>(object);
  result.flags = 0;
  result.kind = VALUE_OBJECT;
}

}  // namespace

void InitJavaScriptFunctions() {
  Function_AddRows(kConstructRows);
}

int JS_ConstructBuiltinCount() { return static_cast<int>(sizeof kConstructRows / sizeof kConstructRows[0]); }

void F_JSPrint(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) return;
  // The script's text goes in as an argument of "%s", so percent signs in it are printed and not
  // read as format codes.
  dbg_csol->Output("%s", QXGetString(args, 0));
}

void F_JSError(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  QXError("%s", argc > 0 ? QXGetString(args, 0) : "");
}

// A call without arguments is answered as for undefined: the local value gives JS_TypeOf something
// real to look at.
void F_JSTypeof(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue undefined;
  RValue_SetUndefined(&undefined);
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
  QXCreateString(&result, JS_TypeOf(argc > 0 ? &args[0] : &undefined));
}

// delete o[name] with the object and the name: the property is removed
// when it is configurable, and the result tells whether it is gone. delete
// of a plain value releases the caller's copy and is true.
void F_JSDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // Written first, so the early returns below, after a failed conversion, leave true in the slot.
  SetBool(result, true);
  if (argc >= 2) {
    uint32_t k = RValue_Kind(&args[0]);
    if (k == VALUE_UNDEFINED || k == VALUE_NULL || k == VALUE_UNSET)
      return JSThrowTypeError("Cannot delete a property of undefined or null");
    RValue object, name;
    RValue_SetUndefined(&object);
    RValue_SetUndefined(&name);
    if (F_JS_ToObject(&object, &args[0]) != 0 || RValue_Kind(&object) != VALUE_OBJECT || !object.pObj) return;
    if (F_JS_ToString(&name, &args[1]) != 0) return;
    QXObjectBase* o = object.pObj;
    // An object's own delete hook takes precedence over the general JS_DeleteProperty; either one
    // receives the result slot for its answer.
    DeletePropertyHook hook = o->m_deleteProperty ? o->m_deleteProperty : JS_DeleteProperty;
    hook(o, &result, JS_StringText(&name), false);
    FREE_RValue(&name);
    return;
  }
  // The one-argument form only lets go of its operand: the result is
  // undefined.
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
  if (argc == 1) {
    // The operand is released and then marked undefined, so a later release of the same slot finds
    // nothing left to let go.
    FREE_RValue(&args[0]);
    RValue_SetUndefined(&args[0]);
  }
}

void F_JSThis(RValue& result, CInstance* self, CInstance*, int, RValue*) { SetObjectResult(result, self); }

void F_JSNull(RValue& result, CInstance*, CInstance*, int, RValue*) {
  FREE_RValue(&result);
  // Clears the whole 64-bit payload, so no stale pointer or number stays behind the null kind.
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_NULL;
}

void F_JSOther(RValue& result, CInstance*, CInstance* other, int, RValue*) { SetObjectResult(result, other); }

void F_JSGlobalScope(RValue& result, CInstance*, CInstance*, int, RValue*) { SetObjectResult(result, g_pScopeHead); }
