// value_compare.cpp -- value ordering by a dispatch on the pair of kinds,
// the container precision and the set/add/multiply cell operations.
#include "engine/data/value_compare.h"

#include <cmath>
#include <cstring>

#include "engine/core/error.h"

double theprec = 1e-08;

double DS_SetPrecision(double precision) {
  theprec = std::fabs(precision);
  return theprec;
}

namespace {

constexpr uint32_t Pair(uint32_t left, uint32_t right) { return left * 16 + right; }

template <typename T>
int Sign(T left, T right) {
  return left < right ? -1 : (left > right ? 1 : 0);
}

// Equal when abs(d) is not above the tolerance, which also holds for NaN.
inline int Within(double d, double tolerance) {
  if (!(std::fabs(d) > tolerance)) return 0;
  return d < 0 ? -1 : 1;
}

// Narrowing that saturates to infinity instead of leaving float's range.
inline float ToFloat(double d) {
  constexpr double kMax = 3.4028234663852886e38;
  if (d > kMax) return INFINITY;
  if (d < -kMax) return -INFINITY;
  return static_cast<float>(d);
}

inline int WithinFloat(float left, float right, double tolerance) {
  float d = left - right;
  if (!(static_cast<double>(std::fabs(d)) > tolerance)) return 0;
  return d < 0 ? -1 : 1;
}

// Truncation toward zero that saturates, NaN giving 0.
inline int64_t Trunc64(double d) {
  if (!(d == d)) return 0;
  if (d >= 9223372036854775808.0) return INT64_MAX;
  if (d <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(d);
}
inline int32_t Trunc32(double d) {
  if (!(d == d)) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(d);
}

inline bool IsNumber(uint32_t kind) {
  return kind == VALUE_REAL || kind == VALUE_BOOL || kind == VALUE_INT32 || kind == VALUE_INT64;
}

// Two strings: 1 when either value has no string record; a missing text
// equals a missing or an empty text and gives 1 against any other text, on
// either side; otherwise the texts compare as unsigned bytes.
int CompareStrings(const RValue* left, const RValue* right) {
  const RefString* a = left->pRefString;
  const RefString* b = right->pRefString;
  if (!a || !b) return 1;
  const char* ta = a->m_thing;
  const char* tb = b->m_thing;
  if (!ta || !tb) {
    const char* present = ta ? ta : tb;
    return (!present || !*present) ? 0 : 1;
  }
  int c = strcmp(ta, tb);  // compares as unsigned char
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Every pairing that is neither two numbers nor two strings.
int CompareOther(const RValue* left, const RValue* right, uint32_t lk, uint32_t rk) {
  if (lk == rk) {
    switch (lk) {
      case VALUE_UNDEFINED:
        return 0;
      case VALUE_PTR:
        // The lower address gives 1.
        return Sign(reinterpret_cast<uintptr_t>(right->ptr), reinterpret_cast<uintptr_t>(left->ptr));
      case VALUE_ARRAY:
        return left->pRefArray != nullptr && left->pRefArray == right->pRefArray ? 0 : 1;
      default:
        break;
    }
  }
  return lk == VALUE_REAL ? -1 : 1;
}

// The sorts' order of two strings: a value without a string record is the
// smallest string and equals only another such value; a missing text equals
// the empty text; texts compare as unsigned bytes.
int SortStrings(const RValue* left, const RValue* right) {
  const RefString* a = left->pRefString;
  const RefString* b = right->pRefString;
  if (a == b) return 0;
  if (!a || !b) return a ? 1 : -1;
  const char* ta = a->m_thing ? a->m_thing : "";
  const char* tb = b->m_thing ? b->m_thing : "";
  int c = strcmp(ta, tb);  // compares as unsigned char
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The sorts' order of every pairing that is neither two numbers nor two
// strings: numbers first, then by kind, then within a kind by identity.
int SortOther(const RValue* left, const RValue* right, uint32_t lk, uint32_t rk) {
  uint32_t lr = IsNumber(lk) ? 0 : lk;
  uint32_t rr = IsNumber(rk) ? 0 : rk;
  if (lr != rr) return lr < rr ? -1 : 1;
  switch (lk) {
    case VALUE_UNDEFINED:
      return 0;
    case VALUE_PTR:
      return Sign(reinterpret_cast<uintptr_t>(right->ptr), reinterpret_cast<uintptr_t>(left->ptr));
    case VALUE_ARRAY:
      return Sign(reinterpret_cast<uintptr_t>(left->pRefArray), reinterpret_cast<uintptr_t>(right->pRefArray));
    case VALUE_OBJECT:
      return Sign(reinterpret_cast<uintptr_t>(left->pObj), reinterpret_cast<uintptr_t>(right->pObj));
    default:
      // vec3, vec4, vec44, accessor, null, iterator and unknown kinds: by
      // their payload bits, so a value always equals itself.
      return Sign(static_cast<uint64_t>(left->v64), static_cast<uint64_t>(right->v64));
  }
}

// Exact order of a double against an int64; d is not NaN.
int CompareDoubleInt(double d, int64_t i) {
  if (d < -9223372036854775808.0) return -1;
  if (d >= 9223372036854775808.0) return 1;
  int64_t t = static_cast<int64_t>(d);
  if (t != i) return t < i ? -1 : 1;
  double fraction = d - static_cast<double>(t);  // exact
  return fraction < 0 ? -1 : (fraction > 0 ? 1 : 0);
}

int CompareNumbersExact(const RValue* left, const RValue* right, uint32_t lk, uint32_t rk) {
  bool li = lk == VALUE_INT32 || lk == VALUE_INT64;
  bool ri = rk == VALUE_INT32 || rk == VALUE_INT64;
  int64_t lv = lk == VALUE_INT32 ? left->v32 : left->v64;
  int64_t rv = rk == VALUE_INT32 ? right->v32 : right->v64;
  if (li && ri) return Sign(lv, rv);
  if (!li && !ri) {
    double a = left->val, b = right->val;
    bool an = a != a, bn = b != b;
    if (an || bn) return an == bn ? 0 : (an ? 1 : -1);
    return Sign(a, b);
  }
  if (!li) return left->val != left->val ? 1 : CompareDoubleInt(left->val, rv);
  return right->val != right->val ? -1 : -CompareDoubleInt(right->val, lv);
}

}  // namespace

int QXCompareVal_Mixed(const RValue* left, const RValue* right, double tolerance) {
  uint32_t lk = left->kind & KIND_MASK;
  uint32_t rk = right->kind & KIND_MASK;
  if ((lk | rk) < 16) {
    switch (Pair(lk, rk)) {
      case Pair(VALUE_REAL, VALUE_REAL):
      case Pair(VALUE_REAL, VALUE_BOOL):
      case Pair(VALUE_BOOL, VALUE_REAL):
      case Pair(VALUE_BOOL, VALUE_BOOL):
        return Within(left->val - right->val, tolerance);
      case Pair(VALUE_REAL, VALUE_INT32):
        return WithinFloat(ToFloat(left->val), static_cast<float>(right->v32), tolerance);
      case Pair(VALUE_INT32, VALUE_REAL):
        return WithinFloat(static_cast<float>(left->v32), ToFloat(right->val), tolerance);
      case Pair(VALUE_BOOL, VALUE_INT32):
        return Sign(Trunc32(left->val), right->v32);
      case Pair(VALUE_INT32, VALUE_BOOL):
        return Sign(left->v32, Trunc32(right->val));
      case Pair(VALUE_INT32, VALUE_INT32):
        return Sign(left->v32, right->v32);
      case Pair(VALUE_INT32, VALUE_INT64):
        return Sign(int64_t{left->v32}, right->v64);
      case Pair(VALUE_INT64, VALUE_INT32):
        return Sign(left->v64, int64_t{right->v32});
      case Pair(VALUE_INT64, VALUE_INT64):
        return Sign(left->v64, right->v64);
      case Pair(VALUE_REAL, VALUE_INT64):
      case Pair(VALUE_BOOL, VALUE_INT64):
        return Sign(Trunc64(left->val), right->v64);
      case Pair(VALUE_INT64, VALUE_REAL):
      case Pair(VALUE_INT64, VALUE_BOOL):
        return Sign(left->v64, Trunc64(right->val));
      case Pair(VALUE_STRING, VALUE_STRING):
        return CompareStrings(left, right);
      default:
        break;
    }
  }
  return CompareOther(left, right, lk, rk);
}

int QXCompareValSort_Mixed(const RValue* left, const RValue* right) {
  uint32_t lk = left->kind & KIND_MASK;
  uint32_t rk = right->kind & KIND_MASK;
  if (IsNumber(lk) && IsNumber(rk)) return CompareNumbersExact(left, right, lk, rk);
  if (lk == VALUE_STRING && rk == VALUE_STRING) return SortStrings(left, right);
  return SortOther(left, right, lk, rk);
}

// ---- grid cell operations ----

namespace {

// The value as a number: a numeric kind's payload, undefined as 0, anything
// else as REAL_RValue_Ex reads it (through a copy, so an array operand is not
// touched by the conversion).
double NumberOf(const RValue* v) {
  double d;
  if (RValue_NumberPayload(v, &d)) return d;
  if ((v->kind & KIND_MASK) == VALUE_UNDEFINED) return 0.0;
  RValue copy;
  COPY_RValue(&copy, v);
  d = REAL_RValue_Ex(&copy);
  FREE_RValue(&copy);
  return d;
}

void Assign(RValue* cell, const RValue* operand) {
  if (cell == operand) return;
  FREE_RValue(cell);
  COPY_RValue(cell, operand);
}

}  // namespace

void DoOperation(int operation, RValue* cell, const RValue* operand) {
  bool cellText = cell->kind == VALUE_STRING;
  bool operandText = operand->kind == VALUE_STRING;
  switch (operation) {
    case 1:
      Assign(cell, operand);
      break;
    case 2:
      if (cellText && operandText) {
        const RefString* a = cell->pRefString;
        const RefString* b = operand->pRefString;
        char* joined = QXOSL_AddString(a && a->m_thing ? a->m_thing : "", b && b->m_thing ? b->m_thing : "");
        if (!joined) {
          Error_Show_Action("string concatenation : the result would be too long", false);
          break;
        }
        QXCreateString(cell, joined);
        QXStrFree(joined);
      } else if (!cellText && !operandText) {
        double sum = NumberOf(cell) + NumberOf(operand);
        FREE_RValue(cell);
        RValue_SetReal(cell, sum);
      } else {
        Assign(cell, operand);
      }
      break;
    case 3:
      if (!cellText && !operandText) {
        double product = NumberOf(cell) * NumberOf(operand);
        FREE_RValue(cell);
        RValue_SetReal(cell, product);
      }
      break;
    default:
      break;
  }
}
