// js_convert_test.cpp -- ToNumber, ToString, the integer conversions,
// [[DefaultValue]], typeof and the comparisons, from tables of expected
// values.
#include "engine/script/js_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/script/script_layer.h"
#include "script_fixture.h"
#include "support/script_errors.h"

using namespace testjs;

namespace {

// Feeds tables of inputs to the conversions and comparisons and checks the results, the return
// codes and any pending error. F_JS_ToNumber returns 0 on success, 1 when an object has no
// primitive form and 2 when one of its methods threw; the comparisons return 1 with a TypeError
// already raised. Objects under test get their valueOf and toString from small host routines
// attached by Method. Some of these count their calls in globals, which a case must reset before
// it counts. Cases that install the script layer save g_pfnJSToNumber first and put it back at the
// end.
class ScriptConvert : public ScriptCase {};
// Under both name tables a data file leaves: empty, or the game's variables first.
class IntegerConversions : public ScriptConvert, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ScriptConvert::SetUp();
    // The parameter chooses the name table, and the integer conversions must give the same results
    // under both. The base set-up has to run first.
    testobj::InstallNames(GetParam() ? testobj::GameVariableNames() : std::vector<std::string>{});
  }
};
class ScriptCompare : public ScriptCase {};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Plain == is wrong for these tables in two ways: it calls NaN unequal to itself and +0 equal to
// -0. Here two NaNs match whatever their bits, and zeros match only with the same sign.
bool SameNumber(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

int g_toStringCalls = 0;
// Returns the object it was called on. That is no primitive, so as valueOf it makes a conversion
// go on to the next method.
void ValueOfObject(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  result.pObj = reinterpret_cast<QXObjectBase*>(self);
  result.flags = 0;
  result.kind = VALUE_OBJECT;
}
void ValueOf5(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 5); }
void ToString7(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // The count shows whether a conversion got as far as toString, which its result alone may not
  // tell.
  ++g_toStringCalls;
  QXCreateString(&result, "7");
}
// Leaves the result cell alone and only raises the error, so a test can see that the conversion
// stops there.
void Throwing(RValue&, CInstance*, CInstance*, int, RValue*) { JSThrowTypeError("thrown"); }

// Defines the routine as an own property with full attributes. An object from NewObject() without
// such a call has no primitive form in these cases, so each test decides exactly which methods
// exist.
void Method(QXObjectBase* o, const char* name, TRoutine routine) {
  RValue f = Obj(Function(routine)), d;
  JS_MakeDataDescriptor(&d, &f, JS_ATTR_ALL);
  JS_DefineOwnProperty(o, name, &d, false);
}

}  // namespace

