// script_layer.cpp -- installs the script object layer's services.
#include "engine/script/script_layer.h"

#include <limits>

#include "engine/core/global_variables.h"
#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"
#include "engine/script/js_convert.h"
#include "engine/data/json_convert.h"
#include "engine/script/js_function.h"
#include "engine/script/js_json.h"
#include "engine/script/js_object.h"

namespace {

// The number getters' conversion of a string or object argument: a failed
// conversion is NaN; an exception a valueOf threw stays pending.
void ToNumberSeam(RValue* result, const RValue* value) {
  if (F_JS_ToNumber(result, value) != 0) RValue_SetReal(result, std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

void ScriptLayer_Install() {
  g_pfnJSToNumber = ToNumberSeam;
  g_pfnCallRValue = Call_RValue;
  g_pfnEncodeObject = EncodeObject;
  // Accessor members met on the scope chain (the built-ins object's global
  // built-in variables among them) run their getter and setter.
  g_AccessorHooks.get = [](QXObjectBase* scope, RValue* accessor, RValue* result) {
    Call_Accessor_Get(scope, result, accessor);
  };
  g_AccessorHooks.set = [](QXObjectBase* scope, RValue* value, RValue* accessor) {
    Call_Accessor_Set(scope, value, accessor);
  };
}
