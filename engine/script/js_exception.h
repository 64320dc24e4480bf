// js_exception.h -- the exception state of the script object layer: a throw
// records the thrown value and marks the layer as unwinding; native code
// returns at once (result code 2) until a handler takes the value.
#pragma once

#include "engine/core/rvalue.h"

// The value being thrown while g_bJSUnwinding is set.
extern RValue g_JSException;
extern bool g_bJSUnwinding;

// Throws value (copied, counted up).
void JSThrow(const RValue* value);
// Throws a new error object of that class name with the message.
void JSThrowError(const char* className, const char* message);
void JSThrowTypeError(const char* message);
void JSThrowRangeError(const char* message);
void JSThrowReferenceError(const char* message);
void JSThrowSyntaxError(const char* message);
// Takes the pending exception into out (out is overwritten, not released)
// and ends the unwinding; false when nothing is pending.
bool JS_CatchException(RValue* out);
// Drops a pending exception.
void JS_ClearException();

// Guard of native re-entry (getters, valueOf, toString, callbacks): Enter
// throws a RangeError and answers false when the nesting is too deep.
constexpr int JS_MAX_NATIVE_DEPTH = 1000;
extern int g_JSNativeDepth;
bool JS_EnterNative();
inline void JS_LeaveNative() { --g_JSNativeDepth; }