// Unsigned texts accept only the exact word "Infinity", so "inf" is NaN while "+inf" is infinite.
// Signed hexadecimal may carry a fraction and a binary exponent: "-0x1.8p1" is -(1.5 * 2) = -3.
// Large hexadecimal values round as doubles do: 0x20000000000001 is 2^53 + 1, which has no double
// of its own and gives 9007199254740992.
TEST_F(ScriptConvert, StringToNumberTable) {
  const struct {
    const char* text;
    double value;
  } rows[] = {
      {"", 0},
      {"  ", 0},
      {" 12 ", 12},
      {"12px", kNaN},
      {"0x1A", 26},
      {" 0x1A ", 26},
      {"0X1a", 26},
      {"0x", kNaN},
      {"0xG", kNaN},
      // Hexadecimal texts read exactly past 32 bits: a wrap to -1 and 0
      // would be a plainly wrong number.
      {"0xFFFFFFFF", 4294967295.0},
      {"0x100000000", 4294967296.0},
      {"0x20000000000001", 9007199254740992.0},
      {"Infinity", kInf},
      {"+Infinity", kInf},
      {"-Infinity", -kInf},
      {"infinity", kNaN},
      {"inf", kNaN},
      {"Inf", kNaN},
      {"Infinityx", kNaN},
      {"+Infinityx", kNaN},
      // After a sign the text is what strtod reads.
      {"+inf", kInf},
      {"-inf", -kInf},
      {"+INFINITY", kInf},
      {"-infinity ", -kInf},
      {"-infinityx", kNaN},
      {"+nan", kNaN},
      {"-0x10", -16},
      {"+0x1A", 26},
      {"-0x1.8p1", -3},
      {"-0x", kNaN},
      {"+0xG", kNaN},
      {"+", kNaN},
      {"- 1", kNaN},
      {"+1e5", 1e5},
      {"-0x100000001", -4294967297.0},
      {"nan", kNaN},
      {".5", 0.5},
      {"5.", 5},
      {".", kNaN},
      {"+.5e1", 5},
      {"-0", -0.0},
      {"1e5", 1e5},
      {"1E+2", 100},
      {"1e", kNaN},
      {"e5", kNaN},
      {"1 2", kNaN},
      {"  -12.5e-1\t\n", -1.25},
      {"\xC2\xA0" "12" "\xE2\x80\xA8", 12},
      {"\xE3\x80\x80" "1" "\xEF\xBB\xBF", 1},
      // White space by category from U+00A1 up: Zp, Zs, Cf, Mc, Co, Cs.
      {"\xE2\x80\xA9" "2" "\xE1\x9A\x80", 2},
      {"\xE2\x80\x8B" "3", 3},
      {"\xE0\xA4\x83" "4", 4},
      {"\xEE\x80\x80" "5" "\xF3\xB0\x80\x80", 5},
      {"\xED\xA0\x80" "6", 6},
      // Not white space: a control below U+00A1, punctuation, a letter.
      {"\xC2\x85" "7", kNaN},
      {"\xC2\xA1" "7", kNaN},
      {"7\xC3\xA9", kNaN},
      {"\xE2\x80", kNaN},
      {"1\xE2", kNaN},
      {"0.1", 0.1},
      {"123456789012345678901234567890", 1.2345678901234568e29},
  };
  for (const auto& row : rows) {
    Str s(row.text);
    // SameNumber is needed here because the "-0" row demands a negative zero and many rows expect
    // NaN. The second ToNum call only serves the failure message.
    EXPECT_TRUE(SameNumber(ToNum(&s), row.value)) << '"' << row.text << "\" gave " << ToNum(&s);
  }
  // Long signed texts: decimal digits, and a form strtod reads from a copy.
  const std::string longDecimal = "-1" + std::string(199, '0');
  // The 140 zeros push the digits that count to the end: 1p4 is 1 * 2^4 = 16, and a copy cut short
  // would read 0. The trailing blank must still be accepted.
  const std::string longHex = "+0x" + std::string(140, '0') + "1p4 ";
  // The stray q comes last, so a shortened copy would miss it and give a number instead of NaN.
  const std::string longHexBad = "-0x" + std::string(140, '0') + "1q";
  Str d(longDecimal.c_str()), h(longHex.c_str()), bad(longHexBad.c_str());
  EXPECT_EQ(ToNum(&d), -1e199);
  EXPECT_EQ(ToNum(&h), 16);
  EXPECT_TRUE(std::isnan(ToNum(&bad)));
  // Every NaN a text converts to has the one bit pattern, also where the C
  // library reads a NaN of its own.
  for (const char* text : {"x", "+nan", "-nan", "-NaN(1)"}) {
    Str s(text);
    double d = ToNum(&s);
    uint64_t bits;
    // Comparing doubles cannot tell one NaN from another, so the bits are copied out. The expected
    // pattern has its top bit clear, for the texts with a minus sign as well.
    memcpy(&bits, &d, sizeof bits);
    EXPECT_EQ(bits, 0x7FFFFFFFFFFFFFFFull) << text;
  }
}

TEST_F(ScriptConvert, ToNumberOfEveryKind) {
  EXPECT_TRUE(std::isnan(ToNum(Undef())));
  EXPECT_EQ(ToNum(Null()), 0);
  EXPECT_EQ(ToNum(Bool(true)), 1);
  EXPECT_EQ(ToNum(Int32(-4)), -4);
  // The kinds with no number leave the result as the caller set it.
  for (uint32_t kind : {VALUE_ARRAY, VALUE_PTR, VALUE_VEC3, VALUE_VEC4, VALUE_VEC44, VALUE_ACCESSOR, VALUE_ITERATOR,
                        VALUE_UNSET}) {
    SCOPED_TRACE(kind);
    RValue none;
    // The payload is zeroed before the kind is set, so the value holds no leftover pointer or
    // number.
    none.v64 = 0;
    none.flags = 0;
    none.kind = kind;
    RValue out = Num(3);
    // The return code is 0 although nothing was written, so a caller cannot learn from it that the
    // kind has no number. It has to give the result cell a sensible value beforehand; the 3 here
    // stands for that value.
    EXPECT_EQ(F_JS_ToNumber(&out, &none), 0);
    EXPECT_EQ(RValue_Kind(&out), VALUE_REAL);
    EXPECT_EQ(out.val, 3);
  }
}

