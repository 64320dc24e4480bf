// release_forms_test.cpp -- the release loop's inline and fused forms give
// what the general handlers give (the debug loop runs only those) for values
// of every kind, and jumps into the middle of a fused sequence still run the
// instructions there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/qx_rvalue.h"
#include "engine/core/ref_array.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::Real;
using vm_test::SilentDebugger;
using vm_test::VMFixture;

// The payload of a value as text.
std::string Payload(const RValue& v) {
  char text[128];
  uint32_t kind = RValue_Kind(&v);
  switch (kind) {
    case VALUE_REAL:
      if (std::isnan(v.val)) return "real nan";
      snprintf(text, sizeof text, "real %.17g", v.val);
      return text;
    case VALUE_STRING:
      return std::string("string ") + (v.pRefString && v.pRefString->m_thing ? v.pRefString->m_thing : "<none>");
    case VALUE_INT32:
      snprintf(text, sizeof text, "int32 %d", v.v32);
      return text;
    case VALUE_OBJECT:
      snprintf(text, sizeof text, "object %p", static_cast<void*>(v.pObj));
      return text;
    default:
      snprintf(text, sizeof text, "kind %u %lld", kind, static_cast<long long>(v.v64));
      return text;
  }
}

// A value as text: kind, payload and flags.
std::string Describe(const RValue& v) {
  return Payload(v) + " flags " + std::to_string(v.flags);
}

struct ReleaseForms : VMFixture {
  void SetUp() override {
    VMFixture::SetUp();
    // A self with flat cells, as instances have, so its inline read runs.
    QXObjectBase::Free(self);
    self = QXObjectBase::Alloc(4, VALUE_UNSET, true);
    RValue s;
    s.pRefString = RefString::Create("ab");
    s.flags = 0;
    s.kind = VALUE_STRING;
    RValue i32;
    i32.v64 = 0;
    i32.v32 = 7;
    i32.flags = 0;
    i32.kind = VALUE_INT32;
    RValue i64;
    i64.v64 = int64_t{1} << 40;
    i64.flags = 0;
    i64.kind = VALUE_INT64;
    RValue b;
    b.val = 1;
    b.flags = 0;
    b.kind = VALUE_BOOL;
    RValue undefined, unset, null, object;
    RValue_SetUndefined(&undefined);
    RValue_SetUnset(&unset);
    null.v64 = 0;
    null.flags = 0;
    null.kind = VALUE_NULL;
    object.pObj = other;
    object.flags = 0;
    object.kind = VALUE_OBJECT;
    RValue flagged = Real(-4);
    flagged.flags = 7;  // attributes a copied cell carries
    values = {Real(2.5), Real(0), Real(NAN), flagged, i32, i64, b, s, undefined, unset, null, object};
  }
  void TearDown() override {
    for (RValue& v : values) FREE_RValue(&v);
    VMFixture::TearDown();
  }

  // The result and error text of one run in the loop chosen.
  std::string RunIn(CCode* code, bool debug, const RValue& first, const RValue& second) {
    SilentDebugger silent;
    VM_SetDebugger(debug ? &silent : nullptr);
    VM_ClearLastError();
    RValue* cell = self->GetSlotRef(1);
    FREE_RValue(cell);
    COPY_RValue(cell, &first);
    RValue result = Run(code, {first, second});
    std::string text = Describe(result) + " / " + VM_LastError();
    FREE_RValue(&result);
    VM_SetDebugger(nullptr);
    VM_ClearLastError();
    return text;
  }

  std::vector<RValue> values;
};

