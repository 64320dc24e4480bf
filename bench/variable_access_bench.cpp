// variable_access_bench.cpp -- reading and writing an instance's x and y by
// built-in variable id, as compiled code does, 10 million accesses a run.
#include <benchmark/benchmark.h>

#include "engine/builtins/variables_registration.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/ref_array.h"
#include "engine/object/instance.h"

namespace {

constexpr int64_t kAccesses = 10'000'000;

struct Setup {
  CInstance* inst;
  int x, y;
  // The built-in variables are set up before the two finds that look them up by name. Keeping the
  // ids here leaves the name lookup out of the timed loops.
  Setup() {
    INITIALIZE_Instance_Class();
    INITIALIZE_Variable_BuiltIn();
    inst = new CInstance(0, 0, 100001, 0, false);
    x = Variable_BuiltIn_Find("x");
    y = Variable_BuiltIn_Find("y");
  }
};
// Both benchmarks work on this one instance, which is never deleted.
Setup& S() {
  static Setup s;
  return s;
}

void BM_VariableGetXY(benchmark::State& state) {
  Setup& s = S();
  RValue value;
  RValue_SetReal(&value, 0);
  double sum = 0;
  int64_t n = 0;
  for (auto _ : state) {
    // Even n reads x and odd n reads y, five million of each in a run.
    Variable_GetValue_Direct(s.inst, (n++ & 1) ? s.y : s.x, ARRAY_INDEX_NONE, &value);
    sum += value.val;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VariableGetXY)->Iterations(kAccesses);

void BM_VariableSetXY(benchmark::State& state) {
  Setup& s = S();
  RValue value;
  int64_t n = 0;
  for (auto _ : state) {
    RValue_SetReal(&value, static_cast<double>(n & 1023));  // a new position each time
    // n steps only here, after the value was made from it, so x gets the even numbers 0 to 1022
    // and y the odd ones 1 to 1023.
    Variable_SetValue_Direct(s.inst, (n++ & 1) ? s.y : s.x, ARRAY_INDEX_NONE, &value);
  }
  benchmark::DoNotOptimize(s.inst->m_x);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VariableSetXY)->Iterations(kAccesses);

}  // namespace
