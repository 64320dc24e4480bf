// math_builtins.cpp -- number, trigonometry and geometry built-ins with their
// direct entry points, and the registration of the whole core family.
// Trigonometry and geometry work in single precision, as compiled game code
// expects of them.
#include "engine/core/link_record.h"
#include "engine/builtins/math_builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/builtins/array_builtins.h"
#include "engine/builtins/random_builtins.h"
#include "engine/builtins/string_builtins.h"
#include "engine/builtins/type_builtins.h"
#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/core/result_setters.h"


namespace {

// Computes the number, trigonometry and geometry built-ins and registers them in one table with
// the array, random, type and string rows. An F_ handler typically reads its arguments through
// QXGetReal or QXGetFloat, computes, and stores through SetNumber, while the QXOSL_ forms take
// bare values and skip the argument array. The two paths share helpers for sign, direction, length
// and min/max, so a change there reaches both. The state kept between calls in this code is
// g_OSLMathEpsilon, written by math_set_epsilon and read back by math_get_epsilon.
constexpr float kDegToRadF = 0.017453292f;
constexpr float kRadToDegF = 57.295776f;
// Because pi is rounded to single precision first, degtorad(180) gives about 3.14159274 and not
// 3.14159265. kRadToDeg uses the same rounded pi, so converting there and back returns the
// starting angle, up to the last digits.
constexpr double kDegToRad = 0.017453293005625408;  // pi rounded to single precision / 180
constexpr double kRadToDeg = 57.29577791868205;     // 180 / pi rounded to single precision
constexpr float kSmallCutF = 1e-5f;
constexpr double kSmallCut = 9.999999747378752e-06;  // the single-precision cut, widened

// Trigonometric results this small are noise of the single-precision
// argument (sin of pi, cos of pi / 2) and are given as 0.
inline float CutSmall(float r) { return std::fabs(r) < kSmallCutF ? 0.0f : r; }

// Nearest integer with ties to even, through a 64-bit integer (so -0.4
// gives +0). Values already beyond the 64-bit range are integers and stay as
// they are, and NaN stays NaN, where the integer conversion has no answer.
double RoundEven(double x) {
  // Ties go to even under the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The upper bound
  // below is strict because 2^63 itself does not fit a signed 64-bit integer, while -2^63 does.
  const double r = std::nearbyint(x);
  if (r >= -9223372036854775808.0 && r < 9223372036854775808.0) return static_cast<double>(static_cast<int64_t>(r));
  return r;
}

// Drops the residue of a single-precision cosine or sine just beyond an
// integer (away from zero): 5.00003 gives 5, 4.99998 stays.
inline float SnapLengthdir(float v) {
  // Truncating and not rounding is what makes the snap one-sided: 5.00003 is 0.00003 from 5, but
  // 4.99998 is 0.99998 from 4. Any value smaller than 0.0001 in size also becomes 0, so very short
  // lengths vanish.
  const float whole = std::trunc(v);
  if (std::fabs(v - whole) < 1e-4f) return whole + 0.0f;  // + 0 turns -0 into 0
  return v;
}

// NaN fails both tests and so counts as positive, giving 1; negative zero gives 0.
inline double SignOf(double x) {
  if (x < 0.0) return -1.0;
  if (x == 0.0) return 0.0;
  return 1.0;
}

// The min / max rule over values given one by one: the result copies the
// first, and a later value replaces it only when strictly beyond it.
// get(i) gives value i and number(i) its number as QXGetReal reads it.
template <typename Get, typename Number, typename Beyond>
void PickExtreme(RValue& result, int count, Get get, Number number, Beyond beyond) {
  // Without values there is nothing to copy, so the answer is the number 0.
  if (count <= 0) {
    FREE_RValue(&result);
    SetNumber(result, 0.0);
    return;
  }
  int best = 0;
  // The number of the current best is kept beside its index, so each value is converted just once.
  double bestNumber = number(0);
  for (int i = 1; i < count; ++i) {
    const double n = number(i);
    // Equal values keep the earlier one: for min of 3, 1, 1 the winner is index 1. A later NaN
    // never replaces anything, and a NaN in first place is never replaced, so the order of the
    // arguments matters when NaN is among them.
    if (beyond(n, bestNumber)) {
      best = i;
      bestNumber = n;
    }
  }
  // Through a copy: the result may itself be one of the values.
  RValue winner;
  // The winning value itself is copied, not the number read from it, so the result keeps the
  // winner's kind.
  COPY_RValue(&winner, get(best));
  FREE_RValue(&result);
  RValue_MoveInto(&result, &winner);
}

constexpr auto kLess = [](double a, double b) { return a < b; };
constexpr auto kGreater = [](double a, double b) { return a > b; };

}  // namespace

