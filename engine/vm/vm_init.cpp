// vm_init.cpp -- the handler table, start-up and shutdown of the
// interpreter and the code hook through which events run bytecode.
#include "engine/core/code_entry.h"
#include "engine/core/error.h"
#include "engine/vm/vm_handlers.h"

VMHandler g_instructions[32] = {
    DoPush, DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, DoPop,   DoDup,        DoConv,
    DoMul,  DoDiv,       DoRem,        DoMod,         DoAdd,           DoSub,   DoAnd,        DoOr,
    DoXor,  DoNeg,       DoNot,        DoShl,         DoShr,           DoSet,   DoBranch,     DoBranchTrue,
    DoBranchFalse, DoCall, DoPushEnv,  DoPopEnv,      DoRet,           DoExit,  DoPopNull,    DoPopNull,
};

void VM_RunCode(CInstance* self, CInstance* other, CCode* code, RValue* result) {
  VM::Exec(code, reinterpret_cast<QXObjectBase*>(self), reinterpret_cast<QXObjectBase*>(other), result, nullptr, 0,
           nullptr, 0, nullptr);
}

void VM::Init() {
  ResetBreakpoints();
  g_CodeHooks.runBytecode = VM_RunCode;
  g_ErrorHooks.stopExec = VM_StopExec;
}

void VM::Quit() {}
