// vm.h -- the bytecode interpreter: code buffers prepared and verified once,
// frames and frame records on a value stack of fixed-size blocks, the
// release and debug loops, the handler table, breakpoints, and the two small
// interfaces it calls out through (extension functions, the debugger).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/rvalue.h"
#include "engine/script/js_exception.h"
#include "engine/vm/bytecode.h"

struct CInstance;
struct CScript;
struct CScriptRef;
struct QXObjectBase;
struct VMExec;

// Every handler: (word, stack pointer, operand address, frame) -> new stack pointer.
using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
extern VMHandler g_instructions[32];
// One prepared instruction: its handler, its word as verified and the byte
// offset of the next instruction. The release loop runs from these alone, so
// words written into the code later (breakpoints) never reach it.
// The release loop also runs the common instructions inline: form names how
// (CALL: through the handler), with its operands decoded at preparation.
// An inline form gives way to the handler, or to the plain form of its first
// instruction, whenever the values at run time are not the ones it is made
// for, so it changes speed, never results. Forms ending in _K take the 8-byte
// constant of the push before the instruction; _POP forms store their result
// with the scalar local store after them; _BT and _BF forms take the branch
// after the comparison; LOCAL_ forms take the local pushed before the
// constant; LOCAL_LOCAL_ forms push a local before a LOCAL_ form, and
// LOCAL_ARG_ forms compare a local with the argument pushed after it and
// take the branch after the comparison; ARG_ forms take the argument pushed
// before the constant. Forms ending in _LOCAL and _ARG push a local or an
// argument onto a value and take the arithmetic on the two values after it.
// The instructions a form covers keep their own forms for jumps that land on
// them.
#define VM_FORMS(X)                                                                                       \
  X(END)           /* past the last instruction */                                                       \
  X(CALL)          /* the handler */                                                                      \
  X(PUSH8)         /* an 8-byte constant */                                                               \
  X(PUSH_LOCAL)    /* a: slot of a scalar local */                                                        \
  X(PUSH_SELF)     /* a: slot of a scalar variable of self */                                             \
  X(PUSH_ARG)      /* a: argument of the running script */                                                \
  X(POP_LOCAL)     /* a: slot of a scalar local taking a double or a value */                             \
  X(ADD) X(SUB) X(MUL) X(DIV)                     /* numbers of operand types t1, t2 */                   \
  X(ADD_VV) X(SUB_VV) X(MUL_VV) X(DIV_VV)         /* two number values */                                 \
  X(ADD_VV_POP) X(SUB_VV_POP) X(MUL_VV_POP) X(DIV_VV_POP)                                                 \
  X(ADD_K) X(SUB_K) X(MUL_K) X(DIV_K)             /* a number value and the constant */                   \
  X(ADD_K_POP) X(SUB_K_POP) X(MUL_K_POP) X(DIV_K_POP)                                                     \
  X(COMPARE) X(COMPARE_BT) X(COMPARE_BF)          /* a: comparison 1-6 of numbers of types t1, t2 */      \
  X(COMPARE_K) X(COMPARE_K_BT) X(COMPARE_K_BF)    /* a number value and the constant */                   \
  X(COMPARE_VV_BT) X(COMPARE_VV_BF)               /* two number values */                                 \
  X(LOCAL_ADD_K) X(LOCAL_SUB_K) X(LOCAL_MUL_K) X(LOCAL_DIV_K) /* a: the local pushed before the constant */ \
  X(LOCAL_ADD_K_POP) X(LOCAL_SUB_K_POP) X(LOCAL_MUL_K_POP) X(LOCAL_DIV_K_POP)                             \
  X(LOCAL_LOCAL_ADD_K) X(LOCAL_LOCAL_SUB_K) X(LOCAL_LOCAL_MUL_K) X(LOCAL_LOCAL_DIV_K) /* a local, then LOCAL_ */ \
  X(LOCAL_ARG_COMPARE_BT) X(LOCAL_ARG_COMPARE_BF) /* a: local, compared with the argument after it */     \
  X(ARG_ADD_K) X(ARG_SUB_K) X(ARG_MUL_K) X(ARG_DIV_K) /* a: the argument pushed before the constant */     \
  X(ARG_COMPARE_K_BT) X(ARG_COMPARE_K_BF)                                                                 \
  X(LOCAL_COMPARE_K_BT) X(LOCAL_COMPARE_K_BF) /* a: the local pushed before the constant */                 \
  X(ADD_LOCAL) X(SUB_LOCAL) X(MUL_LOCAL) X(DIV_LOCAL) /* a: a local pushed onto a number value */          \
  X(ADD_ARG) X(SUB_ARG) X(MUL_ARG) X(DIV_ARG)         /* a: an argument pushed onto a number value */      \
  X(BRANCH) X(BRANCH_TRUE) X(BRANCH_FALSE)        /* a: target instruction */                             \
  X(RET_VALUE)                                    /* the return of a 16-byte value */            \
  X(CALL_SCRIPT)                                  /* a: script index, called as resolved before */