// Each number conversion lets go of what its result cell held before: a
// text held there is counted down, not leaked.
TEST_F(ScriptConvert, NumberConversionsReleaseTheOldResult) {
  using Convert = int (*)(RValue*, const RValue*);
  const struct {
    const char* name;
    Convert convert;
    double expected;
  } rows[] = {{"number", F_JS_ToNumber, -1.5}, {"int32", F_JS_ToInt32, -1}, {"uint32", F_JS_ToUint32, 4294967295.0}};
  Str text("held");
  // One input serves the three conversions: -1.5 stays as it is for the first, is cut to -1 for
  // int32, and -1 wraps to 2^32 - 1 = 4294967295 for uint32.
  Str input(" -1.5 ");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RValue out = text.v;
    // Copying the cell does not count a reference, so the second holder is counted by hand. The
    // assertion on 2 also checks that the previous row gave its reference back.
    text.v.pRefString->inc();
    ASSERT_EQ(text.v.pRefString->m_refCount, 2);
    EXPECT_EQ(row.convert(&out, &input.v), 0);
    EXPECT_EQ(RValue_Kind(&out), static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(out.val, row.expected);
    // Exactly one release is expected: 2 would mean the old text leaked, and less than 1 would
    // take away the reference that text itself still holds.
    EXPECT_EQ(text.v.pRefString->m_refCount, 1);
  }
}

// With k significant digits a large number is written out in full up to k + 20 places. 1.5e21 has
// 2 digits and 22 places, so it is plain; 1.5e22 needs 23 and turns exponential; 1.2345e25 has 5
// digits and 26 places, one too many. On the small side 0.000001 is still plain and 9.5e-7 is not.
TEST_F(ScriptConvert, NumberToStringTable) {
  const struct {
    double value;
    const char* text;
  } rows[] = {
      // Exponential only past k + 20 places: 1.5e21 has 2 digits, 22 places.
      {1e21, "1e+21"},          {1.5e21, "1500000000000000000000"}, {1e20, "100000000000000000000"},
      {1.2345678901234568e29, "123456789012345680000000000000"},    {1.2345e25, "1.2345e+25"},
      {-1.5e21, "-1500000000000000000000"},                         {1.5e22, "1.5e+22"},
      {1e-6, "0.000001"},       {1.25e-6, "0.00000125"}, {9.5e-7, "9.5e-7"},
      {123e-20, "1.23e-18"},    {0.000001, "0.000001"}, {1e-7, "1e-7"},
      {1.5e-10, "1.5e-10"},     {-0.0, "0"},           {0.1, "0.1"},
      {123.456, "123.456"},     {-42, "-42"},          {kNaN, "NaN"},
      {kInf, "Infinity"},       {-kInf, "-Infinity"},  {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& row : rows) EXPECT_EQ(ToText(Num(row.value)), row.text) << row.value;
  EXPECT_EQ(ToText(Int32(-5)), "-5");
  RValue big;
  // This is 2^53 + 1, which a double cannot hold. The last digit 3 survives only if the integer is
  // printed without passing through a double.
  big.v64 = 9007199254740993LL;
  big.flags = 0;
  big.kind = VALUE_INT64;
  EXPECT_EQ(ToText(big), "9007199254740993");
  EXPECT_EQ(ToText(Bool(true)), "true");
  EXPECT_EQ(ToText(Bool(false)), "false");
  EXPECT_EQ(ToText(Undef()), "undefined");
  EXPECT_EQ(ToText(Null()), "null");
  RValue array;
  array.v64 = 0;
  array.flags = 0;
  array.kind = VALUE_ARRAY;
  // A kind without a text form gives this marker text rather than an error.
  EXPECT_EQ(ToText(array), "[[unknown]]");
}

// Runs each case of the suite once with false and once with true, and names the runs after the
// table in use.
INSTANTIATE_TEST_SUITE_P(NameTables, IntegerConversions, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "GameNames" : "Empty"; });

