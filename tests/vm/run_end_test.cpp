// run_end_test.cpp -- whatever way a run ends (the instruction budget, an
// error, a throw caught or not, exit, the end of the code, the debugger
// stopping it), the strings and values its frames still hold are given back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_format.h"
#include "engine/script/js_exception.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::VMFixture;

// The text every case puts on the stack: its count shows who still holds it.
RValue g_held;
void Held(RValue& result, CInstance*, CInstance*, int, RValue*) { COPY_RValue(&result, &g_held); }
// Runs script 0 in a run of its own, nested in the calling one.
void Nested(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
  VM::Exec(Script_Data(0)->GetCode(), reinterpret_cast<QXObjectBase*>(self), reinterpret_cast<QXObjectBase*>(other),
           &result, nullptr, 0, nullptr, 0, nullptr);
}

struct RunEnd : VMFixture, vm_test::TryRows, ::testing::WithParamInterface<bool> {
  void SetUp() override {
    VMFixture::SetUp();
    if (GetParam()) VM_SetDebugger(&debugger);
    RValue_SetUndefined(&g_held);
    QXCreateString(&g_held, "held text");
    held = Builtin("vm_test_held", Held, 0);
    nested = Builtin("vm_test_nested", Nested, 0);
    RegisterTryRows();
  }
  void TearDown() override {
    g_VMStepBudget = 0;
    FREE_RValue(&g_held);
    RValue_SetUndefined(&g_held);
    JS_ClearException();
    VMFixture::TearDown();
  }
  int Holders() const { return g_held.pRefString->m_refCount - 1; }
  std::string Call(int id, int argc) const { return "call " + std::to_string(id) + " " + std::to_string(argc) + "\n"; }
  // A value and a string record of the held text, then a value again.
  std::string Hold() const { return Call(held, 0) + Call(held, 0) + "conv.v.s\n" + Call(held, 0); }
  static constexpr const char* kDrop = "popz.v\npopz.s\npopz.v\n";
  std::string Throw5() const { return "push.d 5\nconv.d.v\n" + Call(throwIt, 1) + "popz.v\n"; }

  vm_test::SilentDebugger debugger;
  int held = 0, nested = 0;
};

TEST_P(RunEnd, EveryFrameGivesBackWhatItsStackHolds) {
  const std::string loop = "top: pushi 1\npopz.i\nb top\n";
  const std::string divide = "pushi 1\npushi 0\ndiv.i.i\npopz.i\n";
  // Script 0 is called with Hold() beneath the call in the caller.
  struct Case {
    const char* name;
    std::string callee;  // empty: the main code runs alone
    std::string main;
    int64_t budget;
    const char* error;
  };
  const std::string caller = Hold() + "call 100000 0\npopz.v\n" + kDrop;
  const std::vector<Case> cases = {
      {"budget", "", Hold() + loop, 1000, "instruction budget"},
      {"budget in a callee", Hold() + loop, caller, 1000, "instruction budget"},
      {"error", "", Hold() + divide + kDrop, 0, "Divide by zero"},
      {"error in a callee", Hold() + divide + kDrop + "push.d 0\nconv.d.v\nret.v\n", caller, 0, "Divide by zero"},
      {"uncaught throw", "", Hold() + Throw5() + kDrop, 0, "Unable to find a handler"},
      {"uncaught throw in a callee", Hold() + Throw5() + kDrop + "push.d 0\nconv.d.v\nret.v\n", caller, 0,
       "Unable to find a handler"},
      {"uncaught throw in a nested run", Hold() + Throw5() + kDrop + "push.d 0\nconv.d.v\nret.v\n",
       Hold() + Call(nested, 0) + "popz.v\n" + kDrop, 0, "Unable to find a handler"},
      {"budget in a nested run", Hold() + loop, Hold() + Call(nested, 0) + "popz.v\n" + kDrop, 1000, "instruction budget"},
      {"exit from a callee over a value", Call(held, 0) + "exit\n", caller, 0, ""},
      {"a callee's code ends over a value", Call(held, 0), caller, 0, ""},
  };
  for (const Case& c : cases) {
    VM_ClearLastError();
    if (!c.callee.empty()) Scripts({Code(c.callee, "osl_callee")});
    g_VMStepBudget = c.budget;
    RValue r = Run(Code(c.main, "osl_main"));
    g_VMStepBudget = 0;
    FREE_RValue(&r);
    EXPECT_EQ(Holders(), 0) << c.name;
    EXPECT_NE(std::string(VM_LastError()).find(c.error), std::string::npos) << c.name << ": " << VM_LastError();
    EXPECT_EQ(g_VMCallDepth, 0) << c.name;
    JS_ClearException();
  }
  // Nobody takes the value a run leaves: it is released.
  CCode* exits = Code(Call(held, 0) + "exit\n", "osl_exit");
  VM::Exec(exits, self, other, nullptr, nullptr, 0, nullptr, 0, nullptr);
  EXPECT_EQ(Holders(), 0);
}

