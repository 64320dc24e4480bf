// operations_test.cpp -- the operator rules by operand types, their
// integer edge cases, conversions and the fifteen comparison kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/error.h"
#include "engine/core/qx_rvalue.h"
#include "engine/vm/bytecode.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::VMFixture;

TEST_F(VMFixture, ArithmeticRulesByOperandTypes) {
  struct Case {
    const char* source;  // leaves one value for ret.v
    double expected;
  };
  const Case cases[] = {
      {"pushi 7\npushi 2\ndiv.i.i\nconv.i.v", 3},
      {"push.d 7\npush.d 2\ndiv.d.d\nconv.d.v", 3.5},
      {"push.d 7.9\npush.d 2.0\nrem.d.d\nconv.d.v", 3},
      {"push.d 5.5\npushi 2\nmod.i.d\nconv.d.v", 1.5},
      {"push.l 9\npushi 4\nrem.i.l\nconv.l.v", 2},
      {"pushi 7\npush.d 0.5\nmul.d.i\nconv.d.v", 3.5},
      {"push.d 1\nconv.d.v\npush.d 2\nconv.d.v\nadd.v.v", 3},
      {"push.i -2147483648\npushi -1\ndiv.i.i\nconv.i.v", -2147483648.0},  // wraps
      {"push.i -2147483648\npushi -1\nmod.i.i\nconv.i.v", 0},
      {"push.l -9223372036854775807\npush.l 1\nsub.l.l\npush.l -1\ndiv.l.l\nconv.l.v", -9223372036854775808.0},
      {"push.i 2147483647\npushi 1\nadd.i.i\nconv.i.v", -2147483648.0},
      {"pushi 1\npushi 33\nshl.i.i\nconv.i.v", 2},  // count modulo the width
      {"pushi -8\npushi 1\nshr.i.i logical\nconv.i.v", 2147483644.0},
      {"pushi -8\npushi 1\nshr.i.i\nconv.i.v", -4},
      {"push.d 6\npushi 3\nand.i.d\nconv.d.v", 2},
      {"push.b 1\npush.b 0\nor.b.b\nconv.b.v", 1},
      {"push.d 2.5\nneg.d\nconv.d.v", -2.5},
      {"pushi 5\nnot.i\nconv.i.v", -6},
      {"push.d 0.1\npush.d 0.2\nadd.d.d\npush.d 0.3\nset.d.d eq\nconv.b.v", 1},
      {"push.d 1e-9\npush.d 0\nset.d.d ne\nconv.b.v", 1},
      {"push.l 5\npush.b 1\nset.b.l eq\nconv.b.v", 0},
      {"push.l 5\npush.b 1\nset.b.l ne\nconv.b.v", 1},
      {"push.d 0.5\nconv.d.b\nconv.b.v", 0},
      {"push.d 0.50001\nconv.d.b\nconv.b.v", 1},
      {"push.d nan\nconv.d.i\nconv.i.v", 0},
      {"push.d 1e300\nconv.d.i\nconv.i.v", 2147483647.0},
      {"push.d -1e300\nconv.d.l\nconv.l.v", -9223372036854775808.0},
      {"push.s 3\nconv.s.d\nconv.d.v", 12.5},
      // A text reads as its leading integer, held to the integer's range.
      {"push.s 3\nconv.s.i\nconv.i.v", 12},
      {"push.s 5\nconv.s.i\nconv.i.v", 2147483647.0},
      {"push.s 6\nconv.s.i\nconv.i.v", -2147483648.0},
      {"push.s 5\nconv.s.l\nconv.l.v", 4294967297.0},
      {"push.s 6\nconv.s.l\nconv.l.v", -9223372036854775808.0},
      {"push.s 2\nconv.s.b\nconv.b.v", 1},
      {"push.b 5\nconv.b.i\nconv.i.v", 1},  // a bool item converts as 0 or 1
      {"push.b -3\nconv.b.d\nconv.d.v", 1},
      {"push.b 7\nconv.b.l\nconv.l.v", 1},
      {"push.d 3\npush.d 4\nsub.d.d mode 1\n", -1},
      {"push.s 3\npush.d 1\nadd.d.s mode 2", 13.5},
  };
  for (const Case& c : cases) {
    VM_ClearLastError();
    double got = Number(Code(std::string(c.source) + "\nret.v\n", "osl_op"));
    EXPECT_EQ(VM_LastError(), std::string()) << c.source;
    EXPECT_DOUBLE_EQ(got, c.expected) << c.source;
  }
}

