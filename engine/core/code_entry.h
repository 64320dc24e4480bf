// code_entry.h -- code entries: the runtime record of one piece of game code
// (bound to its compiled function, or carrying bytecode for the interpreter),
// the table of entries made for rooms, and running an entry.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

struct CInstance;
struct CompiledFunctionEntry;
struct CCode;
struct VMBuffer;
struct VMInstr;

// One record of the data file's code table, checked against the image when
// the code chunk is read (every pointer lies inside the image).
struct CodeRecord {
  const char* name;       // null when the record names none
  uint32_t length;        // bytecode length in bytes
  uint16_t locals;        // second-generation records; 0 otherwise
  uint16_t argumentWord;  // low 13 bits arguments, top 3 bits flags
  uint8_t* bytecode;      // first instruction
  uint32_t subFunctionOffset;  // non-zero for an entry sharing another's bytecode
  bool present;                // false for an empty slot of the table (offset 0)
};
// The code table of the loaded data file (a memory-manager block), or null.
extern CodeRecord* g_pCodeRecords;
extern uint32_t g_CodeRecordCount;
// Records are of the second-generation form (file version above 14).
extern bool g_CodeRecordsNew;

// Changes whenever code a call may have resolved to can have changed: a
// script table remade, a code entry or buffer freed, a buffer checked again,
// an outermost run begun (between runs anything may change). Whatever the
// interpreter keeps of a resolved call is kept with the value it had and is
// used only while it is unchanged.
extern uint64_t g_CodeGeneration;

// One code entry into a buffer as the interpreter runs it: what a running
// frame reads of its code, made on the entry's first run and kept (with its
// buffer's prepared tables) until the buffer is freed.
struct VMCodeContext {
  VMCodeContext* next = nullptr;  // the buffer's other entries
  const CCode* owner = nullptr;
  VMBuffer* buffer = nullptr;
  VMBuffer* debugBuffer = nullptr;
  const char* sourceText = nullptr;
  const char* codeName = "";
  uint32_t entryOffset = 0;
  uint32_t entryIndex = 0;  // the prepared instruction at entryOffset
  const VMInstr* instrs = nullptr;
  const uint32_t* index = nullptr;
  const uint8_t* code = nullptr;
  uint32_t codeSize = 0;
  int32_t locals = 0;  // cells of a call's own locals; -1 when it runs without
  int64_t need = 0;    // stack bytes a call needs below its arguments
};

// The interpreter's view of one bytecode block.
struct VMBuffer {
  int32_t m_size = 0;
  int32_t m_numLocalVars = 0;
  int32_t m_numArguments = 0;  // the argument word
  uint8_t* m_pBuffer = nullptr;
  void* m_pConvertedBuffer = nullptr;  // tables the interpreter builds
  void* m_pJumpBuffer = nullptr;
  bool m_ownsBuffer = false;  // the block lies outside the loaded data file
  // The interpreter's check before first use: 0 not yet, 1 accepted, -1
  // refused; the entry offset it was made for, the deepest stack in bytes
  // and the stack depth at every instruction start (-1 unreachable).
  int32_t m_verified = 0;
  int32_t m_verifiedEntry = 0;
  int32_t m_maxDepth = 0;
  int32_t m_maxWith = 0;
  int32_t* m_pDepths = nullptr;
  // Exception handler starts the interpreter has checked, per code word:
  // 0 not yet, -1 refused, else 1 + the deepest stack in bytes.
  int32_t* m_pHandlerChecks = nullptr;
  // The stack items at every instruction start (the interpreter's table,
  // read when a run ends early and what its stack holds is released).
  uint32_t* m_pShapes = nullptr;
  // Set with the check: the code reads and writes no locals and calls only
  // scripts, so its calls run without a locals object of their own.
  bool m_localsFree = false;
  VMCodeContext* m_pContexts = nullptr;  // entries run so far
  ~VMBuffer();
};

// Kinds of code entries.
constexpr int CODE_KIND_CODE = 1;      // made with the flag false
constexpr int CODE_KIND_CODE_ALT = 2;  // made with the flag true
constexpr int CODE_KIND_CONSTANT = 3;

struct CCode {
  CCode(int index, bool flag);
  virtual ~CCode();
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  // The entry's source text ("" when none).
  const char* GetText() const { return m_str ? m_str : ""; }

  CCode* m_pNext = nullptr;       // list of all entries
  int32_t m_kind = 0;
  bool m_compiled = true;
  const char* m_str = nullptr;    // source text from the debug file, "" or null
  RValue m_value;                 // constant of a kind 3 entry
  VMBuffer* m_pVM = nullptr;      // bytecode, or null
  VMBuffer* m_pVMDebugInfo = nullptr;
  const char* m_pCode = nullptr;  // the same text as m_str
  const char* m_pName = nullptr;
  int32_t m_CodeIndex = -1;
  const CompiledFunctionEntry* m_pFunc = nullptr;  // compiled row, or null
  bool m_notListed = false;
  int32_t m_offset = 0;           // sub-function offset
  int32_t m_locals = 0;
  int32_t m_args = 0;
  int32_t m_flags = 0;
};

// Every entry made for a code index of 0 or more, newest first.
extern CCode* g_pFirstCode;
extern int g_TotalCodeBlocks;

// The table of code entries that rooms fill.
extern CCode** g_ppCodeEntries;
extern int g_nCodeEntries;     // capacity
extern int g_nCodeCurrEntry;   // in use

// Appends an entry for a code index (null for -1 and in the text-only mode)
// and answers its position.
int Code_CreateEntry(int index, bool flag);
// The entry at a position; null at or beyond the number in use.
CCode* Code_GetEntry(int position);

// What running code needs of the interpreter; null runs no bytecode. Start-up
// fills it (VM_Install, engine/vm/vm_init.cpp) and leaves none null. The run
// gets argc values from args as its arguments (none for events). It stays a
// seam: scripts (here) and events and timelines (engine/object) run entries,
// and the interpreter sits above the objects, whose instances it walks.
struct CodeHooks {
  void (*runBytecode)(CInstance* self, CInstance* other, CCode* code, RValue* result, int argc, RValue* args) = nullptr;
};
extern CodeHooks g_CodeHooks;

// Run one entry; all answer true (errors are raised by the code itself).
// Code_Execute_Special is the script call's: bytecode gets the current
// argument list (Argument, g_ArgumentCount) as its arguments; the others run
// it with none.
bool ExecuteIt(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag);
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag);
bool Code_Execute_Special(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag);

void FINALIZE_Code_Main();
