// value_compare.h -- the one ordering of script values (with a caller's
// tolerance for equality tests, and its exact strict weak form for sorts),
// the container precision and the grid cell operations.
#pragma once

#include <cmath>

#include "engine/core/rvalue.h"

// Container precision handed to QXCompareVal by container code; never
// negative. Starts at 1e-08.
extern double theprec;

// Stores abs(precision) in theprec and returns it.
double DS_SetPrecision(double precision);

// -1, 0 or 1. Numbers compare by value within the tolerance (real against
// int32 in single precision, real against int64 after truncation, integers
// exactly), strings byte-wise, arrays, objects and other references by
// identity, pointers by address (the lower address gives 1). Kinds differ:
// every number sorts before every other kind, the other kinds by kind
// number. Antisymmetric for every pair and equal to itself for every value;
// among numbers "equal within the tolerance" is not transitive, so sorts use
// QXCompareValSort.
inline int QXCompareVal(const RValue* left, const RValue* right, double tolerance);

// A strict weak ordering of all values for sorting, the same as
// QXCompareVal except among numbers: real, bool, int32 and int64 compare by
// exact mathematical value without tolerance (0 and -0 equal), and every
// NaN sorts after all other numbers and equals every NaN. Where it says
// "smaller", QXCompareVal says "smaller" or "equal".
inline int QXCompareValSort(const RValue* left, const RValue* right);

// Grid cell operations: 1 set, 2 add, 3 multiply; other numbers do nothing.
void DoOperation(int operation, RValue* cell, const RValue* operand);

// ---- inline fast path: two plain reals; every other pair out of line ----

int QXCompareVal_Mixed(const RValue* left, const RValue* right, double tolerance);
int QXCompareValSort_Mixed(const RValue* left, const RValue* right);

inline int QXCompareVal(const RValue* left, const RValue* right, double tolerance) {
  if (((left->kind | right->kind) & KIND_MASK) == VALUE_REAL) {
    double d = left->val - right->val;
    if (!(std::fabs(d) > tolerance)) return 0;
    return d < 0 ? -1 : 1;
  }
  return QXCompareVal_Mixed(left, right, tolerance);
}

inline int QXCompareValSort(const RValue* left, const RValue* right) {
  if (((left->kind | right->kind) & KIND_MASK) == VALUE_REAL) {
    double a = left->val, b = right->val;
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;  // NaN goes the long way
  }
  return QXCompareValSort_Mixed(left, right);
}
