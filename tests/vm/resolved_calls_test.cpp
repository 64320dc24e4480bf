// resolved_calls_test.cpp -- script calls the release loop enters without
// their handler once a call resolved them: the same results as the handler
// (and the debug loop), and a resolution that follows the script table and
// the code when they change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/profiler.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::VMFixture;

constexpr const char* kTwice = "push.v argument.0\npush.d 2\nmul.d.v\nret.v\n";
constexpr const char* kThrice = "push.v argument.0\npush.d 3\nmul.d.v\nret.v\n";

// Runs code in the release loop, then in the debug loop, expecting value.
void ExpectInBothLoops(VMFixture& f, CCode* code, double value, const std::string& what) {
  vm_test::SilentDebugger debugger;
  for (VMDebugger* d : {static_cast<VMDebugger*>(nullptr), static_cast<VMDebugger*>(&debugger)}) {
    VM_SetDebugger(d);
    EXPECT_DOUBLE_EQ(f.Number(code), value) << what << (d ? " (debug loop)" : " (release loop)");
    EXPECT_EQ(VM_LastError(), std::string()) << what;
    EXPECT_EQ(g_VMCallDepth, 0) << what;
  }
  VM_SetDebugger(nullptr);
}

TEST_F(VMFixture, CallsEnteredWithoutTheirHandlerGiveTheHandlersResults) {
  struct Row {
    const char* what;
    std::vector<std::string> scripts;
    std::string caller;
    double value;
  };
  const Row rows[] = {
      // Each frame's local outlives the recursive call below it.
      {"recursion keeping a local",
       {"push.v argument.0\npop.v.v local.100001\npush.v local.100001\npush.d 0\nset.d.v le\nbf rec\n"
        "push.d 0\nconv.d.v\nret.v\n"
        "rec: push.v local.100001\npush.d 1\nsub.d.v\ncall 100000 1\npush.v local.100001\nadd.v.v\nret.v\n"},
       "push.d 10\nconv.d.v\ncall 100000 1\nret.v\n", 55},
      {"recursion without locals",
       {"push.v argument.0\npush.d 2\nset.d.v lt\nbf rec\npush.v argument.0\nret.v\n"
        "rec: push.v argument.0\npush.d 1\nsub.d.v\ncall 100000 1\n"
        "push.v argument.0\npush.d 2\nsub.d.v\ncall 100000 1\nadd.v.v\nret.v\n"},
       "push.d 12\nconv.d.v\ncall 100000 1\nret.v\n", 144},
      // An int beneath leaves the arguments off their 16-byte boundary.
      {"arguments off their boundary", {kTwice},
       "pushi 7\npush.d 4\nconv.d.v\ncall 100000 1\npush.d 4\nconv.d.v\ncall 100000 1\nadd.v.v\nret.v\n", 16},
      {"no arguments off the boundary", {"push.d 3\nconv.d.v\nret.v\n"},
       "pushi 7\ncall 100000 0\ncall 100000 0\nadd.v.v\nret.v\n", 6},
      // Calls of one script from another, in a loop: the second and later
      // of each go straight in.
      {"a chain called in a loop",
       {"push.v argument.0\ncall 100001 1\npush.d 1\nadd.d.v\nret.v\n", kTwice},
       "push.d 0\nconv.d.v\npop.v.v local.100001\npush.d 0\nconv.d.v\npop.v.v local.100002\n"
       "top: push.v local.100002\npush.d 5\nset.d.v lt\nbf done\n"
       "push.v local.100002\ncall 100000 1\npush.v local.100001\nadd.v.v\npop.v.v local.100001\n"
       "push.v local.100002\npush.d 1\nadd.d.v\npop.v.v local.100002\nb top\n"
       "done: push.v local.100001\nret.v\n",
       25},  // sum of 2i + 1 for i < 5
      {"a script that ends without a value",
       {"exit\n"}, "call 100000 0\ncall 100000 0\nadd.v.v\npush.d 1\nadd.d.v\nret.v\n", 1},
      // Calls that are the last instruction: the run's result, and a
      // called script's end (which answers 0).
      {"a call ending the run's code", {"push.d 3\nconv.d.v\nret.v\n"}, "call 100000 0\npopz.v\ncall 100000 0\n", 3},
      {"a call ending a script's code", {"call 100001 0\npopz.v\ncall 100001 0\n", "push.d 3\nconv.d.v\nret.v\n"},
       "call 100000 0\npush.d 1\nconv.d.v\nadd.v.v\nret.v\n", 1},
  };
  for (const Row& row : rows) {
    std::vector<CCode*> scripts;
    for (const std::string& source : row.scripts) scripts.push_back(Code(source, "osl_callee"));
    Scripts(scripts);
    ExpectInBothLoops(*this, Code(row.caller, "osl_caller"), row.value, row.what);
  }
}

