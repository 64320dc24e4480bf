// native_calls_test.cpp -- native code calling a bytecode script through
// Script_Perform (as script_execute, callbacks and queued calls do): the
// script gets the arguments it was called with, in both loops, and an event
// run while they are current gets none.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ref_array.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::Real;
using vm_test::VMFixture;

void ArgumentCount(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, g_ArgumentCount); }

// Calls script 0 with 1, 2, 3 from native code and answers its value.
void Perform(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
  std::vector<RValue> cells = {Real(1), Real(2), Real(3)};
  DynamicArrayOfRValue args{static_cast<int32_t>(cells.size()), cells.data()};
  Script_Perform(0, self, other, 3, &result, &args);
}

struct NativeCalls : VMFixture, ::testing::WithParamInterface<bool> {
  void SetUp() override {
    VMFixture::SetUp();
    if (GetParam()) VM_SetDebugger(&debugger);
    count = Builtin("vm_test_native_argument_count", ArgumentCount, 0);
    perform = Builtin("vm_test_perform", Perform, 0);
    // argument_count * 1000 + argument0 * 100 + argument1 * 10 + argument2
    Scripts({Code("call " + std::to_string(count) +
                      " 0\npush.d 1000\nmul.d.v\npush.v argument.0\npush.d 100\nmul.d.v\nadd.v.v\n"
                      "push.v argument.1\npush.d 10\nmul.d.v\nadd.v.v\npush.v argument.2\nadd.v.v\nret.v\n",
                  "osl_Script_digits")});
  }
  static double Value(RValue& r) {
    double d = RValue_Kind(&r) == VALUE_REAL ? r.val : -1;
    FREE_RValue(&r);
    return d;
  }
  vm_test::SilentDebugger debugger;
  int count = 0, perform = 0;
};

TEST_P(NativeCalls, AScriptCalledFromNativeCodeGetsItsArguments) {
  // Straight from native code, with no run going on.
  std::vector<RValue> cells = {Real(4), Real(5), Real(6)};
  DynamicArrayOfRValue args{3, cells.data()};
  RValue* before = Argument;
  int beforeCount = g_ArgumentCount;
  RValue result;
  RValue_SetUndefined(&result);
  EXPECT_TRUE(Script_Perform(0, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(other), 3, &result,
                             &args));
  EXPECT_DOUBLE_EQ(Value(result), 3456.0);
  EXPECT_EQ(VM_LastError(), std::string());
  EXPECT_EQ(Argument, before);
  EXPECT_EQ(g_ArgumentCount, beforeCount);

  // From a built-in that bytecode called: the script sees its own arguments
  // and the caller its own again afterwards.
  CCode* caller = Code("call " + std::to_string(perform) + " 0\npush.v argument.0\nadd.v.v\nret.v\n", "osl_caller");
  RValue outer = Run(caller, {Real(7)});
  EXPECT_DOUBLE_EQ(Value(outer), 3130.0);
  EXPECT_EQ(VM_LastError(), std::string());
  EXPECT_EQ(g_VMCallDepth, 0);
}

TEST_P(NativeCalls, AnEventRunWhileArgumentsAreCurrentGetsNone) {
  std::vector<RValue> cells = {Real(1), Real(2)};
  RValue* savedArgument = Argument;
  int savedCount = g_ArgumentCount;
  Argument = cells.data();
  g_ArgumentCount = 2;
  RValue result;
  RValue_SetUndefined(&result);
  Code_Execute(reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(other),
               Code("call " + std::to_string(count) + " 0\nret.v\n", "osl_Object_o_Step_0"), &result, 0);
  Argument = savedArgument;
  g_ArgumentCount = savedCount;
  EXPECT_DOUBLE_EQ(Value(result), 0.0);
}

INSTANTIATE_TEST_SUITE_P(BothLoops, NativeCalls, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Debug" : "Release"; });

}  // namespace