// The 32-bit columns drop the fraction and keep the value modulo 2^32: -1.9 becomes -1, which is
// 4294967295 unsigned, and 2^31 becomes -2147483648 signed. In the last two rows the input is 2^63
// + 2048 and its negative, so 2048 is what remains, and 2^32 - 2048 = 4294965248 for the negative
// one.
TEST_P(IntegerConversions, Table) {
  const struct {
    double in, int32, uint32, integer;
  } rows[] = {
      {2147483648.0, -2147483648.0, 2147483648.0, 2147483648.0},
      {4294967297.0, 1, 1, 4294967297.0},
      {-1.9, -1, 4294967295.0, -1},
      {-1, -1, 4294967295.0, -1},
      {1e20, 1661992960, 1661992960, 1e20},
      {-4294967296.5, 0, 0, -4294967296.0},
      {kNaN, 0, 0, 0},
      {kInf, 0, 0, kInf},
      {-kInf, 0, 0, -kInf},
      {-0.0, 0, 0, -0.0},
      // Reduced into 0..2^32-1 first: never -0 (ES5.1 9.5, 9.6).
      {-4294967296.0, 0, 0, -4294967296.0},
      {-8589934592.0, 0, 0, -8589934592.0},
      {-0.5, 0, 0, -0.0},
      {4294967296.0, 0, 0, 4294967296.0},
      {-2147483648.0, -2147483648.0, 2147483648.0, -2147483648.0},
      // Past 2^63 the low 32 bits are kept exactly rather than turning into
      // 0, which would be a plainly wrong number.
      {9223372036854777856.0, 2048, 2048, 9223372036854777856.0},
      {-9223372036854777856.0, -2048, 4294965248.0, -9223372036854777856.0},
  };
  // +0 and -0 are told apart.
  for (const auto& row : rows) {
    // No row expects -7, so an int32 conversion that left its result cell untouched would be
    // noticed.
    RValue in = Num(row.in), out = Num(-7);
    ASSERT_EQ(F_JS_ToInt32(&out, &in), 0);
    EXPECT_TRUE(SameNumber(out.val, row.int32)) << row.in << " gives " << out.val;
    ASSERT_EQ(F_JS_ToUint32(&out, &in), 0);
    EXPECT_TRUE(SameNumber(out.val, row.uint32)) << row.in << " gives " << out.val;
    // This conversion returns the number itself instead of filling a cell. It does not wrap, and
    // it keeps infinities and the sign of zero: -0.5 gives -0 here but +0 in the 32-bit forms.
    EXPECT_TRUE(SameNumber(F_JS_ToInteger(&in), row.integer)) << row.in;
  }
  Str text("  -3.7 ");
  // Truncation goes toward zero; rounding down would give -4.
  EXPECT_EQ(F_JS_ToInteger(&text), -3);
}

TEST_F(ScriptConvert, ToBooleanTable) {
  EXPECT_FALSE(JS_ToBoolean(Tmp(Num(0))));
  EXPECT_FALSE(JS_ToBoolean(Tmp(Num(kNaN))));
  EXPECT_TRUE(JS_ToBoolean(Tmp(Num(-2))));
  Str empty(""), text("0");
  EXPECT_FALSE(JS_ToBoolean(&empty));
  // The text is not read as a number: "0" is true although ToNumber makes 0 of it.
  EXPECT_TRUE(JS_ToBoolean(&text));
  EXPECT_FALSE(JS_ToBoolean(Tmp(Undef())));
  EXPECT_FALSE(JS_ToBoolean(Tmp(Null())));
  // Even an object that has no primitive form counts as true.
  EXPECT_TRUE(JS_ToBoolean(Tmp(Obj(NewObject()))));
  EXPECT_FALSE(JS_ToBoolean(Tmp(Int32(0))));
}