enum VMForm : uint16_t {
#define VM_FORM_NAME(name) VMF_##name,
  VM_FORMS(VM_FORM_NAME)
#undef VM_FORM_NAME
  VMF_COUNT
};
// The forms that compare and branch run as one of six entries, one per
// comparison kind, so the loop tests the kind the code names directly. Each
// record's entry is the code the release loop runs for it: its form, or the
// entry of its form for the kind of its comparison.
#define VM_KIND_FORMS(X)                                                                   \
  X(COMPARE_BT) X(COMPARE_BF) X(COMPARE_K_BT) X(COMPARE_K_BF) X(COMPARE_VV_BT) X(COMPARE_VV_BF) \
  X(LOCAL_ARG_COMPARE_BT) X(LOCAL_ARG_COMPARE_BF) X(ARG_COMPARE_K_BT) X(ARG_COMPARE_K_BF)      \
  X(LOCAL_COMPARE_K_BT) X(LOCAL_COMPARE_K_BF)
enum VMEntry : uint16_t {
  VME_FIRST = VMF_COUNT - 1,
#define VM_KIND_ENTRY(name) VME_##name##_1, VME_##name##_2, VME_##name##_3, VME_##name##_4, VME_##name##_5, VME_##name##_6,
  VM_KIND_FORMS(VM_KIND_ENTRY)
#undef VM_KIND_ENTRY
  VME_COUNT
};
struct VMInstr {
  VMHandler handler;
  uint32_t word;
  uint32_t next;
  uint32_t at;       // its own byte offset
  uint16_t form;     // VMForm
  uint8_t t1, t2;    // operand types of the arithmetic and comparison forms
  int32_t a;         // decoded operand (slot, comparison kind, target)
  uint16_t single;   // the instruction's own form, without the ones after it
  uint16_t entry;    // VMForm or VMEntry: the code the release loop runs
};

// ---- interfaces of the modules the interpreter calls out to

// Extension functions called by id (function id - 500000).
class VMExtensions {
 public:
  virtual ~VMExtensions() = default;
  virtual bool Exists(int id) const = 0;
  virtual void Call(int id, int argc, RValue* args, RValue* result) = 0;
};

// The remote debugger: its message loop, breakpoint conditions and the
// strings it patches into code it sends.
class VMDebugger {
 public:
  virtual ~VMDebugger() = default;
  // Serves commands until the debugger resumes or steps.
  virtual void MessageLoop() = 0;
  // Runs a verified condition and answers its number; *failed when it
  // raised an error.
  virtual double EvaluateCondition(VMBuffer* condition, bool* failed) = 0;
  virtual uint32_t PatchStringCount() const = 0;
  virtual const char* PatchString(uint32_t index) const = 0;
};

// Null: no extensions (their calls are errors), no debugger (release loop).
void VM_SetExtensions(VMExtensions* extensions);
VMExtensions* VM_Extensions();
void VM_SetDebugger(VMDebugger* debugger);
VMDebugger* VM_Debugger();

// ---- frames

// The state of one with block (kept beside the value stack, never on it).
struct VMWith {
  QXObjectBase* savedSelf;
  QXObjectBase* savedOther;
  std::vector<int32_t> ids;  // instances still to visit, by id
  size_t next;               // position of the next one in ids
  bool objectScope;          // a with over an object value
};

// The try records of one call and how far their handlers were checked.
struct VMFrameTries {
  JSTryStack tries;
  int32_t checked = 0;       // records whose handler offsets were checked
  int32_t handlerDepth = 0;  // deepest stack of a checked handler, in bytes
};

