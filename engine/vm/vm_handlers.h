// vm_handlers.h -- the handlers of the interpreter's instructions, shared by
// the handler files, the buffer preparation and the loops.
#pragma once

#include "engine/core/qx_rvalue.h"
#include "engine/core/script.h"
#include "engine/vm/vm.h"

#define VM_HANDLER(name) uint8_t* name(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec)

VM_HANDLER(DoPush);
VM_HANDLER(DoPushLocal);
VM_HANDLER(DoPushGlobal);
VM_HANDLER(DoPushBuiltin);
VM_HANDLER(DoPushImmediate);
VM_HANDLER(DoPop);
VM_HANDLER(DoPopLocalVariable);
VM_HANDLER(DoDup);
VM_HANDLER(DoConv);
VM_HANDLER(DoConvIntToVariable);
VM_HANDLER(DoMul);
VM_HANDLER(DoDiv);
VM_HANDLER(DoRem);
VM_HANDLER(DoMod);
VM_HANDLER(DoAdd);
VM_HANDLER(DoSub);
VM_HANDLER(DoAnd);
VM_HANDLER(DoOr);
VM_HANDLER(DoXor);
VM_HANDLER(DoNeg);
VM_HANDLER(DoNot);
VM_HANDLER(DoShl);
VM_HANDLER(DoShr);
VM_HANDLER(DoSet);
VM_HANDLER(DoBranch);
VM_HANDLER(DoBranchTrue);
VM_HANDLER(DoBranchFalse);
VM_HANDLER(DoCall);
VM_HANDLER(DoCallLibrary);
VM_HANDLER(DoCallOSL);
VM_HANDLER(DoPushEnv);
VM_HANDLER(DoPopEnv);
VM_HANDLER(DoRet);
VM_HANDLER(DoExit);
VM_HANDLER(DoPopNull);

// Load-time forms chosen by the buffer preparation for the common cases of
// a word (null when the word has none); each takes its general handler
// whenever the values at run time are not the ones it is made for.
// *form receives the release loop's inline form of the handler chosen.
VMHandler VM_NumberHandler(uint32_t word, uint16_t* form = nullptr);
VMHandler VM_SlotHandler(uint32_t word, const uint8_t* operand, uint16_t* form = nullptr);

// Width of a typed two-operand result slot (R first type, L second), or -1
// when the pair has no rule.
int VM_BinaryResultWidth(int op, int r, int l, int mode);

// Reads a value of the stack without alignment assumptions.
template <typename T>
inline T VM_Read(const uint8_t* p) {
  T v;
  __builtin_memcpy(&v, p, sizeof(T));
  return v;
}
template <typename T>
inline void VM_Write(uint8_t* p, T v) {
  __builtin_memcpy(p, &v, sizeof(T));
}
inline RValue* VM_Value(uint8_t* p) { return reinterpret_cast<RValue*>(p); }
// A copy of the 16-byte value in a stack slot, read bytewise (see below).
inline RValue VM_PeekValue(const uint8_t* p) {
  RValue v;
  __builtin_memcpy(&v, p, 16);
  return v;
}
// Leaves an undefined value in a 16-byte stack slot. Narrower items beneath
// a value leave it on any 4-byte boundary, so the slot is written bytewise.
inline void VM_ClearValue(uint8_t* p) {
  RValue undefined;
  RValue_SetUndefined(&undefined);
  __builtin_memcpy(p, &undefined, 16);
}
// Pushes a 16-byte value (moved in).
inline uint8_t* VM_PushValue(uint8_t* sp, const RValue& v) {
  sp -= 16;
  __builtin_memcpy(sp, &v, 16);
  return sp;
}
// Native code takes its arguments as an array of 16-byte values: n values
// at sp that narrower items beneath have left off a 16-byte boundary move
// down to the boundary below (into the free stack); answers where they are.
inline uint8_t* VM_AlignArguments(uint8_t* sp, int n) {
  const auto shift = static_cast<size_t>(reinterpret_cast<uintptr_t>(sp) & 15);
  if (shift == 0 || n <= 0) return sp;
  __builtin_memmove(sp - shift, sp, 16 * static_cast<size_t>(n));
  return sp - shift;
}
// Moves them back to sp, where the frame's stack has them.
inline void VM_UnalignArguments(uint8_t* args, uint8_t* sp, int n) {
  if (args != sp && n > 0) __builtin_memmove(sp, args, 16 * static_cast<size_t>(n));
}
// Releases n 16-byte arguments at args.
inline void VM_ReleaseArguments(RValue* args, int n) {
  for (int i = 0; i < n; ++i) {
    FREE_RValue(&args[i]);
    RValue_SetUndefined(&args[i]);
  }
}
// Text of a string item (a shared record pointer), "" when none.
const char* VM_ItemText(const uint8_t* item);
// A new string record item of text.
RefString* VM_NewString(const char* text);