// ---- direct entry points ----

double QXOSL_abs(double x) { return std::fabs(x); }
double QXOSL_sign(double x) { return SignOf(x); }

// Works in double throughout, where F_sin computes in single precision, so the two can differ in
// the low digits. The cut is the same: the sine of pi comes out near 1.2e-16 and is returned as 0.
double QXOSL_sins(double radians) {
  const double r = std::sin(radians);
  return std::fabs(r) < kSmallCut ? 0.0 : r;
}

// The double-precision counterpart of F_cos, with the same cut: the cosine of pi / 2, about 6e-17,
// is returned as 0.
double QXOSL_cos(double radians) {
  const double r = std::cos(radians);
  return std::fabs(r) < kSmallCut ? 0.0 : r;
}

double QXOSL_degtorad(double degrees) { return degrees * kDegToRad; }

// Gives the angle from the first point to the second in degrees, counter-clockwise with y growing
// downwards: 0 is towards larger x and 90 towards smaller y. F_point_direction returns this same
// value.
float QXOSL_point_direction(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  // A dx of zero or NaN leaves the decision to dy alone, which gives exact 270 or 90 for vertical
  // directions and 0 when the two points coincide.
  if (dx != 0.0f && !std::isnan(dx)) {
    const float a = std::atan2(dy, dx) * kRadToDegF;
    // The sign is flipped because y points down. From (0,0) to (1,1) atan2 gives 45 and the result
    // is 315; to (1,-1) it gives -45 and the result is 45.
    return a > 0.0f ? 360.0f - a : -a;
  }
  if (dy > 0.0f) return 270.0f;
  if (dy < 0.0f) return 90.0f;
  return 0.0f;
}

// The single-precision cosine of 90 degrees is not exactly 0; for a length of 10 the leftover is
// far below 0.0001, and SnapLengthdir turns it into 0.
float QXOSL_lengthdir_x(float length, float direction) {
  return SnapLengthdir(length * std::cos(direction * kDegToRadF));
}

float QXOSL_lengthdir_y(float length, float direction) {
  // The negated factor points positive angles towards smaller y, matching QXOSL_point_direction:
  // length 10 at direction 90 gives -10.
  return SnapLengthdir(length * std::sin(direction * -kDegToRadF));
}

// Takes an array of count pointers, where F_min takes consecutive values; hence each one is read
// as element 0 of its own pointer. The result may be one of the values, and its reference is
// returned so the call can stand inside a larger expression.
QXRValue& QXOSL_min(QXRValue& result, int count, QXRValue** values) {
  PickExtreme(
      result, count, [values](int i) -> const RValue* { return values[i]; },
      [values](int i) { return QXGetReal(values[i], 0); }, kLess);
  return result;
}

QXRValue& QXOSL_max(QXRValue& result, int count, QXRValue** values) {
  PickExtreme(
      result, count, [values](int i) -> const RValue* { return values[i]; },
      [values](int i) { return QXGetReal(values[i], 0); }, kGreater);
  return result;
}

// ---- number functions (double precision) ----

#define UNARY_DOUBLE(name, expr)                                                        \
  void F_##name(RValue& result, CInstance*, CInstance*, int, RValue* args) {           \
    const double x = QXGetReal(args, 0);                                                \
    SetNumber(result, (expr));                                                          \
  }
