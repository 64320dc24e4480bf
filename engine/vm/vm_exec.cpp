// vm_exec.cpp -- running code entries: stack blocks, frames and frame
// records, the release and debug loops, returns, errors and exceptions.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/core/profiler.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"
#include "engine/datafile/variable_chunk.h"
#include "engine/vm/vm_handlers.h"

VMExec* g_pCurrentExec = nullptr;
int64_t g_execCount = 0;
int64_t g_retCount = 0;
int g_DebugStepType = -1;
bool g_DoSingleStep = false;
const char* g_SingleStepCurrentScript = nullptr;
int g_SingleStepCurrentLine = -1;
int g_SingleStepRetCount = 0;
int g_VMCallDepth = 0;
int64_t g_VMStepBudget = 0;

namespace {

VMExtensions* s_extensions = nullptr;
VMDebugger* s_debugger = nullptr;

// Fixed-size stack blocks cut from pages that live for the whole process.
class StackPages {
 public:
  static constexpr size_t kBlock = 32768;
  static constexpr size_t kBlocksPerPage = 31;
  uint8_t* Alloc() {
    if (!free_) AddPage();
    Node* n = free_;
    free_ = n->next;
    --freeCount_;
    ++used_;
    return reinterpret_cast<uint8_t*>(n);
  }
  bool Free(uint8_t* block) {
    for (Page* p = pages_; p; p = p->prev) {
      uint8_t* first = p->First();
      if (block >= first && block < first + kBlock * kBlocksPerPage && (block - first) % kBlock == 0) {
        Node* n = reinterpret_cast<Node*>(block);
        n->next = free_;
        free_ = n;
        ++freeCount_;
        --used_;
        return true;
      }
    }
    return false;
  }
  int Used() const { return used_; }

 private:
  struct Node {
    Node* next;
  };
  struct Page {
    Page* prev;
    uint8_t* First() {
      uintptr_t start = reinterpret_cast<uintptr_t>(this) + 16 + kBlock;
      return reinterpret_cast<uint8_t*>(start & ~(uintptr_t)(kBlock - 1));
    }
  };
  void AddPage() {
    size_t bytes = 1048576 + kBlock + 16;
    auto* page = static_cast<Page*>(MemoryManager::Alloc(bytes, "Files/Code/VMBuffer", __LINE__, false));
    memset(reinterpret_cast<uint8_t*>(page) + 16, 0x78, bytes - 16);
    page->prev = pages_;
    pages_ = page;
    uint8_t* first = page->First();
    for (size_t i = kBlocksPerPage; i-- > 0;) {
      Node* n = reinterpret_cast<Node*>(first + i * kBlock);
      n->next = free_;
      free_ = n;
      ++freeCount_;
    }
  }
  Page* pages_ = nullptr;
  Node* free_ = nullptr;
  int freeCount_ = 0;
  int used_ = 0;
};
StackPages& Pages() {
  static StackPages pages;
  return pages;
}

void GiveBackBlock(uint8_t* block) {
  if (!Pages().Free(block)) MEM_FREE(block);
}

}  // namespace

namespace {

void FreeLocals(QXObjectBase* locals) { VM_FreeLocals(locals); }

// Locals objects of ended calls, kept for the next calls while no collector
// runs: their cells up to their count are released and unset, nothing else
// of them changed (a reuse unsets only the cells past that count).
constexpr size_t kLocalsPool = 64;
const char kLocalsClass[] = "Locals";
QXObjectBase* s_localsPool[kLocalsPool];
size_t s_localsPooled = 0;

void FreeTries(VMFrameRecord* r) {
  delete r->tries;
  r->tries = nullptr;
}

}  // namespace

void VM_DrainLocalsPool() {
  for (size_t i = 0; i < s_localsPooled; ++i) QXObjectBase::Free(s_localsPool[i]);
  s_localsPooled = 0;
}

QXObjectBase* VM_NewLocals(int count) {
  if (count < 0) count = 0;
  // Under the collector kept objects would be unreachable: none are kept.
  if (g_fJSGarbageCollection && s_localsPooled) VM_DrainLocalsPool();
  if (!g_fJSGarbageCollection && count > 0) {
    for (size_t i = s_localsPooled; i-- > 0;) {
      QXObjectBase* o = s_localsPool[i];
      if (o->m_capacity < count) continue;
      for (size_t k = i + 1; k < s_localsPooled; ++k) s_localsPool[k - 1] = s_localsPool[k];
      --s_localsPooled;
      for (int k = o->m_numVars; k < count; ++k) RValue_SetUnset(&o->m_yyvars[k]);
      o->m_numVars = count;
      return o;
    }
  }
  QXObjectBase* o = QXObjectBase::Alloc(static_cast<unsigned>(count), VALUE_UNSET, count > 0);
  o->m_className = kLocalsClass;
  return o;
}

void VM_FreeLocals(QXObjectBase* locals) {
  if (!locals) return;
  // Only plain flat locals as the interpreter made them go back to the pool.
  bool plain = !g_fJSGarbageCollection && locals->m_yyvars && !locals->m_yyvarsMap && !locals->m_pScope &&
               !locals->m_pPrototype && locals->m_kind == OBJECT_KIND_PLAIN &&
               locals->m_flags == OBJECT_FLAG_EXTENSIBLE && locals->m_className &&
               (locals->m_className == kLocalsClass || strcmp(locals->m_className, kLocalsClass) == 0);
  if (!plain || s_localsPooled >= kLocalsPool) {
    QXObjectBase::Free(locals);
    return;
  }
  RValue* cells = locals->m_yyvars;
  for (int k = 0, n = locals->m_numVars; k < n; ++k) {
    if (cells[k].kind == VALUE_UNSET && cells[k].flags == 0 && cells[k].v64 == 0) continue;  // never written
    FREE_RValue(&cells[k]);
    RValue_SetUnset(&cells[k]);
  }
  s_localsPool[s_localsPooled++] = locals;
}

void VM_SetExtensions(VMExtensions* extensions) { s_extensions = extensions; }
VMExtensions* VM_Extensions() { return s_extensions; }
void VM_SetDebugger(VMDebugger* debugger) { s_debugger = debugger; }
VMDebugger* VM_Debugger() { return s_debugger; }

void VM_StopExec(VMExec* exec) {
  if (!exec) return;
  exec->stopped = true;
  exec->pc = exec->context ? exec->context->codeSize : UINT32_MAX;
}

namespace {
std::string& LastError() {
  static std::string text;
  return text;
}
}  // namespace

const char* VM_LastError() { return LastError().c_str(); }
void VM_ClearLastError() { LastError().clear(); }

void VM_Fail(VMExec* exec, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  LastError() = text;
  VMError(exec, "%s", text);
  VM_StopExec(exec ? exec : g_pCurrentExec);
}

void VM_JumpTo(VMExec* exec, uint32_t offset) {
  exec->pc = offset;
  exec->nextIndex = exec->context->index[offset / 4];
}

