// js_math_test.cpp -- the Math object: its members, the functions' values
// at the special cases of the language, and failed conversions.
#include "engine/script/js_math.h"

#include <gtest/gtest.h>

#include <limits>

#include "standard_fixture.h"

using namespace testjs;

namespace {

// NaN compares unequal to itself, so a row that expects it cannot be checked with ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Adds nothing to StandardObjects; the separate type gives these tests their own suite name.
class MathObject : public StandardObjects {};

// Serves as a native valueOf that fails: it raises a TypeError with a recognisable text and never
// writes the result.
void Throwing(RValue&, CInstance*, CInstance*, int, RValue*) { JSThrowTypeError("thrown"); }

TEST_F(MathObject, MembersAreRegisteredWithTheirValuesLengthsAndAttributes) {
  QXObjectBase* math = Global("Math");
  // Fatal on mismatch, because the lines below dereference math.
  ASSERT_EQ(math, g_JSMathObject);
  EXPECT_STREQ(math->m_className, "Math");
  const struct {
    const char* name;
    double value;
  } constants[] = {{"E", M_E},          {"LN10", M_LN10},  {"LN2", M_LN2},         {"LOG2E", M_LOG2E},
                   {"LOG10E", M_LOG10E}, {"PI", M_PI},     {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2}};
  for (const auto& c : constants) {
    RValue v;
    JS_GetOwnProperty(math, &v, c.name);
    // Exact comparison on purpose: the member has to hold the same double as the macro, so a
    // constant typed with fewer digits fails.
    EXPECT_EQ(v.val, c.value) << c.name;
    // Flags of 0 mean not writable, not enumerable and not configurable.
    EXPECT_EQ(v.flags, 0u) << c.name;
  }
  for (const char* name : {"abs", "acos", "asin", "atan", "atan2", "ceil", "cos", "exp", "floor", "log", "max", "min",
                           "pow", "random", "round", "sin", "sqrt", "tan"}) {
    RValue fn;
    JS_GetOwnProperty(math, &fn, name);
    // Has to stop the test on failure, since fn.pObj is read just below.
    ASSERT_TRUE(JS_IsCallable(&fn)) << name;
    EXPECT_EQ(fn.flags, 0u) << name;
    RValue length = Get(fn.pObj, "length");
    // The expected length is 0 for all the functions, also for those that take two arguments such
    // as atan2 and pow.
    EXPECT_EQ(JS_NumberOf(&length), 0) << name;
  }
}

// Several rows pin results where the obvious C++ differs. C's pow(1, infinity) is 1, here NaN.
// Halves round towards +infinity, so -2.5 gives -2, while std::round gives -3. Rounding by floor(x
// + 0.5) would turn 0.49999999999999994 into 1, because the sum rounds up to 1.0, and would move
// 4503599627370497 (2^52 + 1) to the next even number.
TEST_F(MathObject, FunctionsFollowTheLanguageAtTheirSpecialCases) {
  QXObjectBase* math = Global("Math");
  // Declared before the table so that it outlives the rows, one of which holds its value.
  Str three("3");
  const struct {
    const char* fn;
    // An empty list calls the function without arguments: abs and round then give NaN, max and min
    // their starting infinities.
    std::vector<RValue> args;
    double expected;
  } rows[] = {
      {"abs", {Num(-3)}, 3},
      {"abs", {}, kNaN},
      {"abs", {Num(-0.0)}, 0.0},
      {"acos", {Num(1)}, 0},
      {"acos", {Num(2)}, kNaN},
      {"asin", {Num(-0.0)}, -0.0},
      {"atan", {Num(kInf)}, M_PI / 2},
      {"atan2", {Num(1), Num(1)}, M_PI / 4},
      {"atan2", {Num(0.0), Num(-0.0)}, M_PI},
      {"atan2", {Num(1)}, kNaN},
      {"ceil", {Num(-0.5)}, -0.0},
      {"ceil", {Num(1.1)}, 2},
      {"cos", {Num(0)}, 1},
      {"exp", {Num(-kInf)}, 0},
      {"floor", {Num(-0.5)}, -1},
      {"floor", {Num(-0.0)}, -0.0},
      {"log", {Num(0)}, -kInf},
      {"log", {Num(-1)}, kNaN},
      {"max", {}, -kInf},
      {"min", {}, kInf},
      {"max", {Num(1), Num(kNaN), Num(2)}, kNaN},
      {"min", {Num(kNaN), Num(1)}, kNaN},
      {"max", {Num(1), three.v, Num(2)}, 3},
      {"max", {Num(-0.0), Num(0.0)}, 0.0},
      {"min", {Num(0.0), Num(-0.0)}, -0.0},
      {"max", {Int32(7), Bool(true)}, 7},
      {"pow", {Num(kNaN), Num(0)}, 1},
      {"pow", {Num(kNaN), Num(-0.0)}, 1},
      {"pow", {Num(1), Num(kInf)}, kNaN},
      {"pow", {Num(-1), Num(-kInf)}, kNaN},
      {"pow", {Num(2), Num(kInf)}, kInf},
      {"pow", {Num(0.5), Num(kInf)}, 0},
      {"pow", {Num(0.5), Num(-kInf)}, kInf},
      {"pow", {Num(-kInf), Num(3)}, -kInf},
      {"pow", {Num(-kInf), Num(2)}, kInf},
      {"pow", {Num(-kInf), Num(-3)}, -0.0},
      {"pow", {Num(kInf), Num(-1)}, 0},
      {"pow", {Num(-8), Num(1.0 / 3)}, kNaN},
      {"pow", {Num(-0.0), Num(-3)}, -kInf},
      {"pow", {Num(-0.0), Num(-2)}, kInf},
      {"pow", {Num(-0.0), Num(3)}, -0.0},
      {"pow", {Num(0.0), Num(-1)}, kInf},
      {"pow", {Num(-2), Num(3)}, -8},
      // An odd exponent past the 32-bit range keeps the sign of the base.
      {"pow", {Num(-kInf), Num(2147483649.0)}, -kInf},
      {"pow", {Num(-kInf), Num(-2147483649.0)}, -0.0},
      {"pow", {Num(-0.0), Num(2147483649.0)}, -0.0},
      {"pow", {Num(-0.0), Num(-2147483649.0)}, -kInf},
      {"pow", {Num(-kInf), Num(9007199254740991.0)}, -kInf},
      {"pow", {Num(-kInf), Num(9007199254740992.0)}, kInf},
      {"pow", {Num(-0.0), Num(1e300)}, 0.0},
      {"pow", {Num(-1), Num(2147483649.0)}, -1},
      {"pow", {Num(-2), Num(4294967296.0)}, kInf},
      {"pow", {Num(2)}, kNaN},
      {"round", {Num(2.5)}, 3},
      {"round", {Num(3.5)}, 4},
      {"round", {Num(-2.5)}, -2},
      {"round", {Num(-2.6)}, -3},
      {"round", {Num(-0.2)}, -0.0},
      {"round", {Num(0.49999999999999994)}, 0},
      {"round", {Num(kNaN)}, kNaN},
      {"round", {Num(-kInf)}, -kInf},
      {"round", {Num(1e300)}, 1e300},
      {"round", {Num(4503599627370497.0)}, 4503599627370497.0},
      {"round", {}, kNaN},
      {"sin", {Num(-0.0)}, -0.0},
      {"sqrt", {Num(4)}, 2},
      {"sqrt", {Num(-1)}, kNaN},
      {"tan", {Num(0)}, 0},
  };
  for (const auto& row : rows) {
    double got = CallNumber(math, row.fn, row.args);
    // With == the NaN rows would fail and -0.0 would pass for 0.0, hence SameNumber.
    EXPECT_TRUE(SameNumber(got, row.expected)) << row.fn << " gave " << got << " wanted " << row.expected;
  }
}

TEST_F(MathObject, RandomStaysInTheUnitInterval) {
  QXObjectBase* math = Global("Math");
  for (int i = 0; i < 2000; ++i) {
    double d = CallNumber(math, "random");
    // Zero is allowed and 1 is not; a NaN would fail this comparison too.
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
}

TEST_F(MathObject, FailedConversionsThrowAndThrowingOnesPassOn) {
  QXObjectBase* math = Global("Math");
  // No valueOf or toString anywhere: ToNumber fails, a TypeError follows.
  QXObjectBase* bare = NewObject();
  RValue out;
  // The result code 2 reports a thrown exception, which Caught() then gives as text.
  EXPECT_EQ(Call(math, "floor", {Obj(bare)}, &out), 2);
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  // A valueOf that throws: its exception, and max converts nothing after it.
  QXObjectBase* thrower = NewObject();
  // Attributes of 0 only hide valueOf from enumeration and protect it; the conversion still finds
  // it.
  thrower->Add("valueOf", Function(Throwing), 0);
  // The order of arguments matters: bare comes last and would fail with "NoMessage", so the text
  // "thrown" shows which conversion ended the call.
  EXPECT_EQ(Call(math, "max", {Num(1), Obj(thrower), Obj(bare)}, &out), 2);
  EXPECT_EQ(Caught(), "TypeError: thrown");
}

}  // namespace