// These rows read one argument without looking at argc. frac keeps the sign, so -2.5 gives -0.5,
// while floor gives -3. The logarithms show no error: 0 gives minus infinity and a negative number
// gives NaN. log2 scales the natural logarithm by 1 / ln 2, so a power of two can miss its whole
// number by the last digit.
UNARY_DOUBLE(abs, std::fabs(x))
UNARY_DOUBLE(round, RoundEven(x))
UNARY_DOUBLE(floor, std::floor(x))
UNARY_DOUBLE(ceil, std::ceil(x))
UNARY_DOUBLE(sign, SignOf(x))
UNARY_DOUBLE(frac, x - std::trunc(x))
UNARY_DOUBLE(sqr, x * x)
UNARY_DOUBLE(exp, std::exp(x))
UNARY_DOUBLE(ln, std::log(x))
UNARY_DOUBLE(log2, std::log(x) * 1.4426950408889634)
UNARY_DOUBLE(log10, std::log10(x))
UNARY_DOUBLE(degtorad, x * kDegToRad)
UNARY_DOUBLE(radtodeg, x * kRadToDeg)
#undef UNARY_DOUBLE

void F_sqrt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double x = QXGetReal(args, 0);
  // Written as a negated test so that NaN is caught along with the negative numbers; x < 0.0 would
  // let it through.
  if (!(x >= 0.0)) {
    // The game goes on with the number 0.
    SetNumber(result, 0.0);
    Error_Show_Action("Cannot apply sqrt to negative number.", false);
    return;
  }
  SetNumber(result, std::sqrt(x));
}

// Follows std::pow without a check of its own: a negative base with a fractional exponent gives
// NaN, and anything to the power 0 gives 1.
void F_power(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double x = QXGetReal(args, 0);
  const double n = QXGetReal(args, 1);
  SetNumber(result, std::pow(x, n));
}

// The base comes first: logn(2, 8) is ln 8 / ln 2, about 3. A base of 1 has logarithm 0, so the
// division gives no finite number.
void F_logn(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double n = QXGetReal(args, 0);
  const double x = QXGetReal(args, 1);
  SetNumber(result, std::log(x) / std::log(n));
}

void F_clamp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double v = QXGetReal(args, 0);
  const double lo = QXGetReal(args, 1);
  const double hi = QXGetReal(args, 2);
  // Compared in this order, a value that is not a number comes out as hi.
  const double m = lo > v ? lo : v;
  // The upper bound is applied last and wins when the bounds are swapped: clamp(5, 10, 0) raises 5
  // to 10 and then returns 0.
  SetNumber(result, m < hi ? m : hi);
}

// t is not limited to 0 to 1, so values outside it extrapolate: lerp(10, 20, 1.5) gives 25.
void F_lerp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double a = QXGetReal(args, 0);
  const double b = QXGetReal(args, 1);
  const double t = QXGetReal(args, 2);
  SetNumber(result, a + t * (b - a));
}

void F_mean(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc <= 0) {
    SetNumber(result, 0.0);
    return;
  }
  double sum = 0.0;
  for (int i = 0; i < argc; ++i) sum += QXGetReal(args, i);
  SetNumber(result, sum / argc);
}

// Gives one of the arguments and never an average: for an even count it is the upper of the two
// middle values, so 1, 2, 3, 4 gives index 2, which is 3. NaN values still count towards the
// position: NaN, 1, 2 gives 2.
void F_median(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc <= 0) {
    SetNumber(result, 0.0);
    return;
  }
  constexpr int kLocal = 32;
  double local[kLocal];
  // Up to 32 numbers stay on the stack; a longer list takes a heap array, which the pointer
  // comparison at the end recognises and frees.
  double* numbers = argc <= kLocal ? local : new double[static_cast<size_t>(argc)];
  for (int i = 0; i < argc; ++i) numbers[i] = QXGetReal(args, i);
  // NaN goes last, so the order stays a strict weak ordering for the sort.
  std::nth_element(numbers, numbers + argc / 2, numbers + argc, [](double a, double b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
  });
  SetNumber(result, numbers[argc / 2]);
  if (numbers != local) delete[] numbers;
}