TEST_F(VMFixture, ZeroDivisorsAreErrorsExceptForDoubleDivision) {
  const char* errors[][2] = {
      {"pushi 1\npushi 0\ndiv.i.i\nconv.i.v", "DoDiv :: Divide by zero"},
      {"push.d 7.9\npush.d 0.5\nrem.d.d\nconv.d.v", "DoRem :: Divide by zero"},
      {"push.d 5.5\npush.d 1e-11\nmod.d.d\nconv.d.v", "DoMod :: Divide by zero"},
      {"push.l 1\npush.l 0\nmod.l.l\nconv.l.v", "DoMod :: Divide by zero"},
      {"push.s 0\nconv.s.v\npush.d 1\nsub.d.v", "DoSub :2: Execution Engine - Cannot operate on string type"},
      {"push.s 0\nneg.s", "unary operation on an unsupported type"},  // refused before it runs
  };
  for (auto& e : errors) {
    VM_ClearLastError();
    RValue r = Run(Code(std::string(e[0]) + "\nret.v\n", "osl_zero"));
    FREE_RValue(&r);
    EXPECT_NE(std::string(VM_LastError()).find(e[1]), std::string::npos) << e[0] << ": " << VM_LastError();
  }
  VM_ClearLastError();
  EXPECT_TRUE(std::isinf(Number(Code("push.d 1\npush.d 0\ndiv.d.d\nconv.d.v\nret.v\n"))));
  EXPECT_EQ(VM_LastError(), std::string());
}

// Operands no rule takes (two bools, which the check of a code entry never
// lets through) reach each handler's own execution error.
TEST_F(VMFixture, OperandsWithoutARuleRaiseEachHandlersExecutionError) {
  const std::pair<int, const char*> rows[] = {
      {OP_ADD, "DoAdd :: Execution Error"}, {OP_SUB, "DoSub:: Execution Error"}, {OP_MUL, "DoMul :: Execution Error"},
      {OP_DIV, "DoDiv :: Execution Error"}, {OP_REM, "DoRem :: Execution Error"}, {OP_MOD, "DoMod :: Execution Error"},
      {OP_SHL, "DoShl :: Execution Error"}, {OP_SHR, "DoShr :: Execution Error"},
  };
  for (const auto& [op, text] : rows) {
    alignas(16) uint8_t stack[64] = {};
    uint8_t* sp = stack + 32;
    const int32_t one = 1;
    memcpy(sp, &one, 4);
    memcpy(sp + 4, &one, 4);
    const uint32_t word = static_cast<uint32_t>(op) << 24 | VMT_BOOL << 20 | VMT_BOOL << 16;
    VMExec exec;
    VM_ClearLastError();
    g_instructions[op](word, sp, nullptr, &exec);
    EXPECT_EQ(std::string(VM_LastError()), text);
  }
}

// The last error shown, taken away (and the error state cleared) so the
// next case starts without one.
std::string TakeShownError() {
  std::string shown = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
  if (Display_Error_Message) Display_Error_Message->dec();
  Display_Error_Message = nullptr;
  Display_Error_Occurred = false;
  aborterror = false;
  return shown;
}

TEST_F(VMFixture, TextRulesConcatenateAndRepeatWithinALimit) {
  EXPECT_EQ(Text(Code("push.s 0\npush.s 1\nadd.s.s\nconv.s.v\nret.v\n")), "abhello");
  EXPECT_EQ(Text(Code("pushi 3\npush.s 0\nmul.s.i\nconv.s.v\nret.v\n")), "ababab");
  EXPECT_EQ(Text(Code("pushi -1\npush.s 0\nmul.s.i\nconv.s.v\nret.v\n")), "");
  EXPECT_EQ(Text(Code("push.d 2.5\nconv.d.s\nconv.s.v\nret.v\n")), "2.5");
  EXPECT_EQ(Text(Code("push.b 1\nconv.b.s\nconv.s.v\nret.v\n")), "true");
  // Past the text limit (lowered here) a concatenation keeps its left text.
  TakeShownError();
  g_TextBytesLimit = 6;
  EXPECT_EQ(Text(Code("push.s 0\npush.s 1\nadd.s.s\nconv.s.v\nret.v\n")), "ab");
  const std::string shown = TakeShownError();
  EXPECT_NE(shown.find("string concatenation : the result would be too long"), std::string::npos) << shown;
  g_TextBytesLimit = kTextBytesMax;
}

