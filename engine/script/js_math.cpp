// js_math.cpp -- the Math object: constants, the one-argument functions over
// the C library, atan2, max, min, pow, random and round.
#include "engine/script/js_math.h"

#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "engine/script/js_builtin_support.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"

// Implements the script's Math functions as native routines and builds the object that holds them.
// A routine that takes arguments converts them with JS_ArgNumber, returns without storing a result
// if JS_ConversionStops says so, and otherwise computes on plain doubles and stores through
// JS_SetNumberResult. The one-argument routines share Unary; max and min share Extreme.
// JS_MathObjectSetup has to run before g_JSMathObject is usable.
QXObjectBase* g_JSMathObject = nullptr;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A function of one number: no argument gives NaN.
void Unary(RValue& result, int argc, RValue* args, double (*fn)(double)) {
  double x;
  if (JS_ConversionStops(JS_ArgNumber(argc, args, 0, &x))) return;
  // Without an argument fn is not called at all, so NaN comes out whatever x holds.
  JS_SetNumberResult(result, argc < 1 ? kNaN : fn(x));
}

// The std:: names are overloaded for float and long double; these wrappers give Unary one exact
// type to point at. Input outside a function's domain is left to the C library, so sqrt(-1) is
// NaN.
double Abs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }

// An odd whole number, of any size: a double of 2^53 or more in magnitude
// is even, and every smaller whole one fits a 64-bit integer.
bool IsOddInteger(double y) {
  // The magnitude test must stay before the cast: an infinity equals its own floor, and casting it
  // to int64_t is undefined.
  return std::floor(y) == y && std::fabs(y) < 9007199254740992.0 && (static_cast<int64_t>(y) & 1) != 0;
}

// max (larger true) or min over every argument, all of them converted.
void Extreme(RValue& result, int argc, RValue* args, bool larger) {
  // Starting from the opposite infinity lets the first ordinary number win, and makes max() give
  // -Infinity and min() give Infinity.
  double best = larger ? -kInf : kInf;
  bool nan = false;
  for (int i = 0; i < argc; ++i) {
    double x;
    if (JS_ConversionStops(JS_ArgNumber(argc, args, i, &x))) return;
    if (std::isnan(x)) nan = true;
    // After a NaN the loop goes on just to convert the remaining arguments: max(1, NaN, 3) still
    // converts 3, then gives NaN.
    if (nan) continue;
    // +0 counts as larger than -0.
    bool wins = larger ? (x > best || (x == 0 && best == 0 && !std::signbit(x)))
                       : (x < best || (x == 0 && best == 0 && std::signbit(x)));
    // For max(-0, 0), -0 beats -Infinity; then 0 > -0 is false, but the zero clause lets +0
    // replace it.
    if (wins) best = x;
  }
  JS_SetNumberResult(result, nan ? kNaN : best);
}

struct Member {
  const char* name;
  TRoutine function;
};

}  // namespace

// The order of the first tests matters: a NaN exponent comes before everything, and a zero
// exponent before a NaN base, so NaN to the power 0 is 1. The C library would give 1 for pow(1,
// NaN), hence the checks up front.
double JS_MathPow(double x, double y) {
  if (std::isnan(y)) return kNaN;
  if (y == 0) return 1.0;
  if (std::isnan(x)) return kNaN;
  double ax = std::fabs(x);
  if (std::isinf(y)) {
    // C's pow gives 1 for a base of 1 or -1 with an infinite exponent; the script needs NaN.
    if (ax == 1) return kNaN;
    if (ax > 1) return y > 0 ? kInf : 0.0;
    return y > 0 ? 0.0 : kInf;
  }
  if (std::isinf(x)) {
    if (x > 0) return y > 0 ? kInf : 0.0;
    // The sign survives odd powers: -Infinity to the 3 is -Infinity, to the 2 Infinity, to the -3
    // it is -0.
    if (y > 0) return IsOddInteger(y) ? -kInf : kInf;
    return IsOddInteger(y) ? -0.0 : 0.0;
  }
  if (x == 0) {
    // x == 0 holds for both zeros, so signbit tells them apart: 0 to the -3 is Infinity, -0 to the
    // -3 is -Infinity.
    if (!std::signbit(x)) return y > 0 ? 0.0 : kInf;
    if (y > 0) return IsOddInteger(y) ? -0.0 : 0.0;
    return IsOddInteger(y) ? -kInf : kInf;
  }
  if (x < 0 && std::floor(y) != y) return kNaN;
  return std::pow(x, y);
}