// Placed on the value stack below the arguments of each call: what the call
// runs and what its caller gets back when it returns. The bottom record of a
// run names the run's code and has no caller. While a frame runs, Argument
// is the first value after its record and g_ArgumentCount its count.
struct VMFrameRecord {
  uint32_t pc;                   // the caller's return offset
  int32_t recordPos;             // caller's record as distance from the stack end; -1 none
  const VMCodeContext* context;  // the code this call runs
  QXObjectBase* self;            // the caller's
  QXObjectBase* other;
  QXObjectBase* locals;
  VMFrameTries* tries;           // this call's try records, made on first use
  int32_t argumentCount;         // this call's arguments, right above the record
  int32_t withHeight;            // with blocks open in the caller (set with VM_FRAME_WITH)
  int32_t captures;              // caller's capture count
  uint8_t localsBorrowed;        // caller's
  uint8_t extras;                // VM_FRAME_ bits: what the return has to undo
  uint8_t argumentShift;         // bytes the arguments moved down to a 16-byte boundary
  uint8_t spare;
  // The caller's code and its prepared instruction at pc, so the return
  // goes on without looking either up.
  const VMCodeContext* callerContext;
  const VMInstr* returnInstr;
};
// What a call did beyond the plain frame, each set when it happens.
constexpr uint8_t VM_FRAME_PROFILED = 1;    // a profiler node was opened for it
constexpr uint8_t VM_FRAME_TRIES = 2;       // try records were made
constexpr uint8_t VM_FRAME_WITH = 4;        // it opened a with block (withHeight is set)
constexpr uint8_t VM_FRAME_OWN_LOCALS = 8;  // it may hold locals of its own
static_assert(sizeof(VMFrameRecord) % 16 == 0, "records keep 16-byte values aligned");

struct VMExec {
  VMExec* inner = nullptr;
  VMExec* outer = nullptr;
  uint8_t* stackBlock = nullptr;
  int32_t localsBorrowed = 1;
  QXObjectBase* locals = nullptr;
  // Closures made while the current call runs that hold its locals as their
  // enclosing scope: a call with any keeps its locals when it ends.
  int32_t captures = 0;
  QXObjectBase* self = nullptr;
  QXObjectBase* other = nullptr;
  // Argument and g_ArgumentCount as they were when a nested run started
  // (read by the debugger; the globals are the running frame's).
  RValue* arguments = nullptr;
  int32_t argumentCount = 0;
  VMFrameRecord* record = nullptr;
  // The running frame's code: its buffer, name, debug lines and source text,
  // entry offset and prepared tables (code, instructions and their index).
  const VMCodeContext* context = nullptr;
  int32_t stackSize = 0;
  uint32_t pc = 0;
  uint32_t nextIndex = 0;
  int32_t callDepth = 0;
  uint32_t currentOffset = 0;
  bool stackFromBucket = false;
  bool stopped = false;          // an error ended the run
  int32_t nesting = 0;           // nested runs outside this one
  std::vector<VMWith> withs;     // open with blocks of every script of the run
  // A throw leaving frames of this run: the first frame it left (its record
  // as a distance, its code and instruction), whose stack the loop releases
  // once the throwing instruction is back; the end of the arguments of the
  // frame it left last, where the current frame's items begin, and that
  // frame's return address.
  bool unwinding = false;
  int32_t unwoundRecord = 0;
  VMBuffer* unwoundBuffer = nullptr;
  uint32_t unwoundOffset = 0;
  uint8_t* unwoundEnd = nullptr;
  uint32_t unwoundReturn = 0;
};

// ---- process-wide state
extern VMExec* g_pCurrentExec;
extern bool g_fVMTrace;  // engine/core/launch_options.h
extern int64_t g_execCount;
extern int64_t g_retCount;
// The thrown value and the unwinding state are the script layer's
// (engine/script/js_exception.h): a throw from either side unwinds both.
extern int g_DebugStepType;         // -1: no step requested
extern bool g_DoSingleStep;         // pause request
extern const char* g_SingleStepCurrentScript;
extern int g_SingleStepCurrentLine;
extern int g_SingleStepRetCount;
// Deepest nesting of script calls and nested runs together; one more raises
// a RangeError.
constexpr int VM_MAX_CALL_DEPTH = 4096;
extern int g_VMCallDepth;
// Instructions a run may still execute before it ends with an error; 0 for
// no limit (fuzzing and tests of endless loops set one).
extern int64_t g_VMStepBudget;

