// js_exception.h -- ECMAScript exceptions of the script object layer: a throw
// records the thrown value, marks the unwinding and looks for a handler among
// the interpreter's frames; native code returns at once (result code 2) while
// g_fThrownExceptionUnwinding is set. A throw no frame catches is a fatal
// script error.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/rvalue.h"

struct CInstance;
struct VMExec;

// The value being thrown (owned: strings and arrays are counted up).
extern RValue g_exceptionVar;
// A throw is in progress and no catch block has finished it.
extern bool g_fThrownExceptionUnwinding;
// The interpreter must unwind its native calls now.
extern bool g_fDoExceptionUnwind;
// Bad object references (a member of a value that is no object, a call of a
// value that is no function) are ignored instead of raised; debug_event's
// "VMBadRefsIgnore" and "VMBadRefsCrash" set and clear it.
extern bool g_fJSIgnoreBadRefs;
// The interpreter frame at which unwinding stops, and the run holding the
// handler (null when none).
extern void* g_pExceptionSP;
extern VMExec* g_caughtExec;

// A try block's handlers: code offsets of its catch and finally blocks, -1
// for a missing (or already entered) block.
struct JSTryRecord {
  int32_t catchOffset;
  int32_t finallyOffset;
};
// The try records of one interpreter frame, newest last.
using JSTryStack = std::vector<JSTryRecord>;

// What the handler search needs of the interpreter's runs and frames, set by
// the interpreter; with no current run no handler exists.
struct JSInterpreterHooks {
  VMExec* (*currentRun)() = nullptr;          // the innermost run, null when none
  VMExec* (*outerRun)(VMExec* run) = nullptr;  // the run that called it
  void* (*currentFrame)(VMExec* run) = nullptr;
  int (*callDepth)(VMExec* run) = nullptr;
  void (*returnFromFrame)(VMExec* run) = nullptr;  // leaves the current frame
  JSTryStack* (*frameTries)(void* frame) = nullptr;
  void (*resumeAt)(VMExec* run, int offset) = nullptr;  // program counter and instruction word
  void (*uncaught)() = nullptr;  // after the report of a throw no frame caught
  // The locals object of the frame that runs, which from now on outlives
  // the frame (its capture count goes up); null when no frame runs or it
  // has none.
  QXObjectBase* (*captureScope)() = nullptr;
};
extern JSInterpreterHooks g_JSInterpreterHooks;

// Throws value (copied, counted up) and looks for its handler.
void JSThrow(const RValue* value);
// Throws a new error object of that name with the message.
void JSThrowError(const char* errorName, const char* message);
void JSThrowTypeError(const char* message);
void JSThrowRangeError(const char* message);
void JSThrowReferenceError(const char* message);
void JSThrowSyntaxError(const char* message);
// Finds the handler of the thrown value, or reports it as uncaught.
void UnwindExceptionStack();
// Takes the thrown value into out (overwritten, not released) and ends the
// throw, as a catch block that finishes does; false when nothing is thrown.
bool JS_CatchException(RValue* out);
// Drops the exception state.
void JS_ClearException();
// An error object: name, prototype, "message" from ToString of the first
// argument (absent or undefined: none) and a "callstack" member.
void NativeErrorCall(const char* errorName, RValue* result, int argc, RValue* args);

// The construct built-ins of exceptions.
void F_JSThrow(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSThrowTypeError(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSTypeErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSRangeErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSReferenceErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSSyntaxErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSTryHook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSTryUnHook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSFinishCatch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSFinishFinally(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Guard of native re-entry (getters, valueOf, toString, callbacks): Enter
// throws a RangeError and answers false when the nesting is too deep.
constexpr int JS_MAX_NATIVE_DEPTH = 1000;
extern int g_JSNativeDepth;
bool JS_EnterNative();
inline void JS_LeaveNative() { --g_JSNativeDepth; }
