// qx_rvalue.h -- the value class of compiled game code: construction and
// assignment from numbers, bools and texts, compound and free arithmetic,
// increment, equality with a number and element reads; the common number
// paths are inline, every other kind pair goes out of line. Also the two
// text builders compiled code uses.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdarg>
#include <cstdint>

#include "engine/core/rvalue.h"

// Tolerance of number equality (the math built-ins may change it).
extern double g_OSLMathEpsilon;

struct QXRValue;

// Raises "invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)".
void QXOpError(const char* op, const QXRValue* lhs, const QXRValue* rhs);

// A script value held by compiled code; exactly an RValue. Starts undefined
// and releases what it owns when it goes away.
struct QXRValue : RValue {
  QXRValue() {
    v64 = 0;
    flags = 0;
    kind = VALUE_UNDEFINED;
  }
  // A number, a bool or a text, as compiled code writes `v = 3`, `v = true`
  // or `v = "name"`. Integers of any width become numbers; only a real bool
  // becomes a bool (a pointer never does); a null text is a string without
  // text.
  QXRValue(double d) { RValue_SetReal(this, d); }
  template <std::integral I>
  QXRValue(I i) {
    SetScalar(i);
  }
  QXRValue(const char* text) {
    v64 = 0;
    flags = 0;
    kind = VALUE_UNDEFINED;
    *this = text;
  }
  QXRValue(const QXRValue& r) { COPY_RValue(this, &r); }
  ~QXRValue() { FREE_RValue(this); }

  QXRValue& operator=(const QXRValue& r) {
    if ((r.kind & KIND_MASK) == VALUE_REAL && !RValue_IsOwning(this)) {
      val = r.val;
      flags = r.flags;
      kind = r.kind;
      return *this;
    }
    return AssignSlow(r);
  }
  QXRValue& operator=(const char* text);
  QXRValue& operator=(double d) {
    FREE_RValue(this);
    RValue_SetReal(this, d);
    return *this;
  }
  template <std::integral I>
  QXRValue& operator=(I i) {
    FREE_RValue(this);
    SetScalar(i);
    return *this;
  }

  // Number op number stays inline; the rest follows the kind table.
  QXRValue& operator+=(const QXRValue& r) {
    if (((kind | r.kind) & KIND_MASK) == VALUE_REAL) {
      val += r.val;
      return *this;
    }
    return AddSlow(r);
  }
  QXRValue& operator-=(const QXRValue& r) {
    if (((kind | r.kind) & KIND_MASK) == VALUE_REAL) {
      val -= r.val;
      return *this;
    }
    return SubSlow(r);
  }
  QXRValue& operator*=(const QXRValue& r) {
    if (((kind | r.kind) & KIND_MASK) == VALUE_REAL) {
      val *= r.val;
      return *this;
    }
    return MulSlow(r);
  }
  QXRValue& operator/=(const QXRValue& r) {
    if (((kind | r.kind) & KIND_MASK) == VALUE_REAL) {
      val /= r.val;
      return *this;
    }
    return DivSlow(r);
  }
  QXRValue& operator+=(double d) {
    if ((kind & KIND_MASK) == VALUE_REAL) {
      val += d;
      return *this;
    }
    return AddScalarSlow(d);
  }
  QXRValue& operator+=(int i) {
    if ((kind & KIND_MASK) == VALUE_REAL) {
      val += i;
      return *this;
    }
    return AddScalarSlow(static_cast<double>(i));
  }
  // A plain number on the right of -=, *= and /= acts as a number value
  // (so `cell -= 1` on an array cell needs no cast).
  QXRValue& operator-=(double d) {
    if ((kind & KIND_MASK) == VALUE_REAL) {
      val -= d;
      return *this;
    }
    return SubSlow(QXRValue(d));
  }
  QXRValue& operator*=(double d) {
    if ((kind & KIND_MASK) == VALUE_REAL) {
      val *= d;
      return *this;
    }
    return MulSlow(QXRValue(d));
  }
  QXRValue& operator/=(double d) {
    if ((kind & KIND_MASK) == VALUE_REAL) {
      val /= d;
      return *this;
    }
    return DivSlow(QXRValue(d));
  }

  QXRValue& operator++() {
    if ((kind & KIND_MASK) == VALUE_REAL) {
      val += 1.0;
      return *this;
    }
    return StepSlow(1);
  }
  QXRValue& operator--() {
    if ((kind & KIND_MASK) == VALUE_REAL) {
      val -= 1.0;
      return *this;
    }
    return StepSlow(-1);
  }
  QXRValue operator++(int) {
    QXRValue old(*this);
    ++*this;
    return old;
  }
  QXRValue operator--(int) {
    QXRValue old(*this);
    --*this;
    return old;
  }

  // The element at a row * 32000 + column index, for reading. Errors for a
  // non-array or an index outside the array; when such an error returns,
  // the value itself (non-array) or a cell holding the number 0 is given,
  // never a null cell.
  QXRValue& operator[](int index);