TEST_F(ScriptConvert, DefaultValueTriesValueOfAndToStringInHintOrder) {
  g_toStringCalls = 0;
  QXObjectBase* o = NewObject();
  Method(o, "valueOf", ValueOfObject);  // an object: not taken
  Method(o, "toString", ToString7);
  // The number hint asks valueOf first, gets an object and moves on to toString, whose text "7" is
  // then converted to 7. The count of 1 shows that toString ran just once.
  EXPECT_EQ(ToNum(Obj(o)), 7);
  EXPECT_EQ(g_toStringCalls, 1);

  QXObjectBase* both = NewObject();
  Method(both, "valueOf", ValueOf5);
  Method(both, "toString", ToString7);
  // With two usable methods the hint decides: a number conversion takes the 5 from valueOf, a text
  // conversion the "7" from toString. Without a hint an ordinary object behaves as for a number.
  EXPECT_EQ(ToNum(Obj(both)), 5);
  EXPECT_EQ(ToText(Obj(both)), "7");
  RValue prim = Undef();
  ASSERT_EQ(F_JS_ToPrimitive(&prim, Tmp(Obj(both)), JS_HINT_NONE), 0);
  EXPECT_EQ(prim.val, 5);
  // A Date without a hint goes through toString first.
  both->m_className = "Date";
  ASSERT_EQ(F_JS_ToPrimitive(&prim, Tmp(Obj(both)), JS_HINT_NONE), 0);
  EXPECT_EQ(Text(&prim), "7");
  // prim now holds a text instead of the number 5 and has to be released.
  FREE_RValue(&prim);

  g_toStringCalls = 0;
  QXObjectBase* thrower = NewObject();
  Method(thrower, "valueOf", Throwing);
  Method(thrower, "toString", ToString7);
  RValue out = Num(1);
  // An error in valueOf ends the conversion at once: the code is 2, toString is not asked, the
  // result cell keeps its 1 and the error stays pending for the caller.
  EXPECT_EQ(F_JS_ToNumber(&out, Tmp(Obj(thrower))), 2);
  EXPECT_EQ(g_toStringCalls, 0);
  EXPECT_EQ(out.val, 1);
  EXPECT_EQ(Caught(), "TypeError: thrown");

  // Neither method: the conversion fails for the caller to throw.
  EXPECT_EQ(F_JS_ToNumber(&out, Tmp(Obj(NewObject()))), 1);
  EXPECT_EQ(Caught(), "<none>");
}

TEST_F(ScriptConvert, NumberGettersConvertThroughTheLayer) {
  // Installing the layer replaces this global hook, so the old value is kept to be restored below.
  auto* saved = g_pfnJSToNumber;
  ScriptLayer_Install();
  Str hex(" 0x1A "), space("\xC2\xA0" "3"), negative("-0x10"), inf("+inf"), zwsp("\xE2\x80\x8B" "4");
  // The argument getters must agree with ToNumber on the same forms as in the text table:
  // hexadecimal, signed, infinite, and with Unicode white space around the digits.
  EXPECT_EQ(QXGetReal(&hex, 0), 26);
  EXPECT_EQ(QXGetReal(&space, 0), 3);
  EXPECT_EQ(QXGetReal(&negative, 0), -16);
  EXPECT_EQ(QXGetReal(&inf, 0), kInf);
  EXPECT_EQ(QXGetReal(&zwsp, 0), 4);
  QXObjectBase* o = NewObject();
  Method(o, "valueOf", ValueOf5);
  RValue arg = Obj(o);
  EXPECT_EQ(QXGetReal(&arg, 0), 5);
  EXPECT_EQ(QXGetInt32(&arg, 0), 5);
  // A getter returns a plain number and has no code for failure, so an object without a primitive
  // form comes out as NaN.
  EXPECT_TRUE(std::isnan(QXGetReal(Tmp(Obj(NewObject())), 0)));
  // The checks above are EXPECT ones, which carry on after a failure, so the hook is restored even
  // when one of them fails.
  g_pfnJSToNumber = saved;
}

// The answer goes by the kind and, for objects, by whether they can be called: a function object
// is "function", another object "object". An unset value reads like undefined, null gives
// "object", and an engine array has only the marker text.
TEST_F(ScriptConvert, TypeOfTable) {
  QXObjectBase* f = Function(ValueOf5);
  RValue unset;
  RValue_SetUnset(&unset);
  Str s("x");
  RValue array;
  array.v64 = 0;
  array.flags = 0;
  array.kind = VALUE_ARRAY;
  EXPECT_STREQ(JS_TypeOf(Tmp(Num(1))), "number");
  EXPECT_STREQ(JS_TypeOf(Tmp(Int32(1))), "number");
  EXPECT_STREQ(JS_TypeOf(&s), "string");
  EXPECT_STREQ(JS_TypeOf(Tmp(Undef())), "undefined");
  EXPECT_STREQ(JS_TypeOf(&unset), "undefined");
  EXPECT_STREQ(JS_TypeOf(Tmp(Obj(f))), "function");
  EXPECT_STREQ(JS_TypeOf(Tmp(Obj(NewObject()))), "object");
  EXPECT_STREQ(JS_TypeOf(Tmp(Null())), "object");
  EXPECT_STREQ(JS_TypeOf(Tmp(Bool(false))), "boolean");
  EXPECT_STREQ(JS_TypeOf(&array), "[[unknown]]");
  EXPECT_TRUE(JS_IsCallable(Tmp(Obj(f))));
}

