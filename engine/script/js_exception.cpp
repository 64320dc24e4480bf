// js_exception.cpp -- the exception state, the throwers, the handler search
// over the interpreter's frames and the construct built-ins of try blocks.
#include "engine/script/js_exception.h"

#include <string>

#include "engine/core/error.h"
#include "engine/core/script_object.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_object.h"

RValue g_exceptionVar = {{0}, 0, VALUE_UNSET};
bool g_fThrownExceptionUnwinding = false;
bool g_fJSIgnoreBadRefs = false;
bool g_fDoExceptionUnwind = false;
void* g_pExceptionSP = nullptr;
VMExec* g_caughtExec = nullptr;
JSInterpreterHooks g_JSInterpreterHooks;
int g_JSNativeDepth = 0;

namespace {

// A live handler of a frame, newest first: the catch block, else the
// finally block. Entering a block spends it, so a throw inside a catch
// block goes on to the finally block and outward, never back into itself.
bool TakeHandler(JSTryStack* tries, int* offset) {
  if (!tries) return false;
  for (size_t i = tries->size(); i-- > 0;) {
    JSTryRecord& r = (*tries)[i];
    if (r.catchOffset != -1) {
      *offset = r.catchOffset;
      r.catchOffset = -1;
      return true;
    }
    if (r.finallyOffset != -1) {
      *offset = r.finallyOffset;
      r.finallyOffset = -1;
      return true;
    }
  }
  return false;
}

bool HasLiveHandler(const JSTryStack* tries) {
  if (!tries) return false;
  for (const JSTryRecord& r : *tries)
    if (r.catchOffset != -1 || r.finallyOffset != -1) return true;
  return false;
}

bool s_reporting = false;

// An own text member of an object, or "" when it has none.
std::string OwnText(QXObjectBase* o, const char* name) {
  RValue v;
  JS_GetProperty(o, &v, name);
  std::string text = RValue_Kind(&v) == VALUE_STRING ? JS_StringText(&v) : std::string();
  FREE_RValue(&v);
  return text;
}

// The text of a thrown value whose conversion gave none (no script objects
// set up, so no toString to call, or a throw that used up the native depth
// the conversion would need): an error's own name and message, joined as
// Error.prototype.toString joins them.
std::string ErrorText(const RValue* thrown) {
  if (RValue_Kind(thrown) == VALUE_OBJECT && thrown->pObj) {
    const std::string name = OwnText(thrown->pObj, "name"), message = OwnText(thrown->pObj, "message");
    if (!name.empty() && !message.empty()) return name + ": " + message;
    if (!name.empty() || !message.empty()) return name + message;
  }
  return std::string("<") + JS_TypeOf(thrown) + " without text>";
}

void ReportUncaught() {
  g_fDoExceptionUnwind = false;
  // A throw while the report converts the value is reported by this one.
  if (s_reporting) return;
  struct Reporting {
    Reporting() { s_reporting = true; }
    ~Reporting() { s_reporting = false; }
  } reporting;
  RValue text;
  RValue_SetUndefined(&text);
  // ToString may run script code; a throw inside it must not recurse here.
  RValue thrown = g_exceptionVar;
  RValue_SetUnset(&g_exceptionVar);
  // The conversion calls the value's toString, which a throw still in
  // flight would cut short: the report converts with no throw pending.
  g_fThrownExceptionUnwinding = false;
  bool printable = F_JS_ToString(&text, &thrown) == 0 && RValue_Kind(&text) == VALUE_STRING;
  FREE_RValue(&g_exceptionVar);
  g_exceptionVar = thrown;
  g_fThrownExceptionUnwinding = true;
  std::string s = printable ? JS_StringText(&text) : ErrorText(&thrown);
  FREE_RValue(&text);
  std::string stack = "NO CALLSTACK";
  if (RValue_Kind(&thrown) == VALUE_OBJECT && thrown.pObj) {
    RValue cs;
    JS_GetProperty(thrown.pObj, &cs, "callstack");
    if (RValue_Kind(&cs) == VALUE_STRING) stack = JS_StringText(&cs);
    FREE_RValue(&cs);
  }
  QXError("Unable to find a handler for exception %s\n%s\n", s.c_str(), stack.c_str());
  if (g_JSInterpreterHooks.uncaught) g_JSInterpreterHooks.uncaught();
}

void Undefined(RValue& result) {
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
}

}  // namespace

void UnwindExceptionStack() {
  const JSInterpreterHooks& h = g_JSInterpreterHooks;
  VMExec* run = h.currentRun ? h.currentRun() : nullptr;
  for (; run; run = h.outerRun ? h.outerRun(run) : nullptr) {
    void* frame = h.currentFrame(run);
    while (frame && !HasLiveHandler(h.frameTries(frame)) && h.callDepth(run) > 0) {
      h.returnFromFrame(run);
      frame = h.currentFrame(run);
    }
    g_fDoExceptionUnwind = true;
    g_pExceptionSP = frame;
    int offset;
    if (frame && TakeHandler(h.frameTries(frame), &offset)) {
      h.resumeAt(run, offset);
      g_caughtExec = run;
      return;
    }
  }
  ReportUncaught();
}