// ---- code buffers

// Verifies (once) and prepares the handler and index tables of a buffer for
// an entry at entryOffset; false when the buffer is refused (the refusal is
// reported with name). A buffer verified for another entry is verified again.
bool VM_PrepareBuffer(VMBuffer* buffer, uint32_t entryOffset, const char* name);
// Whether a buffer is verified for an entry and prepared (the test of every
// call before VM_PrepareBuffer).
inline bool VM_BufferReady(const VMBuffer* buffer, uint32_t entryOffset) {
  return buffer->m_verified == 1 && buffer->m_verifiedEntry == static_cast<int32_t>(entryOffset) &&
         buffer->m_pConvertedBuffer;
}
// Why a buffer would be refused for an entry; empty when it is accepted.
std::string VM_CheckBuffer(VMBuffer* buffer, uint32_t entryOffset, const char* name);
// The stack items at an instruction start, one letter each ('4' and '8'
// scalars, 's' a string record, 'v' a 16-byte value), from the top item
// down, the top skip items left out: visit is given each item and the bytes
// from the frame's base to the item's start (the item lies that far below
// the base). False, with nothing visited, where no checked path reaches.
bool VM_StackItems(const VMBuffer* buffer, uint32_t offset, uint32_t skip,
                   const std::function<void(char item, uint32_t end)>& visit);
int VM_ShapeWidth(char item);
// The prepare step alone (no verification): handler and index tables;
// std::bad_alloc when they cannot be had (the buffer left unprepared).
void VMBuffer_Convert(VMBuffer* buffer);

// Code offset to source position records of a debug buffer.
struct VMDebugInfo {
  int32_t codeOffset;
  int32_t textPosition;
};

namespace VM {
// The record covering a code offset, or null.
VMDebugInfo* DebugInfo(VMBuffer* debug, int offset);
// The source line of a record as text (a static buffer, at most 255 bytes).
const char* DebugLine(VMDebugInfo* info, const char* text);
// The line number of a record (-1 without one); *name receives a new copy
// of a line directive's name when name is not null.
int DebugLineNumber(VMDebugInfo* info, const char* text, char** name);
// The second start phase: no breakpoints, an empty locals pool.
void Init();
void Quit();
// Runs a code entry; result (may be null) receives the script's value.
void Exec(CCode* code, QXObjectBase* self, QXObjectBase* other, RValue* result, QXObjectBase* locals, int argc,
          RValue* args, int unused, QXObjectBase* argumentsObject);
void ExecRelease(VMExec& exec, RValue* result);
void ExecDebug(VMExec& exec, RValue* result, bool freeLocals);

// Breakpoints (Part of the debugger's commands).
void ResetBreakpoints();
bool SetBreakpoint(uint32_t* address, uint32_t conditionLength, const uint8_t* condition);
void ClearBreakpoint(uint32_t* address);
struct Breakpoint {
  uint32_t savedWord;
  uint64_t address;  // 0xFFFFFFFF: free
  uint32_t conditionLength;
  VMBuffer* condition;  // verified copy, or null
  VMBuffer* buffer;     // the live buffer the address lies in
};
constexpr int BREAKPOINT_RECORDS = 256;
constexpr int BREAKPOINT_USABLE = 255;
Breakpoint* GetBreakpoint(uint32_t* address);
void WriteBreakpointsToMemory();
void ClearBreakpointsFromMemory();
extern Breakpoint m_breakpoints[BREAKPOINT_RECORDS];
}  // namespace VM

// Interpreter pieces shared by the handler files.
uint8_t* PerformReturn(uint8_t* sp, VMExec* exec);
uint8_t* DoCallScript(CScript* script, int argc, uint8_t* sp, VMExec* exec, QXObjectBase* locals,
                      QXObjectBase* argumentsObject);