uint8_t* VM_GrowStack(VMExec* exec, uint8_t* sp, int64_t bytes) {
  if (sp - exec->stackBlock >= bytes) return sp;
  int64_t used = exec->stackBlock + exec->stackSize - sp;
  int64_t size = exec->stackSize + 16384;
  while (size - used < bytes) size += 16384;
  auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(size), "Files/Code/VM_Exec", __LINE__, false));
  memcpy(block + size - used, sp, static_cast<size_t>(used));
  auto move = [&](auto* p) -> decltype(p) {
    if (!p) return p;
    int32_t distance = VM_Distance(exec, p);
    return reinterpret_cast<decltype(p)>(block + size - distance);
  };
  bool argumentInside = Argument && reinterpret_cast<uint8_t*>(Argument) >= exec->stackBlock &&
                        reinterpret_cast<uint8_t*>(Argument) <= exec->stackBlock + exec->stackSize;
  RValue* newArgument = argumentInside ? move(Argument) : Argument;
  exec->record = move(exec->record);
  exec->arguments = move(exec->arguments);
  uint8_t* newSp = block + size - used;
  GiveBackBlock(exec->stackBlock);
  exec->stackBlock = block;
  exec->stackSize = static_cast<int32_t>(size);
  Argument = newArgument;
  return newSp;
}

namespace {
// Out of the return's way: most arguments own nothing.
__attribute__((noinline)) void ReleaseOwnedArguments(RValue* args, int n) {
  for (int i = 0; i < n; ++i)
    if (RValue_IsOwning(&args[i])) FREE_RValue__Pre(&args[i]);
}

// The return of a script call (not of the bottom record) to its caller, but
// for the caller's program counter: the release loop runs it inline and goes
// on at the return offset it answers in *pc.
__attribute__((always_inline)) inline uint8_t* ReturnFrame(VMExec* exec, uint32_t* pc) {
  ++g_retCount;
  VMFrameRecord* r = exec->record;
  --exec->callDepth;
  --g_VMCallDepth;
  if (__builtin_expect(r->extras != 0, 0)) {
    if (r->extras & VM_FRAME_PROFILED) g_Profiler.Pop();
    if ((r->extras & VM_FRAME_WITH) && exec->withs.size() > static_cast<size_t>(r->withHeight))
      exec->withs.resize(static_cast<size_t>(r->withHeight));
    if (!exec->localsBorrowed && exec->captures == 0) FreeLocals(exec->locals);
    if (r->tries) FreeTries(r);
  }
  exec->captures = r->captures;
  exec->self = r->self;
  exec->other = r->other;
  *pc = r->pc;
  exec->locals = r->locals;
  exec->localsBorrowed = r->localsBorrowed;
  exec->record = reinterpret_cast<VMFrameRecord*>(VM_FromDistance(exec, r->recordPos));
  exec->context = r->callerContext;
  auto* args = reinterpret_cast<RValue*>(r + 1);
  int n = r->argumentCount;
  // The arguments lie past the caller's stack from now on (or under the
  // result): released, never read again.
  bool owning = n == 1 && RValue_IsOwning(&args[0]);  // the common count first
  for (int i = 0; n > 1 && i < n; ++i) owning |= RValue_IsOwning(&args[i]);
  if (owning) ReleaseOwnedArguments(args, n);
  Argument = reinterpret_cast<RValue*>(exec->record + 1);
  g_ArgumentCount = exec->record->argumentCount;
  return reinterpret_cast<uint8_t*>(args + n) + r->argumentShift;
}
}  // namespace

uint8_t* PerformReturn(uint8_t*, VMExec* exec) {
  VMFrameRecord* r = exec->record;
  if (r->recordPos < 0) {
    ++g_retCount;
    return reinterpret_cast<uint8_t*>(r + 1);  // nothing to return to
  }
  uint8_t* sp = ReturnFrame(exec, &exec->pc);
  exec->nextIndex = exec->context->index[exec->pc / 4];
  return sp;
}

// ---- what a frame's stack holds

namespace {

// Releases the strings and values of a frame's stack at offset, the top
// skip items left out, which lie below top; items not wholly at or above sp
// were taken by the instruction that was running.
void ReleaseItems(const VMBuffer* buffer, uint32_t offset, uint32_t skip, uint8_t* top, uint8_t* sp) {
  VM_StackItems(buffer, offset, skip, [top, sp](char item, uint32_t end) {
    uint8_t* at = top - end;
    if (at < sp) return;
    if (item == 's') VM_ReleaseItem(VMT_STRING, at);
    else if (item == 'v') VM_ReleaseItem(VMT_VARIABLE, at);
  });
}

}  // namespace

void VM_ReleaseFrameItems(VMExec* exec, uint8_t* sp) {
  ReleaseItems(exec->context->buffer, exec->currentOffset, 0, reinterpret_cast<uint8_t*>(exec->record), sp);
}

void VM_ReleaseCallerItems(VMExec* exec, uint8_t* argumentsEnd, uint32_t returnPc) {
  // Its return address follows the call: the shape there less the result.
  ReleaseItems(exec->context->buffer, returnPc, 1, reinterpret_cast<uint8_t*>(exec->record), argumentsEnd);
}

void VM_ReleaseEndValue(VMExec* exec, uint8_t* sp) {
  if (reinterpret_cast<uint8_t*>(exec->record) - sp >= 16) VM_ReleaseItem(VMT_VARIABLE, sp);
}

// ---- exceptions
//
// Throws from either side go through the script layer (JSThrow): its
// handler search walks the interpreter's runs and frames through the hooks
// installed here, returns from frames without a live handler and points the
// run that holds one at its catch or finally block; the loop then continues
// there with the thrown value alone on the frame's stack.