TEST_F(VMFixture, RepeatsComeBackWholeUpToTheTextLimitAndAreRefusedPastIt) {
  // A repeat of 20 MiB, past any smaller cut, comes back at its full length.
  TakeShownError();
  const std::string big = Text(Code("push.i 10485760\npush.s 0\nmul.s.i\nconv.s.v\nret.v\n"));
  ASSERT_EQ(big.size(), size_t{20} << 20);
  EXPECT_EQ(big.compare(0, 4, "abab"), 0);
  EXPECT_EQ(big.compare(big.size() - 4, 4, "abab"), 0);
  EXPECT_EQ(big.find_first_not_of("ab"), std::string::npos);
  EXPECT_EQ(TakeShownError(), "");

  // Counts whose result passes the engine's text limit are refused before
  // anything is built: the empty text and the error, and play goes on.
  for (const char* source : {"push.i 2000000000\npush.s 0\nmul.s.i", "push.i 268435457\npush.s 0\nmul.s.i",
                             "push.d 3e9\npush.s 0\nmul.s.d", "push.d 1e300\npush.s 0\nmul.s.d"}) {
    SCOPED_TRACE(source);
    EXPECT_EQ(Text(Code(std::string(source) + "\nconv.s.v\nret.v\n")), "");
    const std::string shown = TakeShownError();
    EXPECT_NE(shown.find("string repetition : the result would be too long"), std::string::npos) << shown;
  }

  // At the limit (lowered here) a repeat is whole; one unit more is refused.
  struct Case {
    const char* count;
    const char* expected;
    bool refused;
  };
  const Case cases[] = {{"2", "abab", false}, {"3", "ababab", false}, {"4", "", true}, {"0", "", false}};
  g_TextBytesLimit = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(Text(Code(std::string("pushi ") + c.count + "\npush.s 0\nmul.s.i\nconv.s.v\nret.v\n")), c.expected);
    const std::string shown = TakeShownError();
    EXPECT_EQ(shown.find("string repetition : the result would be too long") != std::string::npos, c.refused) << shown;
  }
  g_TextBytesLimit = kTextBytesMax;
}

TEST_F(VMFixture, ComparisonKindsOneToFifteen) {
  // L = 1, R = 2 for every kind; 11 (in) needs an object on the right.
  const int expected[16] = {-1, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, -1, 0, 1, 0, 1};
  for (int k = 1; k <= 15; ++k) {
    if (k == 11) continue;
    std::string source = "pushi 1\npushi 2\nset.i.i " + std::to_string(k) + "\nconv.b.v\nret.v\n";
    EXPECT_DOUBLE_EQ(Number(Code(source, "osl_set")), expected[k]) << k;
  }
  EXPECT_DOUBLE_EQ(Number(Code("push.s 0\npush.s 1\nset.s.s lt\nconv.b.v\nret.v\n")), 1.0);
  EXPECT_DOUBLE_EQ(Number(Code("push.s 0\npush.s 0\nset.s.s 12\nconv.b.v\nret.v\n")), 1.0);
  // The script comparisons convert as the language does (string 3 is "12.5",
  // string 0 "ab"): equality converts, strict equality does not, NaN answers
  // false for every relational kind.
  struct Case {
    const char* operands;  // L then R
    int kind;
    double expected;
  };
  const Case cases[] = {
      {"push.s 3\npush.d 12.5", 12, 1}, {"push.s 3\npush.d 12.5", 13, 0}, {"push.s 3\npush.d 12.5", 14, 0},
      {"push.s 3\npush.d 12.5", 15, 1}, {"push.d 1\npush.s 3", 7, 1},     {"push.s 3\npush.d 1", 8, 1},
      {"push.s 0\npush.d 1", 7, 0},      {"push.s 0\npush.d 1", 9, 0},     {"push.s 0\npush.d 1", 10, 0},
  };
  for (const Case& c : cases) {
    const char* lType = strncmp(c.operands, "push.s", 6) == 0 ? "s" : "d";
    const char* rType = strstr(c.operands, "\npush.s") ? "s" : "d";
    std::string code = std::string(c.operands) + "\nset." + rType + "." + lType + " " + std::to_string(c.kind) +
                       "\nconv.b.v\nret.v\n";
    VM_ClearLastError();
    EXPECT_DOUBLE_EQ(Number(Code(code, "osl_js_set")), c.expected) << code;
    EXPECT_EQ(VM_LastError(), std::string()) << code;
  }
  Run(Code("push.v\npush.d 1\nset.d.v 12\nconv.b.v\nret.v\n", "osl_unset_compare"));
  EXPECT_NE(std::string(VM_LastError()).find("could not find variable before comparison"), std::string::npos);
}

