// script_layer.cpp -- installs the script object layer's services.
#include "engine/script/script_layer.h"

#include <limits>

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"
#include "engine/script/js_convert.h"
#include "engine/data/json_convert.h"
#include "engine/script/js_function.h"
#include "engine/script/js_json.h"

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
}