// The context of a code entry whose buffer is prepared for it (made on the
// first request, its fields brought up to date on every one), running under
// name (null: the entry's own name).
const VMCodeContext* VM_CodeContext(CCode* code, const char* name = nullptr);
uint8_t* DoBreak(uint32_t word, uint8_t unused, uint8_t* sp, const uint8_t* unusedPtr, VMExec* exec, bool stepBack);
// Reports a script error of the run and ends the run.
void VM_Fail(VMExec* exec, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The text of the latest script error of the interpreter ("" when none).
const char* VM_LastError();
void VM_ClearLastError();
// Throws an exception value (moved from value) from the current frame.
void VM_Throw(VMExec* exec, RValue* value);
// Throws an error object {name, message} of the given class name.
void VM_ThrowError(VMExec* exec, const char* errorName, const char* message);
// Try records of the running script (the try built-ins push them through
// the script layer's hooks): a handler offset must be an instruction start
// from which the code verifies with the exception value alone on the stack;
// false (nothing pushed) when one is refused.
bool VM_PushTry(int32_t catchOffset, int32_t finallyOffset);
void VM_PopTry();
// The handler check: the deepest stack in bytes of code entered at offset
// with one 16-byte value on the stack, or -1 when refused (why receives the
// reason when not null). Results are kept per buffer.
int VM_CheckHandler(VMBuffer* buffer, int32_t offset, std::string* why);
// Puts the interpreter behind the lower layers' hooks: code entries run as
// bytecode, script errors stop the run, script functions call into it, the
// running function's name (the wiring list, at start-up).
void VM_Install();
// The script layer's view of the interpreter's runs and frames, which its
// exceptions unwind (the wiring list, at start-up, after VM_Install).
void VM_InstallExceptionHooks();
// The value stack's distance helpers.
inline int32_t VM_Distance(const VMExec* exec, const void* p) {
  return static_cast<int32_t>(exec->stackBlock + exec->stackSize - static_cast<const uint8_t*>(p));
}
inline uint8_t* VM_FromDistance(const VMExec* exec, int32_t distance) {
  return exec->stackBlock + exec->stackSize - distance;
}
// Makes sure bytes more fit below sp (moves the stack when not); answers the
// moved stack pointer.
uint8_t* VM_GrowStack(VMExec* exec, uint8_t* sp, int64_t bytes);
inline uint8_t* VM_EnsureStack(VMExec* exec, uint8_t* sp, int64_t bytes) {
  return sp - exec->stackBlock >= bytes ? sp : VM_GrowStack(exec, sp, bytes);
}
// Releases the strings and values on the current frame's stack from sp up,
// as the instruction at the frame's current offset found them (items that
// instruction already took are below sp).
void VM_ReleaseFrameItems(VMExec* exec, uint8_t* sp);
// The same for a frame its callee has just returned to: its items begin at
// the end of the callee's arguments; returnPc is the callee's return address.
void VM_ReleaseCallerItems(VMExec* exec, uint8_t* argumentsEnd, uint32_t returnPc);
// A frame that stops (exit, the end of its code) holds nothing or one value
// on top, above scalars only: releases that value when nobody takes it.
void VM_ReleaseEndValue(VMExec* exec, uint8_t* sp);
// Jumps the frame to a byte offset (an instruction start or the end).
void VM_JumpTo(VMExec* exec, uint32_t offset);
// Releases a typed stack item.
void VM_ReleaseItem(int type, uint8_t* item);
// Boxes a typed stack item into a 16-byte value; answers the position after it.
uint8_t* boxType(RValue& out, int type, uint8_t* item);
// The script layer's runner of script references that hold bytecode.
void VM_RunScriptRef(CScriptRef* function, QXObjectBase* self, RValue* result, int argc, RValue* args,
                     QXObjectBase* argumentsObject);
// Whether the locals object a run was given was captured by a closure made
// while it ran (its giver must keep it); read right after VM::Exec.
bool VM_LastRunCapturedLocals();
// Locals objects of calls: made with count flat unset cells, and given back
// (kept for reuse while no collector runs).
QXObjectBase* VM_NewLocals(int count);
void VM_FreeLocals(QXObjectBase* locals);
// Frees the kept locals objects (start-up, and when the collector is on).
void VM_DrainLocalsPool();
// The code hooks' entry: runs one code entry.
void VM_RunCode(CInstance* self, CInstance* other, CCode* code, RValue* result, int argc, RValue* args);
// The word of an instruction as loaded: a break word of a breakpoint gives
// the word it replaced.
uint32_t VM_OriginalWord(const uint8_t* at);
// Makes the current exec stop (VMError's hook).
void VM_StopExec(VMExec* exec);