TEST_F(VMFixture, CallsEnteredWithoutTheirHandlerReleaseTheirArgumentsAndPassValues) {
  // A string argument comes back as the result, twice over; the caller's
  // own string stays below the calls.
  Scripts({Code("push.v argument.0\nret.v\n", "osl_same")});
  CCode* caller = Code(
      "push.s 0\nconv.s.v\npop.v.v local.100001\n"
      "push.s 1\nconv.s.v\ncall 100000 1\npopz.v\n"
      "push.s 1\nconv.s.v\ncall 100000 1\npopz.v\n"
      "push.v local.100001\ncall 100000 1\nret.v\n",
      "osl_strings");
  vm_test::SilentDebugger debugger;
  for (VMDebugger* d : {static_cast<VMDebugger*>(nullptr), static_cast<VMDebugger*>(&debugger)}) {
    VM_SetDebugger(d);
    EXPECT_EQ(Text(caller), "ab") << (d ? "debug loop" : "release loop");
  }
  VM_SetDebugger(nullptr);
}

CCode* g_replacement = nullptr;
// Puts g_replacement in the place of script 0 (its old code stays the case's).
void ReplaceScriptZero(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Script_Data(0)->m_pCode = nullptr;
  auto* script = new CScript("osl_replacement");
  script->m_pCode = g_replacement;
  Script_Table_Set(0, script);
  RValue_SetReal(&result, 0);
}

TEST_F(VMFixture, ResolvedCallsFollowTheScriptTableAndTheCode) {
  const int replace = Builtin("vm_test_replace_script_zero", ReplaceScriptZero, 0);
  CCode* twice = Code(kTwice, "osl_twice");
  CCode* thrice = Code(kThrice, "osl_thrice");
  g_replacement = thrice;
  // 4 * 2, then the table is remade while the caller runs: 4 * 3.
  CCode* caller = Code("push.d 4\nconv.d.v\ncall 100000 1\ncall " + std::to_string(replace) +
                           " 0\npopz.v\npush.d 4\nconv.d.v\ncall 100000 1\nadd.v.v\nret.v\n",
                       "osl_replacing");
  vm_test::SilentDebugger debugger;
  for (VMDebugger* d : {static_cast<VMDebugger*>(nullptr), static_cast<VMDebugger*>(&debugger)}) {
    VM_SetDebugger(d);
    Scripts({twice});
    EXPECT_DOUBLE_EQ(Number(caller), 20.0) << (d ? "debug loop" : "release loop");
  }
  VM_SetDebugger(nullptr);
  // Between runs a script's code may be swapped in place, or its code may
  // get other bytecode: the next call runs what is there now.
  CCode* plain = Code("push.d 5\nconv.d.v\ncall 100000 1\nret.v\n", "osl_plain");
  Scripts({twice});
  EXPECT_DOUBLE_EQ(Number(plain), 10.0);
  Script_Data(0)->m_pCode = thrice;
  EXPECT_DOUBLE_EQ(Number(plain), 15.0);
  CCode* fourfold = Code("push.v argument.0\npush.d 4\nmul.d.v\nret.v\n", "osl_fourfold");
  std::swap(thrice->m_pVM, fourfold->m_pVM);
  EXPECT_DOUBLE_EQ(Number(plain), 20.0);
  // A code entry freed (and its script gone with it) is never entered again.
  Script_Data(0)->m_pCode = nullptr;
  Scripts({});
  Scripts({Code(kTwice, "osl_twice_again")});
  EXPECT_DOUBLE_EQ(Number(plain), 10.0);
}

TEST_F(VMFixture, ProfilingSwitchedOnBetweenCallsOfAResolvedScriptCountsTheLaterOnes) {
  const int on = Builtin("vm_test_profile_on_between", [](RValue& result, CInstance*, CInstance*, int, RValue*) {
    g_bProfile = true;
    RValue_SetReal(&result, 0);
  }, 0);
  CCode* callee = Code("push.d 1\nconv.d.v\nret.v\n", "osl_counted");
  callee->m_CodeIndex = 9;
  Scripts({callee});
  g_Profiler.m_ready = true;
  g_Profiler.ResetData();
  EXPECT_DOUBLE_EQ(Number(Code("call 100000 0\ncall 100000 0\nadd.v.v\ncall " + std::to_string(on) +
                               " 0\npopz.v\ncall 100000 0\nadd.v.v\ncall 100000 0\nadd.v.v\nret.v\n")),
                   4.0);
  g_bProfile = false;
  EXPECT_EQ(vm_test::ProfiledCalls(PROFILE_KIND_CODE, 9), 2);
  EXPECT_TRUE(g_Profiler.m_callStack.empty());
  g_Profiler.ResetData();
}

}  // namespace