TEST_P(RunEnd, ACatchReplacesTheStacksTheThrowLeft) {
  // Script 0 throws over what it holds; the caller catches it in a try block
  // holding more of its own beneath the call.
  Scripts({Code(Hold() + Throw5() + kDrop + "push.d 0\nconv.d.v\nret.v\n", "osl_thrower")});
  // It is called as a script of the same run, then in a run of its own.
  std::string handler = Call(finishCatch, 0) + "popz.v\npush.d 100\nadd.d.v\nret.v\n";
  for (const std::string& call : {std::string("call 100000 0\n"), Call(nested, 0)}) {
    auto head = [&](int catchAt) {
      return "push.i -1\nconv.i.v\npush.i " + std::to_string(catchAt) + "\nconv.i.v\n" + Call(tryHook, 2) + "popz.v\n" +
             Hold() + call + "popz.v\n" + kDrop + Call(unhook, 0) + "popz.v\npush.d 0\nconv.d.v\nret.v\n";
    };
    int catchAt = static_cast<int>(datafile::Assemble(head(0)).size() * 4);
    EXPECT_DOUBLE_EQ(Number(Code(head(catchAt) + handler, "osl_catcher")), 105.0) << call;
    EXPECT_EQ(Holders(), 0) << call;
    EXPECT_EQ(VM_LastError(), std::string()) << call;
  }
  // And one that throws in the frame that catches it.
  auto own = [&](int at) {
    return "push.i -1\nconv.i.v\npush.i " + std::to_string(at) + "\nconv.i.v\n" + Call(tryHook, 2) + "popz.v\n" + Hold() +
           Throw5() + kDrop + Call(unhook, 0) + "popz.v\npush.d 0\nconv.d.v\nret.v\n";
  };
  int ownCatch = static_cast<int>(datafile::Assemble(own(0)).size() * 4);
  EXPECT_DOUBLE_EQ(Number(Code(own(ownCatch) + handler, "osl_own_catch")), 105.0);
  EXPECT_EQ(Holders(), 0);
}

TEST_P(RunEnd, ABudgetEndingAtAnyInstructionOfARepeatedCallReleasesEveryFrame) {
  // The second call of the script enters it straight from the release loop:
  // the budget may end in it before it runs any handler, with a text value
  // on its stack and a string record on the caller's.
  Scripts({Code("push.v argument.0\nret.v\n", "osl_same")});
  CCode* main = Code(Call(held, 0) + "conv.v.s\n" + Call(held, 0) + "call 100000 1\npopz.v\n" + Call(held, 0) +
                         "call 100000 1\npopz.v\npopz.s\n",
                     "osl_repeats");
  for (int64_t budget = 1; budget <= 16; ++budget) {
    g_VMStepBudget = budget;
    RValue r = Run(main);
    g_VMStepBudget = 0;
    FREE_RValue(&r);
    EXPECT_EQ(Holders(), 0) << "budget " << budget;
    EXPECT_EQ(g_VMCallDepth, 0) << "budget " << budget;
  }
}

INSTANTIATE_TEST_SUITE_P(BothLoops, RunEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Debug" : "Release"; });

// A debugger that ends the run it stopped in.
class AbandoningDebugger : public vm_test::SilentDebugger {
 public:
  void MessageLoop() override { VM_StopExec(g_pCurrentExec); }
};

TEST_F(VMFixture, ADebuggerThatAbandonsAStoppedRunLeavesNothingHeld) {
  RValue_SetUndefined(&g_held);
  QXCreateString(&g_held, "held text");
  int id = Builtin("vm_test_held", Held, 0);
  std::string call = "call " + std::to_string(id) + " 0\n";
  // A value, a string and a value (8 + 8 + 4 + 8 bytes), then the break at 28.
  CCode* callee = Code(call + call + "conv.v.s\n" + call + "pushi 1\npopz.i\npopz.v\npopz.s\npopz.v\n"
                       "push.d 0\nconv.d.v\nret.v\n", "osl_stopped");
  Scripts({callee});
  AbandoningDebugger debugger;
  VM_SetDebugger(&debugger);
  g_isVireo = true;
  ASSERT_TRUE(VM::SetBreakpoint(reinterpret_cast<uint32_t*>(callee->m_pVM->m_pBuffer + 28), 0, nullptr));
  VM::WriteBreakpointsToMemory();
  RValue r = Run(Code(call + "call 100000 0\npopz.v\npopz.v\n", "osl_caller"));
  FREE_RValue(&r);
  g_isVireo = false;
  VM::ResetBreakpoints();
  EXPECT_EQ(g_held.pRefString->m_refCount, 1);
  FREE_RValue(&g_held);
  RValue_SetUndefined(&g_held);
}

}  // namespace