// Callability is answered for primitives, objects and unset values; asking
// it of a kind with no callable form is the fatal script error naming the
// kind, also where [[DefaultValue]] meets such a member (the next name is
// tried when the error returns).
TEST_F(ScriptConvert, CallabilityOfAKindWithNoCallableFormIsAFatalError) {
  // The fatal error has to be reported for its message to be seen, so suppression is switched off.
  g_fSuppressErrors = false;
  g_ErrorSettings.launchedFromPlayer = true;  // errors return to the test
  g_ErrorSettings.noErrorWindow = true;
  auto kind = [](uint32_t k) {
    RValue v;
    v.v64 = 0;
    v.flags = 0;
    v.kind = k;
    return v;
  };
  Str s("x");
  RValue unset;
  RValue_SetUnset(&unset);
  // The text is placed in the array without counting a reference, so s must stay alive as long as
  // the array is used.
  const RValue answered[] = {Num(1), s.v, Undef(), Int32(1), Null(), Bool(true), Obj(NewObject()), unset};
  for (const RValue& v : answered) {
    EXPECT_FALSE(JS_IsCallable(&v)) << RValue_Kind(&v);
    EXPECT_EQ(test_errors::TakeLastErrorMessage(), "") << RValue_Kind(&v);
  }
  for (uint32_t k : {uint32_t{VALUE_ARRAY}, uint32_t{VALUE_PTR}, uint32_t{VALUE_VEC3}, uint32_t{VALUE_VEC4},
                     uint32_t{VALUE_VEC44}, uint32_t{VALUE_ACCESSOR}, uint32_t{VALUE_ITERATOR}, 15u}) {
    RValue v = kind(k);
    // False comes back together with the error, so code that continues treats the value as not
    // callable.
    EXPECT_FALSE(JS_IsCallable(&v)) << k;
    EXPECT_EQ(test_errors::TakeLastErrorMessage(), "unhandled type for JS_IsCallable " + std::to_string(k));
  }
  QXObjectBase* o = NewObject();
  // A raw pointer stored as valueOf makes the conversion itself ask about callability. The 3 at
  // the end of the message below is the kind of this member, not of the object.
  RValue pointer = kind(VALUE_PTR), d;
  JS_MakeDataDescriptor(&d, &pointer, JS_ATTR_ALL);
  JS_DefineOwnProperty(o, "valueOf", &d, false);
  Method(o, "toString", ToString7);
  // The error returns, the pointer is passed over as not callable, and toString supplies the 7.
  EXPECT_EQ(ToNum(Obj(o)), 7);
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "unhandled type for JS_IsCallable 3");
  // The same object as a built-in's number argument.
  auto* saved = g_pfnJSToNumber;
  ScriptLayer_Install();
  RValue arg = Obj(o);
  EXPECT_EQ(QXGetReal(&arg, 0), 7);
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "unhandled type for JS_IsCallable 3");
  g_pfnJSToNumber = saved;
  // Clears the error state that this case provoked on purpose, so that it does not carry over.
  test_errors::ClearErrorState();
}

