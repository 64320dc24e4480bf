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


namespace {

constexpr float kDegToRadF = 0.017453292f;
constexpr float kRadToDegF = 57.295776f;
constexpr double kDegToRad = 0.017453293005625408;  // pi rounded to single precision / 180
constexpr double kRadToDeg = 57.29577791868205;     // 180 / pi rounded to single precision
constexpr float kSmallCutF = 1e-5f;
constexpr double kSmallCut = 9.999999747378752e-06;  // the single-precision cut, widened

inline void SetNumber(RValue& result, double d) { RValue_SetReal(&result, d); }

// Trigonometric results this small are noise of the single-precision
// argument (sin of pi, cos of pi / 2) and are given as 0.
inline float CutSmall(float r) { return std::fabs(r) < kSmallCutF ? 0.0f : r; }

// Nearest integer with ties to even, through a 64-bit integer (so -0.4
// gives +0). Values already beyond the 64-bit range are integers and stay as
// they are, and NaN stays NaN, where the integer conversion has no answer.
double RoundEven(double x) {
  const double r = std::nearbyint(x);
  if (r >= -9223372036854775808.0 && r < 9223372036854775808.0) return static_cast<double>(static_cast<int64_t>(r));
  return r;
}

// Drops the residue of a single-precision cosine or sine just beyond an
// integer (away from zero): 5.00003 gives 5, 4.99998 stays.
inline float SnapLengthdir(float v) {
  const float whole = std::trunc(v);
  if (std::fabs(v - whole) < 1e-4f) return whole + 0.0f;  // + 0 turns -0 into 0
  return v;
}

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
  if (count <= 0) {
    FREE_RValue(&result);
    SetNumber(result, 0.0);
    return;
  }
  int best = 0;
  double bestNumber = number(0);
  for (int i = 1; i < count; ++i) {
    const double n = number(i);
    if (beyond(n, bestNumber)) {
      best = i;
      bestNumber = n;
    }
  }
  // Through a copy: the result may itself be one of the values.
  RValue winner;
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

double QXOSL_sins(double radians) {
  const double r = std::sin(radians);
  return std::fabs(r) < kSmallCut ? 0.0 : r;
}

double QXOSL_cos(double radians) {
  const double r = std::cos(radians);
  return std::fabs(r) < kSmallCut ? 0.0 : r;
}

double QXOSL_degtorad(double degrees) { return degrees * kDegToRad; }

float QXOSL_point_direction(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  if (dx != 0.0f && !std::isnan(dx)) {
    const float a = std::atan2(dy, dx) * kRadToDegF;
    return a > 0.0f ? 360.0f - a : -a;
  }
  if (dy > 0.0f) return 270.0f;
  if (dy < 0.0f) return 90.0f;
  return 0.0f;
}

float QXOSL_lengthdir_x(float length, float direction) {
  return SnapLengthdir(length * std::cos(direction * kDegToRadF));
}

float QXOSL_lengthdir_y(float length, float direction) {
  return SnapLengthdir(length * std::sin(direction * -kDegToRadF));
}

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
  if (!(x >= 0.0)) {
    // The game goes on with the number 0.
    SetNumber(result, 0.0);
    Error_Show_Action("Cannot apply sqrt to negative number.", false);
    return;
  }
  SetNumber(result, std::sqrt(x));
}

void F_power(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double x = QXGetReal(args, 0);
  const double n = QXGetReal(args, 1);
  SetNumber(result, std::pow(x, n));
}

void F_logn(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double n = QXGetReal(args, 0);
  const double x = QXGetReal(args, 1);
  SetNumber(result, std::log(x) / std::log(n));
}

void F_clamp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double v = QXGetReal(args, 0);
  const double lo = QXGetReal(args, 1);
  const double hi = QXGetReal(args, 2);
  SetNumber(result, std::min(std::max(v, lo), hi));
}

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

void F_median(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc <= 0) {
    SetNumber(result, 0.0);
    return;
  }
  constexpr int kLocal = 32;
  double local[kLocal];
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
  if (!(e >= 0.0 && e < 1.0)) return;
  g_OSLMathEpsilon = e == 0.0 ? 1e-11 : e;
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
  const float x = QXGetFloat(args, 0);
  SetNumber(result, 0.0);
  if (!(x >= -1.0f && x <= 1.0f)) {
    Error_Show_Action(message, false);
    return;
  }
  SetNumber(result, CutSmall(f(x) * scale));
}
float AsinF(float x) { return std::asin(x); }
float AcosF(float x) { return std::acos(x); }
}  // namespace

void F_arcsin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  InverseTrig(result, args, AsinF, 1.0f, "Error in function arcsin().");
}
void F_arccos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  InverseTrig(result, args, AcosF, 1.0f, "Error in function arccos().");
}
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

void F_darctan2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float y = QXGetFloat(args, 0);
  const float x = QXGetFloat(args, 1);
  SetNumber(result, CutSmall(std::atan2(y, x) * kRadToDegF));
}

// ---- geometry ----

void F_point_distance(RValue& result, CInstance*, CInstance*, int, RValue* args) {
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
  SetNumber(result, std::fmod(std::fmod(a - b, 360.0f) + 540.0f, 360.0f) - 180.0f);
}

// ---- the family's registration ----

