// js_number_test.cpp -- the Number constructor and constants, and the number
// formats: toString with a radix, toFixed, toExponential and toPrecision.
#include "engine/script/js_number.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "standard_fixture.h"

using namespace testjs;

namespace {

// Drives the script engine's Number constructor, its constants and its prototype's number formats,
// mostly from tables of inputs and expected text. A row's double is wrapped in a Number object,
// the method is called by name, and one string column holds either the result or the full text of
// the thrown error. The radix conversion is also called directly, as JS_NumberToRadixString, to
// compare it with the script path and to bound its output. Calls that return a code give 0 for
// completed and 2 for thrown, and Caught() then yields the error's text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class NumberObject : public StandardObjects {
 protected:
  // Calls method with x wrapped as the this object. When the call throws, CallText answers the
  // error's text, which lets a table row expect kRadixError in the place of digits.
  std::string Format(double x, const char* method, std::vector<RValue> args = {}) {
    return CallText(Wrap(Num(x)), method, std::move(args));
  }
};

class LargeRadixDigits : public UnderNameTables<NumberObject> {};

const char kRadixError[] = "RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive.";
const char kFixedError[] = "RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20";
const char kExponentialError[] =
    "RangeError: Number.prototype.toExponential fraction digits should be >= 1 and <= 20";
const char kPrecisionError[] = "RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20";

TEST_F(NumberObject, ConstructorConstantsAndPrototypeAreRegistered) {
  QXObjectBase* number = Global("Number");
  RValue v = Get(number, "MAX_VALUE");
  EXPECT_EQ(v.val, 1.7976931348623157e308);
  v = Get(number, "MIN_VALUE");
  EXPECT_EQ(v.val, 5e-324);
  v = Get(number, "NaN");
  // NaN is unequal to itself, so EXPECT_EQ on the double would fail. Comparing the bits also pins
  // one exact pattern: sign clear, every other bit set.
  uint64_t bits;
  memcpy(&bits, &v.val, sizeof bits);
  EXPECT_EQ(bits, 0x7FFFFFFFFFFFFFFFull);
  EXPECT_EQ(Get(number, "POSITIVE_INFINITY").val, kInf);
  EXPECT_EQ(Get(number, "NEGATIVE_INFINITY").val, -kInf);
  RValue proto = Get(number, "length");
  EXPECT_EQ(JS_NumberOf(&proto), 0);
  EXPECT_EQ(Get(number, "prototype").pObj, g_JSNumberPrototype);
  RValue ctor = Get(g_JSNumberPrototype, "constructor");
  EXPECT_EQ(ctor.pObj, number);
  const struct {
    const char* name;
    int length;
  } methods[] = {{"toString", 0},      {"toLocaleString", 0}, {"valueOf", 0},
                 {"toFixed", 1},       {"toExponential", 1},  {"toPrecision", 1}};
  for (const auto& m : methods) {
    RValue fn;
    // Read as an own property: toString, valueOf and toLocaleString also exist on
    // Object.prototype, and a lookup through the chain could find those if Number's own were not
    // registered.
    JS_GetOwnProperty(g_JSNumberPrototype, &fn, m.name);
    ASSERT_TRUE(JS_IsCallable(&fn)) << m.name;
    EXPECT_EQ(fn.flags, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE) << m.name;
    EXPECT_EQ(JS_NumberOf(Tmp(Get(fn.pObj, "length"))), m.length) << m.name;
  }
  // Number.prototype is itself the Number 0.
  EXPECT_EQ(CallNumber(g_JSNumberPrototype, "valueOf"), 0);
}

TEST_F(NumberObject, CalledAndConstructed) {
  QXObjectBase* number = Global("Number");
  Str hex(" 0x1A ");
  RValue out;
  EXPECT_EQ(Call(g_pGlobal, "Number", {}, &out), 0);
  EXPECT_EQ(out.val, 0);
  // The spaces around the literal are skipped and the hex prefix is honoured: 1 * 16 + 10 = 26.
  EXPECT_EQ(Call(g_pGlobal, "Number", {hex.v}, &out), 0);
  EXPECT_EQ(out.val, 26);
  EXPECT_EQ(Call(g_pGlobal, "Number", {Obj(NewObject())}, &out), 2);
  EXPECT_EQ(Caught(), "TypeError: Could not convert to a number");
  RValue wrapped = Construct(number, {Num(4.5)});
  ASSERT_EQ(RValue_Kind(&wrapped), VALUE_OBJECT);
  EXPECT_STREQ(wrapped.pObj->m_className, "Number");
  EXPECT_EQ(wrapped.pObj->m_pPrototype, g_JSNumberPrototype);
  EXPECT_EQ(CallNumber(wrapped.pObj, "valueOf"), 4.5);
  EXPECT_EQ(CallText(wrapped.pObj, "toString"), "4.5");
}