TEST_F(ReleaseForms, EveryFormGivesTheHandlersResultForEveryKind) {
  struct Case {
    const char* source;  // argument.0 and argument.1 hold the values under test
    int at;              // the instruction that takes the form
    VMForm form;
  };
  const Case cases[] = {
      {"push.v argument.0\nret.v", 0, VMF_PUSH_ARG},
      {"push.v self.100001\nret.v", 0, VMF_PUSH_SELF},
      {"push.v argument.0\npop.v.v local.100001\npush.v local.100001\nret.v", 2, VMF_PUSH_LOCAL},
      // The store over a text already held takes the handler.
      {"push.v argument.0\npop.i.v local.100002\npush.v argument.1\npop.i.v local.100002\npush.v local.100002\nret.v", 1,
       VMF_POP_LOCAL},
      {"push.d 1.5\npop.i.d local.100002\npush.v local.100002\nret.v", 1, VMF_POP_LOCAL},
      {"push.v argument.0\npush.v argument.1\nadd.v.v\nret.v", 2, VMF_ADD_VV},
      {"push.v argument.1\npush.v argument.0\nsub.v.v\nret.v", 2, VMF_SUB_VV},
      {"push.v argument.0\npush.v argument.1\nmul.v.v\npop.i.v local.100003\npush.v local.100003\nret.v", 2,
       VMF_MUL_VV_POP},
      // The same on a value pushed from self (a pushed argument or local is
      // one of the _ARG and _LOCAL forms).
      {"push.v argument.1\npush.v self.100001\nadd.v.v\nret.v", 2, VMF_ADD_VV},
      {"push.v argument.1\npush.v self.100001\nsub.v.v\nret.v", 2, VMF_SUB_VV},
      {"push.v argument.1\npush.v self.100001\nmul.v.v\npop.i.v local.100003\npush.v local.100003\nret.v", 2,
       VMF_MUL_VV_POP},
      {"push.v argument.1\npop.v.v local.100003\npush.v argument.0\npush.v self.100001\nadd.v.v\n"
       "pop.i.v local.100003\npush.v local.100003\nret.v",
       4, VMF_ADD_VV_POP},
      {"push.v argument.0\npush.d 3\nadd.d.v\nret.v", 1, VMF_ADD_K},
      {"push.v argument.0\npush.d 3\nsub.d.v\nret.v", 1, VMF_SUB_K},
      {"push.v argument.0\npush.d 3\nmul.d.v\nret.v", 1, VMF_MUL_K},
      {"push.v argument.0\npush.d 0\ndiv.d.v\nret.v", 1, VMF_DIV_K},
      {"push.v argument.0\npush.d 3\nsub.d.v\npop.i.v local.100003\npush.v local.100003\nret.v", 1, VMF_SUB_K_POP},
      // Fused stores over a cell holding the other value (a text among them).
      {"push.v argument.1\npop.v.v local.100003\npush.v argument.0\npush.d 3\nsub.d.v\npop.i.v local.100003\n"
       "push.v local.100003\nret.v",
       3, VMF_SUB_K_POP},
      {"push.v argument.1\npop.v.v local.100003\npush.v argument.0\npush.v argument.0\nadd.v.v\npop.i.v local.100003\n"
       "push.v local.100003\nret.v",
       4, VMF_ADD_VV_POP},
      {"push.v argument.0\npop.v.v local.100001\npush.v argument.1\npop.v.v local.100002\npush.v local.100001\n"
       "push.d 2\nmul.d.v\npop.i.v local.100002\npush.v local.100002\nret.v",
       4, VMF_LOCAL_MUL_K_POP},
      {"push.v argument.0\npush.d 3\nconv.d.v\ndiv.v.v\nret.v", 3, VMF_DIV_VV},
      {"push.d 3\npush.v argument.0\nadd.v.d\nret.v", 2, VMF_ADD},
      {"push.d 3\npush.v argument.0\nset.v.d le\nconv.b.v\nret.v", 2, VMF_COMPARE},
      {"push.v argument.0\npush.v argument.1\nset.v.v eq\nbt yes\npush.d 0\nconv.d.v\nret.v\n"
       "yes: push.d 1\nconv.d.v\nret.v",
       2, VMF_COMPARE_VV_BT},
      {"push.d 3\npush.v argument.0\nset.v.d eq\nbt yes\npush.d 0\nconv.d.v\nret.v\n"
       "yes: push.d 1\nconv.d.v\nret.v",
       2, VMF_COMPARE_BT},
      {"push.v argument.1\npush.v argument.0\nset.v.v ge\nbf no\npush.d 1\nconv.d.v\nret.v\n"
       "no: push.d 0\nconv.d.v\nret.v",
       2, VMF_COMPARE_VV_BF},
      {"push.v argument.0\npop.v.v local.100001\npush.v local.100001\npush.d 3\nmul.d.v\nret.v", 2,
       VMF_LOCAL_MUL_K},
      {"push.v argument.0\npop.v.v local.100001\npush.v local.100001\npush.d 4\ndiv.d.v\nret.v", 2,
       VMF_LOCAL_DIV_K},
      {"push.v argument.0\npop.v.v local.100001\npush.v local.100001\npush.d 1\nadd.d.v\npop.i.v local.100001\n"
       "push.v local.100001\nret.v",
       2, VMF_LOCAL_ADD_K_POP},
      {"push.v argument.0\npop.v.v local.100001\npush.v local.100001\npush.d 1\nsub.d.v\npop.i.v local.100002\n"
       "push.v local.100002\nret.v",
       2, VMF_LOCAL_SUB_K_POP},
      // A local pushed before a LOCAL_ form, with and without its store.
      {"push.v argument.0\npop.v.v local.100001\npush.v argument.1\npop.v.v local.100002\n"
       "push.v local.100002\npush.v local.100001\npush.d 2\nmul.d.v\nsub.v.v\nret.v",
       4, VMF_LOCAL_LOCAL_MUL_K},
      {"push.v argument.0\npop.v.v local.100001\npush.v argument.1\npop.v.v local.100002\n"
       "push.v local.100001\npush.v local.100002\npush.d 1\nadd.d.v\npop.i.v local.100002\n"
       "push.v local.100002\nsub.v.v\nret.v",
       4, VMF_LOCAL_LOCAL_ADD_K},
      // A local compared with an argument, and one compared with an argument
      // the run was not given.
      {"push.v argument.0\npop.v.v local.100001\npush.v local.100001\npush.v argument.1\nset.v.v lt\nbf no\n"
       "push.d 1\nconv.d.v\nret.v\nno: push.d 0\nconv.d.v\nret.v",
       2, VMF_LOCAL_ARG_COMPARE_BF},
      {"push.v argument.1\npop.v.v local.100001\npush.v local.100001\npush.v argument.0\nset.v.v ge\nbt yes\n"
       "push.d 0\nconv.d.v\nret.v\nyes: push.d 1\nconv.d.v\nret.v",
       2, VMF_LOCAL_ARG_COMPARE_BT},
      {"push.v argument.0\npop.v.v local.100001\npush.v local.100001\npush.v argument.3\nset.v.v eq\nbt yes\n"
       "push.d 0\nconv.d.v\nret.v\nyes: push.d 1\nconv.d.v\nret.v",
       2, VMF_LOCAL_ARG_COMPARE_BT},
      // An argument before a constant, one of them an argument the run was
      // not given.
      {"push.v argument.0\npush.d 3\nsub.d.v\nret.v", 0, VMF_ARG_SUB_K},
      {"push.v argument.1\npush.d 0\ndiv.d.v\nret.v", 0, VMF_ARG_DIV_K},
      {"push.v argument.3\npush.d 1\nadd.d.v\nret.v", 0, VMF_ARG_ADD_K},
      // A local or an argument pushed onto a value and the arithmetic on the
      // two; one of them an argument the run was not given.
      {"push.v argument.0\npop.v.v local.100001\npush.v argument.1\npush.v local.100001\nsub.v.v\nret.v", 3,
       VMF_SUB_LOCAL},
      {"push.v argument.1\npop.v.v local.100002\npush.v argument.0\npush.v local.100002\ndiv.v.v\nret.v", 3,
       VMF_DIV_LOCAL},
      {"push.v argument.1\npush.v argument.0\nadd.v.v\nret.v", 1, VMF_ADD_ARG},
      {"push.v argument.0\npush.v argument.1\nmul.v.v\npop.i.v local.100003\npush.v local.100003\nret.v", 1,
       VMF_MUL_ARG},
      {"push.v argument.0\npush.v argument.3\nsub.v.v\nret.v", 1, VMF_SUB_ARG},
      {"push.v argument.0\npush.d 2.5\nset.d.v lt\nbf no\npush.d 1\nconv.d.v\nret.v\n"
       "no: push.d 0\nconv.d.v\nret.v",
       0, VMF_ARG_COMPARE_K_BF},
      {"push.v argument.1\npush.d 2.5\nset.d.v eq\nbt yes\npush.d 0\nconv.d.v\nret.v\n"
       "yes: push.d 1\nconv.d.v\nret.v",
       0, VMF_ARG_COMPARE_K_BT},
      {"push.v argument.0\npop.v.v local.100001\npush.v local.100001\npush.d 2.5\nset.d.v le\nbf no\n"
       "push.d 1\nconv.d.v\nret.v\nno: push.d 0\nconv.d.v\nret.v",
       2, VMF_LOCAL_COMPARE_K_BF},
      {"push.v argument.1\npop.v.v local.100002\npush.v local.100002\npush.d 0\nset.d.v ne\nbt yes\n"
       "push.d 0\nconv.d.v\nret.v\nyes: push.d 1\nconv.d.v\nret.v",
       2, VMF_LOCAL_COMPARE_K_BT},
      {"push.v argument.0\npush.d 2.5\nset.d.v ne\nconv.b.v\nret.v", 1, VMF_COMPARE_K},
      {"push.v argument.0\npush.d 2.5\nset.d.v gt\nbt yes\npush.d 0\nconv.d.v\nret.v\n"
       "yes: push.d 1\nconv.d.v\nret.v",
       1, VMF_COMPARE_K_BT},
      {"push.v argument.0\npush.d 0\nset.d.v lt\nbf no\npush.d 1\nconv.d.v\nret.v\n"
       "no: push.d 0\nconv.d.v\nret.v",
       1, VMF_COMPARE_K_BF},
  };
  for (const Case& c : cases) {
    CCode* code = Code(c.source, "osl_forms");
    const RValue real = Real(2.5);
    for (const RValue& v : values) {
      for (int order = 0; order < 2; ++order) {
        const RValue& first = order ? real : v;
        const RValue& second = order ? v : real;
        std::string release = RunIn(code, false, first, second);
        std::string debug = RunIn(code, true, first, second);
        EXPECT_EQ(release, debug) << c.source << "\nwith " << Describe(first) << ", " << Describe(second);
      }
    }
    auto* instrs = static_cast<const VMInstr*>(code->m_pVM->m_pConvertedBuffer);
    ASSERT_NE(instrs, nullptr) << c.source;
    EXPECT_EQ(instrs[c.at].form, c.form) << c.source;
  }
}

