// variables_access.h -- small helpers shared by the built-in variable
// accessors: reading a new value as a real, writing a number or a flag, and
// choosing the element of a fixed-size built-in array.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"

struct CInstance;

// The shape every accessor of the built-in variable table has.
#define BUILTIN_VARIABLE(name) bool name(CInstance* self, int arrayIndex, RValue* value)

// The new value as a real: a number as it is, other kinds converted.
inline double Variable_Real(RValue* value) {
  return REAL_RValue_Ex(value);
}
// Nearest integer, ties to even (the default rounding mode).
inline double Variable_Round(double v) { return std::nearbyint(v); }
inline int32_t Variable_RoundInt(double v) {
  double r = std::nearbyint(v);
  if (!(r >= -2147483648.0)) return INT32_MIN;  // also NaN
  if (r > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(r);
}
inline int32_t Variable_TruncInt(double v) {
  if (!(v >= -2147483648.0)) return INT32_MIN;
  if (v > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}
// "flag": rounded, then true when above 0.
inline bool Variable_Flag(RValue* value) { return Variable_Round(Variable_Real(value)) > 0; }

// Getters write into a valid value, releasing what it held.
inline bool Variable_Number(RValue* value, double v) {
  FREE_RValue(value);
  RValue_SetReal(value, v);
  return true;
}

// The element an index of a built-in array of count elements addresses, for
// reads and writes alike: the no-index marker and an index outside
// 0..count-1 address element 0.
inline int Variable_Slot(int arrayIndex, int count) {
  return arrayIndex >= 0 && arrayIndex < count ? arrayIndex : 0;
}
