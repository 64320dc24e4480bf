// interpreter_loop_test.cpp -- runs, frames and the value stack: results,
// scripts that run off their end, nested runs, stack moves, the one depth
// limit and its catchable RangeError.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/script.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::Real;
using vm_test::VMFixture;

TEST_F(VMFixture, ScriptWithoutReturnLeavesTheResultAndCalledScriptAnswersZero) {
  CCode* quiet = Code("pushi 1\npopz.i\n", "osl_quiet");
  RValue result = Real(42);
  VM::Exec(quiet, self, other, &result, nullptr, 0, nullptr, 0, nullptr);
  EXPECT_DOUBLE_EQ(result.val, 42.0);
  CCode* caller = Code("call 100000 0\nret.v\n", "osl_caller");
  Scripts({quiet});
  RValue r = Run(caller);
  EXPECT_EQ(RValue_Kind(&r), VALUE_REAL);
  EXPECT_DOUBLE_EQ(r.val, 0.0);
}

// A built-in that runs bytecode inside bytecode: the inner run sees its
// own argument and the outer one finds its arguments again afterwards.
CCode* g_inner = nullptr;
double g_innerResult = 0;
void RunInner(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  RValue arg = Real(99);
  RValue r;
  RValue_SetUndefined(&r);
  VM::Exec(g_inner, reinterpret_cast<QXObjectBase*>(self), nullptr, &r, nullptr, 1, &arg, 0, nullptr);
  g_innerResult = r.val;
  RValue_SetReal(&result, 0);
}

TEST_F(VMFixture, NestedRunRestoresTheArgumentGlobalsAndTheFrameChain) {
  g_inner = Code("push.v argument.0\nret.v\n", "osl_inner");
  int id = Builtin("vm_test_run_inner", RunInner, 0);
  CCode* outer = Code("call " + std::to_string(id) + " 0\npopz.v\npush.v argument.1\nret.v\n", "osl_outer");
  RValue* argumentBefore = Argument;
  int countBefore = g_ArgumentCount;
  RValue r = Run(outer, {Real(1), Real(7)});
  EXPECT_DOUBLE_EQ(g_innerResult, 99.0);
  EXPECT_DOUBLE_EQ(r.val, 7.0);
  EXPECT_EQ(Argument, argumentBefore);
  EXPECT_EQ(g_ArgumentCount, countBefore);
  EXPECT_EQ(g_pCurrentExec, nullptr);
  EXPECT_EQ(g_VMCallDepth, 0);
}

// count(n) = n <= 0 ? 0 : 1 + count(n - 1), with two more arguments per
// call so that 400 frames pass the first 16 KB block many times over.
const char* kCount =
    "push.v argument.0\n"
    "push.d 0\n"
    "set.d.v le\n"
    "bf recurse\n"
    "push.d 0\n"
    "conv.d.v\n"
    "ret.v\n"
    "recurse: push.d 0\n"
    "conv.d.v\n"
    "push.d 0\n"
    "conv.d.v\n"
    "push.v argument.0\n"
    "push.d 1\n"
    "sub.d.v\n"
    "call 100000 3\n"
    "push.d 1\n"
    "add.d.v\n"
    "ret.v\n";

