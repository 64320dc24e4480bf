// js_number.cpp -- Number called and constructed, MAX_VALUE and the other
// constants, and the prototype's toString (any radix), toLocaleString,
// valueOf, toFixed, toExponential and toPrecision.
#include "engine/script/js_number.h"

#include <double-conversion/double-conversion.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/script/js_builtin_support.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"

namespace {

// Turns numbers into text and back into script values for the Number constructor and its prototype
// methods. A prototype method gets its double from ThisNumber, checks its digit count or radix,
// and hands the work to one of three formatters: JS_NumberToString for plain text,
// double-conversion for fixed, exponential and precision forms, or the radix code here. Errors are
// raised with the JSThrow functions and the method then returns at once, leaving result unset.
// JS_NumberObjectSetup builds the prototype first, then the constructor that refers to it.
const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Room for every text double-conversion writes for the digit counts used.
constexpr int kFormatRoom = 256;

const double_conversion::DoubleToStringConverter& Converter() {
  return double_conversion::DoubleToStringConverter::EcmaScriptConverter();
}

// new Number(value): the wrapper of ToNumber of the argument (0 without).
void NumberConstruct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double x = 0.0;
  if (argc > 0 && JS_ArgNumber(argc, args, 0, &x) == 2) return;
  RValue n;
  RValue_SetReal(&n, x);
  // Whatever result held is released before the wrapper is written into it.
  FREE_RValue(&result);
  F_JS_ToObject(&result, &n);
}

// The primitive number of this for the formats: a Number object with its
// "[[PrimitiveValue]]"; anything else throws the TypeError.
bool ThisNumber(CInstance* self, double* x, const char* message = "NoMessage") {
  // On failure x is not written and the TypeError is already raised, so a caller must simply
  // return. Both the class name and an own primitive value are required.
  QXObjectBase* o = JS_SelfObject(self);
  RValue v;
  if (!JS_HasClass(o, "Number") || !JS_OwnPrimitiveValue(o, &v)) {
    JSThrowTypeError(message);
    return false;
  }
  *x = JS_NumberOf(&v);
  // v is released once its number has been read out.
  FREE_RValue(&v);
  return true;
}

void SetNumberText(RValue& result, double x) {
  char buffer[JS_NUMBER_TEXT_SIZE];
  JS_SetStringResult(result, JS_NumberToString(x, buffer));
}

// "NaN", "Infinity" and "-Infinity" of a number that is not finite.
bool NotFiniteText(RValue& result, double x) {
  // True means the text is already stored and the caller must return.
  if (std::isfinite(x)) return false;
  SetNumberText(result, x);
  return true;
}

// The digits of a whole number in a radix, most significant first, exact:
// below 2^53 as a 64-bit integer, above as a big integer (the double's 53-bit
// significand shifted by its exponent) divided down digit by digit.
std::string WholeDigits(double whole, int radix) {
  // Digits are collected least significant first and reversed at the end. The do loop runs at
  // least once, so 0 gives "0"; 10 in radix 2 collects 0, 1, 0, 1 and returns "1010".
  std::string digits;
  const uint32_t r = static_cast<uint32_t>(radix);
  if (whole < 9007199254740992.0) {
    uint64_t v = static_cast<uint64_t>(whole);
    do {
      digits += kDigits[v % r];
      v /= r;
    } while (v != 0);
  } else {
    int exponent = 0;
    // frexp yields a fraction in [0.5, 1), so scaling by 2^53 gives a whole number without loss.
    // For 2^53 itself the fraction is 0.5 and the exponent 54, leaving significand 2^52 and
    // exponent 1.
    const uint64_t significand = static_cast<uint64_t>(std::ldexp(std::frexp(whole, &exponent), 53));
    exponent -= 53;  // whole = significand * 2^exponent, exponent > 0
    // Limbs are 32 bits each, lowest first. The size always covers index skip + 2, written below:
    // exponent 1 gives 54 / 32 + 2 = 3 limbs for indexes 0 to 2.
    std::vector<uint32_t> limbs(static_cast<size_t>((53 + exponent) / 32 + 2), 0);
    const size_t skip = static_cast<size_t>(exponent / 32);
    const int bits = exponent % 32;
    // The significand's 53 bits moved up by the exponent: whole limbs, then bits.
    const uint64_t low = (significand << bits) & 0xFFFFFFFFu;
    // bits is at most 31, so the shifted significand needs up to 84 bits, which is three limbs.
    // With bits 0 this shifts by 32, valid on a 64-bit value.
    const uint64_t high = significand >> (32 - bits);
    limbs[skip] = static_cast<uint32_t>(low);
    limbs[skip + 1] = static_cast<uint32_t>(high);
    limbs[skip + 2] = static_cast<uint32_t>(high >> 32);
    size_t used = limbs.size();
    while (used > 0 && limbs[used - 1] == 0) --used;
    // Each pass divides the whole number by the radix in place, and the remainder is the next
    // digit. used shrinks as top limbs become zero, which ends the loop.
    while (used > 0) {
      uint64_t rest = 0;
      for (size_t i = used; i-- > 0;) {
        // rest is below the radix, so the remainder and the next limb fit in 64 bits and the
        // quotient fits in one limb.
        const uint64_t current = (rest << 32) | limbs[i];
        limbs[i] = static_cast<uint32_t>(current / r);
        rest = current % r;
      }
      digits += kDigits[rest];
      while (used > 0 && limbs[used - 1] == 0) --used;
    }
  }
  return std::string(digits.rbegin(), digits.rend());
}

}  // namespace