// Also registered as min3; it takes its count from argc, so the fixed and the variable form need
// no separate code.
void F_min(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  PickExtreme(
      result, argc, [args](int i) -> const RValue* { return &args[i]; }, [args](int i) { return QXGetReal(args, i); },
      kLess);
}

void F_max(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  PickExtreme(
      result, argc, [args](int i) -> const RValue* { return &args[i]; }, [args](int i) { return QXGetReal(args, i); },
      kGreater);
}

void F_math_set_epsilon(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const double e = QXGetReal(args, 0);
  // Values outside 0 to just under 1, NaN included, are ignored without an error and the previous
  // epsilon stays in force.
  if (!(e >= 0.0 && e < 1.0)) return;
  // Zero is replaced by 1e-11, so this function never stores an epsilon of zero, and
  // math_get_epsilon then reports 1e-11.
  g_OSLMathEpsilon = e == 0.0 ? 1e-11 : e;
  // The hook is optional; when set, it is told after the store, so the address it receives already
  // holds the new value.
  if (g_pSetLLVMVar) g_pSetLLVMVar(1, &g_OSLMathEpsilon);
}

void F_math_get_epsilon(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetNumber(result, g_OSLMathEpsilon);
}

// ---- trigonometry (single precision, small results cut) ----

#define UNARY_TRIG(name, expr)                                                           \
  void F_##name(RValue& result, CInstance*, CInstance*, int, RValue* args) {            \
    const float x = QXGetFloat(args, 0);                                                 \
    SetNumber(result, CutSmall(expr));                                                   \
  }
// The cut applies to the finished result, in its own unit: arctan(0.000001) is below 0.00001 and
// becomes 0, while darctan of the same argument is about 0.000057 degrees and is kept. Real
// results that small are lost too, not just noise: sin(0.000005) gives 0.
UNARY_TRIG(sin, std::sin(x))
UNARY_TRIG(cos, std::cos(x))
UNARY_TRIG(tan, std::tan(x))
UNARY_TRIG(dsin, std::sin(x * kDegToRadF))
UNARY_TRIG(dcos, std::cos(x * kDegToRadF))
UNARY_TRIG(dtan, std::tan(x * kDegToRadF))
UNARY_TRIG(arctan, std::atan(x))
UNARY_TRIG(darctan, std::atan(x) * kRadToDegF)
#undef UNARY_TRIG

namespace {
// The inverse sine and cosine of -1 to 1; another argument shows the
// non-fatal error and the game goes on with the number 0.
void InverseTrig(RValue& result, RValue* args, float (*f)(float), float scale, const char* message) {
  // The argument is read before the result is written, so the order matters if both share one
  // slot.
  const float x = QXGetFloat(args, 0);
  SetNumber(result, 0.0);
  // The negated range test rejects NaN as well; the 0 stored above is then the final answer.
  if (!(x >= -1.0f && x <= 1.0f)) {
    Error_Show_Action(message, false);
    return;
  }
  SetNumber(result, CutSmall(f(x) * scale));
}
// std::asin is a set of overloads, while InverseTrig takes a plain pointer to a float function;
// these wrappers fix the single-precision one.
float AsinF(float x) { return std::asin(x); }
float AcosF(float x) { return std::acos(x); }
}  // namespace

void F_arcsin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  InverseTrig(result, args, AsinF, 1.0f, "Error in function arcsin().");
}
void F_arccos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  InverseTrig(result, args, AcosF, 1.0f, "Error in function arccos().");
}
// Differs from F_arcsin only in the scale: the inverse sine of 1 is about 1.5708, which times
// 57.295776 gives 90.
void F_darcsin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  InverseTrig(result, args, AsinF, kRadToDegF, "Error in function arcsin().");
}
void F_darccos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  InverseTrig(result, args, AcosF, kRadToDegF, "Error in function arccos().");
}