TEST_F(ScriptCompare, EqualityTable) {
  QXObjectBase* five = NewObject();
  Method(five, "valueOf", ValueOf5);
  QXObjectBase* other = NewObject();
  Str one("1"), s5("5"), a("a"), a2("a"), empty(""), zero("0");
  struct Row {
    const char* what;
    const RValue* x;
    const RValue* y;
    bool loose, strict;
  };
  // The rows hold pointers to these cells, which therefore need names and must live as long as the
  // table.
  RValue n1 = Num(1), n0 = Num(0), nan = Num(kNaN), t = Bool(true), f = Bool(false), i1 = Int32(1), u = Undef(),
         nl = Null(), o5 = Obj(five), oo = Obj(other), n5 = Num(5), nz = Num(-0.0);
  // The strict column follows the engine's own rules: int32 1 equals the real 1, and the number 1
  // is strictly equal to true, whereas a text and a number are never so in these rows.
  const std::vector<Row> rows = {
      {"null == undefined", &nl, &u, true, false},
      {"'1' == 1", &one, &n1, true, false},
      {"true == '1'", &t, &one, true, false},
      {"int32 1 == 1", &i1, &n1, true, true},
      {"NaN == NaN", &nan, &nan, false, false},
      {"object == 5 through valueOf", &o5, &n5, true, false},
      {"'5' == object", &s5, &o5, true, false},
      {"object == itself", &o5, &o5, true, true},
      {"two objects", &o5, &oo, false, false},
      {"1 === true is kept", &n1, &t, true, true},
      {"'a' == 'a'", &a, &a2, true, true},
      {"'' == 0", &empty, &n0, true, false},
      {"'0' == false", &zero, &f, true, false},
      {"null == 0", &nl, &n0, false, false},
      {"undefined == 0", &u, &n0, false, false},
      {"0 == -0", &n0, &nz, true, true},
  };
  for (const Row& row : rows) {
    RValue out = Num(-1);
    ASSERT_EQ(JS_Global_abstractEqualityComparison(&out, row.x, row.y), 0) << row.what;
    EXPECT_EQ(out.val, row.loose ? 1.0 : 0.0) << row.what;
    // Loose equality must not depend on the order of its sides, so each pair is tried both ways.
    // The strict comparison runs in one order only.
    ASSERT_EQ(JS_Global_abstractEqualityComparison(&out, row.y, row.x), 0) << row.what;
    EXPECT_EQ(out.val, row.loose ? 1.0 : 0.0) << row.what << " (swapped)";
    EXPECT_EQ(JS_Global_abstractStrictEqualityComparison(row.x, row.y), row.strict) << row.what;
  }
  // An object without a primitive form: TypeError.
  RValue out = Num(-1);
  // Code 1 here means that the TypeError has already been raised, unlike code 1 from
  // F_JS_ToNumber, where raising it is left to the caller.
  EXPECT_EQ(JS_Global_abstractEqualityComparison(&out, &oo, &n1), 1);
  EXPECT_EQ(Caught(), "TypeError: Failed to convert left-hand-side of == to a primitive.");
}

namespace {
int g_conversions = 0;
// Never yields a primitive. Used for both methods of an object, it makes each conversion attempt
// fail and adds 2 to the count.
void CountedObject(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ++g_conversions;
  ValueOfObject(result, self, nullptr, 0, nullptr);
}
// An object the first two times, '1' from then on.
void ThirdTimeOne(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  // One failed attempt calls valueOf and toString, which uses up the first two calls. The third
  // call is then valueOf in a second attempt.
  if (++g_conversions <= 2) return ValueOfObject(result, self, nullptr, 0, nullptr);
  QXCreateString(&result, "1");
}
}  // namespace

// An object side of == converts with the number hint, a Date too; the left
// side is tried a second time when its conversion fails.
TEST_F(ScriptCompare, EqualityConvertsObjectsWithTheNumberHintAndRetriesTheLeftSide) {
  // valueOf gives 5 and toString "7", so the result tells which one was asked. With the number
  // hint the date equals 5 and "5" but not "7"; the default order for a Date would turn these
  // round.
  QXObjectBase* date = NewObject();
  Method(date, "valueOf", ValueOf5);
  Method(date, "toString", ToString7);
  date->m_className = "Date";
  RValue d = Obj(date), n5 = Num(5);
  Str s7("7"), s5("5");
  const struct {
    const char* what;
    const RValue* x;
    const RValue* y;
    double expected;
  } rows[] = {{"date == 5", &d, &n5, 1}, {"5 == date", &n5, &d, 1}, {"date == '7'", &d, &s7, 0},
              {"'7' == date", &s7, &d, 0}, {"date == '5'", &d, &s5, 1}};
  for (const auto& row : rows) {
    RValue out = Num(-1);
    ASSERT_EQ(JS_Global_abstractEqualityComparison(&out, row.x, row.y), 0) << row.what;
    EXPECT_EQ(out.val, row.expected) << row.what;
  }

  QXObjectBase* never = NewObject();
  Method(never, "valueOf", CountedObject);
  Method(never, "toString", CountedObject);
  RValue o = Obj(never), n1 = Num(1);
  // The calls column counts attempts times methods: an object on the left is tried twice with two
  // methods, making 4 calls, and one on the right only once, making 2.
  const struct {
    const RValue* x;
    const RValue* y;
    int calls;
    const char* thrown;
  } failing[] = {{&o, &n1, 4, "TypeError: Failed to convert left-hand-side of == to a primitive."},
                 {&n1, &o, 2, "TypeError: Failed to convert right-hand-side of == to a primitive."}};
  for (const auto& row : failing) {
    // Must be reset for each row, because both rows use the same counting object.
    g_conversions = 0;
    RValue out = Num(-1);
    EXPECT_EQ(JS_Global_abstractEqualityComparison(&out, row.x, row.y), 1);
    EXPECT_EQ(g_conversions, row.calls);
    EXPECT_EQ(Caught(), row.thrown);
  }

  QXObjectBase* late = NewObject();
  Method(late, "valueOf", ThirdTimeOne);
  Method(late, "toString", ThirdTimeOne);
  RValue l = Obj(late), out = Num(-1);
  g_conversions = 0;
  ASSERT_EQ(JS_Global_abstractEqualityComparison(&out, &l, &n1), 0);
  EXPECT_EQ(out.val, 1);
  // Two calls fail in the first attempt, and the third gives "1", which equals 1. The failed
  // attempt leaves no error behind once the retry succeeds.
  EXPECT_EQ(g_conversions, 3);
  EXPECT_EQ(Caught(), "<none>");
}

