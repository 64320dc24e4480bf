// bytecode.h -- the interpreter's instruction word: opcodes, operand and
// stack types, operand sizes, the variable reference word and the fields
// every handler decodes.
#pragma once

#include "engine/core/target_ids.h"

#include <cstdint>

// Opcodes (bits 24-28 of the word).
enum VMOpcode : int {
  OP_PUSH = 0,
  OP_PUSH_LOCAL = 1,
  OP_PUSH_GLOBAL = 2,
  OP_PUSH_BUILTIN = 3,
  OP_PUSH_IMMEDIATE = 4,
  OP_POP = 5,
  OP_DUP = 6,
  OP_CONV = 7,
  OP_MUL = 8,
  OP_DIV = 9,
  OP_REM = 10,
  OP_MOD = 11,
  OP_ADD = 12,
  OP_SUB = 13,
  OP_AND = 14,
  OP_OR = 15,
  OP_XOR = 16,
  OP_NEG = 17,
  OP_NOT = 18,
  OP_SHL = 19,
  OP_SHR = 20,
  OP_SET = 21,
  OP_BRANCH = 22,
  OP_BRANCH_TRUE = 23,
  OP_BRANCH_FALSE = 24,
  OP_CALL = 25,
  OP_PUSH_ENV = 26,
  OP_POP_ENV = 27,
  OP_RET = 28,
  OP_EXIT = 29,
  OP_POP_NULL = 30,
  OP_POP_NULL_BREAK = 31,
};

// Operand and stack types (eVM_Type).
enum eVM_Type : int {
  VMT_DOUBLE = 0,
  VMT_FLOAT = 1,
  VMT_INT = 2,
  VMT_LONG = 3,
  VMT_BOOL = 4,
  VMT_VARIABLE = 5,
  VMT_STRING = 6,
  VMT_DEBUG_STRING = 7,
  VMT_DELETE = 8,
  VMT_UNDEFINED = 9,
  VMT_NONE = 15,
};

constexpr uint32_t VM_HAS_OPERAND = 0x40000000u;
constexpr uint32_t VM_BREAK_WORD = 0xFFFF0000u;
constexpr uint32_t VM_STEP_BREAK_WORD = 0xFF0F0000u;
constexpr uint32_t VM_BREAK_INDEX_CHECK = 0xFFFF;
constexpr int VM_ARRAY_INDEX_LIMIT = 32000;
constexpr int32_t VM_NO_INDEX = static_cast<int32_t>(0x80000000u);
constexpr int VM_EARLY_POP_ENV = 0xF0;  // bits 16-23 of a pop-env that leaves the block

// Variable reference word bits.
constexpr uint32_t VMREF_ID_MASK = 0x0FFFFFFF;
constexpr uint32_t VMREF_NO_CONFIGURE = 1u << 28;
constexpr uint32_t VMREF_TARGET_IMMEDIATE = 1u << 29;
constexpr uint32_t VMREF_ADD_INSTANCE = 1u << 30;
constexpr uint32_t VMREF_SCALAR = 1u << 31;

// Instance targets of push and pop.
enum : int {
  VMTARGET_SELF = TARGET_SELF,
  VMTARGET_OTHER = TARGET_OTHER,
  VMTARGET_ALL = TARGET_ALL,
  VMTARGET_NOONE = TARGET_NOONE,
  VMTARGET_GLOBAL = TARGET_GLOBAL,
  VMTARGET_DECLARED_GLOBAL = -6,
  VMTARGET_LOCAL = TARGET_LOCAL,
  VMTARGET_LOCAL_OR_SELF = -8,
  VMTARGET_MEMBER = -9,
  VMTARGET_CONTAINER = -10,
  VMTARGET_SCOPE = -11,
  VMTARGET_ENCLOSING = -12,
  VMTARGET_ARGUMENT = -13,
  VMTARGET_UNSET = -14,
};

inline int VM_Opcode(uint32_t word) { return static_cast<int>((word >> 24) & 0x1F); }
inline int VM_Type1(uint32_t word) { return static_cast<int>((word >> 16) & 0xF); }
inline int VM_Type2(uint32_t word) { return static_cast<int>((word >> 20) & 0xF); }
inline int VM_SubKind(uint32_t word) { return static_cast<int>((word >> 8) & 0xF); }
inline int VM_Immediate(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
inline bool VM_IsBreakWord(uint32_t word) { return (word >> 24) == 0xFF; }
// Signed 23-bit word offset of branches and with blocks, in bytes.
inline int32_t VM_BranchBytes(uint32_t word) {
  int32_t words = static_cast<int32_t>(word << 9) >> 9;
  return words * 4;
}

// Operand size of a type: 8, 4, 4, 8, 4, 4, 4, 4 for types 0-7, 0 for the
// rest. The one table of every walker (load time, verifier, both loops).
int ParamSize(int type);
// Width on the value stack: 8, 4, 4, 8, 4, 16, 8, 8 for types 0-7, 0 else
// (a debug string is a string record like type 6).
inline int ParamSizeOnStack(int type) {
  static constexpr int kWidths[16] = {8, 4, 4, 8, 4, 16, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0};
  return type >= 0 && type < 16 ? kWidths[type] : 0;
}
// Bytes an instruction occupies.
inline uint32_t VM_InstructionSize(uint32_t word) {
  return 4u + ((word & VM_HAS_OPERAND) ? static_cast<uint32_t>(ParamSize(VM_Type1(word))) : 0u);
}