void F_arctan2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float y = QXGetFloat(args, 0);
  const float x = QXGetFloat(args, 1);
  SetNumber(result, CutSmall(std::atan2(y, x)));
}

// y comes before x, and the result runs from -180 to 180 without the flip and wrap of
// point_direction: y = 1 with x = -1 gives 135. Two zeros give 0 and no error.
void F_darctan2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float y = QXGetFloat(args, 0);
  const float x = QXGetFloat(args, 1);
  SetNumber(result, CutSmall(std::atan2(y, x) * kRadToDegF));
}

// ---- geometry ----

void F_point_distance(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Arguments come as x1, y1, x2, y2, so (0,0) to (3,4) gives 5. In single precision whole numbers
  // are exact only up to 16777216, so far from the origin small distances are lost.
  const float dx = QXGetFloat(args, 2) - QXGetFloat(args, 0);
  const float dy = QXGetFloat(args, 3) - QXGetFloat(args, 1);
  SetNumber(result, std::sqrt(dx * dx + dy * dy));
}

void F_point_distance_3d(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float dx = QXGetFloat(args, 3) - QXGetFloat(args, 0);
  const float dy = QXGetFloat(args, 4) - QXGetFloat(args, 1);
  const float dz = QXGetFloat(args, 5) - QXGetFloat(args, 2);
  SetNumber(result, std::sqrt(dx * dx + dy * dy + dz * dz));
}

void F_point_direction(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = QXGetFloat(args, 0);
  const float y1 = QXGetFloat(args, 1);
  const float x2 = QXGetFloat(args, 2);
  const float y2 = QXGetFloat(args, 3);
  SetNumber(result, QXOSL_point_direction(x1, y1, x2, y2));
}

void F_lengthdir_x(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float length = QXGetFloat(args, 0);
  const float direction = QXGetFloat(args, 1);
  SetNumber(result, QXOSL_lengthdir_x(length, direction));
}

void F_lengthdir_y(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float length = QXGetFloat(args, 0);
  const float direction = QXGetFloat(args, 1);
  SetNumber(result, QXOSL_lengthdir_y(length, direction));
}

// Stays in double precision, unlike the normalised form, so the two can differ in the low digits
// even for unit vectors.
void F_dot_product(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double x1 = QXGetReal(args, 0), y1 = QXGetReal(args, 1);
  const double x2 = QXGetReal(args, 2), y2 = QXGetReal(args, 3);
  SetNumber(result, x1 * x2 + y1 * y2);
}

void F_dot_product_3d(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double x1 = QXGetReal(args, 0), y1 = QXGetReal(args, 1), z1 = QXGetReal(args, 2);
  const double x2 = QXGetReal(args, 3), y2 = QXGetReal(args, 4), z2 = QXGetReal(args, 5);
  SetNumber(result, x1 * x2 + y1 * y2 + z1 * z2);
}

void F_dot_product_normalised(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = QXGetFloat(args, 0), y1 = QXGetFloat(args, 1);
  const float x2 = QXGetFloat(args, 2), y2 = QXGetFloat(args, 3);
  // Both vectors need a length above zero, since the product of the lengths is the divisor; a zero
  // vector gives NaN. For (3,4) and (4,3) the result is 24 / 25, or 0.96, the cosine of the angle
  // between them.
  const float lengths = std::sqrt(x1 * x1 + y1 * y1) * std::sqrt(x2 * x2 + y2 * y2);
  SetNumber(result, (x1 * x2 + y1 * y2) / lengths);
}

