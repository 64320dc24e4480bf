// vm_break.cpp -- the breakpoint table, break words written into live code
// and the break operation of the debug loop.
#include <cstring>

#include "engine/core/code_entry.h"
#include "engine/core/game_format.h"
#include "engine/core/memory_manager.h"
#include "engine/core/profiler.h"
#include "engine/vm/vm_handlers.h"

// Records tie the address of an instruction to the word it held and, optionally, to a checked
// condition. Setting or clearing a breakpoint changes only this table; WriteBreakpointsToMemory
// and ClearBreakpointsFromMemory then patch the code and put the saved words back. When a break
// word is reached, DoBreak decides whether to stop, lifts all the words, lets the debugger run,
// executes the real instruction and patches the code again.
VM::Breakpoint VM::m_breakpoints[VM::BREAKPOINT_RECORDS];

namespace {

constexpr uint64_t kFree = 0xFFFFFFFFu;
bool s_inCondition = false;

// Whether buffer is the bytecode of a code entry that still exists.
bool BufferLive(const VMBuffer* buffer) {
  // Compares pointers only and never reads through buffer, so a pointer to a deleted buffer may be
  // asked about.
  if (!buffer) return false;
  for (CCode* code = g_pFirstCode; code; code = code->m_pNext)
    if (code->m_pVM == buffer) return true;
  return false;
}

// The live buffer whose instruction starts at address, or null.
VMBuffer* BufferAt(const uint32_t* address) {
  const auto* at = reinterpret_cast<const uint8_t*>(address);
  for (CCode* code = g_pFirstCode; code; code = code->m_pNext) {
    VMBuffer* b = code->m_pVM;
    if (!b || !b->m_pBuffer || b->m_size <= 0 || at < b->m_pBuffer || at >= b->m_pBuffer + b->m_size) continue;
    uint32_t offset = static_cast<uint32_t>(at - b->m_pBuffer);
    // Instructions differ in length, so only a walk from the start can tell an instruction from an
    // operand. With an 8-byte instruction at 0, offset 4 is passed over (pos goes from 0 to 8) and
    // refused.
    for (uint32_t pos = 0; pos + 4 <= static_cast<uint32_t>(b->m_size);) {
      if (pos == offset) return b;
      if (pos > offset) break;
      uint32_t word = VM_Read<uint32_t>(b->m_pBuffer + pos);
      // The length must come from the replaced word; the break word's own size could put the walk
      // out of step.
      if (VM_IsBreakWord(word)) {
        if (const VM::Breakpoint* bp = VM::GetBreakpoint(reinterpret_cast<uint32_t*>(b->m_pBuffer + pos))) word = bp->savedWord;
      }
      pos += VM_InstructionSize(word);
    }
    return nullptr;
  }
  return nullptr;
}

// The record owns its condition but not its buffer. The code itself is not touched, so a break
// word still in place stays there.
void FreeRecord(VM::Breakpoint& b) {
  b.address = kFree;
  b.savedWord = 0;
  delete b.condition;
  b.condition = nullptr;
  b.conditionLength = 0;
  b.buffer = nullptr;
}

// Records whose buffer is gone die here.
bool RecordLive(VM::Breakpoint& b) {
  if (b.address == kFree) return false;
  if (BufferLive(b.buffer)) return true;
  FreeRecord(b);
  return false;
}

}  // namespace

// Lets the checker and the table builder read code while break words are in it. A break word
// without a record is returned as it is, and the checker refuses it.
uint32_t VM_OriginalWord(const uint8_t* at) {
  uint32_t word = VM_Read<uint32_t>(at);
  if (!VM_IsBreakWord(word)) return word;
  const VM::Breakpoint* b = VM::GetBreakpoint(reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(at)));
  return b ? b->savedWord : word;
}

void VM::ResetBreakpoints() {
  for (Breakpoint& b : m_breakpoints) FreeRecord(b);
}

VM::Breakpoint* VM::GetBreakpoint(uint32_t* address) {
  uint64_t a = reinterpret_cast<uintptr_t>(address);
  for (int i = 0; i < BREAKPOINT_USABLE; ++i)
    if (m_breakpoints[i].address == a) return &m_breakpoints[i];
  return nullptr;
}

