// compiled_calls.h -- the entry points the compiled game code calls back
// through: a built-in by table index, a script by index, an extension
// function by id, a new local scope, and the node every compiled function
// links into the script call stack.
#pragma once

#include "engine/core/error.h"
#include "engine/core/qx_rvalue.h"

struct CInstance;
struct QXObjectBase;

// Calls built-in row index with the arguments copied (without counting) into
// a contiguous array; the result is released and made undefined first.
// An index that is no built-in row (a name the engine does not have, -1) is
// a fatal error naming the index; script and extension ids go to their own
// call paths.
QXRValue& QXOSL_CallLegacyFunction(CInstance* self, CInstance* other, QXRValue& result, int argc, int index,
                                   QXRValue** args);
// Calls script index through its compiled function; without such a script
// (or one without code) the result is the number 0.
QXRValue& QXOSL_CallScriptFunction(CInstance* self, CInstance* other, QXRValue& result, int argc, int index,
                                   QXRValue** args);
// Calls extension function id - 500000 by the call kind the extension layer
// keeps for it, on full copies of the arguments.
QXRValue& QXOSL_CallExtensionFunction(CInstance* self, CInstance* other, QXRValue& result, int argc, int id,
                                      QXRValue** args);

// What the extension call needs of the extension layer; null calls nothing.
// Start-up fills callKind and dllCall (the extension packages,
// engine/app/wiring.cpp) and leaves null:
//   extCall: this platform runs no script-language extension calls
struct ExtensionCallHooks {
  int (*callKind)(int extensionId) = nullptr;  // 0 library function, 2 extension call
  void (*dllCall)(int extensionId, int argc, RValue* args, RValue* result) = nullptr;
  void (*extCall)(int extensionId, int argc, RValue* args, RValue* result) = nullptr;
};
extern ExtensionCallHooks g_ExtensionCallHooks;

// A new local scope for count slots: class "Locals", no enclosing scope.
QXObjectBase* QXAllocLocalStackNew(int count);

// The call-stack node of one compiled function: linked in on entry, its line
// kept current, and unlinked on every exit (unwinding included).
struct QXStackTraceNode {
  SQXStackTrace node;
  explicit QXStackTraceNode(const char* name) : node{SQXStackTrace::s_pStart, name, 0} { SQXStackTrace::s_pStart = &node; }
  ~QXStackTraceNode() { SQXStackTrace::s_pStart = node.pPrev; }
  QXStackTraceNode(const QXStackTraceNode&) = delete;
  QXStackTraceNode& operator=(const QXStackTraceNode&) = delete;
  void Line(int line) { node.line = line; }
};