TEST_F(NumberObject, ToStringWithARadix) {
  Str text("16");
  // A radix given as a string is converted, and undefined counts as 10. 255 in radix 36 is 7 * 36
  // + 3, so "73"; 0.75 in radix 16 is 12 sixteenths, so "0.c". Radix 10 gives the ordinary number
  // text, exponent included, as 1e21 shows. The sign of -0 is dropped.
  const struct {
    double x;
    std::vector<RValue> args;
    const char* expected;
  } rows[] = {
      {255, {Num(16)}, "ff"},
      {255, {text.v}, "ff"},
      {-255, {Num(2)}, "-11111111"},
      {0.5, {Num(2)}, "0.1"},
      {-1.5, {Num(2)}, "-1.1"},
      {255, {Num(10)}, "255"},
      {255, {}, "255"},
      {255, {Undef()}, "255"},
      {255, {Num(36)}, "73"},
      {35, {Num(36)}, "z"},
      {-0.0, {Num(2)}, "0"},
      {0.75, {Num(16)}, "0.c"},
      {1e21, {Num(10)}, "1e+21"},
      {kNaN, {Num(2)}, "NaN"},
      {-kInf, {Num(16)}, "-Infinity"},
      {1, {Num(1)}, kRadixError},
      {1, {Num(37)}, kRadixError},
      {1, {Num(kNaN)}, kRadixError},
  };
  for (const auto& row : rows) EXPECT_EQ(Format(row.x, "toString", row.args), row.expected) << row.x;
  // Only Number objects.
  EXPECT_EQ(CallText(Wrap(Bool(true)), "valueOf"), "<not text>");
  RValue fn = Get(g_JSNumberPrototype, "toString");
  RValue out;
  RValue_SetUndefined(&out);
  Call_RValue(NewObject(), &out, &fn, 0, nullptr);
  EXPECT_EQ(Caught(),
            "TypeError: Cannot use Number.prototype.toString on an object which is not of type Number.");
}

// Integers of 2^53 and above hold no fraction: their digits in any radix
// are exact, as the integer part divided exactly gives them.
INSTANTIATE_TEST_SUITE_P(NameTables, LargeRadixDigits, ::testing::Bool(), NameTableName);

TEST_P(LargeRadixDigits, AreExact) {
  // 9007199254740992 is 2^53, in binary a 1 and 53 zeros. Three rows lie below that limit, down to
  // 2^52 + 1, where doubles are already whole numbers.
  const struct {
    double x;
    int radix;
    const char* expected;
  } rows[] = {
      {1e21, 36, "5v1j4f4ds79m9s"},
      {-1e21, 16, "-3635c9adc5dea00000"},
      {9007199254740992.0, 2, "100000000000000000000000000000000000000000000000000000"},
      {9007199254740994.0, 3, "1121202011211211122211100012101121"},
      {1152921504606846976.0, 5, "34132411211412413323100401"},
      {1.2345678901234568e25, 7, "355605651024666062041530334122"},
      {9007199254740991.0, 36, "2gosa7pa2gv"},
      {9007199254740990.0, 9, "47664754584305343"},
      {4503599627370497.0, 3, "210212120220220211102011121012022"},
      {1.7976931348623157e308, 36,
       "1a1e4vngaiku6scyil2a1vcbg6qvbzjfseu5nty6qyr6ft0fmxyr3nmwlm21axdq6ed914edar7zmc0m6nphl75ran22ulsb7gk2x0w8eh7"
       "6j4mr2dvcv9tlpr9qo3ap6my00o4k4hhs2393945uo1rspbz2qhhhvhwp0k4z956e50710y4rp9wvby29lpsvd8xlurk"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Format(row.x, "toString", {Num(row.radix)}), row.expected) << row.x << " radix " << row.radix;
    EXPECT_EQ(JS_NumberToRadixString(row.x, row.radix), row.expected) << row.x << " radix " << row.radix;
  }
}

TEST_F(NumberObject, RadixFractionsStayBoundedAndExact) {
  // Fractions that never end in the radix stop after a double's precision;
  // no text comes near the old 1280-byte buffer except the exact binary
  // expansions of the smallest numbers.
  const double values[] = {0.1, 1.0 / 3, 2.0 / 3, 0.5, 123.456, -1e-300, 5e-324, 1.7976931348623157e308, M_PI};
  for (int radix = 2; radix <= 36; ++radix) {
    for (double x : values) {
      std::string s = JS_NumberToRadixString(x, radix);
      EXPECT_LT(s.size(), 1100u) << x << " radix " << radix;
      // The set has no '+': the direct call writes 1.7976931348623157e308 as plain digits in radix
      // 10 too, while toString(10) turns to the exponent form.
      for (char c : s) ASSERT_TRUE(strchr("-.0123456789abcdefghijklmnopqrstuvwxyz", c)) << s;
    }
  }
  // Powers of two end: the expansions are exact.
  std::string tiny = JS_NumberToRadixString(5e-324, 2);
  // 5e-324 is 2^-1074: "0.", then 1073 zeros and a 1.
  EXPECT_EQ(tiny.size(), 2u + 1074u);
  EXPECT_EQ(tiny.back(), '1');
  // The lowest set bit of the double nearest 0.1 stands for 2^-55, so its exact binary expansion
  // has 55 digits.
  EXPECT_EQ(JS_NumberToRadixString(0.1, 2).size(), 2u + 55u);
  std::string third = JS_NumberToRadixString(0.5, 3);
  EXPECT_EQ(third.substr(0, 12), "0.1111111111");
  // One half in radix 3 repeats the digit 1 for ever. A double's 53 bits are worth about 34
  // ternary digits, which with "0." stays under 40.
  EXPECT_LE(third.size(), 40u);
}