bool VM::SetBreakpoint(uint32_t* address, uint32_t conditionLength, const uint8_t* condition) {
  VMBuffer* buffer = BufferAt(address);
  if (!buffer) return false;
  if (GetBreakpoint(address)) return true;  // keeps its first condition
  for (int i = 0; i < BREAKPOINT_USABLE; ++i) {
    Breakpoint& b = m_breakpoints[i];
    // RecordLive also frees a record whose buffer is gone, so its place is reused here.
    if (b.address != kFree && RecordLive(b)) continue;
    VMBuffer* check = nullptr;
    if (condition && conditionLength > 0) {
      check = new VMBuffer;
      check->m_size = static_cast<int32_t>(conditionLength);
      check->m_pBuffer = static_cast<uint8_t*>(MEM_ALLOC(conditionLength));
      if (check->m_pBuffer) memcpy(check->m_pBuffer, condition, conditionLength);
      check->m_ownsBuffer = true;
      // The condition is checked before the record is filled, so a refused one leaves the place
      // free.
      if (!check->m_pBuffer || conditionLength > 0x7FFFFFF || !VM_PrepareBuffer(check, 0, "breakpoint condition")) {
        delete check;
        return false;
      }
    }
    b.savedWord = VM_Read<uint32_t>(reinterpret_cast<uint8_t*>(address));
    b.address = reinterpret_cast<uintptr_t>(address);
    b.conditionLength = check ? conditionLength : 0;
    b.condition = check;
    b.buffer = buffer;
    return true;
  }
  return false;  // the table is full
}

// The saved word is lost with the record, so call this while the break words are lifted, as they
// are during MessageLoop.
void VM::ClearBreakpoint(uint32_t* address) {
  if (Breakpoint* b = GetBreakpoint(address)) FreeRecord(*b);
}

void VM::WriteBreakpointsToMemory() {
  for (Breakpoint& b : m_breakpoints)
    if (RecordLive(b)) VM_Write<uint32_t>(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(b.address)), VM_BREAK_WORD);
}

void VM::ClearBreakpointsFromMemory() {
  for (Breakpoint& b : m_breakpoints)
    if (RecordLive(b)) VM_Write<uint32_t>(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(b.address)), b.savedWord);
}

uint8_t* DoBreak(uint32_t word, uint8_t, uint8_t* sp, const uint8_t*, VMExec* exec, bool stepBack) {
  const uint32_t sub = word & 0xFFFF;
  if (sub == VM_BREAK_INDEX_CHECK) {
    // The index is only read, not taken: it stays on the stack for what follows.
    int32_t index = VM_Read<int32_t>(sp);
    if (index < 0) VM_Fail(exec, "Array index must be positive");
    else if (index >= VM_ARRAY_INDEX_LIMIT) VM_Fail(exec, "Array index must be < %d", VM_ARRAY_INDEX_LIMIT);
    return sp;
  }
  if (sub != 0) return sp;
  bool stop = !s_inCondition;  // nothing stops inside a condition
  VMDebugger* debugger = VM_Debugger();
  if (stop && g_isVireo) {
    const uint8_t* at = exec->context->code + exec->currentOffset;
    VM::Breakpoint* b = VM::GetBreakpoint(reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(at)));
    if (b && b->condition && debugger) {
      bool failed = false;
      s_inCondition = true;
      double value = debugger->EvaluateCondition(b->condition, &failed);
      s_inCondition = false;
      // A condition that fails to evaluate stops too; otherwise 1 stops, while 0 and 0.5 run on.
      stop = failed || value > 0.5;
    }
  }
  if (stop && debugger) g_Profiler.Pause(true);  // the debugger resumes it
  if (stepBack) VM_JumpTo(exec, exec->currentOffset);
  // Lifted before the message loop, so that a breakpoint set there saves the real word.
  VM::ClearBreakpointsFromMemory();
  if (stop && debugger) debugger->MessageLoop();
  // The instruction itself, as it was verified.
  if (exec->pc < exec->context->codeSize && !exec->stopped) {
    uint32_t k = exec->context->index[exec->pc / 4];
    const VMInstr& in = exec->context->instrs[k];
    exec->currentOffset = exec->pc;
    const uint8_t* operand = exec->context->code + exec->pc + 4;
    // Moved on before the handler runs, so a jump made by the handler is not overwritten.
    exec->pc = in.next;
    exec->nextIndex = k + 1;
    g_pCurrentExec = exec;
    sp = g_instructions[VM_Opcode(in.word)](in.word, sp, operand, exec);
    g_pCurrentExec = exec;
  }
  VM::WriteBreakpointsToMemory();
  return sp;
}