void InitMathFunctions() {
  struct Row {
    const char* name;
    TRoutine function;
    int arguments;
  };
  static const Row kRows[] = {
      {"is_bool", F_is_bool, 1},
      {"is_real", F_is_real, 1},
      {"is_string", F_is_string, 1},
      {"is_array", F_is_array, 1},
      {"is_undefined", F_is_undefined, 1},
      {"is_int32", F_is_int32, 1},
      {"is_int64", F_is_int64, 1},
      {"is_ptr", F_is_ptr, 1},
      {"is_vec3", F_is_vec3, 1},
      {"is_vec4", F_is_vec4, 1},
      {"is_matrix", F_is_matrix, 1},
      {"typeof", F_typeof, 1},
      {"array_length_1d", F_array_length_1d, 1},
      {"array_length_2d", F_array_length_2d, 2},
      {"array_height_2d", F_array_height_2d, 1},
      {"array_get", F_array_get, 2},
      {"array_set", F_array_set, 3},
      {"array_set_pre", F_array_set_pre, 3},
      {"array_set_post", F_array_set_post, 3},
      {"array_get_2D", F_array_get_2D, 2},
      {"array_set_2D", F_array_set_2D, 3},
      {"array_set_2D_pre", F_array_set_2D_pre, 3},
      {"array_set_2D_post", F_array_set_2D_post, 3},
      {"array_equals", F_array_equals, 2},
      {"array_create", F_array_create, -1},
      {"array_copy", F_array_copy, 5},
      {"random", F_random, 1},
      {"random_range", F_random_range, 2},
      {"irandom", F_irandom, 1},
      {"irandom_range", F_irandom_range, 2},
      {"random_use_old_version", F_random_use_old_version, 1},
      {"random_set_seed", F_random_set_seed, 1},
      {"random_get_seed", F_random_get_seed, 0},
      {"randomize", F_randomize, 0},
      {"randomise", F_randomize, 0},
      {"abs", F_abs, 1},
      {"round", F_round, 1},
      {"floor", F_floor, 1},
      {"ceil", F_ceil, 1},
      {"sign", F_sign, 1},
      {"frac", F_frac, 1},
      {"sqrt", F_sqrt, 1},
      {"sqr", F_sqr, 1},
      {"exp", F_exp, 1},
      {"ln", F_ln, 1},
      {"log2", F_log2, 1},
      {"log10", F_log10, 1},
      {"sin", F_sin, 1},
      {"cos", F_cos, 1},
      {"tan", F_tan, 1},
      {"arcsin", F_arcsin, 1},
      {"arccos", F_arccos, 1},
      {"arctan", F_arctan, 1},
      {"arctan2", F_arctan2, 2},
      {"dsin", F_dsin, 1},
      {"dcos", F_dcos, 1},
      {"dtan", F_dtan, 1},
      {"darcsin", F_darcsin, 1},
      {"darccos", F_darccos, 1},
      {"darctan", F_darctan, 1},
      {"darctan2", F_darctan2, 2},
      {"degtorad", F_degtorad, 1},
      {"radtodeg", F_radtodeg, 1},
      {"power", F_power, 2},
      {"logn", F_logn, 2},
      {"min", F_min, -1},
      {"max", F_max, -1},
      {"min3", F_min, 3},
      {"max3", F_max, 3},
      {"mean", F_mean, -1},
      {"median", F_median, -1},
      {"choose", F_choose, -1},
      {"clamp", F_clamp, 3},
      {"lerp", F_lerp, 3},
      {"real", F_real, 1},
      {"bool", F_bool, 1},
      {"string", F_string, 1},
      {"int64", F_int64, 1},
      {"ptr", F_ptr, 1},
      {"string_format", F_string_format, 3},
      {"chr", F_chr, 1},
      {"ansi_char", F_ansi_char, 1},
      {"ord", F_ord, 1},
      {"string_length", F_string_length, 1},
      {"string_pos", F_string_pos, 2},
      {"string_copy", F_string_copy, 3},
      {"string_char_at", F_string_char_at, 2},
      {"string_ord_at", F_string_ord_at, 2},
      {"string_byte_length", F_string_byte_length, 1},
      {"string_byte_at", F_string_byte_at, 2},
      {"string_set_byte_at", F_string_set_byte_at, 3},
      {"string_delete", F_string_delete, 3},
      {"string_insert", F_string_insert, 3},
      {"string_lower", F_string_lower, 1},
      {"string_upper", F_string_upper, 1},
      {"string_repeat", F_string_repeat, 2},
      {"string_letters", F_string_letters, 1},
      {"string_digits", F_string_digits, 1},
      {"string_lettersdigits", F_string_lettersdigits, 1},
      {"string_replace", F_string_replace, 3},
      {"string_replace_all", F_string_replace_all, 3},
      {"string_count", F_string_count, 2},
      {"string_hash_to_newline", F_string_hash_to_newline, 1},
      {"point_distance", F_point_distance, 4},
      {"point_direction", F_point_direction, 4},
      {"lengthdir_x", F_lengthdir_x, 2},
      {"lengthdir_y", F_lengthdir_y, 2},
      {"point_distance_3d", F_point_distance_3d, 6},
      {"dot_product", F_dot_product, 4},
      {"dot_product_normalised", F_dot_product_normalised, 4},
      {"dot_product_normalized", F_dot_product_normalised, 4},
      {"dot_product_3d", F_dot_product_3d, 6},
      {"dot_product_3d_normalised", F_dot_product_3d_normalised, 6},
      {"dot_product_3d_normalized", F_dot_product_3d_normalised, 6},
      {"math_set_epsilon", F_math_set_epsilon, 1},
      {"math_get_epsilon", F_math_get_epsilon, 0},
      {"angle_difference", F_angle_difference, 1},
  };
  static_assert(sizeof kRows / sizeof kRows[0] == 117, "the core family has 117 rows");
  for (const Row& row : kRows) {
    // clamp and lerp carry the row flag; nothing reads it.
    const bool flag = row.function == F_clamp || row.function == F_lerp;
    Function_Add(row.name, row.function, row.arguments, flag);
  }
}
