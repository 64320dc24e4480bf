// push_pop_test.cpp -- values between constants, variables of every scope
// and the stack: targets, duplicates, swaps, moves and discards.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/collector.h"
#include "engine/core/global_variables.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::Real;
using vm_test::VMFixture;

TEST_F(VMFixture, PopAndPushReachEveryWritableTarget) {
  if (!g_pGlobal) g_pGlobal = Variable_Global_Create();
  struct Case {
    const char* target;
    QXObjectBase** holder;  // where the value lands, null: checked by reading back only
  };
  const Case cases[] = {{"self", &self}, {"other", &other}, {"global", nullptr}, {"local", nullptr}};
  for (const Case& c : cases) {
    std::string t = c.target;
    CCode* code = Code("push.d 6.5\npop.i.d " + t + ".100003\npush.v " + t + ".100003\nret.v\n", "osl_target");
    RValue r = Run(code);
    EXPECT_DOUBLE_EQ(r.val, 6.5) << t;
    if (c.holder) {
      RValue* cell = (*c.holder)->PeekSlotRef(3);
      ASSERT_NE(cell, nullptr) << t;
      EXPECT_DOUBLE_EQ(cell->val, 6.5) << t;
    }
  }
  // A target from the stack: self (-1) stored, all (-3) refused at run time.
  CCode* dynamic = Code("pushi -1\npush.d 2\npop.i.d stack.100004\npush.v self.100004\nret.v\n", "osl_dyn");
  EXPECT_DOUBLE_EQ(Run(dynamic).val, 2.0);
  CCode* all = Code("pushi -3\npush.d 2\npop.i.d stack.100004\n", "osl_all");
  Run(all);
  EXPECT_NE(std::string(VM_LastError()).find("Variable references invalid object (-3)"), std::string::npos);
}

TEST_F(VMFixture, ReadsOfUnsetVariablesAndArgumentsPastTheEndFail) {
  CCode* unset = Code("push.v self.100009\nret.v\n", "osl_unset");
  Run(unset);
  EXPECT_NE(std::string(VM_LastError()).find("not set before reading it"), std::string::npos);
  VM_ClearLastError();
  CCode* args = Code("push.v argument.1\nret.v\n", "osl_args");
  Run(args, {Real(1)});
  EXPECT_NE(std::string(VM_LastError()).find("Variable Get"), std::string::npos);
  VM_ClearLastError();
  CCode* store = Code("push.d 3\npop.i.d argument.4\n", "osl_store_arg");
  Run(store, {Real(1)});
  EXPECT_NE(std::string(VM_LastError()).find("set failed"), std::string::npos);
  VM_ClearLastError();
  EXPECT_DOUBLE_EQ(Run(Code("push.v argument.0\nret.v\n"), {Real(8)}).val, 8.0);
}

TEST_F(VMFixture, DuplicatesSwapsAndMoves) {
  // A count byte of 0 duplicates one item.
  EXPECT_DOUBLE_EQ(Number(Code("pushi 4\ndup.i 0\nadd.i.i\nconv.i.v\nret.v\n")), 8.0);
  // Two items duplicated in order: 10, 3, 10, 3 -> 10 + 3 + (10 - 3).
  EXPECT_DOUBLE_EQ(Number(Code("pushi 10\npushi 3\ndup.i 1\nsub.i.i\nadd.i.i\nadd.i.i\nconv.i.v\nret.v\n")), 20.0);
  // A move swaps the two top ints: 10 - 3 becomes 3 - 10.
  EXPECT_DOUBLE_EQ(Number(Code("pushi 10\npushi 3\npop.e.i move 1 0\nsub.i.i\nconv.i.v\nret.v\n")), -7.0);
  // Swap one over two: the former top becomes the third item.
  CCode* swap = Code(
      "push.d 1\nconv.d.v\n"  // third from the top after the swap... pushed first
      "push.d 2\nconv.d.v\n"
      "push.d 3\nconv.d.v\n"  // top
      "dup.v swap 1 2\n"
      "popz.v\npopz.v\nret.v\n");
  EXPECT_DOUBLE_EQ(Number(swap), 3.0);
  // A swap of a kind past the string leaves the stack alone and the run goes on.
  for (const char* kind : {"S", "x", "u", "e"}) {
    VM_ClearLastError();
    CCode* other = Code(std::string("push.d 1\nconv.d.v\npush.d 2\nconv.d.v\npush.d 3\nconv.d.v\ndup.") + kind +
                        " swap 1 2\npopz.v\npopz.v\npush.d 4\nconv.d.v\nadd.v.v\nret.v\n");
    EXPECT_DOUBLE_EQ(Number(other), 5.0) << kind;
    EXPECT_STREQ(VM_LastError(), "") << kind;
  }
  // Strings duplicated share the record and each copy is released.
  EXPECT_EQ(Text(Code("push.s 1\ndup.s 0\nadd.s.s\nconv.s.v\nret.v\n")), "hellohello");
}

TEST_F(VMFixture, ShortPushesAndLocalStores) {
  CCode* local = Code("push.d 5\nconv.d.v\npop.v.v local.100002\npushloc local.100002\nret.v\n");
  EXPECT_DOUBLE_EQ(Number(local), 5.0);
  EXPECT_DOUBLE_EQ(Number(Code("pushi -7\nconv.i.v\nret.v\n")), -7.0);
  EXPECT_DOUBLE_EQ(Number(Code("push.e -3\nconv.i.v\nret.v\n")), -3.0);
  EXPECT_EQ(Text(Code("push.s 3\nconv.s.v\nret.v\n")), "12.5");
  Run(Code("pushloc local.100006\nret.v\n", "osl_local_unset"));
  EXPECT_NE(std::string(VM_LastError()).find("local variable"), std::string::npos);
}

}  // namespace
