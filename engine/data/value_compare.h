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
// exactly); two strings byte-wise (1 when either has no string record; a
// missing text equals a missing or empty one and gives 1 against any other
// text); two arrays 0 when they hold the same array record, else 1; two
// pointers by address (the lower address gives 1); two undefined values 0.
// Any other pairing gives -1 when the left value is a real, else 1, so two
// objects never compare equal. Not an order: sorts and search structures use
// QXCompareValSort.
inline int QXCompareVal(const RValue* left, const RValue* right, double tolerance);

// A strict weak ordering of all values for sorting and for the map's index:
// numbers by exact mathematical value without tolerance (0 and -0 equal,
// every NaN after all other numbers and equal to every NaN), before every
// other kind; strings byte-wise (a value without a string record the
// smallest, a missing text equal to the empty text); other kinds by kind
// number, then within a kind by identity or payload.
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