TEST_F(VMFixture, EveryCallStartsWithUnsetLocalsAndReleasesWhatTheyHeld) {
  // Script 0 reads its local 1 when argument 0 is 1, then stores a text there.
  CCode* callee = Code("push.v argument.0\npush.d 1\nset.d.v eq\nbf store\npush.v local.100001\npopz.v\n"
                       "store: push.s 1\nconv.s.v\npop.v.v local.100001\npush.d 0\nconv.d.v\nret.v\n",
                       "osl_locals", 2);
  Scripts({callee});
  for (int round = 0; round < 3; ++round) {
    VM_ClearLastError();
    EXPECT_DOUBLE_EQ(Number(Code("push.d 0\nconv.d.v\ncall 100000 1\nret.v\n")), 0.0);
    EXPECT_EQ(VM_LastError(), std::string());
    // A later call finds its local unset, not the text an earlier call left.
    Run(Code("push.d 1\nconv.d.v\ncall 100000 1\nret.v\n", "osl_read_local"));
    EXPECT_NE(std::string(VM_LastError()).find("not set before reading it"), std::string::npos) << round;
  }
  // Locals given back hold nothing.
  QXObjectBase* locals = VM_NewLocals(3);
  RValue text;
  RValue_SetUndefined(&text);
  QXCreateString(&text, "kept");
  RefString* record = text.pRefString;
  record->inc();
  *locals->GetSlotRef(2) = text;
  VM_FreeLocals(locals);
  EXPECT_EQ(record->m_refCount, 1);
  record->dec();
  QXObjectBase* again = VM_NewLocals(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RValue_Kind(again->GetSlotRef(i)), VALUE_UNSET) << i;
  VM_FreeLocals(again);
}

TEST_F(VMFixture, StackMovesKeepTheFrameLinks) {
  CCode* count = Code(kCount, "osl_count");
  Scripts({count});
  RValue r = Run(count, {Real(400), Real(0), Real(0)});
  EXPECT_EQ(VM_LastError(), std::string());
  EXPECT_DOUBLE_EQ(r.val, 400.0);
  EXPECT_EQ(g_VMCallDepth, 0);
}

int32_t g_catchAt = 0;
void PushTry(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, VM_PushTry(g_catchAt, -1) ? 1 : 0);
}

TEST_F(VMFixture, MillionDeepRecursionRaisesARangeErrorThatATryCatches) {
  CCode* forever = Code("call 100000 0\nret.v\n", "osl_forever");
  Scripts({forever});
  // Without a try the error ends the run with its report.
  RValue r = Run(forever);
  EXPECT_NE(std::string(VM_LastError()).find("Maximum call stack size exceeded"), std::string::npos);
  EXPECT_EQ(g_VMCallDepth, 0);
  FREE_RValue(&r);
  // With a try around the call the error object arrives at the catch.
  VM_ClearLastError();
  int tryId = Builtin("vm_test_try", PushTry, 0);
  g_catchAt = 20;  // the ret.v below, reached with one value on the stack
  CCode* guarded = Code("call " + std::to_string(tryId) + " 0\n"  // 0-7
                        "popz.v\n"                                   // 8
                        "call 100000 0\n"                            // 12-19
                        "ret.v\n",                                   // 20
                        "osl_guarded");
  r = Run(guarded);
  EXPECT_EQ(VM_LastError(), std::string());
  ASSERT_EQ(RValue_Kind(&r), VALUE_OBJECT);
  RValue* name = r.pObj->FindValue("name");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->pRefString->m_thing, "RangeError");
  EXPECT_EQ(g_VMCallDepth, 0);
  EXPECT_FALSE(g_fDoExceptionUnwind);
  EXPECT_FALSE(g_fThrownExceptionUnwinding);  // a catch that never finished ends with the run
  // A catch offset that is no instruction start is refused.
  g_catchAt = 4;
  CCode* wrong = Code("call " + std::to_string(tryId) + " 0\nret.v\n", "osl_wrong_catch");
  RValue refused = Run(wrong);
  EXPECT_DOUBLE_EQ(refused.val, 0.0);
}

TEST_F(VMFixture, AnErrorOrTheInstructionBudgetEndsAnEndlessLoop) {
  RValue r = Run(Code("top: pushi 1\npushi 0\ndiv.i.i\npopz.i\nb top\n", "osl_divide"));
  EXPECT_NE(std::string(VM_LastError()).find("DoDiv :: Divide by zero"), std::string::npos);
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  VM_ClearLastError();
  g_VMStepBudget = 100000;
  r = Run(Code("top: pushi 1\npopz.i\nb top\n", "osl_forever"));
  g_VMStepBudget = 0;
  EXPECT_NE(std::string(VM_LastError()).find("instruction budget"), std::string::npos);
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
}

}  // namespace