std::string JS_NumberToRadixString(double x, int radix) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  // A radix outside 2 to 36 falls back to 10 here; the script's toString refuses it before
  // calling.
  if (radix < 2 || radix > 36) radix = 10;
  // Also catches -0, which therefore prints without a sign.
  if (x == 0) return "0";
  std::string out;
  if (x < 0) {
    out += '-';
    x = -x;
  }
  double whole = std::floor(x);
  double fraction = x - whole;
  const std::string integer = WholeDigits(whole, radix);
  out += integer;
  if (fraction > 0) {
    // A double holds 53 significant bits: digits beyond that many (counted
    // from the first significant one) carry nothing but rounding noise, and
    // a fraction that never ends in this radix would go on for ever.
    const int maxSignificant = static_cast<int>(std::ceil(53.0 / std::log2(radix))) + 1;
    // A lone "0" before the point is not significant, and neither are zeros directly after it, so
    // small fractions keep their full precision.
    int significant = integer == "0" ? 0 : static_cast<int>(integer.size());
    out += '.';
    while (fraction > 0 && significant < maxSignificant) {
      // Multiplying by the radix moves the next digit in front of the point: 10.5 in radix 16 has
      // "a" already, then 0.5 * 16 = 8 gives "a.8" and leaves no fraction.
      fraction *= radix;
      int d = static_cast<int>(std::floor(fraction));
      if (d >= radix) d = radix - 1;
      fraction -= d;
      out += kDigits[d];
      if (d != 0 || significant > 0) ++significant;
    }
  }
  return out;
}

std::string JS_NumberToFixed(double x, int digits) {
  char buffer[kFormatRoom];
  double_conversion::StringBuilder builder(buffer, kFormatRoom);
  if (!Converter().ToFixed(x, digits, &builder)) return "NaN";
  // Finalize returns a pointer into buffer; the returned std::string copies the text before buffer
  // goes away.
  return builder.Finalize();
}

std::string JS_NumberToExponential(double x, int digits) {
  char buffer[kFormatRoom];
  double_conversion::StringBuilder builder(buffer, kFormatRoom);
  // A digit count of -1 asks double-conversion for as many digits as the shortest exact round trip
  // needs.
  if (!Converter().ToExponential(x, digits, &builder)) return "NaN";
  return builder.Finalize();
}

std::string JS_NumberToPrecision(double x, int precision) {
  char buffer[kFormatRoom];
  double_conversion::StringBuilder builder(buffer, kFormatRoom);
  if (!Converter().ToPrecision(x, precision, &builder)) return "NaN";
  return builder.Finalize();
}

void JS_Number_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) {
    JS_SetNumberResult(result, 0.0);
    return;
  }
  double x;
  int rc = JS_ArgNumber(argc, args, 0, &x);
  // Code 1 gets its TypeError here; any other non-zero code just returns without a result.
  if (rc == 1) JSThrowTypeError("Could not convert to a number");
  if (rc != 0) return;
  JS_SetNumberResult(result, x);
}

void JS_Number_Prototype_toString(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  double x;
  if (!ThisNumber(self, &x, "Cannot use Number.prototype.toString on an object which is not of type Number.")) return;
  double radix = 10;
  // An explicit undefined counts as no radix, so it means 10.
  if (argc > 0 && RValue_Kind(&args[0]) != VALUE_UNDEFINED) {
    if (JS_ConversionStops(JS_ArgInteger(argc, args, 0, &radix))) return;
  }
  if (radix == 10) {
    SetNumberText(result, x);
    return;
  }
  // Checked before the cast to int below, and written negated so that a NaN would be refused too.
  if (!(radix >= 2 && radix <= 36)) {
    JSThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
    return;
  }
  // The temporary string lives to the end of the statement, so the pointer stays valid during the
  // call.
  JS_SetStringResult(result, JS_NumberToRadixString(x, static_cast<int>(radix)).c_str());
}