void JSThrow(const RValue* value) {
  RValue copy;
  RValue_SetUnset(&copy);
  COPY_RValue(&copy, value);
  FREE_RValue(&g_exceptionVar);
  g_exceptionVar = copy;
  g_fThrownExceptionUnwinding = true;
  UnwindExceptionStack();
}

void NativeErrorCall(const char* errorName, RValue* result, int argc, RValue* args) {
  RValue error;
  QXSetInstance(&error);
  QXObjectBase* o = error.pObj;
  o->m_pPrototype = JS_ErrorPrototypeFor(errorName);
  JS_StandardSetup(o, "Error");
  // The message, the family name, so that every error carries its own, and
  // the call stack, which this system keeps empty.
  if (argc > 0 && RValue_Kind(&args[0]) != VALUE_UNDEFINED) {
    RValue message;
    RValue_SetUndefined(&message);
    if (F_JS_ToString(&message, &args[0]) == 0) o->Add("message", message, 6);
    FREE_RValue(&message);
  }
  o->Add("name", errorName, 6);
  o->Add("callstack", "", 0);
  *result = error;
}

void JSThrowError(const char* errorName, const char* message) {
  RValue text, error;
  RValue_SetUndefined(&text);
  QXCreateString(&text, message ? message : "");
  NativeErrorCall(errorName, &error, 1, &text);
  FREE_RValue(&text);
  JSThrow(&error);
}

void JSThrowTypeError(const char* message) { JSThrowError("TypeError", message); }
void JSThrowRangeError(const char* message) { JSThrowError("RangeError", message); }
void JSThrowReferenceError(const char* message) { JSThrowError("ReferenceError", message); }
void JSThrowSyntaxError(const char* message) { JSThrowError("SyntaxError", message); }

bool JS_CatchException(RValue* out) {
  if (!g_fThrownExceptionUnwinding) return false;
  *out = g_exceptionVar;
  RValue_SetUnset(&g_exceptionVar);
  g_fThrownExceptionUnwinding = false;
  g_fDoExceptionUnwind = false;
  g_caughtExec = nullptr;
  return true;
}

void JS_ClearException() {
  FREE_RValue(&g_exceptionVar);
  RValue_SetUnset(&g_exceptionVar);
  g_fThrownExceptionUnwinding = false;
  g_fDoExceptionUnwind = false;
  g_pExceptionSP = nullptr;
  g_caughtExec = nullptr;
}

bool JS_EnterNative() {
  if (g_JSNativeDepth >= JS_MAX_NATIVE_DEPTH) {
    JSThrowRangeError("Maximum call stack size exceeded");
    return false;
  }
  ++g_JSNativeDepth;
  return true;
}

// ---- construct built-ins ----

void F_JSThrow(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Undefined(result);
  RValue undefined;
  RValue_SetUndefined(&undefined);
  JSThrow(argc > 0 ? &args[0] : &undefined);
}

void F_JSThrowTypeError(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Undefined(result);
  JSThrowTypeError("NoMessage");
}

void F_JSTypeErrorCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  NativeErrorCall("TypeError", &result, argc, args);
}
void F_JSRangeErrorCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  NativeErrorCall("RangeError", &result, argc, args);
}
void F_JSReferenceErrorCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  NativeErrorCall("ReferenceError", &result, argc, args);
}
void F_JSSyntaxErrorCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  NativeErrorCall("SyntaxError", &result, argc, args);
}

void F_JSTryHook(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Undefined(result);
  const JSInterpreterHooks& h = g_JSInterpreterHooks;
  VMExec* run = h.currentRun ? h.currentRun() : nullptr;
  void* frame = run ? h.currentFrame(run) : nullptr;
  JSTryStack* tries = frame ? h.frameTries(frame) : nullptr;
  if (!tries) return;
  JSTryRecord r;
  r.catchOffset = argc > 0 ? static_cast<int32_t>(QXGetInt32(args, 0)) : -1;
  r.finallyOffset = argc > 1 ? static_cast<int32_t>(QXGetInt32(args, 1)) : -1;
  tries->push_back(r);
}

void F_JSTryUnHook(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Undefined(result);
  const JSInterpreterHooks& h = g_JSInterpreterHooks;
  VMExec* run = h.currentRun ? h.currentRun() : nullptr;
  void* frame = run ? h.currentFrame(run) : nullptr;
  JSTryStack* tries = frame ? h.frameTries(frame) : nullptr;
  if (tries && !tries->empty()) tries->pop_back();
}

void F_JSFinishCatch(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Undefined(result);
  g_fThrownExceptionUnwinding = false;
  g_fDoExceptionUnwind = false;
  g_caughtExec = nullptr;
}

void F_JSFinishFinally(RValue& result, CInstance*, CInstance*, int, RValue*) {
  if (!g_fThrownExceptionUnwinding) return;
  UnwindExceptionStack();
  FREE_RValue(&result);
  RValue_SetUnset(&result);
  COPY_RValue(&result, &g_exceptionVar);
}