TEST_F(ReleaseForms, CompareAndBranchFormsTakeEveryKindAsTheHandlerDoes) {
  // Each shape is run for every comparison kind and both branches with
  // argument.0 around 2 by less and more than epsilon, NaN and a text (the
  // form gives way), argument.1 = 2; "@" stands for the comparison and
  // branch. A form whose comparison reads the 2 beneath the argument
  // compares 2 - x, the others x - 2.
  struct Shape {
    const char* source;
    int at;
    VMForm bt, bf;
    bool reversed;
  };
  const Shape shapes[] = {
      {"push.v argument.0\npush.d 2\nset.d.v @", 0, VMF_ARG_COMPARE_K_BT, VMF_ARG_COMPARE_K_BF, false},
      {"push.v argument.0\npop.v.v local.100001\npush.v local.100001\npush.d 2\nset.d.v @", 2,
       VMF_LOCAL_COMPARE_K_BT, VMF_LOCAL_COMPARE_K_BF, false},
      {"push.v self.100001\npush.d 2\nset.d.v @", 1, VMF_COMPARE_K_BT, VMF_COMPARE_K_BF, false},
      {"push.v argument.0\npush.v argument.1\nset.v.v @", 2, VMF_COMPARE_VV_BT, VMF_COMPARE_VV_BF, false},
      {"push.v argument.0\npop.v.v local.100001\npush.v local.100001\npush.v argument.1\nset.v.v @", 2,
       VMF_LOCAL_ARG_COMPARE_BT, VMF_LOCAL_ARG_COMPARE_BF, false},
      {"push.d 2\npush.v argument.0\nset.v.d @", 2, VMF_COMPARE_BT, VMF_COMPARE_BF, true},
  };
  const char* kinds[] = {"lt", "le", "eq", "ne", "ge", "gt"};
  const double e = g_OSLMathEpsilon;
  const double xs[] = {2 - 2 * e, 2 - e / 2, 2, 2 + e / 2, 2 + 2 * e, -INFINITY, NAN};
  // Per kind, whether x - 2 holds it for each x above; 2 - x holds the
  // mirrored kind (lt for gt, le for ge).
  const char* holds[] = {"1000010", "1111010", "0111000", "1000110", "0111100", "0000100"};
  for (const Shape& shape : shapes) {
    for (int kind = 1; kind <= 6; ++kind) {
      for (bool onTrue : {true, false}) {
        std::string source = shape.source;
        source.replace(source.find('@'), 1, std::string(kinds[kind - 1]) + (onTrue ? "\nbt yes" : "\nbf yes"));
        source += "\npush.d 0\nconv.d.v\nret.v\nyes: push.d 1\nconv.d.v\nret.v";
        CCode* code = Code(source, "osl_kinds");
        for (size_t i = 0; i < std::size(xs); ++i) {
          const double x = xs[i];
          const int row = shape.reversed && kind != 3 && kind != 4 ? 6 - kind : kind - 1;
          const bool taken = (holds[row][i] == '1') == onTrue;
          std::string release = RunIn(code, false, Real(x), Real(2));
          EXPECT_EQ(release, std::string("real ") + (taken ? "1" : "0") + " flags 0 / ") << source << "\nwith " << x;
          EXPECT_EQ(release, RunIn(code, true, Real(x), Real(2))) << source << "\nwith " << x;
        }
        EXPECT_EQ(RunIn(code, false, values[7], Real(2)), RunIn(code, true, values[7], Real(2))) << source;
        auto* instrs = static_cast<const VMInstr*>(code->m_pVM->m_pConvertedBuffer);
        EXPECT_EQ(instrs[shape.at].form, onTrue ? shape.bt : shape.bf) << source;
        EXPECT_NE(instrs[shape.at].entry, instrs[shape.at].form) << source;  // the entry of its kind
      }
    }
  }
}