  // The value copy rule into this value, without releasing it first.
  void __localCopy(const QXRValue& r) { COPY_RValue(this, &r); }

 private:
  template <std::integral I>
  void SetScalar(I i) {
    RValue_SetReal(this, static_cast<double>(i));
    if constexpr (std::same_as<I, bool>) kind = VALUE_BOOL;
  }
  QXRValue& AssignSlow(const QXRValue& r);
  QXRValue& AddSlow(const QXRValue& r);
  QXRValue& SubSlow(const QXRValue& r);
  QXRValue& MulSlow(const QXRValue& r);
  QXRValue& DivSlow(const QXRValue& r);
  QXRValue& AddScalarSlow(double d);
  QXRValue& StepSlow(int step);
};
static_assert(sizeof(QXRValue) == sizeof(RValue), "QXRValue is used interchangeably with RValue");

// Free operators: a temporary copy of the left (or a number made from a left
// scalar) to which the compound operator applies the right.
inline QXRValue operator+(const QXRValue& a, const QXRValue& b) {
  QXRValue t(a);
  t += b;
  return t;
}
inline QXRValue operator+(const QXRValue& a, int i) {
  QXRValue t(a);
  t += i;
  return t;
}
inline QXRValue operator+(const QXRValue& a, double d) {
  QXRValue t(a);
  t += d;
  return t;
}
inline QXRValue operator+(const QXRValue& a, float f) { return a + static_cast<double>(f); }
inline QXRValue operator+(int i, const QXRValue& b) {
  QXRValue t(static_cast<double>(i));
  t += b;
  return t;
}
inline QXRValue operator+(double d, const QXRValue& b) {
  QXRValue t(d);
  t += b;
  return t;
}

#define QX_FREE_OPERATOR(OP, COMPOUND)                                                            \
  inline QXRValue operator OP(const QXRValue& a, const QXRValue& b) {                            \
    QXRValue t(a);                                                                                \
    t COMPOUND b;                                                                                 \
    return t;                                                                                     \
  }                                                                                               \
  inline QXRValue operator OP(const QXRValue& a, double d) {                                     \
    QXRValue t(a);                                                                                \
    t COMPOUND QXRValue(d);                                                                       \
    return t;                                                                                     \
  }                                                                                               \
  inline QXRValue operator OP(double d, const QXRValue& b) {                                     \
    QXRValue t(d);                                                                                \
    t COMPOUND b;                                                                                 \
    return t;                                                                                     \
  }
QX_FREE_OPERATOR(-, -=)
QX_FREE_OPERATOR(*, *=)
QX_FREE_OPERATOR(/, /=)
#undef QX_FREE_OPERATOR

inline QXRValue operator-(const QXRValue& a, int i) { return a - static_cast<double>(i); }
inline QXRValue operator-(const QXRValue& a, float f) { return a - static_cast<double>(f); }
inline QXRValue operator-(int i, const QXRValue& b) { return static_cast<double>(i) - b; }
inline QXRValue operator-(float f, const QXRValue& b) { return static_cast<double>(f) - b; }
inline QXRValue operator*(const QXRValue& a, int i) { return a * static_cast<double>(i); }
inline QXRValue operator*(const QXRValue& a, float f) { return a * static_cast<double>(f); }
inline QXRValue operator*(int i, const QXRValue& b) { return static_cast<double>(i) * b; }
inline QXRValue operator*(float f, const QXRValue& b) { return static_cast<double>(f) * b; }

// Number kinds within g_OSLMathEpsilon of n; false for every other kind.
// The double form compares with the whole double (v == 3.5 is no test
// against 3); != is the negation of either.
bool QXRValue_EqualsRealSlow(const QXRValue& v, double d);
inline bool operator==(const QXRValue& v, double d) {
  if ((v.kind & KIND_MASK) == VALUE_REAL) return std::fabs(v.val - d) <= g_OSLMathEpsilon;
  return QXRValue_EqualsRealSlow(v, d);
}
inline bool operator==(const QXRValue& v, int n) { return v == static_cast<double>(n); }

// Growing zero-terminated text in a memory-manager block; the user reads
// buffer (empty when length is 0), resets length to reuse it and frees
// buffer with QXFree when done.
struct QXStrBuilder {
  char* buffer = nullptr;
  int32_t capacity = 0;
  int32_t length = 0;

  // Room for n more bytes; the address at which to write (buffer + length).
  char* ensureSpace(int n);
  QXStrBuilder& operator<<(const char* text);
  QXStrBuilder& operator<<(int value);
  QXStrBuilder& operator<<(const QXRValue& value);
};

// Growing printf-style text in a system-allocator block; the user frees
// data with free() when done.
struct QXStrBuilderQX {
  char* data = nullptr;
  int32_t capacity = 0;
  int32_t length = 0;

  void AddFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AddVarArgs(const char* format, va_list args);
};
