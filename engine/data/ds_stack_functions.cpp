// ds_stack_functions.cpp -- the ds_stack built-in functions and the direct
// entries of compiled game code.
#include "engine/data/ds_args.h"
#include "engine/data/ds_stack.h"

namespace {

// Gives scripts and compiled game code access to stacks by id. Creating and pushing are written
// once, in the QXOSL functions, and the built-ins call those; popping has two forms, one copying
// into result and one handing out the slot itself. The other built-ins look the stack up here and
// call the matching CDS_Stack method, leaving result alone when the id gives no stack.
CDS_Stack* StackArg(RValue* args, int i = 0) { return DS_Arg(thestacks, args, i); }

DS_BUILTIN(F_DsStackCreate) {
  int id = QXOSL_ds_stack_create();
  // A negative id means no slot was free, and result is then not written.
  if (id >= 0) RValue_SetReal(&result, id);
}

DS_BUILTIN(F_DsStackDestroy) {
  int id = QXGetInt32(args, 0);
  CDS_Stack* s = StackArg(args);
  // Nothing is deleted or freed unless the lookup succeeded.
  if (!s) return;
  delete s;
  thestacks.Free(id);
}

DS_BUILTIN(F_DsStackClear) {
  if (CDS_Stack* s = StackArg(args)) s->Clear();
}

DS_BUILTIN(F_DsStackCopy) {
  CDS_Stack* dst = StackArg(args);
  if (!dst) return;
  if (CDS_Stack* src = StackArg(args, 1)) dst->Assign(src);
}

DS_BUILTIN(F_DsStackSize) {
  if (CDS_Stack* s = StackArg(args)) RValue_SetReal(&result, s->Size());
}

DS_BUILTIN(F_DsStackEmpty) {
  if (CDS_Stack* s = StackArg(args)) RValue_SetReal(&result, s->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsStackPush) { QXOSL_ds_stack_push(argc, args); }

DS_BUILTIN(F_DsStackPop) {
  if (CDS_Stack* s = StackArg(args))
    if (const RValue* v = s->Pop()) COPY_RValue(&result, v);
}

DS_BUILTIN(F_DsStackTop) {
  if (CDS_Stack* s = StackArg(args))
    if (const RValue* v = s->Top()) COPY_RValue(&result, v);
}

DS_BUILTIN(F_DsStackWrite) {
  DS_TextResult(result, StackArg(args));
}

DS_BUILTIN(F_DsStackRead) {
  CDS_Stack* s = StackArg(args);
  if (!s) return;
  if (const char* text = QXGetString(args, 1)) s->ReadFromString(text, DS_LegacyArg(argc, args));
}

}  // namespace

// Returns the negative answer of FindFree unchanged when no id is free, so callers must test the
// sign before using it.
int QXOSL_ds_stack_create() {
  int id = thestacks.FindFree();
  if (id >= 0) thestacks.Put(id, new CDS_Stack());
  return id;
}

void QXOSL_ds_stack_push(int argc, RValue* args) {
  // A call with the id alone is an error here, while ds_queue_enqueue lets it pass in silence.
  if (argc < 2) {
    DS_IdError();
    return;
  }
  CDS_Stack* s = StackArg(args);
  if (!s) return;
  // Values go on from left to right, so pushing 1, 2, 3 in one call leaves 3 on top.
  for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}

// Null has two causes: a bad id, which is reported through DS_IdError, and an empty stack, which
// is not.
RValue* QXOSL_ds_stack_pop(int id) {
  CDS_Stack* s = thestacks.Get(id);
  if (!s) {
    DS_IdError();
    return nullptr;
  }
  return s->Pop();
}

void DsStack_RegisterFunctions() {
  // Push carries -1 in place of a count because it accepts any number of values and checks argc
  // itself.
  static const FunctionRow kRows[] = {
      {"ds_stack_create", F_DsStackCreate, 0, true},
      {"ds_stack_destroy", F_DsStackDestroy, 1, true},
      {"ds_stack_clear", F_DsStackClear, 1, true},
      {"ds_stack_copy", F_DsStackCopy, 2, true},
      {"ds_stack_size", F_DsStackSize, 1, true},
      {"ds_stack_empty", F_DsStackEmpty, 1, true},
      {"ds_stack_push", F_DsStackPush, -1, true},
      {"ds_stack_pop", F_DsStackPop, 1, true},
      {"ds_stack_top", F_DsStackTop, 1, true},
      {"ds_stack_write", F_DsStackWrite, 1, true},
      {"ds_stack_read", F_DsStackRead, 2, true},
  };
  Function_AddRows(kRows);
}