void JS_Number_Prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  double x;
  // Gives the same text as toString in radix 10; no locale is consulted.
  if (ThisNumber(self, &x)) SetNumberText(result, x);
}

void JS_Number_Prototype_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  double x;
  if (ThisNumber(self, &x)) JS_SetNumberResult(result, x);
}

void JS_Number_Prototype_toFixed(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  double f;
  // Here the digit count is converted and checked before this is, unlike in the other formats, so
  // a bad count is reported first.
  if (JS_ConversionStops(JS_ArgInteger(argc, args, 0, &f))) return;
  if (!(f >= 0 && f <= 20)) {
    JSThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
    return;
  }
  double x;
  if (!ThisNumber(self, &x)) return;
  // Infinities pass the magnitude test as well, so fixed notation is kept to finite numbers below
  // 1e21.
  if (std::isnan(x) || std::fabs(x) >= 1e21) {
    SetNumberText(result, x);
    return;
  }
  JS_SetStringResult(result, JS_NumberToFixed(x, static_cast<int>(f)).c_str());
}

void JS_Number_Prototype_toExponential(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  double x;
  if (!ThisNumber(self, &x)) return;
  bool shortest = argc < 1 || RValue_Kind(&args[0]) == VALUE_UNDEFINED;
  // Stays 0 when no count is given, which passes the range check below; the call then sends -1
  // instead.
  double f = 0;
  if (!shortest && JS_ConversionStops(JS_ArgInteger(argc, args, 0, &f))) return;
  // Placed between conversion and range check: NaN with a count of 50 gives "NaN", not a
  // RangeError.
  if (NotFiniteText(result, x)) return;
  if (!(f >= 0 && f <= 20)) {
    JSThrowRangeError("Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
    return;
  }
  JS_SetStringResult(result, JS_NumberToExponential(x, shortest ? -1 : static_cast<int>(f)).c_str());
}

void JS_Number_Prototype_toPrecision(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  double x;
  if (!ThisNumber(self, &x)) return;
  if (argc < 1 || RValue_Kind(&args[0]) == VALUE_UNDEFINED) {
    SetNumberText(result, x);
    return;
  }
  double p;
  if (JS_ConversionStops(JS_ArgInteger(argc, args, 0, &p))) return;
  if (NotFiniteText(result, x)) return;
  if (!(p >= 1 && p <= 21)) {
    JSThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
    return;
  }
  JS_SetStringResult(result, JS_NumberToPrecision(x, static_cast<int>(p)).c_str());
}

void JS_NumberObjectSetup() {
  QXObjectBase* prototype = JS_NewPlainObject();
  prototype->m_className = "Number";
  JS_AddBuiltinFunction(prototype, "toString", JS_Number_Prototype_toString, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(prototype, "toLocaleString", JS_Number_Prototype_toLocaleString, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(prototype, "valueOf", JS_Number_Prototype_valueOf, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(prototype, "toFixed", JS_Number_Prototype_toFixed, 1, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(prototype, "toExponential", JS_Number_Prototype_toExponential, 1, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(prototype, "toPrecision", JS_Number_Prototype_toPrecision, 1, JS_ATTR_BUILTIN);
  // With the class name set above, this gives the prototype what ThisNumber looks for, so its
  // methods work on the prototype itself as the number 0.
  prototype->Add("[[PrimitiveValue]]", 0.0, 0);
  g_JSNumberPrototype = prototype;
  CScriptRef* constructor = JS_NewConstructor(JS_Number_Call, NumberConstruct, 0, prototype, JS_ATTR_BUILTIN);
  // An all-ones exponent with a non-zero fraction is a NaN; memcpy carries the exact bits into the
  // double.
  uint64_t nanBits = 0x7FFFFFFFFFFFFFFFull;
  double nan;
  memcpy(&nan, &nanBits, sizeof nan);
  constructor->Add("MAX_VALUE", std::numeric_limits<double>::max(), 0);
  // denorm_min is the smallest positive double, about 5e-324; numeric_limits min() would be the
  // smallest normal one, about 2.2e-308.
  constructor->Add("MIN_VALUE", std::numeric_limits<double>::denorm_min(), 0);
  constructor->Add("NaN", nan, 0);
  constructor->Add("NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity(), 0);
  constructor->Add("POSITIVE_INFINITY", std::numeric_limits<double>::infinity(), 0);
  JS_AddToGlobal("Number", constructor);
}
