// vm_init.cpp -- the handler table, start-up and shutdown of the
// interpreter and the code hook through which events run bytecode.
#include "engine/core/code_entry.h"
#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/variable_chunk.h"
#include "engine/script/js_function.h"
#include "engine/vm/vm_handlers.h"

VMHandler g_instructions[32] = {
    DoPush, DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, DoPop,   DoDup,        DoConv,
    DoMul,  DoDiv,       DoRem,        DoMod,         DoAdd,           DoSub,   DoAnd,        DoOr,
    DoXor,  DoNeg,       DoNot,        DoShl,         DoShr,           DoSet,   DoBranch,     DoBranchTrue,
    DoBranchFalse, DoCall, DoPushEnv,  DoPopEnv,      DoRet,           DoExit,  DoPopNull,    DoPopNull,
};

// The run copies the arguments; the caller still owns args.
void VM_RunCode(CInstance* self, CInstance* other, CCode* code, RValue* result, int argc, RValue* args) {
  VM::Exec(code, reinterpret_cast<QXObjectBase*>(self), reinterpret_cast<QXObjectBase*>(other), result, nullptr, argc,
           args, 0, nullptr);
}

// The script layer's calls of script references that hold bytecode: a local
// scope whose enclosing scope is the reference's bound scope, self as self
// and other. The scope is freed afterwards unless the code keeps it or has
// an arguments object in it (the collector releases those).
void VM_RunScriptRef(CScriptRef* function, QXObjectBase* self, RValue* result, int argc, RValue* args,
                     QXObjectBase* argumentsObject) {
  CCode* code = function->m_code ? function->m_code
                                 : (function->m_callScript ? function->m_callScript->GetCode() : nullptr);
  if (!code || !code->m_pVM) return;
  QXObjectBase* locals =
      QXObjectBase::Alloc(static_cast<unsigned>(g_nLocalVariables > 0 ? g_nLocalVariables : 0), VALUE_UNSET, false);
  locals->m_className = "Locals";
  if (RValue_Kind(&function->m_scope) == VALUE_OBJECT) locals->m_pScope = function->m_scope.pObj;
  VM::Exec(code, self, self, result, locals, argc, args, 0, argumentsObject);
  bool kept = (code->m_flags & 2) || ((code->m_flags & 1) && g_fJSGarbageCollection) || VM_LastRunCapturedLocals();
  if (!kept) QXObjectBase::Free(locals);
}

namespace {

// The error report's running code: the innermost frame's code entry, and
// the source line of the instruction it is at when the code has debug lines.
void VM_RunningCode(ErrorContext* context) {
  const VMExec* exec = g_pCurrentExec;
  if (!exec || !exec->context) return;
  const VMCodeContext* code = exec->context;
  context->codeName = code->codeName;
  VMDebugInfo* info = VM::DebugInfo(code->debugBuffer, static_cast<int>(exec->currentOffset));
  int line = VM::DebugLineNumber(info, code->sourceText, nullptr);
  if (line < 0) return;
  context->codeHasDebugInfo = true;
  context->codeLine = line;
  context->codeLineText = VM::DebugLine(info, code->sourceText);
}

}  // namespace

void VM::Init() {
  ResetBreakpoints();
  VM_DrainLocalsPool();
}

void VM_Install() {
  g_CodeHooks.runBytecode = VM_RunCode;
  g_ErrorHooks.stopExec = VM_StopExec;
  g_ErrorHooks.runningCode = VM_RunningCode;
  g_pfnJSRunBytecode = VM_RunScriptRef;
  g_VariableNameHooks.runningFunctionName = [] {
    return g_pCurrentExec && g_pCurrentExec->context ? g_pCurrentExec->context->codeName : nullptr;
  };
}

void VM::Quit() {}