namespace {

bool s_uncaught = false;
bool s_capturedLocals = false;

// Handler offsets of a frame's try records are checked once against the code
// the frame runs; a refused offset is dropped (the throw goes on outward).
JSTryStack* FrameTries(void* frame) {
  auto* r = static_cast<VMFrameRecord*>(frame);
  if (!r) return nullptr;
  if (!r->tries) {
    r->tries = new VMFrameTries;
    r->extras |= VM_FRAME_TRIES;
  }
  // A frame built outside the interpreter's calls (the debugger's evaluator)
  // may not name its code: the current run's code is the frame's.
  if (!r->context && g_pCurrentExec && g_pCurrentExec->record == r) r->context = g_pCurrentExec->context;
  VMBuffer* own = r->context ? r->context->buffer : nullptr;
  VMFrameTries& kept = *r->tries;
  JSTryStack& tries = kept.tries;
  if (kept.checked > static_cast<int32_t>(tries.size())) kept.checked = static_cast<int32_t>(tries.size());
  for (size_t i = static_cast<size_t>(kept.checked); i < tries.size(); ++i) {
    for (int32_t* offset : {&tries[i].catchOffset, &tries[i].finallyOffset}) {
      if (*offset == -1) continue;
      std::string why;
      int depth = VM_CheckHandler(own, *offset, &why);
      if (depth < 0) {
        rel_csol->Output("Exception handler at offset %d refused: %s\n", *offset, why.c_str());
        *offset = -1;
      } else if (depth > kept.handlerDepth) {
        kept.handlerDepth = depth;
      }
    }
  }
  kept.checked = static_cast<int32_t>(tries.size());
  return &tries;
}

VMExec* CurrentRun() { return g_pCurrentExec; }
QXObjectBase* CaptureScope() {
  VMExec* run = g_pCurrentExec;
  if (!run || !run->locals) return nullptr;
  ++run->captures;
  return run->locals;
}
VMExec* OuterRun(VMExec* run) { return run->outer; }
void* CurrentFrame(VMExec* run) { return run->record; }
int CallDepth(VMExec* run) { return run->callDepth; }
// The first frame a throw leaves is the one whose instruction threw: its
// stack pointer is the loop's until that instruction is back, so its items
// are released then. Each caller left after it holds the items its shape
// names from the end of its callee's arguments up.
void ReturnFromFrame(VMExec* run) {
  if (!run->unwinding) {
    run->unwinding = true;
    run->unwoundRecord = VM_Distance(run, run->record);
    run->unwoundBuffer = run->context->buffer;
    run->unwoundOffset = run->currentOffset;
  } else {
    VM_ReleaseCallerItems(run, run->unwoundEnd, run->unwoundReturn);
  }
  run->unwoundEnd = PerformReturn(nullptr, run);
  run->unwoundReturn = run->pc;  // a stop moves pc to the end
}

// The frame's with blocks end; the program counter moves to the handler.
void ResumeAt(VMExec* run, int offset) {
  VMFrameRecord* r = run->record;
  size_t height = static_cast<size_t>(r->withHeight);
  if ((r->extras & VM_FRAME_WITH) && run->withs.size() > height) {
    run->self = run->withs[height].savedSelf;
    run->other = run->withs[height].savedOther;
    run->withs.resize(height);
  }
  VM_JumpTo(run, static_cast<uint32_t>(offset));
}

// A throw nothing catches has been reported: every run ends.
void Uncaught() {
  std::string text = "exception";
  const RValue& v = g_exceptionVar;
  if (RValue_Kind(&v) == VALUE_OBJECT && v.pObj) {
    if (RValue* m = v.pObj->FindValue("message"); m && RValue_Kind(m) == VALUE_STRING && m->pRefString &&
                                                  m->pRefString->m_thing)
      text = m->pRefString->m_thing;
  } else if (RValue_Kind(&v) == VALUE_STRING && v.pRefString && v.pRefString->m_thing) {
    text = v.pRefString->m_thing;
  } else if (RValue_Kind(&v) == VALUE_REAL) {
    char number[64];
    snprintf(number, sizeof number, "%g", v.val);
    text = number;
  }
  LastError() = "Unable to find a handler for exception " + text;
  for (VMExec* e = g_pCurrentExec; e; e = e->outer) VM_StopExec(e);
  s_uncaught = true;
}

}  // namespace

bool VM_LastRunCapturedLocals() { return s_capturedLocals; }

void VM_InstallExceptionHooks() {
  g_JSInterpreterHooks.currentRun = CurrentRun;
  g_JSInterpreterHooks.outerRun = OuterRun;
  g_JSInterpreterHooks.currentFrame = CurrentFrame;
  g_JSInterpreterHooks.callDepth = CallDepth;
  g_JSInterpreterHooks.returnFromFrame = ReturnFromFrame;
  g_JSInterpreterHooks.frameTries = FrameTries;
  g_JSInterpreterHooks.resumeAt = ResumeAt;
  g_JSInterpreterHooks.uncaught = Uncaught;
  g_JSInterpreterHooks.captureScope = CaptureScope;
}

void VM_Throw(VMExec*, RValue* value) {
  FREE_RValue(&g_exceptionVar);
  g_exceptionVar = *value;
  RValue_SetUndefined(value);
  g_fThrownExceptionUnwinding = true;
  UnwindExceptionStack();
}

void VM_ThrowError(VMExec*, const char* errorName, const char* message) { JSThrowError(errorName, message); }

bool VM_PushTry(int32_t catchOffset, int32_t finallyOffset) {
  VMExec* exec = g_pCurrentExec;
  if (!exec || !exec->record) return false;
  for (int32_t offset : {catchOffset, finallyOffset})
    if (offset != -1 && VM_CheckHandler(exec->record->context ? exec->record->context->buffer : exec->context->buffer,
                                        offset, nullptr) < 0)
      return false;
  JSTryStack* tries = FrameTries(exec->record);
  tries->push_back(JSTryRecord{catchOffset, finallyOffset});
  FrameTries(exec->record);
  return true;
}

void VM_PopTry() {
  VMExec* exec = g_pCurrentExec;
  if (!exec || !exec->record || !exec->record->tries) return;
  if (!exec->record->tries->tries.empty()) exec->record->tries->tries.pop_back();
}

// ---- the loops

