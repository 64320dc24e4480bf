// regexp_fuzz.cpp -- libFuzzer target: a RegExp compiled from arbitrary
// bytes and run on an arbitrary subject: exec (global walks), test, and the
// String methods match, search, replace and split. Every match must lie in
// the subject and read back as the bytes it covers; runs are bounded by the
// backtracking limits.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/script/js_array.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_object.h"
#include "engine/script/js_regexp.h"
#include "engine/script/js_standard.h"
#include "engine/script/js_string.h"
#include "engine/script/script_layer.h"

namespace {

RValue Text(const std::string& s) {
  RValue v;
  RValue_SetUndefined(&v);
  QXCreateString(&v, s.c_str());
  return v;
}

// Calls member name of self with the arguments; the result is released.
void Run(QXObjectBase* self, const char* name, int argc, RValue* args, RValue* keep = nullptr) {
  RValue method;
  RValue_SetUnset(&method);
  F_JS_Object_Get(self, &method, name);
  RValue r;
  RValue_SetUndefined(&r);
  if (JS_IsCallable(&method)) JS_CallFunction(self, &r, method.pObj, argc, args);
  FREE_RValue(&method);
  if (keep) *keep = r;
  else FREE_RValue(&r);
  JS_ClearException();
}

// An exec result covers subject bytes [index, index + length of element 0).
void CheckMatch(const RValue* m, const std::string& subject) {
  if (RValue_Kind(m) != VALUE_OBJECT) return;
  RValue index, whole;
  F_JS_Object_Get(m->pObj, &index, "index");
  JS_ArrayGetElement(m->pObj, 0, &whole);
  double at = JS_NumberOf(&index);
  const char* text = JS_StringText(&whole);
  size_t n = strlen(text);
  if (!(at >= 0) || at + double(n) > double(subject.size())) __builtin_trap();
  if (subject.compare(static_cast<size_t>(at), n, text) != 0) __builtin_trap();
  FREE_RValue(&index);
  FREE_RValue(&whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Flags byte, then the pattern up to a zero byte, then the subject.
  const uint8_t flagBits = data[0];
  const char* rest = reinterpret_cast<const char*>(data + 1);
  size_t left = size - 1;
  const void* zero = memchr(rest, 0, left);
  size_t patternLength = zero ? static_cast<size_t>(static_cast<const char*>(zero) - rest) : left;
  std::string pattern(rest, patternLength);
  std::string subject = zero ? std::string(rest + patternLength + 1, left - patternLength - 1) : std::string();
  subject = subject.substr(0, strnlen(subject.c_str(), subject.size()));
  std::string flags;
  if (flagBits & 1) flags += 'g';
  if (flagBits & 2) flags += 'i';
  if (flagBits & 4) flags += 'm';
  if (flagBits & 8) flags += 'g';  // a repeated flag is refused

  const bool suppress = g_fSuppressErrors;
  g_fSuppressErrors = true;
  ScriptLayer_Install();
  QXObjectBase* global = g_pGlobal;
  g_pGlobal = nullptr;
  g_JSRegExpMatchLimit = 20000;
  g_JSRegExpRecursionLimit = 500;
  g_JSRegExpStepBudget = 200000;
  JS_ArrayObjectSetup();
  JS_StringSetup();
  JS_RegExpObjectSetup();

  RValue args[2] = {Text(pattern), Text(flags)};
  RValue rx;
  RValue_SetUndefined(&rx);
  JS_RegExp(rx, nullptr, nullptr, 2, args);
  JS_ClearException();
  if (RValue_Kind(&rx) == VALUE_OBJECT) {
    RValue s = Text(subject);
    // exec walks a global expression's matches; a bounded number of steps.
    for (int step = 0; step < 8; ++step) {
      RValue m;
      Run(rx.pObj, "exec", 1, &s, &m);
      CheckMatch(&m, subject);
      bool found = RValue_Kind(&m) == VALUE_OBJECT;
      FREE_RValue(&m);
      if (!found) break;
    }
    Run(rx.pObj, "test", 1, &s);
    RValue str;
    JS_NewStringObject(&str, subject.c_str());
    RValue call[2] = {rx, Text("<$1|$&|$`|$'|$$|$10>")};
    Run(str.pObj, "match", 1, call);
    Run(str.pObj, "search", 1, call);
    Run(str.pObj, "replace", 2, call);
    RValue limit;
    RValue_SetReal(&limit, flagBits >> 4);
    FREE_RValue(&call[1]);
    call[1] = limit;
    Run(str.pObj, "split", (flagBits & 0x80) ? 2 : 1, call);
    FREE_RValue(&s);
  }
  FREE_RValue(&args[0]);
  FREE_RValue(&args[1]);
  JS_ClearException();

  // Everything made here is unreachable now: one collection frees it.
  g_JSArrayPrototype = nullptr;
  g_JSStringPrototype = nullptr;
  g_JSRegExpPrototype = nullptr;
  g_pGlobal = global;
  const bool collecting = g_fJSGarbageCollection;
  g_fJSGarbageCollection = true;
  MarkAndSweep(nullptr);
  g_fJSGarbageCollection = collecting;
  g_JSRegExpMatchLimit = JS_REGEXP_DEFAULT_MATCH_LIMIT;
  g_JSRegExpRecursionLimit = JS_REGEXP_DEFAULT_RECURSION_LIMIT;
  g_JSRegExpStepBudget = JS_REGEXP_DEFAULT_STEP_BUDGET;
  g_fSuppressErrors = suppress;
  return 0;
}
