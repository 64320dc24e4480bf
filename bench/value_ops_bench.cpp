// value_ops_bench.cpp -- cost of the compiled-code value operators over a
// mix of kinds, of the number-only path, and of array cell reads and writes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/qx_rvalue.h"
#include "engine/core/ref_array.h"

namespace {

// The common case of game code: numbers only (the inline paths).
void BM_NumberOperators(benchmark::State& state) {
  QXRValue x(1.0), y(0.5), k(3.0);
  for (auto _ : state) {
    x += y;
    x *= k;
    x -= y;
    x /= k;
    ++x;
    QXRValue z = x + 2.0;
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(x == 3);
  }
  state.SetItemsProcessed(state.iterations() * 7);
}
BENCHMARK(BM_NumberOperators);

// Left operands of rotating kinds (number, bool, int32, int64) against
// right operands of rotating kinds: the out-of-line table paths.
void BM_MixedKindOperators(benchmark::State& state) {
  std::vector<QXRValue> lefts(4), rights(4);
  lefts[0] = QXRValue(2.0);
  lefts[1] = QXRValue(1.0);
  lefts[1].kind = VALUE_BOOL;
  lefts[2].kind = VALUE_INT32;
  lefts[2].v64 = 0;
  lefts[2].v32 = 5;
  lefts[3].kind = VALUE_INT64;
  lefts[3].v64 = 7;
  rights[0] = QXRValue(1.0);
  rights[1].kind = VALUE_INT32;
  rights[1].v64 = 0;
  rights[1].v32 = 3;
  rights[2].kind = VALUE_INT64;
  rights[2].v64 = 2;
  rights[3] = QXRValue(0.5);
  size_t i = 0;
  for (auto _ : state) {
    QXRValue v = lefts[i & 3];
    const QXRValue& r = rights[(i >> 2) & 3];
    v += r;
    v *= r;
    v -= r;
    benchmark::DoNotOptimize(v);
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_MixedKindOperators);

// A string joined with a string: allocation bound.
void BM_StringConcatenation(benchmark::State& state) {
  QXRValue a, b;
  a = "left part";
  b = "right";
  for (auto _ : state) {
    QXRValue c = a + b;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_StringConcatenation);

// Reads of the cells of a 1000-cell row through operator[].
void BM_ArrayRead(benchmark::State& state) {
  QXRValue a;
  for (int i = 0; i < 1000; ++i) {
    QXRValue n(static_cast<double>(i));
    SET_RValue(&a, &n, i);
  }
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < 1000; ++i) sum += a[i].val;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ArrayRead);

// Writes into existing cells of a two-row array through SET_RValue (the
// owner writes in place) and reads back through GET_RValue.
void BM_ArrayWriteRead(benchmark::State& state) {
  QXRValue a, n(1.0), out;
  SET_RValue(&a, &n, ARRAY_INDEX_ROW + 999);
  SET_RValue(&a, &n, 999);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      n.val = i;
      SET_RValue(&a, &n, (i & 1) * ARRAY_INDEX_ROW + i);
      GET_RValue(&out, &a, i);
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ArrayWriteRead);

}  // namespace
