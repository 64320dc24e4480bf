// vm_handlers.h -- the handlers of the interpreter's instructions, shared by
// the handler files, the buffer preparation and the loops.
#pragma once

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
VMHandler VM_NumberHandler(uint32_t word);
VMHandler VM_SlotHandler(uint32_t word, const uint8_t* operand);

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
void VM_ReleaseArguments(RValue* args, int n);
// Text of a string item (a shared record pointer), "" when none.
const char* VM_ItemText(const uint8_t* item);
// A new string record item of text.
RefString* VM_NewString(const char* text);