namespace {

// Counts one instruction against the budget; false when it is spent.
inline bool Budget(VMExec& exec) {
  if (g_VMStepBudget == 0) return true;
  if (--g_VMStepBudget > 0) return true;
  g_VMStepBudget = 1;
  exec.currentOffset = exec.pc;  // not run: the stack is the one before it
  VM_Fail(&exec, "instruction budget exhausted in %s", exec.context->codeName);
  return false;
}

// Releases what the current frame's stack holds once the instruction that
// was running is back with sp; after a throw left frames of the run, also
// what the first of them holds (the others were released as they were left).
void ReleaseCurrentFrame(VMExec& exec, uint8_t* sp) {
  if (!exec.unwinding) return VM_ReleaseFrameItems(&exec, sp);
  ReleaseItems(exec.unwoundBuffer, exec.unwoundOffset, 0, VM_FromDistance(&exec, exec.unwoundRecord), sp);
  VM_ReleaseCallerItems(&exec, exec.unwoundEnd, exec.unwoundReturn);
  exec.unwinding = false;
}

// After a handler: an exception this run catches continues at its catch or
// finally block with the thrown value (a counted copy: the script layer
// keeps it for a finally that throws it on) alone on the frame's stack.
bool TakeException(VMExec& exec, uint8_t*& sp) {
  // What the run's frames still hold is released first: a catch replaces
  // the current frame's stack by the thrown value.
  ReleaseCurrentFrame(exec, sp);
  sp = reinterpret_cast<uint8_t*>(exec.record);
  if (g_caughtExec != &exec || exec.stopped) return false;
  sp = VM_EnsureStack(&exec, reinterpret_cast<uint8_t*>(exec.record),
                      static_cast<int64_t>(exec.record->tries ? exec.record->tries->handlerDepth : 0) + 1024);
  sp = reinterpret_cast<uint8_t*>(exec.record) - 16;
  RValue thrown;
  RValue_SetUnset(&thrown);
  COPY_RValue(&thrown, &g_exceptionVar);
  VM_PushValue(sp + 16, thrown);
  g_fDoExceptionUnwind = false;
  g_caughtExec = nullptr;
  return true;
}

// The end of the code: a called script answers 0, the run ends.
inline bool AtEnd(VMExec& exec, uint8_t*& sp) {
  if (exec.stopped) {
    // Ended early (an error, the budget, the debugger): every frame gives
    // back what its stack holds.
    ReleaseCurrentFrame(exec, sp);
    while (exec.record && exec.record->recordPos >= 0) {
      sp = PerformReturn(sp, &exec);
      VM_ReleaseCallerItems(&exec, sp, exec.pc);
    }
    sp = reinterpret_cast<uint8_t*>(exec.record);
    exec.pc = exec.context->codeSize;
    return true;
  }
  if (exec.callDepth < 1) return true;
  VM_ReleaseEndValue(&exec, sp);
  sp = PerformReturn(sp, &exec);
  RValue zero;
  RValue_SetReal(&zero, 0.0);
  sp = VM_PushValue(sp, zero);
  return false;
}

void Finish(VMExec& exec, uint8_t* sp, RValue* result, int savedArgc, bool freeLocals) {
  g_ArgumentCount = savedArgc;
  // The verifier lets a run stop only with an empty stack or a whole value
  // on top; items beneath it may leave that value at any 4-byte boundary.
  if (result && !exec.stopped && !g_fDoExceptionUnwind && sp < reinterpret_cast<uint8_t*>(exec.record) &&
      reinterpret_cast<uint8_t*>(exec.record) - sp >= 16) {
    FREE_RValue(result);
    memcpy(result, sp, 16);
    VM_ClearValue(sp);
  } else if (!exec.stopped && !g_fDoExceptionUnwind) {
    VM_ReleaseEndValue(&exec, sp);  // nobody takes the value
  }
  if (freeLocals && !exec.localsBorrowed && exec.locals && exec.captures == 0) {
    FreeLocals(exec.locals);
    exec.locals = nullptr;
  }
}

// Whether the debugger wants to stop before the instruction at offset.
bool StepStops(VMExec& exec, uint32_t offset) {
  bool stop = false;
  const VMCodeContext* c = exec.context;
  if (g_DebugStepType >= 0 && c->sourceText) {
    int line = VM::DebugLineNumber(VM::DebugInfo(c->debugBuffer, static_cast<int>(offset)), c->sourceText, nullptr);
    int depth = 0;
    for (VMExec* e = &exec; e; e = e->outer) depth += e->callDepth + 1;
    bool otherText = c->sourceText != g_SingleStepCurrentScript;
    if (otherText || line != g_SingleStepCurrentLine) {
      if (g_DebugStepType == 0) stop = true;
      else if (g_DebugStepType == 2) stop = otherText && depth <= g_SingleStepRetCount;
      else stop = depth <= g_SingleStepRetCount;
    }
  }
  if (g_DoSingleStep) stop = true;
  return stop;
}

}  // namespace