TEST_F(ReleaseForms, JumpsIntoFusedSequencesRunTheInstructionsThere) {
  // The loop jumps back onto the addition of a fused constant push, and a
  // jump lands on the branch of a fused comparison.
  CCode* code = Code(
      "push.d 0\npop.i.d local.100003\n"
      "push.v argument.0\npush.d 10\n"
      "again: add.d.v\n"
      "push.v local.100003\npush.d 1\nadd.d.v\npop.i.v local.100003\n"
      "push.v local.100003\npush.d 3\nset.d.v lt\nbf out\n"
      "push.d 10\nb again\n"
      "out: push.v local.100003\npush.d 3\nset.d.v ne\n"
      "test: bt done\n"
      "push.d 100\nadd.d.v\npush.b 1\nb test\n"
      "done: ret.v\n",
      "osl_jumps");
  for (const RValue& v : values) {
    EXPECT_EQ(RunIn(code, false, v, v), RunIn(code, true, v, v)) << Describe(v);
  }
  EXPECT_EQ(RunIn(code, false, values[0], values[0]), "real 132.5 flags 0 / ");
  auto* instrs = static_cast<const VMInstr*>(code->m_pVM->m_pConvertedBuffer);
  EXPECT_EQ(instrs[3].form, VMF_ADD_K);
  EXPECT_EQ(instrs[4].form, VMF_ADD);  // its own form, for the jump back
  EXPECT_EQ(instrs[16].form, VMF_COMPARE_K_BT);
  EXPECT_EQ(instrs[18].form, VMF_BRANCH_TRUE);
}