TEST_F(NumberObject, FixedExponentialAndPrecisionFormats) {
  // Rounding works on the exact value of the double: 1.005 is stored slightly below its decimal
  // text and gives "1.00", whereas 2.5 is a true tie and goes away from zero, to 3 and -3.
  // toPrecision takes the exponent form when the exponent is below -6 or not less than the
  // precision: 123456 with 2 digits has exponent 5 and gives "1.2e+5".
  const struct {
    double x;
    const char* method;
    std::vector<RValue> args;
    const char* expected;
  } rows[] = {
      {1.005, "toFixed", {Num(2)}, "1.00"},
      {1.45, "toFixed", {Num(1)}, "1.4"},
      {0.5, "toFixed", {Num(0)}, "1"},
      {2.5, "toFixed", {Num(0)}, "3"},
      {-2.5, "toFixed", {Num(0)}, "-3"},
      {123.456, "toFixed", {Num(2)}, "123.46"},
      {0, "toFixed", {}, "0"},
      {-0.0, "toFixed", {Num(2)}, "0.00"},
      {1e21, "toFixed", {Num(2)}, "1e+21"},
      {-1e21, "toFixed", {Num(2)}, "-1e+21"},
      {1000000000000000128.0, "toFixed", {Num(0)}, "1000000000000000128"},
      {0.000001, "toFixed", {Num(20)}, "0.00000100000000000000"},
      {kNaN, "toFixed", {Num(2)}, "NaN"},
      {1, "toFixed", {Num(21)}, kFixedError},
      {1, "toFixed", {Num(-1)}, kFixedError},
      {123.45, "toExponential", {}, "1.2345e+2"},
      {123.45, "toExponential", {Num(5)}, "1.23450e+2"},
      {123.45, "toExponential", {Num(0)}, "1e+2"},
      {0, "toExponential", {}, "0e+0"},
      {0, "toExponential", {Num(2)}, "0.00e+0"},
      {-1.5e-7, "toExponential", {Num(1)}, "-1.5e-7"},
      {kInf, "toExponential", {Num(100)}, "Infinity"},
      {kNaN, "toExponential", {Num(2)}, "NaN"},
      {1, "toExponential", {Num(21)}, kExponentialError},
      {100, "toPrecision", {Num(5)}, "100.00"},
      {1.5, "toPrecision", {Num(5)}, "1.5000"},
      {123456, "toPrecision", {Num(2)}, "1.2e+5"},
      {0.000001, "toPrecision", {Num(2)}, "0.0000010"},
      {1e-7, "toPrecision", {Num(1)}, "1e-7"},
      {1, "toPrecision", {Num(21)}, "1.00000000000000000000"},
      {1.25, "toPrecision", {}, "1.25"},
      {kNaN, "toPrecision", {Num(0)}, "NaN"},
      {-kInf, "toPrecision", {Num(50)}, "-Infinity"},
      {1, "toPrecision", {Num(0)}, kPrecisionError},
      {1, "toPrecision", {Num(22)}, kPrecisionError},
      {12.5, "toLocaleString", {}, "12.5"},
  };
  // NaN and the infinities are answered before the digit count is checked, so kInf with 100 digits
  // is "Infinity" and no RangeError. For finite numbers toPrecision accepts 21 and refuses 0 and
  // 22, while toFixed accepts 0 and refuses 21.
  for (const auto& row : rows) EXPECT_EQ(Format(row.x, row.method, row.args), row.expected) << row.method << " " << row.x;
}

TEST_F(NumberObject, FormatsRefuseObjectsWithoutAPrimitiveValue) {
  // Borrowed onto a plain object or a Number-like object without its
  // primitive value, the formats throw instead of reading a missing member.
  QXObjectBase* plain = NewObject();
  // Carries the class name "Number" but no primitive value, so a check of the class name alone
  // would let it through.
  QXObjectBase* hollow = NewObject("Number");
  for (const char* method : {"toFixed", "toExponential", "toPrecision", "valueOf", "toLocaleString"}) {
    RValue fn = Get(g_JSNumberPrototype, method);
    for (QXObjectBase* self : {plain, hollow}) {
      RValue out;
      RValue_SetUndefined(&out);
      // 2 is a valid digit count for each of the three digit formats, so the error can only come
      // from the this object.
      RValue arg = Num(2);
      EXPECT_EQ(Call_RValue(self, &out, &fn, 1, &arg), 2) << method;
      EXPECT_EQ(Caught(), "TypeError: NoMessage") << method;
    }
  }
}

}  // namespace
