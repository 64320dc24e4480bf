// json_parse_fuzz.cpp -- libFuzzer target: arbitrary bytes as the text of
// JSON.parse; what parses is written back with JSON.stringify, and that text
// must parse again to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/script_object.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_json.h"

namespace {

// JSON.parse or JSON.stringify of one value; false when it threw.
bool Run(TRoutine routine, RValue* argument, RValue* out) {
  RValue_SetUndefined(out);
  routine(*out, nullptr, nullptr, 1, argument);
  if (!g_fThrownExceptionUnwinding) return true;
  JS_ClearException();
  FREE_RValue(out);
  RValue_SetUndefined(out);
  return false;
}

std::string TextOf(const RValue* v) {
  return RValue_Kind(v) == VALUE_STRING && v->pRefString && v->pRefString->m_thing ? v->pRefString->m_thing : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Uncaught throws are reported without ending the run.
  g_fSuppressErrors = true;
  RValue text;
  RValue_SetUndefined(&text);
  QXCreateString(&text, std::string(reinterpret_cast<const char*>(data), size).c_str());
  // Both start undefined: a parse that throws leaves written as it was.
  RValue value, written;
  RValue_SetUndefined(&value);
  RValue_SetUndefined(&written);
  if (Run(JS_JSON_parse, &text, &value) && Run(JS_JSON_stringify, &value, &written) &&
      RValue_Kind(&written) == VALUE_STRING) {
    RValue again, rewritten;
    if (!Run(JS_JSON_parse, &written, &again)) __builtin_trap();
    if (!Run(JS_JSON_stringify, &again, &rewritten) || TextOf(&rewritten) != TextOf(&written)) __builtin_trap();
    FREE_RValue(&again);
    FREE_RValue(&rewritten);
  }
  FREE_RValue(&written);
  FREE_RValue(&value);
  FREE_RValue(&text);
  // The objects made are dropped before the next input.
  bool collecting = g_fJSGarbageCollection;
  g_fJSGarbageCollection = true;
  FreeAllObjects();
  g_fJSGarbageCollection = collecting;
  Code_Error_Occured = false;
  return 0;
}
