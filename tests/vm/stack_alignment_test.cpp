// stack_alignment_test.cpp -- 16-byte values that a 4-byte item beneath has
// moved off a 16-byte boundary: calls hand native code and callees their
// arguments on a boundary, and every handler that reads or writes such a
// value in place does so without assuming one (the sanitizer build checks).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/script.h"
#include "engine/script/js_object.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::VMFixture;

bool Aligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// Native code records whether its arguments (or a callee's) were on a boundary.
std::vector<bool> g_aligned;
void Sum(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  g_aligned.push_back(Aligned(args));
  double total = 0;
  for (int i = 0; i < argc; ++i) total += args[i].val;
  RValue_SetReal(&result, total);
}
void ArgumentsAligned(RValue& result, CInstance*, CInstance*, int, RValue*) {
  g_aligned.push_back(Aligned(Argument));
  RValue_SetReal(&result, 0);
}

struct StackAlignment : VMFixture {
  void SetUp() override {
    VMFixture::SetUp();
    g_aligned.clear();
    object = QXObjectBase::Alloc(0, VALUE_UNSET, false);
    JS_StandardSetup(object, "Object");
    RValue v;
    v.pObj = object;
    v.flags = 0;
    v.kind = VALUE_OBJECT;
    *self->GetSlotRef(1) = v;
    RValue f;
    QXSetScriptRef(&f);
    static_cast<CScriptRef*>(f.pObj)->m_callCpp = Sum;
    *self->GetSlotRef(2) = f;
    sum = Builtin("vm_test_aligned_sum", Sum, -1);
    check = Builtin("vm_test_arguments_aligned", ArgumentsAligned, 0);
  }
  void TearDown() override {
    RValue_SetUnset(self->GetSlotRef(1));
    RValue_SetUnset(self->GetSlotRef(2));
    VMFixture::TearDown();
  }
  QXObjectBase* object = nullptr;
  int sum = 0, check = 0;
};

TEST_F(StackAlignment, ValuesAboveANarrowItemWorkInEveryHandler) {
  const std::string two = "push.d 2\nconv.d.v\npush.d 1\nconv.d.v\n";
  Scripts({Code("call " + std::to_string(check) + " 0\npopz.v\npush.v argument.0\nret.v\n", "osl_callee")});
  struct Case {
    const char* name;
    std::string code;  // runs above a 4-byte item
    double result;
    int nativeCalls;  // records made by native code
  };
  const std::vector<Case> cases = {
      {"built-in", two + "call " + std::to_string(sum) + " 2\n", 3, 1},
      {"script", "push.d 4\nconv.d.v\ncall 100000 1\n", 4, 1},
      {"script_execute", "push.d 6\nconv.d.v\npush.d 0\nconv.d.v\ncall 499999 2\n", 6, 1},
      {"native value", two + "push.v\npush.v self.100002\ncallv 2\n", 3, 1},
      {"member", "push.d 9\nconv.d.v\npush.v self.100001\npop.v.v member.100006\npush.v self.100001\npush.v member.100006\n",
       9, 0},
      {"container", "push.d 8\nconv.d.v\npush.s 0\nconv.s.v\npush.v self.100001\npop.v.v container.100000\n"
                    "push.s 0\nconv.s.v\npush.v self.100001\npush.v container.100000\n",
       8, 0},
      {"local", "push.d 5\nconv.d.v\npop.v.v local.100000\npushloc local.100000\n", 5, 0},
      {"duplicate and add", "push.d 3\nconv.d.v\ndup.v 0\nadd.v.v\n", 6, 0},
      {"with over an object", "push.v self.100001\npushenv.obj end\nend: popenv end\npush.d 7\nconv.d.v\n", 7, 0},
  };
  for (const Case& c : cases) {
    for (const char* beneath : {"", "pushi 1\n", "pushi 1\npushi 1\npushi 1\n"}) {
      g_aligned.clear();
      RValue r = Run(Code(beneath + c.code + "ret.v\n", c.name));
      EXPECT_EQ(VM_LastError(), std::string()) << c.name;
      VM_ClearLastError();
      EXPECT_EQ(RValue_Kind(&r), VALUE_REAL) << c.name;
      EXPECT_DOUBLE_EQ(r.val, c.result) << c.name << " over " << beneath;
      FREE_RValue(&r);
      EXPECT_EQ(g_aligned, std::vector<bool>(static_cast<size_t>(c.nativeCalls), true)) << c.name << " over " << beneath;
    }
  }
}

}  // namespace
