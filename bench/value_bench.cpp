// value_bench.cpp -- cost of the value copy rule followed by a release, for
// numbers (the baseline), shared strings and shared arrays, and of the text
// form of a number.
#include <benchmark/benchmark.h>

#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"

namespace {

// Copies src into a slot and releases it again, as an assignment and the
// end of a local's scope do.
void CopyRelease(benchmark::State& state, RValue* src) {
  RValue slot;
  RValue_SetUndefined(&slot);
  for (auto _ : state) {
    FREE_RValue(&slot);
    COPY_RValue(&slot, src);
    benchmark::DoNotOptimize(slot);
    FREE_RValue(&slot);
    RValue_SetUndefined(&slot);
  }
}

void BM_CopyReleaseNumber(benchmark::State& state) {
  RValue v;
  RValue_SetReal(&v, 42.5);
  CopyRelease(state, &v);
}
BENCHMARK(BM_CopyReleaseNumber);

void BM_CopyReleaseString(benchmark::State& state) {
  RValue v;
  RValue_SetUndefined(&v);
  QXCreateString(&v, "a shared string value");
  CopyRelease(state, &v);
  FREE_RValue(&v);
}
BENCHMARK(BM_CopyReleaseString);

void BM_CopyReleaseArray(benchmark::State& state) {
  RValue v;
  RValue_SetUndefined(&v);
  for (int i = 0; i < 16; ++i) RValue_SetReal(ARRAY_LVAL_RValue(&v, i), i);
  CopyRelease(state, &v);
  FREE_RValue(&v);
}
BENCHMARK(BM_CopyReleaseArray);

// A string made and released: a new record and a copy of the text.
void BM_CreateReleaseString(benchmark::State& state) {
  RValue v;
  RValue_SetUndefined(&v);
  for (auto _ : state) {
    QXCreateString(&v, "a fresh string value");
    benchmark::DoNotOptimize(v);
    FREE_RValue(&v);
    RValue_SetUndefined(&v);
  }
}
BENCHMARK(BM_CreateReleaseString);

// The last holder of a 16-cell array releases it: every cell and block freed.
void BM_CreateReleaseArray16(benchmark::State& state) {
  RValue v;
  RValue_SetUndefined(&v);
  for (auto _ : state) {
    for (int i = 15; i >= 0; --i) RValue_SetReal(ARRAY_LVAL_RValue(&v, i), i);
    benchmark::DoNotOptimize(v);
    FREE_RValue(&v);
    RValue_SetUndefined(&v);
  }
}
BENCHMARK(BM_CreateReleaseArray16);

void BM_TextOfNumber(benchmark::State& state) {
  RValue v;
  RValue_SetReal(&v, 1234.5678);
  int capacity = 256;
  char* buffer = static_cast<char*>(MEM_ALLOC(256));
  for (auto _ : state) {
    buffer[0] = '\0';
    char* cursor = buffer;
    STRING_RValue(&cursor, &buffer, &capacity, &v);
    benchmark::DoNotOptimize(buffer);
  }
  MEM_FREE(buffer);
}
BENCHMARK(BM_TextOfNumber);

}  // namespace