void F_dot_product_3d_normalised(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = QXGetFloat(args, 0), y1 = QXGetFloat(args, 1), z1 = QXGetFloat(args, 2);
  const float x2 = QXGetFloat(args, 3), y2 = QXGetFloat(args, 4), z2 = QXGetFloat(args, 5);
  const float lengths = std::sqrt(x1 * x1 + y1 * y1 + z1 * z1) * std::sqrt(x2 * x2 + y2 * y2 + z2 * z2);
  SetNumber(result, (x1 * x2 + y1 * y2 + z1 * z2) / lengths);
}

void F_angle_difference(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // Registered with one argument but it needs two: a call that honours the
  // registered count gets an error instead of a read past its arguments.
  if (argc < 2) {
    QXError("angle_difference :: takes 2 arguments");
    return;
  }
  const float a = QXGetFloat(args, 0);
  const float b = QXGetFloat(args, 1);
  // The inner fmod brings the difference within 360 either way, and adding 540 makes it positive,
  // so the outer fmod cannot go negative. 10 and 350 give -340, then 200, then 20; swapped they
  // give 340, 880, 160, then -20. Opposite angles give -180, never 180.
  SetNumber(result, std::fmod(std::fmod(a - b, 360.0f) + 540.0f, 360.0f) - 180.0f);
}

// ---- the family's registration ----