TEST_F(ReleaseForms, JumpsOntoTheArithmeticOrConstantOfLocalAndArgumentFormsRunThem) {
  // The first pass jumps onto the addition after an argument pushed onto a
  // value, the second onto the constant a local is compared with; later
  // passes run both sequences from their first instruction.
  CCode* code = Code(
      "push.d 0\npop.i.d local.100001\n"
      "push.v argument.0\npush.v argument.1\nb mid\n"
      "top: push.v local.100001\npush.v argument.1\n"
      "mid: add.v.v\npop.i.v local.100001\n"
      "push.v local.100001\npush.d 10\nset.d.v lt\nbt top\n"
      "push.v local.100001\nb konst\n"
      "again: push.v local.100001\n"
      "konst: push.d 1000\nset.d.v ge\nbf grow\n"
      "push.v local.100001\nret.v\n"
      "grow: push.v local.100001\npush.d 300\nadd.d.v\npop.i.v local.100001\nb again\n",
      "osl_jumps_onto_forms");
  const RValue firsts[] = {Real(1), Real(-5), Real(2.5), values[3], values[4], values[6], values[7], values[8]};
  for (const RValue& v : firsts) EXPECT_EQ(RunIn(code, false, v, Real(2)), RunIn(code, true, v, Real(2))) << Describe(v);
  // 1 + 2 + 2 + 2 + 2 + 2 = 11, then 300 more until at least 1000.
  EXPECT_EQ(RunIn(code, false, Real(1), Real(2)), "real 1211 flags 0 / ");
  auto* instrs = static_cast<const VMInstr*>(code->m_pVM->m_pConvertedBuffer);
  EXPECT_EQ(instrs[6].form, VMF_ADD_ARG);
  EXPECT_EQ(instrs[7].form, VMF_ADD_VV_POP);  // its own form, for the jump
  EXPECT_EQ(instrs[15].form, VMF_LOCAL_COMPARE_K_BF);
  EXPECT_EQ(instrs[16].form, VMF_COMPARE_K_BF);  // the constant's own form, for the jump
}

