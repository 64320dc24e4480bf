// js_construct_builtins.cpp -- the construct built-ins' table and the small
// ones that only read their arguments, self, other or the scope.
#include "engine/builtins/js_construct_builtins.h"

#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/script_object.h"
#include "engine/script/js_construct.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_for_in.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"

namespace {

struct ConstructRow {
  const char* name;
  TRoutine function;
  int arguments;
};

const ConstructRow kConstructRows[] = {
    {"$PRINT", F_JSPrint, 1},
    {"$FAIL", F_JSError, 1},
    {"$ERROR", F_JSError, 1},
    {"ERROR", F_JSError, 1},
    {"testFailed", F_JSError, 1},
    {"@@typeof@@", F_JSTypeof, 1},
    {"@@new@@", F_JSNew, 1},
    {"@@delete@@", F_JSDelete, 1},
    {"@@try_hook@@", F_JSTryHook, 2},
    {"@@try_unhook@@", F_JSTryUnHook, 0},
    {"@@throw@@", F_JSThrow, 1},
    {"@@finish_catch@@", F_JSFinishCatch, 0},
    {"@@finish_finally@@", F_JSFinishFinally, 0},
    {"@@script_ref@@", F_JSScriptRef, 0},
    {"@@instanceof@@", F_JSInstanceOf, 2},
    {"@@This@@", F_JSThis, 0},
    {"@@Null@@", F_JSNull, 0},
    {"@@Other@@", F_JSOther, 0},
    {"@@GlobalScope@@", F_JSGlobalScope, 0},
    {"@@NewOSLArray@@", F_NewOSLArray, 0},
    {"@@NewArray@@", F_JSNewArray, 0},
    {"@@NewObject@@", F_JSNewObject, 0},
    {"@@NewProperty@@", F_JSNewProperty, 0},
    {"@@ForInIterator@@", F_JSForInIterator, 0},
    {"@@ForInIteratorGetNext@@", F_JSForInIteratorGetNext, 0},
    {"@@ForInIteratorDelete@@", F_JSForInIteratorDelete, 0},
};

void SetObjectResult(RValue& result, void* object) {
  FREE_RValue(&result);
  if (!object) {
    RValue_SetUndefined(&result);
    return;
  }
  result.pObj = static_cast<QXObjectBase*>(object);
  result.flags = 0;
  result.kind = VALUE_OBJECT;
}

}  // namespace

void InitJavaScriptFunctions() {
  for (const ConstructRow& r : kConstructRows) Function_Add(r.name, r.function, r.arguments, true);
}

int JS_ConstructBuiltinCount() { return static_cast<int>(sizeof kConstructRows / sizeof kConstructRows[0]); }

void F_JSPrint(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) return;
  dbg_csol->Output("%s", QXGetString(args, 0));
}

void F_JSError(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  QXError("%s", argc > 0 ? QXGetString(args, 0) : "");
}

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
  FREE_RValue(&result);
  result.val = 1.0;
  result.flags = 0;
  result.kind = VALUE_BOOL;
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
    DeletePropertyHook hook = o->m_deleteProperty ? o->m_deleteProperty : JS_DeleteProperty;
    hook(o, &result, JS_StringText(&name), false);
    FREE_RValue(&name);
    return;
  }
  if (argc == 1) {
    FREE_RValue(&args[0]);
    RValue_SetUndefined(&args[0]);
  }
}

void F_JSThis(RValue& result, CInstance* self, CInstance*, int, RValue*) { SetObjectResult(result, self); }

void F_JSNull(RValue& result, CInstance*, CInstance*, int, RValue*) {
  FREE_RValue(&result);
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_NULL;
}

void F_JSOther(RValue& result, CInstance*, CInstance* other, int, RValue*) { SetObjectResult(result, other); }

void F_JSGlobalScope(RValue& result, CInstance*, CInstance*, int, RValue*) { SetObjectResult(result, g_pScopeHead); }