// The typed comparisons take the whole difference of two integers to the
// epsilon, as they take a double's, and a bool against a text by whether
// the text is there (both orders); a variable of a kind they cannot weigh
// is an error naming its side.
TEST_F(VMFixture, TypedComparisonsOfIntegersBoolsAgainstTextAndMalformedVariables) {
  struct Case {
    double epsilon;
    const char* source;  // leaves a 4-byte truth
    double expected;
  };
  const Case cases[] = {
      {1, "pushi 5\npushi 2\nset.i.i eq", 0},
      {1, "pushi 3\npushi 2\nset.i.i eq", 1},
      {1, "push.l 5\npush.l 2\nset.l.l gt", 1},
      {1, "push.l 2\npushi 5\nset.i.l lt", 1},
      {1, "push.b 1\npushi 3\nset.i.b ne", 1},
      {2.5, "pushi 7\npushi 5\nset.i.i le", 1},
      {1e-10, "push.l 9223372036854775807\npush.l -9223372036854775808\nset.l.l gt", 1},
      {1e-10, "push.l -9223372036854775808\npush.l 9223372036854775807\nset.l.l lt", 1},
      {1e-10, "push.b 1\npush.s 0\nset.s.b eq", 1},
      {1e-10, "push.b 1\npush.s 0\nset.s.b ne", 0},
      {1e-10, "push.b 0\npush.s 0\nset.s.b lt", 1},
      {1e-10, "push.b 0\npush.s 0\nset.s.b eq", 0},
      {1e-10, "push.s 0\npush.b 1\nset.b.s eq", 1},
      {1e-10, "push.s 0\npush.b 0\nset.b.s gt", 1},
      {1e-10, "push.s 0\nconv.s.v\npush.b 1\nset.b.v ge", 1},
  };
  const double saved = g_OSLMathEpsilon;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    g_OSLMathEpsilon = c.epsilon;
    VM_ClearLastError();
    EXPECT_DOUBLE_EQ(Number(Code(std::string(c.source) + "\nconv.b.v\nret.v\n", "osl_typed_set")), c.expected);
    EXPECT_EQ(VM_LastError(), std::string());
  }
  g_OSLMathEpsilon = saved;

  // A variable of a kind these comparisons cannot weigh (an unset value
  // here) is malformed, named by its side; arrays compare by identity.
  const char* malformed[][2] = {
      {"push.v\npush.d 1\nset.d.v eq", "DoSet :2: Malformed variable"},
      {"push.d 1\npush.v\nset.v.d lt", "DoSet :1: Malformed variable"},
      {"push.v\npush.v\nset.v.v ne", "DoSet :1: Malformed variable"},
  };
  for (auto& m : malformed) {
    SCOPED_TRACE(m[0]);
    VM_ClearLastError();
    RValue r = Run(Code(std::string(m[0]) + "\nconv.b.v\nret.v\n", "osl_typed_set"));
    FREE_RValue(&r);
    EXPECT_NE(std::string(VM_LastError()).find(m[1]), std::string::npos) << VM_LastError();
  }
}

}  // namespace

namespace {

// The release loop's load-time forms for numbers and scalar slots give what
// the general handlers of the debug loop give, whatever the values' kinds.
TEST_F(VMFixture, LoadTimeFormsMatchTheGeneralHandlersOnEveryKind) {
  const char* sources[] = {
      "push.l 5\nconv.l.v\npush.d 2\nadd.d.v",         // a 64-bit value and a double
      "push.b 1\nconv.b.v\npush.d 2\nmul.d.v",         // a bool value
      "push.s 0\nconv.s.v\npush.s 1\nconv.s.v\nadd.v.v",  // two texts
      "push.s 3\nconv.s.v\npush.d 2\nsub.d.v",         // a text where numbers are wanted
      "push.d 7\nconv.d.v\npush.d 0\ndiv.d.v",         // double division by zero
      "push.l 5\nconv.l.v\npush.d 5\nset.d.v eq\nconv.b.v",
      "push.s 0\nconv.s.v\npush.s 0\nconv.s.v\nset.v.v ge\nconv.b.v",
      "push.d 0.1\nconv.d.v\npush.d 0.2\nadd.d.v\npush.d 0.3\nset.d.v eq\nconv.b.v",
      "push.s 1\nconv.s.v\npop.v.v local.100001\npush.v local.100001",  // a text through a local
      "push.v local.100002",                                             // an unset local
      "push.v argument.3",                                               // past the last argument
  };
  vm_test::SilentDebugger debugger;
  for (const char* source : sources) {
    std::string results[2];
    for (int debug = 0; debug < 2; ++debug) {
      VM_SetDebugger(debug ? &debugger : nullptr);
      VM_ClearLastError();
      RValue r = Run(Code(std::string(source) + "\nret.v\n", "osl_forms"));
      char text[128];
      const uint32_t kind = RValue_Kind(&r);
      snprintf(text, sizeof text, "%u:%.17g:", kind,
               kind == VALUE_INT64 ? static_cast<double>(r.v64) : kind == VALUE_STRING ? 0.0 : r.val);
      results[debug] = text;
      if (RValue_Kind(&r) == VALUE_STRING) results[debug] += r.pRefString->m_thing;
      results[debug] += VM_LastError();
      FREE_RValue(&r);
    }
    EXPECT_EQ(results[0], results[1]) << source;
  }
  VM_SetDebugger(nullptr);
}

}  // namespace