TEST_F(ReleaseForms, ACountLoopOverLocalFormsEntersAtItsArgumentPush) {
  // The loop's test (a local against the argument) is fused; the first pass
  // jumps onto its argument push.
  CCode* code = Code(
      "push.d 0\npop.i.d local.100001\npush.d 0\npop.i.d local.100002\n"
      "push.v local.100001\nb arg\n"
      "top: push.v local.100001\n"
      "arg: push.v argument.0\nset.v.v lt\nbf done\n"
      "push.v local.100002\npush.v local.100001\npush.d 2\nmul.d.v\nadd.v.v\npop.i.v local.100002\n"
      "push.v local.100001\npush.d 1\nadd.d.v\npop.i.v local.100001\nb top\n"
      "done: push.v local.100002\nret.v\n",
      "osl_count_loop");
  const RValue counts[] = {Real(0), Real(1), Real(4), Real(NAN), values[7], values[8], values[11]};
  for (const RValue& v : counts) EXPECT_EQ(RunIn(code, false, v, v), RunIn(code, true, v, v)) << Describe(v);
  EXPECT_EQ(RunIn(code, false, counts[2], counts[2]), "real 12 flags 0 / ");  // 0 + 2 + 4 + 6
  auto* instrs = static_cast<const VMInstr*>(code->m_pVM->m_pConvertedBuffer);
  EXPECT_EQ(instrs[6].form, VMF_LOCAL_ARG_COMPARE_BF);
  EXPECT_EQ(instrs[7].form, VMF_PUSH_ARG);  // its own form, for the jump
  EXPECT_EQ(instrs[10].form, VMF_LOCAL_LOCAL_MUL_K);
  EXPECT_EQ(instrs[11].form, VMF_LOCAL_MUL_K);
}

TEST_F(ReleaseForms, ScriptCallsAndStopsLeaveTheInlineFormsConsistent) {
  // A called script's locals are its own; an error in a called script ends
  // the run in both loops alike.
  CCode* callee = Code(
      "push.v argument.0\npush.d 1\nadd.d.v\npop.i.v local.100001\n"
      "push.v local.100001\npush.d 2\nmul.d.v\nret.v\n",
      "osl_callee");
  CCode* caller = Code(
      "push.d 5\npop.i.d local.100001\n"
      "push.v argument.0\ncall 100000 1\n"
      "push.v local.100001\nadd.v.v\nret.v\n",
      "osl_caller");
  Scripts({callee});
  for (const RValue& v : values) {
    EXPECT_EQ(RunIn(caller, false, v, v), RunIn(caller, true, v, v)) << Describe(v);
  }
  EXPECT_EQ(RunIn(caller, false, values[0], values[0]), "real 12 flags 0 / ");
  auto* instrs = static_cast<const VMInstr*>(callee->m_pVM->m_pConvertedBuffer);
  EXPECT_EQ(instrs[7].form, VMF_RET_VALUE);
}

TEST_F(ReleaseForms, ABudgetStopsBothLoopsAfterTheSameInstruction) {
  // Each pass stores its count in self, calls a script and compares; every
  // budget must leave the same count and error in both loops.
  CCode* callee = Code("push.v argument.0\nret.v\n", "osl_echo");
  CCode* counter = Code(
      "push.d 0\npop.i.d local.100001\n"
      "top: push.v local.100001\npush.d 1\nadd.d.v\npop.i.v local.100001\n"
      "push.v local.100001\npop.v.v self.100002\n"
      "push.v local.100001\ncall 100000 1\npopz.v\n"
      "push.v local.100001\npush.d 6\nset.d.v lt\nbt top\n"
      "push.v local.100001\nret.v\n",
      "osl_counter");
  Scripts({callee});
  auto stored = [&] {
    RValue* cell = self->GetSlotRef(2);
    std::string text = Describe(*cell);
    FREE_RValue(cell);
    RValue_SetUnset(cell);
    return text;
  };
  for (int budget = 1; budget <= 90; ++budget) {
    g_VMStepBudget = budget;
    std::string release = RunIn(counter, false, values[0], values[0]);
    release += " " + stored();
    g_VMStepBudget = budget;
    std::string debug = RunIn(counter, true, values[0], values[0]);
    debug += " " + stored();
    g_VMStepBudget = 0;
    EXPECT_EQ(release, debug) << "budget " << budget;
  }
  EXPECT_EQ(RunIn(counter, false, values[0], values[0]), "real 6 flags 0 / ");
}

}  // namespace