namespace {

// Both loops: the release loop dispatches through the prepared table; the
// debug loop also runs the single-step test and lets break words written
// into the code take effect.
// kBudget: an instruction budget was set when the run began (tests and
// fuzzing); the plain loop does not look at it.
template <bool kDebug, bool kBudget>
void Loop(VMExec& exec, RValue* result, bool freeLocals) {
  ++g_execCount;
  uint8_t* sp = reinterpret_cast<uint8_t*>(exec.record);
  int savedArgc = g_ArgumentCount;
  g_pCurrentExec = &exec;
  exec.nextIndex = exec.context->index[exec.pc / 4];
  for (;;) {
    while (exec.pc < exec.context->codeSize) {
      if constexpr (kBudget) {
        if (!Budget(exec)) break;
      }
      const uint32_t at = exec.pc;
      const VMInstr& in = exec.context->instrs[exec.nextIndex++];
      exec.currentOffset = at;
      const uint8_t* operand = exec.context->code + at + 4;
      exec.pc = in.next;
      if constexpr (kDebug) {
        g_pCurrentExec = &exec;
        if (s_debugger && StepStops(exec, at)) {
          g_DoSingleStep = false;
          g_DebugStepType = -1;
          sp = DoBreak(VM_STEP_BREAK_WORD, 0, sp, operand, &exec, true);
        } else {
          // A break word written over the instruction takes effect here; any
          // other word runs as it was verified.
          uint32_t word = VM_Read<uint32_t>(exec.context->code + at);
          if (!VM_IsBreakWord(word)) word = in.word;
          sp = g_instructions[VM_Opcode(word)](word, sp, operand, &exec);
        }
      } else {
        sp = in.handler(in.word, sp, operand, &exec);
      }
      if (g_fDoExceptionUnwind && !TakeException(exec, sp)) {
        exec.pc = exec.context->codeSize;
        break;
      }
    }
    if (g_fDoExceptionUnwind) break;
    if (AtEnd(exec, sp)) break;
  }
  Finish(exec, sp, result, savedArgc, freeLocals);
}

// The release loop: threaded dispatch over the prepared table with the
// instruction, stack pointer, tables and the cells of the locals in locals.
// Inline forms run the common instructions; every other instruction, and
// every form meeting values it is not made for, runs its handler, with the
// frame's program counter written back before and everything held here read
// again after. Under a budget (kBudget) each instruction runs in its own
// form and counts as one, as in the debug loop.
template <bool kBudget>
void FastLoop(VMExec& exec, RValue* result) {
#define VM_FORM_LABEL(name) &&f_##name,
#define VM_KIND_LABELS(name) &&e_##name##_1, &&e_##name##_2, &&e_##name##_3, &&e_##name##_4, &&e_##name##_5, &&e_##name##_6,
  static void* const kCode[VME_COUNT] = {VM_FORMS(VM_FORM_LABEL) VM_KIND_FORMS(VM_KIND_LABELS)};
#undef VM_KIND_LABELS
#undef VM_FORM_LABEL
  ++g_execCount;
  uint8_t* sp = reinterpret_cast<uint8_t*>(exec.record);
  const int savedArgc = g_ArgumentCount;
  g_pCurrentExec = &exec;
  const VMInstr* instrs = exec.context->instrs;
  const uint8_t* code = exec.context->code;
  const VMInstr* ip = instrs;
  RValue* cells = nullptr;  // the flat cells of the locals
  uint32_t cellCount = 0;
  const RValue* cell = nullptr;
  uint8_t* at = nullptr;
  double l = 0, r = 0;
  bool truth = false;
#define VM_NEXT                                                                   \
  do {                                                                            \
    if constexpr (kBudget) {                                                      \
      if (ip->single != VMF_END && g_VMStepBudget && --g_VMStepBudget <= 0)       \
        goto out_of_budget;                                                       \
      goto* kCode[ip->single];                                                    \
    } else {                                                                      \
      goto* kCode[ip->entry];                                                     \
    }                                                                             \
  } while (0)
#define VM_TAKE_LOCALS()                                                    \
  do {                                                                      \
    QXObjectBase* o = exec.locals;                                          \
    cells = o ? o->m_yyvars : nullptr;                                      \
    cellCount = cells ? static_cast<uint32_t>(o->m_numVars) : 0;            \
  } while (0)
  VM_TAKE_LOCALS();
  if (exec.pc >= exec.context->codeSize) goto at_end;
  ip = instrs + exec.context->index[exec.pc / 4];
  VM_NEXT;

f_PUSH8:
  sp -= 8;
  memcpy(sp, code + ip->at + 4, 8);
  ++ip;
  VM_NEXT;

f_PUSH_LOCAL:
  if (static_cast<uint32_t>(ip->a) >= cellCount) goto f_CALL;
  cell = &cells[ip->a];
  goto push_cell;
f_PUSH_SELF:
  if (QXObjectBase* o = exec.self; o && o->m_yyvars && static_cast<unsigned>(ip->a) < static_cast<unsigned>(o->m_numVars)) {
    cell = &o->m_yyvars[ip->a];
    goto push_cell;
  }
  goto f_CALL;
f_PUSH_ARG:
  if (ip->a >= g_ArgumentCount || !Argument) goto f_CALL;
  cell = &Argument[ip->a];
push_cell:
  if ((cell->kind & KIND_MASK) != VALUE_REAL) {
    if (!VM_PlainKind(cell->kind)) goto f_CALL;
    if ((cell->kind & KIND_MASK) == VALUE_STRING && cell->pRefString) cell->pRefString->inc();
  }
  sp -= 16;
  memcpy(sp, cell, 16);
  ++ip;
  VM_NEXT;

f_POP_LOCAL: {
  if (static_cast<uint32_t>(ip->a) >= cellCount) goto f_CALL;
  RValue* to = &cells[ip->a];
  if (RValue_IsOwning(to)) goto f_CALL;
  if (ip->t2 == VMT_DOUBLE) {
    RValue_SetReal(to, VM_Read<double>(sp));
    sp += 8;
  } else {
    if (!VM_PlainKind(VM_Read<uint32_t>(sp + 12))) goto f_CALL;
    memcpy(to, sp, 16);
    VM_ClearValue(sp);
    sp += 16;
  }
  ++ip;
  VM_NEXT;
}

// A number result at sp taken by the scalar local store at ip: straight
// into a cell that holds nothing to release, else through the store's form.
#define VM_STORE_NUMBER(value)                                                  \
  do {                                                                          \
    const double stored = (value);                                              \
    if (ip->t2 == VMT_VARIABLE && static_cast<uint32_t>(ip->a) < cellCount &&   \
        !RValue_IsOwning(&cells[ip->a])) {                                      \
      RValue_SetReal(&cells[ip->a], stored);                                    \
      sp += 16;                                                                 \
      ++ip;                                                                     \
      VM_NEXT;                                                                  \
    }                                                                           \
    VM_WriteNumber(sp, stored);                                                 \
    goto f_POP_LOCAL;                                                           \
  } while (0)

// The number value under the constant of the push before the instruction.
#define VM_VALUE_UNDER_CONSTANT                                  \
  if ((VM_Read<uint32_t>(sp + 12) & KIND_MASK) != VALUE_REAL)    \
    goto f_PUSH8;                                                \
  l = VM_Read<double>(sp);                                       \
  r = VM_Read<double>(code + ip->at + 4);
// The arithmetic of the instruction on operand types T1 and T2 (the handler
// when they are not numbers); ip moves past it.
#define VM_TAKE_ARITH(op, T1, T2)                       \
  if (!(at = VM_NumberArith(op, T1, T2, sp))) goto f_CALL; \
  sp = at;                                              \
  ++ip;
#define VM_ARITH_FORMS(NAME, op)                          \
  f_##NAME:                                               \
  VM_TAKE_ARITH(op, ip->t1, ip->t2)                       \
  VM_NEXT;                                                \
  f_##NAME##_VV:                                          \
  VM_TAKE_ARITH(op, VMT_VARIABLE, VMT_VARIABLE)           \
  VM_NEXT;                                                \
  f_##NAME##_VV_POP:                                      \
  if ((VM_Read<uint32_t>(sp + 12) & KIND_MASK) != VALUE_REAL || \
      (VM_Read<uint32_t>(sp + 28) & KIND_MASK) != VALUE_REAL)   \
    goto f_##NAME##_VV;                                   \
  l = VM_Read<double>(sp + 16);                           \
  r = VM_Read<double>(sp);                                \
  sp += 16;                                               \
  ++ip;                                                   \
  VM_STORE_NUMBER(VM_Arith(op, l, r));                    \
  f_##NAME##_K:                                           \
  VM_VALUE_UNDER_CONSTANT                                 \
  VM_WriteNumber(sp, VM_Arith(op, l, r));                 \
  ip += 2;                                                \
  VM_NEXT;                                                \
  f_##NAME##_K_POP:                                       \
  VM_VALUE_UNDER_CONSTANT                                 \
  ip += 2;                                                \
  VM_STORE_NUMBER(VM_Arith(op, l, r));
  VM_ARITH_FORMS(ADD, OP_ADD)
  VM_ARITH_FORMS(SUB, OP_SUB)
  VM_ARITH_FORMS(MUL, OP_MUL)
  VM_ARITH_FORMS(DIV, OP_DIV)
#undef VM_ARITH_FORMS
#undef VM_TAKE_ARITH

// The number in the local pushed before the constant of the push after it.
#define VM_LOCAL_AND_CONSTANT                                                        \
  if (static_cast<uint32_t>(ip->a) >= cellCount ||                                   \
      (cells[ip->a].kind & KIND_MASK) != VALUE_REAL)                                 \
    goto f_PUSH_LOCAL;                                                               \
  l = cells[ip->a].val;                                                              \
  r = VM_Read<double>(code + ip[1].at + 4);                                          \
  sp -= 16;                                                                          \
  ip += 3;
#define VM_LOCAL_FORMS(NAME, op)                                                     \
  f_LOCAL_##NAME##_K:                                                                \
  VM_LOCAL_AND_CONSTANT                                                              \
  VM_WriteNumber(sp, VM_Arith(op, l, r));                                            \
  VM_NEXT;                                                                           \
  f_LOCAL_##NAME##_K_POP:                                                            \
  VM_LOCAL_AND_CONSTANT                                                              \
  VM_STORE_NUMBER(VM_Arith(op, l, r));
  VM_LOCAL_FORMS(ADD, OP_ADD)
  VM_LOCAL_FORMS(SUB, OP_SUB)
  VM_LOCAL_FORMS(MUL, OP_MUL)
  VM_LOCAL_FORMS(DIV, OP_DIV)
#undef VM_LOCAL_FORMS
// The number in a local pushed, then the LOCAL_ form after it (with its
// store when it has one).
#define VM_LOCAL_LOCAL_FORM(NAME)                                                    \
  f_LOCAL_LOCAL_##NAME##_K:                                                          \
  if (static_cast<uint32_t>(ip->a) >= cellCount ||                                   \
      (cells[ip->a].kind & KIND_MASK) != VALUE_REAL)                                 \
    goto f_PUSH_LOCAL;                                                               \
  sp -= 16;                                                                          \
  memcpy(sp, &cells[ip->a], 16);                                                     \
  ++ip;                                                                              \
  if (ip->form == VMF_LOCAL_##NAME##_K_POP) goto f_LOCAL_##NAME##_K_POP;             \
  goto f_LOCAL_##NAME##_K;
  VM_LOCAL_LOCAL_FORM(ADD)
  VM_LOCAL_LOCAL_FORM(SUB)
  VM_LOCAL_LOCAL_FORM(MUL)
  VM_LOCAL_LOCAL_FORM(DIV)
#undef VM_LOCAL_LOCAL_FORM
// The number in the argument pushed before the constant of the push after it.
#define VM_ARG_AND_CONSTANT                                                          \
  if (ip->a >= g_ArgumentCount || !Argument ||                                       \
      (Argument[ip->a].kind & KIND_MASK) != VALUE_REAL)                              \
    goto f_PUSH_ARG;                                                                 \
  l = Argument[ip->a].val;                                                           \
  r = VM_Read<double>(code + ip[1].at + 4);
#define VM_ARG_FORM(NAME, op)                                                        \
  f_ARG_##NAME##_K:                                                                  \
  VM_ARG_AND_CONSTANT                                                                \
  sp -= 16;                                                                          \
  VM_WriteNumber(sp, VM_Arith(op, l, r));                                            \
  ip += 3;                                                                           \
  VM_NEXT;
  VM_ARG_FORM(ADD, OP_ADD)
  VM_ARG_FORM(SUB, OP_SUB)
  VM_ARG_FORM(MUL, OP_MUL)
  VM_ARG_FORM(DIV, OP_DIV)
#undef VM_ARG_FORM
// The number value on the stack and the number in the local or argument
// pushed onto it (r), through the arithmetic on the two values after it.
#define VM_VALUE_UNDER(NAME, op, available, from, single)                              \
  f_##NAME:                                                                          \
  if (!(available) || (from[ip->a].kind & KIND_MASK) != VALUE_REAL ||                \
      (VM_Read<uint32_t>(sp + 12) & KIND_MASK) != VALUE_REAL)                        \
    goto single;                                                                     \
  r = from[ip->a].val;                                                               \
  VM_WriteNumber(sp, VM_Arith(op, VM_Read<double>(sp), r));                          \
  ip += 2;                                                                           \
  VM_NEXT;
#define VM_LOCAL_IN_RANGE static_cast<uint32_t>(ip->a) < cellCount
#define VM_ARG_IN_RANGE (ip->a < g_ArgumentCount && Argument)
  VM_VALUE_UNDER(ADD_LOCAL, OP_ADD, VM_LOCAL_IN_RANGE, cells, f_PUSH_LOCAL)
  VM_VALUE_UNDER(SUB_LOCAL, OP_SUB, VM_LOCAL_IN_RANGE, cells, f_PUSH_LOCAL)
  VM_VALUE_UNDER(MUL_LOCAL, OP_MUL, VM_LOCAL_IN_RANGE, cells, f_PUSH_LOCAL)
  VM_VALUE_UNDER(DIV_LOCAL, OP_DIV, VM_LOCAL_IN_RANGE, cells, f_PUSH_LOCAL)
  VM_VALUE_UNDER(ADD_ARG, OP_ADD, VM_ARG_IN_RANGE, Argument, f_PUSH_ARG)
  VM_VALUE_UNDER(SUB_ARG, OP_SUB, VM_ARG_IN_RANGE, Argument, f_PUSH_ARG)
  VM_VALUE_UNDER(MUL_ARG, OP_MUL, VM_ARG_IN_RANGE, Argument, f_PUSH_ARG)
  VM_VALUE_UNDER(DIV_ARG, OP_DIV, VM_ARG_IN_RANGE, Argument, f_PUSH_ARG)
#undef VM_ARG_IN_RANGE
#undef VM_LOCAL_IN_RANGE
#undef VM_VALUE_UNDER
#undef VM_LOCAL_AND_CONSTANT
#undef VM_STORE_NUMBER

// The comparison's numbers: r on top, l beneath.
#define VM_COMPARE_OPERANDS                                                             \
  if (!VM_FastNumber(ip->t1, sp, &r) ||                                                 \
      !VM_FastNumber(ip->t2, sp + ParamSizeOnStack(ip->t1), &l))                        \
    goto f_CALL;                                                                        \
  sp += ParamSizeOnStack(ip->t1) + ParamSizeOnStack(ip->t2);
f_COMPARE:
  VM_COMPARE_OPERANDS
  truth = VM_CompareNumbers(ip->a, l, r);
  sp -= 4;
  VM_Write<int32_t>(sp, truth ? 1 : 0);
  ++ip;
  VM_NEXT;
f_COMPARE_K:
  VM_VALUE_UNDER_CONSTANT
  truth = VM_CompareNumbers(ip[1].a, l, r);
  sp += 16 - 4;
  VM_Write<int32_t>(sp, truth ? 1 : 0);
  ip += 2;
  VM_NEXT;
// Goes to the target of the branch ending a form of span instructions when
// cond holds, else past the form.
#define VM_BRANCH_ON(cond, span)                          \
  ip = (cond) ? instrs + ip[(span) - 1].a : ip + (span);  \
  VM_NEXT;
// The forms that compare and branch: OPERANDS takes l and r (or gives the
// instruction to its own form), the comparison of kind K is record cmp of
// the form's span and the branch takes a true result, or a false one when
// negated. The form's own label reads the kind, each of its six entries
// has it.
#define VM_KIND_ENTRY(name, K, OPERANDS, negated, span)        \
  e_##name##_##K:                                              \
  OPERANDS                                                     \
  VM_BRANCH_ON(VM_CompareNumbers(K, l, r) != (negated), span)
#define VM_COMPARE_BRANCH(name, OPERANDS, cmp, negated, span)           \
  f_##name:                                                             \
  OPERANDS                                                              \
  VM_BRANCH_ON(VM_CompareNumbers(ip[cmp].a, l, r) != (negated), span)   \
  VM_KIND_ENTRY(name, 1, OPERANDS, negated, span)                       \
  VM_KIND_ENTRY(name, 2, OPERANDS, negated, span)                       \
  VM_KIND_ENTRY(name, 3, OPERANDS, negated, span)                       \
  VM_KIND_ENTRY(name, 4, OPERANDS, negated, span)                       \
  VM_KIND_ENTRY(name, 5, OPERANDS, negated, span)                       \
  VM_KIND_ENTRY(name, 6, OPERANDS, negated, span)
  VM_COMPARE_BRANCH(COMPARE_BT, VM_COMPARE_OPERANDS, 0, false, 2)
  VM_COMPARE_BRANCH(COMPARE_BF, VM_COMPARE_OPERANDS, 0, true, 2)
#undef VM_COMPARE_OPERANDS
// Two number values.
#define VM_COMPARE_VALUES                                                \
  if ((VM_Read<uint32_t>(sp + 12) & KIND_MASK) != VALUE_REAL ||           \
      (VM_Read<uint32_t>(sp + 28) & KIND_MASK) != VALUE_REAL)             \
    goto f_CALL;                                                         \
  l = VM_Read<double>(sp + 16);                                          \
  r = VM_Read<double>(sp);                                               \
  sp += 32;
  VM_COMPARE_BRANCH(COMPARE_VV_BT, VM_COMPARE_VALUES, 0, false, 2)
  VM_COMPARE_BRANCH(COMPARE_VV_BF, VM_COMPARE_VALUES, 0, true, 2)
#undef VM_COMPARE_VALUES
// The number value under the constant.
#define VM_VALUE_AND_CONSTANT   \
  VM_VALUE_UNDER_CONSTANT       \
  sp += 16;
  VM_COMPARE_BRANCH(COMPARE_K_BT, VM_VALUE_AND_CONSTANT, 1, false, 3)
  VM_COMPARE_BRANCH(COMPARE_K_BF, VM_VALUE_AND_CONSTANT, 1, true, 3)
#undef VM_VALUE_AND_CONSTANT
#undef VM_VALUE_UNDER_CONSTANT
// A number local compared with a number argument: l the local, r the argument.
#define VM_LOCAL_AND_ARG                                                                               \
  if (static_cast<uint32_t>(ip->a) >= cellCount || (cells[ip->a].kind & KIND_MASK) != VALUE_REAL ||     \
      ip[1].a >= g_ArgumentCount || !Argument || (Argument[ip[1].a].kind & KIND_MASK) != VALUE_REAL)   \
    goto f_PUSH_LOCAL;                                                                                 \
  l = cells[ip->a].val;                                                                                \
  r = Argument[ip[1].a].val;
  VM_COMPARE_BRANCH(LOCAL_ARG_COMPARE_BT, VM_LOCAL_AND_ARG, 2, false, 4)
  VM_COMPARE_BRANCH(LOCAL_ARG_COMPARE_BF, VM_LOCAL_AND_ARG, 2, true, 4)
#undef VM_LOCAL_AND_ARG
  VM_COMPARE_BRANCH(ARG_COMPARE_K_BT, VM_ARG_AND_CONSTANT, 2, false, 4)
  VM_COMPARE_BRANCH(ARG_COMPARE_K_BF, VM_ARG_AND_CONSTANT, 2, true, 4)
#undef VM_ARG_AND_CONSTANT
// A number local compared with the constant pushed after it.
#define VM_LOCAL_COMPARED_WITH_CONSTANT                                                          \
  if (static_cast<uint32_t>(ip->a) >= cellCount || (cells[ip->a].kind & KIND_MASK) != VALUE_REAL) \
    goto f_PUSH_LOCAL;                                                                           \
  l = cells[ip->a].val;                                                                          \
  r = VM_Read<double>(code + ip[1].at + 4);
  VM_COMPARE_BRANCH(LOCAL_COMPARE_K_BT, VM_LOCAL_COMPARED_WITH_CONSTANT, 2, false, 4)
  VM_COMPARE_BRANCH(LOCAL_COMPARE_K_BF, VM_LOCAL_COMPARED_WITH_CONSTANT, 2, true, 4)
#undef VM_LOCAL_COMPARED_WITH_CONSTANT
#undef VM_COMPARE_BRANCH
#undef VM_KIND_ENTRY

f_BRANCH:
  ip = instrs + ip->a;
  VM_NEXT;
f_BRANCH_TRUE:
  truth = VM_Read<int32_t>(sp) != 0;
  sp += 4;
  VM_BRANCH_ON(truth, 1)
f_BRANCH_FALSE:
  truth = VM_Read<int32_t>(sp) != 0;
  sp += 4;
  VM_BRANCH_ON(!truth, 1)
#undef VM_BRANCH_ON

f_RET_VALUE: {
  // The return handler's work for a value: the frame ends with the value
  // taken off the stack, and the value goes onto the caller's.
  // (Below a called frame's record nothing is read again: its slot is left.)
  RValue value;
  memcpy(&value, sp, 16);
  sp += 16;
  if (exec.callDepth == 0) {
    exec.currentOffset = ip->at;
    VM_ClearValue(sp - 16);
    ++g_retCount;
    exec.pc = exec.context->codeSize;
    sp = VM_PushValue(sp, value);
    goto after_handler;
  }
  uint32_t back = 0;
  const VMInstr* const next = exec.record->returnInstr;
  sp = VM_PushValue(ReturnFrame(&exec, &back), value);
  const VMCodeContext* const caller = exec.context;
  if (g_fDoExceptionUnwind) {
    exec.currentOffset = back;
    exec.pc = back;
    exec.nextIndex = caller->index[back / 4];
    goto after_handler;
  }
  // (A call that ends its code returns to the end form.)
  instrs = caller->instrs;
  code = caller->code;
  VM_TAKE_LOCALS();
  ip = next;
  VM_NEXT;
}

f_CALL_SCRIPT: {
  // A call of a script an earlier call of the index resolved, while no code
  // changed since, entered here; everything else about it (the profiler,
  // tracing, a debugger, the depth limit, a stack too small, arguments off
  // their boundary) goes through the handler.
  const auto index = static_cast<uint32_t>(ip->a);
  if (index >= g_VMCalleeCount) goto f_CALL;
  const VMCallee& resolved = g_VMCallees[index];
  const VMCodeContext* const callee = resolved.context;
  if (resolved.generation != g_CodeGeneration || !callee) goto f_CALL;
  if (g_bProfile | g_fVMTrace | (s_debugger != nullptr)) goto f_CALL;
  if (g_VMCallDepth >= VM_MAX_CALL_DEPTH || sp - exec.stackBlock < callee->need) goto f_CALL;
  const int argc = static_cast<int>(ip->word & 0xFFFF);
  const auto shift = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sp) & 15);
  if (shift != 0 && argc > 0) goto f_CALL;
  sp = reinterpret_cast<uint8_t*>(VM_EnterFrame(&exec, sp - shift, argc, shift, ip->next, ip + 1, callee));
  if (callee->locals < 0) {
    exec.locals = nullptr;
    exec.localsBorrowed = 1;
    cells = nullptr;
    cellCount = 0;
  } else {
    exec.locals = VM_NewLocals(callee->locals);
    exec.localsBorrowed = 0;
    exec.record->extras = VM_FRAME_OWN_LOCALS;
    VM_TAKE_LOCALS();
  }
  instrs = callee->instrs;
  code = callee->code;
  ip = resolved.entry;
  VM_NEXT;
}

f_CALL:
  exec.currentOffset = ip->at;
  exec.pc = ip->next;
  exec.nextIndex = static_cast<uint32_t>(ip - instrs) + 1;
  sp = ip->handler(ip->word, sp, code + ip->at + 4, &exec);
after_handler:
  if (g_fDoExceptionUnwind) {
    // sp itself stays out of memory: the catch works on a copy.
    uint8_t* caught = sp;
    bool taken = TakeException(exec, caught);
    sp = caught;
    if (!taken) {
      exec.pc = exec.context->codeSize;
      goto done;
    }
  }
  if (exec.pc >= exec.context->codeSize) goto at_end;
  goto resume;

out_of_budget:
  __attribute__((unused));  // only the budgeted loop comes here
  // Not run: what the frame holds is the stack before it.
  exec.currentOffset = ip->at;
  exec.pc = ip->at;
  exec.nextIndex = static_cast<uint32_t>(ip - instrs);
  g_VMStepBudget = 1;
  VM_Fail(&exec, "instruction budget exhausted in %s", exec.context->codeName);
  goto at_end;

f_END:
  exec.pc = exec.context->codeSize;
  exec.nextIndex = static_cast<uint32_t>(ip - instrs);
at_end:
  if (g_fDoExceptionUnwind || AtEnd(exec, sp)) goto done;
  if (exec.pc >= exec.context->codeSize) goto at_end;
resume:
  // The frame's code, locals and next instruction, as a handler left them.
  instrs = exec.context->instrs;
  code = exec.context->code;
  VM_TAKE_LOCALS();
  ip = instrs + exec.nextIndex;
  VM_NEXT;
#undef VM_NEXT
#undef VM_TAKE_LOCALS

done:
  Finish(exec, sp, result, savedArgc, true);
}

}  // namespace