double JS_MathRound(double x) {
  if (std::isnan(x) || std::isinf(x) || x == 0) return x;
  // The general path would lose the sign here: -0.3 has floor -1 and distance 0.7, giving -1 + 1 =
  // +0.
  if (x < 0 && x >= -0.5) return -0.0;
  // Values of 2^52 and more are whole already; adding 0.5 would round.
  if (std::fabs(x) >= 4503599627370496.0) return x;
  // Comparing the distance to the floor avoids the rounding in x + 0.5: 0.49999999999999994 stays
  // 0 rather than becoming 1. Halves go up: -2.5 has floor -3 and distance 0.5, giving -2.
  double f = std::floor(x);
  return (x - f) >= 0.5 ? f + 1.0 : f;
}

void JS_Math_abs(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Abs); }
void JS_Math_acos(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Acos); }
void JS_Math_asin(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Asin); }
void JS_Math_atan(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Atan); }
void JS_Math_ceil(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Ceil); }
void JS_Math_cos(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Cos); }
void JS_Math_exp(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Exp); }
void JS_Math_floor(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Floor); }
void JS_Math_log(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Log); }
void JS_Math_sin(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Sin); }
void JS_Math_sqrt(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Sqrt); }
void JS_Math_tan(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Unary(r, argc, args, Tan); }
void JS_Math_round(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Unary(r, argc, args, JS_MathRound);
}

void JS_Math_atan2(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double y, x;
  if (JS_ConversionStops(JS_ArgNumber(argc, args, 0, &y))) return;
  if (JS_ConversionStops(JS_ArgNumber(argc, args, 1, &x))) return;
  // Both arguments are converted, y first, before a missing one turns the result into NaN.
  JS_SetNumberResult(result, argc < 2 ? kNaN : std::atan2(y, x));
}

void JS_Math_max(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Extreme(result, argc, args, true);
}

void JS_Math_min(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Extreme(result, argc, args, false);
}

void JS_Math_pow(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double x, y;
  // The exponent is converted before the base.
  if (JS_ConversionStops(JS_ArgNumber(argc, args, 1, &y))) return;
  if (JS_ConversionStops(JS_ArgNumber(argc, args, 0, &x))) return;
  JS_SetNumberResult(result, argc < 2 ? kNaN : JS_MathPow(x, y));
}

void JS_Math_random(RValue& result, CInstance*, CInstance*, int, RValue*) {
  double d = fQXRandom(1.0);
  // The generator's scaling may round its largest word up to 1.
  if (!(d < 1.0)) d = std::nextafter(1.0, 0.0);
  // The result now lies in [0, 1). A NaN fails the comparison above as well, so it has already
  // become 1 - 2^-53.
  if (!(d >= 0.0)) d = 0.0;
  JS_SetNumberResult(result, d);
}

void JS_MathObjectSetup() {
  QXObjectBase* math = JS_NewPlainObject();
  math->m_className = "Math";
  static const struct {
    const char* name;
    double value;
  } kConstants[] = {{"E", 2.718281828459045},      {"LN10", 2.302585092994046},     {"LN2", 0.6931471805599453},
                    {"LOG2E", 1.4426950408889634}, {"LOG10E", 0.4342944819032518},  {"PI", 3.141592653589793},
                    {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951}};
  for (const auto& c : kConstants) math->Add(c.name, c.value, 0);
  static const Member kFunctions[] = {
      {"abs", JS_Math_abs},     {"acos", JS_Math_acos}, {"asin", JS_Math_asin},   {"atan", JS_Math_atan},
      {"atan2", JS_Math_atan2}, {"ceil", JS_Math_ceil}, {"cos", JS_Math_cos},     {"exp", JS_Math_exp},
      {"floor", JS_Math_floor}, {"log", JS_Math_log},   {"max", JS_Math_max},     {"min", JS_Math_min},
      {"pow", JS_Math_pow},     {"random", JS_Math_random}, {"round", JS_Math_round}, {"sin", JS_Math_sin},
      {"sqrt", JS_Math_sqrt},   {"tan", JS_Math_tan}};
  for (const Member& m : kFunctions) JS_AddBuiltinFunction(math, m.name, m.function, 0, 0);
  // Set after the tables are added, so the pointer and the global name both lead to a filled
  // object.
  g_JSMathObject = math;
  JS_AddToGlobal("Math", math);
}
