// vm_fixture.h -- assembled code entries run by the interpreter on fake
// instances: each case gets fresh code entries, scripts, strings and errors
// that return, and gives all of it back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/profiler.h"
#include "engine/core/rvalue.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"
#include "engine/datafile/string_chunk.h"
#include "engine/script/js_exception.h"
#include "engine/vm/vm.h"
#include "tools/datafile/assembler.h"

namespace vm_test {

inline const char* g_strings[] = {"ab", "hello", "true", "12.5", "length", " 4294967297", "-99999999999999999999"};

struct VMFixture : ::testing::Test {
  void SetUp() override {
    g_fSuppressErrors = true;
    Code_Error_Occured = false;
    VM::Init();
    VM_Install();
    VM_InstallExceptionHooks();
    VM_ClearLastError();
    VM_SetDebugger(nullptr);
    VM_SetExtensions(nullptr);
    g_VMCallDepth = 0;
    JS_ClearException();
    savedStrings = g_ppQXString;
    savedCount = g_QXStringCount;
    g_ppQXString = g_strings;
    g_QXStringCount = 7;
    self = QXObjectBase::Alloc(0, VALUE_UNSET, false);
    other = QXObjectBase::Alloc(0, VALUE_UNSET, false);
    Script_Table_Begin(0);
  }
  void TearDown() override {
    // Scripts own their code entries; these belong to the case.
    for (int i = 0; i < Script_Main_number; ++i)
      if (Script_Main_items && Script_Main_items[i]) Script_Main_items[i]->m_pCode = nullptr;
    Script_Free();
    for (CCode* c : codes) delete c;
    codes.clear();
    QXObjectBase::Free(self);
    QXObjectBase::Free(other);
    g_ppQXString = savedStrings;
    g_QXStringCount = savedCount;
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
    g_ErrorHooks = ErrorHooks{};
    g_CodeHooks = CodeHooks{};
    VM_SetDebugger(nullptr);
    VM_SetExtensions(nullptr);
    VM::ResetBreakpoints();
    FREE_RValue(&g_exceptionVar);
    RValue_SetUndefined(&g_exceptionVar);
  }

  // A listed code entry owning the assembled words.
  CCode* Code(const std::string& source, const char* name = "osl_test", int locals = 4, int flags = 0) {
    std::string error;
    std::vector<uint32_t> words = datafile::Assemble(source, &error);
    EXPECT_EQ(error, "") << source;
    return Raw(words, name, locals, flags);
  }
  CCode* Raw(const std::vector<uint32_t>& words, const char* name = "osl_test", int locals = 4, int flags = 0) {
    auto* code = new CCode(0, false);
    code->m_pVM = new VMBuffer;
    code->m_pVM->m_size = static_cast<int32_t>(words.size() * 4);
    code->m_pVM->m_pBuffer = static_cast<uint8_t*>(MEM_ALLOC(words.size() * 4 + 4));
    if (!words.empty()) memcpy(code->m_pVM->m_pBuffer, words.data(), words.size() * 4);
    code->m_pVM->m_ownsBuffer = true;
    code->m_pName = name;
    code->m_locals = locals;
    code->m_flags = flags;
    codes.push_back(code);
    return code;
  }
  // Scripts 0.. of the table, each running one code entry.
  void Scripts(const std::vector<CCode*>& entries) {
    for (int i = 0; i < Script_Main_number; ++i)
      if (Script_Main_items && Script_Main_items[i]) Script_Main_items[i]->m_pCode = nullptr;
    Script_Table_Begin(static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      auto* script = new CScript(entries[i]->m_pName);
      script->m_pCode = entries[i];
      Script_Table_Set(static_cast<int>(i), script);
    }
  }
  // Runs code and answers its result (undefined when it left none).
  RValue Run(CCode* code, std::vector<RValue> args = {}) {
    RValue result;
    RValue_SetUndefined(&result);
    VM::Exec(code, self, other, &result, nullptr, static_cast<int>(args.size()), args.data(), 0, nullptr);
    return result;
  }
  double Number(CCode* code) {
    RValue r = Run(code);
    double d = RValue_Kind(&r) == VALUE_INT32 ? r.v32 : RValue_Kind(&r) == VALUE_INT64 ? static_cast<double>(r.v64) : r.val;
    FREE_RValue(&r);
    return d;
  }
  std::string Text(CCode* code) {
    RValue r = Run(code);
    std::string s = RValue_Kind(&r) == VALUE_STRING && r.pRefString && r.pRefString->m_thing ? r.pRefString->m_thing : "<not text>";
    FREE_RValue(&r);
    return s;
  }
  // A built-in row added for this case; answers its id.
  static int Builtin(const char* name, TRoutine routine, int argc) {
    for (int i = 0; i < the_numb; ++i)
      if (strcmp(the_functions[i].Name(), name) == 0) return i;
    Function_Add(name, routine, argc, false);
    return the_numb - 1;
  }

  QXObjectBase* self = nullptr;
  QXObjectBase* other = nullptr;
  std::vector<CCode*> codes;
  const char** savedStrings = nullptr;
  uint32_t savedCount = 0;
};

// The rows of the try built-ins and of throw, for cases with try blocks.
struct TryRows {
  void RegisterTryRows() {
    tryHook = VMFixture::Builtin("@@try_hook@@", F_JSTryHook, 2);
    unhook = VMFixture::Builtin("@@try_unhook@@", F_JSTryUnHook, 0);
    finishCatch = VMFixture::Builtin("@@finish_catch@@", F_JSFinishCatch, 0);
    finishFinally = VMFixture::Builtin("@@finish_finally@@", F_JSFinishFinally, 0);
    throwIt = VMFixture::Builtin("@@throw@@", F_JSThrow, 1);
  }
  int tryHook = 0, unhook = 0, finishCatch = 0, finishFinally = 0, throwIt = 0;
};

// A debugger that never stops: runs take the debug loop.
class SilentDebugger : public VMDebugger {
 public:
  void MessageLoop() override {}
  double EvaluateCondition(VMBuffer*, bool* failed) override {
    *failed = false;
    return 1;
  }
  uint32_t PatchStringCount() const override { return 0; }
  const char* PatchString(uint32_t) const override { return ""; }
};

// How often the profile counted kind and index, over every node that stands
// for it (one per place in the call tree, some counting nothing yet); -1 when
// it has no such node.
inline int ProfiledCalls(int kind, int index) {
  int calls = -1;
  for (const ProfileNode& n : g_Profiler.m_nodes)
    if (n.key == Profile_Key(kind, index)) calls = (calls < 0 ? 0 : calls) + static_cast<int>(n.calls);
  return calls;
}

inline RValue Real(double d) {
  RValue v;
  RValue_SetReal(&v, d);
  return v;
}

}  // namespace vm_test