// Each row asks whether x is less than y. Two texts compare character by character, so "10" is
// below "9"; with a number on one side both become numbers, and "10" is not below 9.
TEST_F(ScriptCompare, RelationalTable) {
  Str abc("abc"), abd("abd"), ab("ab"), empty(""), ten("10"), nine("9");
  // Texts compare by code points: U+1F600 is above U+FF61, although its
  // first UTF-16 unit is below it.
  Str bmp("\xEF\xBD\xA1"), astral("\xF0\x9F\x98\x80");
  RValue nan = Num(kNaN), one = Num(1), zero = Num(0), minf = Num(-kInf), pinf = Num(kInf), n9 = Num(9);
  const struct {
    const RValue* x;
    const RValue* y;
    int expected;  // 1 true, 0 false, -1 undefined
  } rows[] = {
      {&abc, &abd, 1}, {&ab, &abc, 1},    {&abc, &ab, 0},    {&abc, &abc, 0},     {&empty, &ab, 1},
      {&one, &nan, -1}, {&nan, &one, -1}, {&minf, &zero, 1}, {&pinf, &one, 0},    {&one, &pinf, 1},
      {&ten, &nine, 1}, {&ten, &n9, 0},   {&astral, &bmp, 0}, {&bmp, &astral, 1},
  };
  int i = 0;
  for (const auto& row : rows) {
    // Starts from a number that is no valid outcome, so an untouched result cell cannot pass for
    // true or false.
    RValue out = Num(-5);
    ASSERT_EQ(JS_Global_abstractRelationalComparison(&out, row.x, row.y, true), 0) << i;
    if (row.expected < 0) {
      // A NaN on either side gives undefined, not false. A caller has to look at the kind before
      // it reads val.
      EXPECT_EQ(RValue_Kind(&out), VALUE_UNDEFINED) << i;
    } else {
      EXPECT_EQ(RValue_Kind(&out), VALUE_REAL) << i;
      EXPECT_EQ(out.val, row.expected) << i;
    }
    ++i;
  }
  RValue out = Num(0);
  EXPECT_EQ(JS_Global_abstractRelationalComparison(&out, Tmp(Obj(NewObject())), &one, true), 1);
  EXPECT_EQ(Caught(), "TypeError: Comparison failed to convert left argument to primitive value.");
}

TEST_F(ScriptConvert, CodePointReaderStopsAtCutSequences) {
  // Lead bytes whose continuation is missing or wrong give U+FFFD and one
  // byte of progress; the text's end gives 0.
  const char text[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x28\xC3";
  // After E2 comes 28, which cannot continue a sequence: the reader gives U+FFFD for E2 alone and
  // then reads 28 as an ordinary "(". The C3 at the end lacks its second byte and gives U+FFFD as
  // well.
  CCodepointIterator_UTF8 it(text);
  std::vector<uint32_t> got;
  while (!it.AtEnd()) got.push_back(it.GetNext());
  const std::vector<uint32_t> expected = {'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, '(', 0xFFFD};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(it.GetNext(), 0u);
  // These two bytes are a longer spelling of U+0000. Decoding them would give 0, which looks like
  // the end of the text, so the expected answer is U+FFFD.
  const char overlong[] = "\xC0\x80";
  CCodepointIterator_UTF8 bad(overlong);
  EXPECT_EQ(bad.GetNext(), 0xFFFDu);
}
