// vm_fuzz.cpp -- libFuzzer target: arbitrary words as a code buffer. Every
// buffer goes through the verifier; an accepted one runs in the release
// loop and in the debug loop under an instruction budget, on no instances,
// and code that cannot loop runs in the release loop without one too.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/code_entry.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/vm/vm.h"

namespace {

class QuietDebugger : public VMDebugger {
 public:
  void MessageLoop() override {}
  double EvaluateCondition(VMBuffer*, bool* failed) override {
    *failed = false;
    return 1;
  }
  uint32_t PatchStringCount() const override { return 1; }
  const char* PatchString(uint32_t) const override { return "s"; }
};

void RunOnce(CCode& code, bool debug, int64_t budget = 20000) {
  static QuietDebugger debugger;
  VM_SetDebugger(debug ? &debugger : nullptr);
  g_VMStepBudget = budget;
  RValue result;
  RValue_SetUndefined(&result);
  VM::Exec(&code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
  FREE_RValue(&result);
  g_VMStepBudget = 0;
  g_fDoExceptionUnwind = false;
  g_caughtExec = nullptr;
  FREE_RValue(&g_exceptionVar);
  RValue_SetUndefined(&g_exceptionVar);
  VM_SetDebugger(nullptr);
}

// Code that only jumps forward, opens no with block and calls nothing ends
// within its length, so it also runs in the release loop without a budget:
// the fused forms of common sequences, which a budget leaves out, meet the
// fuzzer's values as well.
bool EndsWithoutBudget(const VMBuffer& buffer) {
  const auto size = static_cast<uint32_t>(buffer.m_size);
  for (uint32_t at = 0; at + 4 <= size;) {
    uint32_t word;
    memcpy(&word, buffer.m_pBuffer + at, 4);
    switch (VM_Opcode(word)) {
      case OP_CALL:
      case OP_PUSH_ENV:
      case OP_POP_ENV:
      case OP_POP_NULL_BREAK:
        return false;
      case OP_BRANCH:
      case OP_BRANCH_TRUE:
      case OP_BRANCH_FALSE:
        if (VM_BranchBytes(word) <= 0) return false;
        break;
      default:
        break;
    }
    at += VM_InstructionSize(word);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  bool saved = g_fSuppressErrors;
  g_fSuppressErrors = true;
  g_ErrorHooks.stopExec = VM_StopExec;
  // The first word is the entry offset; the rest is the code.
  uint32_t entry;
  memcpy(&entry, data, 4);
  size_t length = (size - 4) & ~size_t{3};
  CCode code(-1, false);
  code.m_pVM = new VMBuffer;
  code.m_pVM->m_size = static_cast<int32_t>(length);
  code.m_pVM->m_pBuffer = static_cast<uint8_t*>(MEM_ALLOC(length + 4));
  memcpy(code.m_pVM->m_pBuffer, data + 4, length);
  code.m_pVM->m_ownsBuffer = true;
  code.m_offset = static_cast<int32_t>(entry % (length + 4)) & ~3;
  code.m_pName = "osl_fuzz";
  RunOnce(code, false);
  RunOnce(code, true);
  if (VM_BufferReady(code.m_pVM, static_cast<uint32_t>(code.m_offset)) && EndsWithoutBudget(*code.m_pVM))
    RunOnce(code, false, 0);
  g_fSuppressErrors = saved;
  Code_Error_Occured = false;
  return 0;
}