// ---- the common number cases, shared by the load-time handlers and the
// release loop's inline forms

// A number of a double item or a 16-byte number value; false for every other
// type or kind.
inline bool VM_FastNumber(int type, const uint8_t* item, double* out) {
  if (type == VMT_DOUBLE) {
    *out = VM_Read<double>(item);
    return true;
  }
  if (type != VMT_VARIABLE) return false;
  if ((VM_Read<uint32_t>(item + 12) & KIND_MASK) != VALUE_REAL) return false;
  *out = VM_Read<double>(item);
  return true;
}

// Leaves a 16-byte number value in a stack slot.
inline void VM_WriteNumber(uint8_t* p, double d) {
  RValue v;
  RValue_SetReal(&v, d);
  __builtin_memcpy(p, &v, 16);
}
inline double VM_Arith(int op, double a, double b) {
  return op == OP_ADD ? a + b : op == OP_SUB ? a - b : op == OP_MUL ? a * b : a / b;
}
// Add, subtract, multiply or divide of two numbers (doubles or 16-byte
// number values) into a 16-byte number; null when an operand is another kind.
inline uint8_t* VM_NumberArith(int op, int t1, int t2, uint8_t* sp) {
  const int w1 = ParamSizeOnStack(t1);
  double a, b;
  if (!VM_FastNumber(t1, sp, &b) || !VM_FastNumber(t2, sp + w1, &a)) return nullptr;
  uint8_t* at = sp + w1 + ParamSizeOnStack(t2) - 16;
  VM_WriteNumber(at, VM_Arith(op, a, b));
  return at;
}

// Comparison kinds 1-6 (<, <=, ==, !=, >=, >) of numbers by epsilon, on
// their difference (left - right) or on the numbers.
inline bool VM_CompareDifference(int kind, double d) {
  const double e = g_OSLMathEpsilon;
  switch (kind) {
    case 1: return d < -e;
    case 2: return d <= e;
    case 3: return d >= -e && d <= e;
    case 4: return d < -e || d > e;
    case 5: return d >= -e;
    default: return d > e;
  }
}
inline bool VM_CompareNumbers(int kind, double l, double r) { return VM_CompareDifference(kind, l - r); }

// Kinds a scalar read copies as their 16 bytes (a text counts its record up)
// and a scalar store moves in as they are.
inline bool VM_PlainKind(uint32_t kind) {
  switch (kind & KIND_MASK) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
      return true;
    default:
      return false;
  }
}

// ---- frames of script calls, shared by the call handlers and the release
// loop's inline call

// Scripts resolved by earlier calls, by script index: the code context a
// call of the index enters (and its first prepared instruction) while
// g_CodeGeneration still has the value it had.
struct VMCallee {
  uint64_t generation;  // never wraps
  const VMCodeContext* context;
  const VMInstr* entry;
};
extern VMCallee* g_VMCallees;
extern uint32_t g_VMCalleeCount;
// Keeps the context a call of a script index entered (null forgets it).
void VM_KeepCallee(int index, const VMCodeContext* context);

// Enters the code of context from the running frame (every run has its
// bottom record): the new record goes below the argc arguments at args
// (shift bytes below where the caller pushed them) and returns to returnPc,
// prepared as returnInstr. The locals and the program counter (the release
// loop keeps its own) are the caller's business.
inline VMFrameRecord* VM_EnterFrame(VMExec* exec, uint8_t* args, int argc, uint32_t shift, uint32_t returnPc,
                                    const VMInstr* returnInstr, const VMCodeContext* context) {
  auto* r = reinterpret_cast<VMFrameRecord*>(args) - 1;
  uint8_t* end = exec->stackBlock + exec->stackSize;
  r->pc = returnPc;
  r->returnInstr = returnInstr;
  r->callerContext = exec->context;
  r->recordPos = static_cast<int32_t>(end - reinterpret_cast<uint8_t*>(exec->record));
  r->context = context;
  r->self = exec->self;
  r->other = exec->other;
  r->locals = exec->locals;
  r->tries = nullptr;
  r->argumentCount = argc;
  r->captures = exec->captures;
  r->localsBorrowed = static_cast<uint8_t>(exec->localsBorrowed);
  r->extras = 0;
  r->argumentShift = static_cast<uint8_t>(shift);
  exec->captures = 0;
  exec->record = r;
  exec->context = context;
  Argument = reinterpret_cast<RValue*>(args);
  g_ArgumentCount = argc;
  ++exec->callDepth;
  ++g_VMCallDepth;
  return r;
}