void InitMathFunctions() {
  // Handlers with a fixed count generally index args without checking argc, so a row's count has
  // to match what its handler reads; min, max, mean and median carry -1 and work from argc.
  // Alternative spellings such as randomise and normalized are rows of their own with the same
  // handler.
  static const FunctionRow kRows[] = {
      {"is_bool", F_is_bool, 1, false},
      {"is_real", F_is_real, 1, false},
      {"is_string", F_is_string, 1, false},
      {"is_array", F_is_array, 1, false},
      {"is_undefined", F_is_undefined, 1, false},
      {"is_int32", F_is_int32, 1, false},
      {"is_int64", F_is_int64, 1, false},
      {"is_ptr", F_is_ptr, 1, false},
      {"is_vec3", F_is_vec3, 1, false},
      {"is_vec4", F_is_vec4, 1, false},
      {"is_matrix", F_is_matrix, 1, false},
      {"typeof", F_typeof, 1, false},
      {"array_length_1d", F_array_length_1d, 1, false},
      {"array_length_2d", F_array_length_2d, 2, false},
      {"array_height_2d", F_array_height_2d, 1, false},
      {"array_get", F_array_get, 2, false},
      {"array_set", F_array_set, 3, false},
      {"array_set_pre", F_array_set_pre, 3, false},
      {"array_set_post", F_array_set_post, 3, false},
      {"array_get_2D", F_array_get_2D, 2, false},
      {"array_set_2D", F_array_set_2D, 3, false},
      {"array_set_2D_pre", F_array_set_2D_pre, 3, false},
      {"array_set_2D_post", F_array_set_2D_post, 3, false},
      {"array_equals", F_array_equals, 2, false},
      {"array_create", F_array_create, -1, false},
      {"array_copy", F_array_copy, 5, false},
      {"random", F_random, 1, false},
      {"random_range", F_random_range, 2, false},
      {"irandom", F_irandom, 1, false},
      {"irandom_range", F_irandom_range, 2, false},
      {"random_use_old_version", F_random_use_old_version, 1, false},
      {"random_set_seed", F_random_set_seed, 1, false},
      {"random_get_seed", F_random_get_seed, 0, false},
      {"randomize", F_randomize, 0, false},
      {"randomise", F_randomize, 0, false},
      {"abs", F_abs, 1, false},
      {"round", F_round, 1, false},
      {"floor", F_floor, 1, false},
      {"ceil", F_ceil, 1, false},
      {"sign", F_sign, 1, false},
      {"frac", F_frac, 1, false},
      {"sqrt", F_sqrt, 1, false},
      {"sqr", F_sqr, 1, false},
      {"exp", F_exp, 1, false},
      {"ln", F_ln, 1, false},
      {"log2", F_log2, 1, false},
      {"log10", F_log10, 1, false},
      {"sin", F_sin, 1, false},
      {"cos", F_cos, 1, false},
      {"tan", F_tan, 1, false},
      {"arcsin", F_arcsin, 1, false},
      {"arccos", F_arccos, 1, false},
      {"arctan", F_arctan, 1, false},
      {"arctan2", F_arctan2, 2, false},
      {"dsin", F_dsin, 1, false},
      {"dcos", F_dcos, 1, false},
      {"dtan", F_dtan, 1, false},
      {"darcsin", F_darcsin, 1, false},
      {"darccos", F_darccos, 1, false},
      {"darctan", F_darctan, 1, false},
      {"darctan2", F_darctan2, 2, false},
      {"degtorad", F_degtorad, 1, false},
      {"radtodeg", F_radtodeg, 1, false},
      {"power", F_power, 2, false},
      {"logn", F_logn, 2, false},
      {"min", F_min, -1, false},
      {"max", F_max, -1, false},
      {"min3", F_min, 3, false},
      {"max3", F_max, 3, false},
      {"mean", F_mean, -1, false},
      {"median", F_median, -1, false},
      {"choose", F_choose, -1, false},
      {"clamp", F_clamp, 3, true},
      {"lerp", F_lerp, 3, true},
      {"real", F_real, 1, false},
      {"bool", F_bool, 1, false},
      {"string", F_string, 1, false},
      {"int64", F_int64, 1, false},
      {"ptr", F_ptr, 1, false},
      {"string_format", F_string_format, 3, false},
      {"chr", F_chr, 1, false},
      {"ansi_char", F_ansi_char, 1, false},
      {"ord", F_ord, 1, false},
      {"string_length", F_string_length, 1, false},
      {"string_pos", F_string_pos, 2, false},
      {"string_copy", F_string_copy, 3, false},
      {"string_char_at", F_string_char_at, 2, false},
      {"string_ord_at", F_string_ord_at, 2, false},
      {"string_byte_length", F_string_byte_length, 1, false},
      {"string_byte_at", F_string_byte_at, 2, false},
      {"string_set_byte_at", F_string_set_byte_at, 3, false},
      {"string_delete", F_string_delete, 3, false},
      {"string_insert", F_string_insert, 3, false},
      {"string_lower", F_string_lower, 1, false},
      {"string_upper", F_string_upper, 1, false},
      {"string_repeat", F_string_repeat, 2, false},
      {"string_letters", F_string_letters, 1, false},
      {"string_digits", F_string_digits, 1, false},
      {"string_lettersdigits", F_string_lettersdigits, 1, false},
      {"string_replace", F_string_replace, 3, false},
      {"string_replace_all", F_string_replace_all, 3, false},
      {"string_count", F_string_count, 2, false},
      {"string_hash_to_newline", F_string_hash_to_newline, 1, false},
      {"point_distance", F_point_distance, 4, false},
      {"point_direction", F_point_direction, 4, false},
      {"lengthdir_x", F_lengthdir_x, 2, false},
      {"lengthdir_y", F_lengthdir_y, 2, false},
      {"point_distance_3d", F_point_distance_3d, 6, false},
      {"dot_product", F_dot_product, 4, false},
      {"dot_product_normalised", F_dot_product_normalised, 4, false},
      {"dot_product_normalized", F_dot_product_normalised, 4, false},
      {"dot_product_3d", F_dot_product_3d, 6, false},
      {"dot_product_3d_normalised", F_dot_product_3d_normalised, 6, false},
      {"dot_product_3d_normalized", F_dot_product_3d_normalised, 6, false},
      {"math_set_epsilon", F_math_set_epsilon, 1, false},
      {"math_get_epsilon", F_math_get_epsilon, 0, false},
      {"angle_difference", F_angle_difference, 1, false},
  };
  // Adding or removing a row stops the build until this count is changed too, so a row cannot get
  // lost unnoticed.
  static_assert(sizeof kRows / sizeof kRows[0] == 117, "the core family has 117 rows");
  // clamp and lerp carry the row flag; nothing reads it.
  Function_AddRows(kRows);
}
