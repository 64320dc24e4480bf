// random_builtins.cpp -- random built-ins over the engine generator: uniform
// reals, inclusive integer ranges from a 63-bit draw, a pick among the
// arguments, seeding from a number or the clock, the polynomial switch.
#include "engine/builtins/random_builtins.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/ref_array.h"
#include "engine/core/timing.h"

namespace {

// Two words, the first giving the low 32 bits: 0 to 2^63 - 1.
inline uint64_t Draw63() {
  const uint64_t low = QXRandom();
  const uint64_t high = QXRandom() & 0x7FFFFFFFu;
  return (high << 32) | low;
}

// The pick of the choose rule among count values: one word modulo count,
// through single precision and rounded down, kept below count.
inline int ChooseIndex(int count) {
  const int drawn = QXRandom(count);
  int index = static_cast<int>(std::floor(static_cast<float>(drawn)));
  if (index >= count) index = count - 1;
  return index;
}

// result becomes a copy of value (through a temporary: value may live in
// what result holds).
inline void AssignCopy(RValue& result, const RValue* value) {
  RValue copy;
  COPY_RValue(&copy, value);
  FREE_RValue(&result);
  RValue_MoveInto(&result, &copy);
}

}  // namespace

// irandom: 0 to n inclusive (n to 0 for negative n), i.e. R modulo |m| with
// m = n + 1 or n - 1, taken negative for negative n. |m| is computed without
// signed overflow, so n at either end of the 64-bit range is still defined.
int64_t Random_IRandom(int64_t n) {
  const uint64_t r = Draw63();
  if (n >= 0) {
    const uint64_t width = static_cast<uint64_t>(n) + 1;  // 1 to 2^63
    return static_cast<int64_t>(r % width);
  }
  const uint64_t width = (0 - static_cast<uint64_t>(n)) + 1;  // 2 to 2^63 + 1
  return -static_cast<int64_t>(r % width);
}

// irandom_range: min(a, b) + R modulo (|a - b| + 1). The width is computed in
// unsigned arithmetic; for the one pair whose width wraps to 0 (the whole
// 64-bit range) every draw is in range and R is used as it is.
int64_t Random_IRandomRange(int64_t a, int64_t b) {
  const uint64_t r = Draw63();
  const int64_t lo = a < b ? a : b;
  const int64_t hi = a < b ? b : a;
  const uint64_t width = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
  const uint64_t offset = width == 0 ? r : r % width;
  return static_cast<int64_t>(static_cast<uint64_t>(lo) + offset);
}

double QXOSL_random(double n) { return n * fQXRandom(1.0); }

double QXOSL_random_range(double a, double b) {
  const double lo = a < b ? a : b;
  return lo + fQXRandom(1.0) * std::fabs(b - a);
}

int32_t QXOSL_irandom(int32_t n) { return static_cast<int32_t>(Random_IRandom(n)); }

int32_t QXOSL_irandom_range(int32_t a, int32_t b) { return static_cast<int32_t>(Random_IRandomRange(a, b)); }

QXRValue& QXOSL_choose(QXRValue& result, int count, QXRValue** values) {
  if (count <= 0) {
    FREE_RValue(&result);
    RValue_SetReal(&result, 0.0);
    return result;
  }
  AssignCopy(result, values[ChooseIndex(count)]);
  return result;
}

void F_random(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_SetReal(&result, QXOSL_random(QXGetReal(args, 0)));
}

void F_random_range(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double a = QXGetReal(args, 0);
  const double b = QXGetReal(args, 1);
  RValue_SetReal(&result, QXOSL_random_range(a, b));
}

void F_irandom(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_SetReal(&result, static_cast<double>(Random_IRandom(QXGetInt64(args, 0))));
}

void F_irandom_range(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int64_t a = QXGetInt64(args, 0);
  const int64_t b = QXGetInt64(args, 1);
  RValue_SetReal(&result, static_cast<double>(Random_IRandomRange(a, b)));
}

void F_choose(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc <= 0) {
    FREE_RValue(&result);
    RValue_SetReal(&result, 0.0);
    return;
  }
  AssignCopy(result, &args[ChooseIndex(argc)]);
}

void F_random_set_seed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  InitRandom(static_cast<int>(QXGetUint32(args, 0)));
  RValue_SetReal(&result, 0.0);
}

void F_random_get_seed(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, static_cast<double>(static_cast<uint32_t>(g_nRandSeed)));
}

namespace {
int64_t TimingClockNow() { return Timing_Time() + g_TimingStart; }
}  // namespace

int64_t (*g_RandomizeClock)() = TimingClockNow;

void F_randomize(RValue& result, CInstance*, CInstance*, int, RValue*) {
  const uint64_t t = static_cast<uint64_t>(g_RandomizeClock());
  const uint32_t lo = static_cast<uint32_t>(t);
  const uint32_t rotated = (lo << 16) | (lo >> 16);
  const uint32_t seed = (static_cast<uint32_t>(t >> 32) + lo) ^ rotated;
  InitRandom(static_cast<int>(seed));
  RValue_SetReal(&result, static_cast<double>(seed));
}

void F_random_use_old_version(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ChangeToOldPoly(QXGetInt32(args, 0) > 0);
  RValue_SetReal(&result, 0.0);
}