void VM::ExecRelease(VMExec& exec, RValue* result) {
  if (g_VMStepBudget) FastLoop<true>(exec, result);
  else FastLoop<false>(exec, result);
}

void VM::ExecDebug(VMExec& exec, RValue* result, bool freeLocals) {
  if (g_VMStepBudget) Loop<true, true>(exec, result, freeLocals);
  else Loop<true, false>(exec, result, freeLocals);
}

void VM::Exec(CCode* code, QXObjectBase* self, QXObjectBase* other, RValue* result, QXObjectBase* locals, int argc,
              RValue* args, int, QXObjectBase* argumentsObject) {
  s_capturedLocals = false;
  if (!code || !code->m_pVM) return;
  VMBuffer* buffer = code->m_pVM;
  const char* name = code->m_pName ? code->m_pName : "<unnamed>";
  if (g_fVMTrace) dbg_csol->Output("script = %s\n", name);
  if (argc < 0 || (argc > 0 && !args)) argc = 0;
  if (!VM_PrepareBuffer(buffer, static_cast<uint32_t>(code->m_offset), name)) {
    // Refused code never runs; the run it was asked for ends at once.
    std::string why = VM_CheckBuffer(buffer, static_cast<uint32_t>(code->m_offset), name);
    LastError() = "Code " + std::string(name) + " refused: " + why;
    rel_csol->Output("%s\n", LastError().c_str());
    return;
  }
  if (g_VMCallDepth >= VM_MAX_CALL_DEPTH) {
    if (g_pCurrentExec) VM_ThrowError(g_pCurrentExec, "RangeError", "Maximum call stack size exceeded");
    else VM_Fail(nullptr, "Maximum call stack size exceeded in %s", name);
    return;
  }
  // Between outermost runs scripts and their code may be changed freely:
  // calls resolve again.
  if (!g_pCurrentExec) ++g_CodeGeneration;
  VMExec exec;
  int64_t need = 16 + 16 * static_cast<int64_t>(argc) + static_cast<int64_t>(sizeof(VMFrameRecord)) +
                 buffer->m_maxDepth + 1024;
  int64_t size = 16384;
  while (size < need) size += 16384;
  if (size <= static_cast<int64_t>(StackPages::kBlock)) {
    exec.stackBlock = Pages().Alloc();
  } else {
    exec.stackBlock = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(size), "Files/Code/VM_Exec", __LINE__, false));
  }
  exec.stackSize = static_cast<int32_t>(size);
  uint8_t* end = exec.stackBlock + size;
  auto* copies = reinterpret_cast<RValue*>(end - 16 - 16 * argc);
  for (int i = 0; i < argc; ++i) COPY_RValue(&copies[i], &args[i]);
  int savedArgc = g_ArgumentCount;
  RValue* savedArgument = Argument;
  Argument = copies;
  g_ArgumentCount = argc;
  auto* record = reinterpret_cast<VMFrameRecord*>(copies) - 1;
  const VMCodeContext* context = VM_CodeContext(code, name);
  memset(record, 0, sizeof *record);
  record->recordPos = -1;
  record->context = context;
  record->argumentCount = argc;
  exec.self = self;
  exec.other = other;
  exec.context = context;
  exec.record = record;
  exec.pc = static_cast<uint32_t>(code->m_offset);
  exec.callDepth = 0;
  VMExec* outer = g_pCurrentExec;
  if (outer) {
    outer->inner = &exec;
    outer->arguments = savedArgument;
    outer->argumentCount = savedArgc;
  }
  exec.outer = outer;
  g_pCurrentExec = &exec;
  ++g_VMCallDepth;
  if (!locals) {
    // Flat cells: locals are read and written by slot on every step.
    int count = g_nLocalVariables > code->m_locals ? g_nLocalVariables : code->m_locals;
    exec.locals = VM_NewLocals(count);
    exec.localsBorrowed = 0;
  } else {
    exec.locals = locals;
    exec.localsBorrowed = 1;
  }
  if (g_fJSGarbageCollection && argumentsObject) {
    RValue* slot = exec.locals->GetSlotRef(0);
    FREE_RValue(slot);
    slot->pObj = argumentsObject;
    slot->flags = 5;
    slot->kind = VALUE_OBJECT;
  }
  if (s_debugger) VM::ExecDebug(exec, result, false);
  else VM::ExecRelease(exec, result);
  while (exec.callDepth > 0 && exec.record && exec.record->recordPos >= 0) PerformReturn(nullptr, &exec);
  FreeTries(exec.record);
  --g_VMCallDepth;
  if (outer) outer->inner = nullptr;
  g_pCurrentExec = outer;
  VM_ReleaseArguments(reinterpret_cast<RValue*>(exec.record + 1), argc);
  g_ArgumentCount = savedArgc;
  Argument = savedArgument;
  s_capturedLocals = exec.localsBorrowed && exec.captures > 0;
  if (!exec.localsBorrowed && exec.locals && exec.captures == 0) FreeLocals(exec.locals);
  GiveBackBlock(exec.stackBlock);
  // Back in native code with no run left: a throw nothing caught, or one a
  // catch block took without finishing, is over.
  if (!outer && (s_uncaught || g_fDoExceptionUnwind || g_fThrownExceptionUnwinding)) {
    JS_ClearException();
    s_uncaught = false;
  }
}
