// target_walk_bench.cpp -- the walks over a room of 1,000 instances of one
// object: the instances a target names, as the game's code reaches them (a
// compiled with block over the object, reads of a variable by object and by
// instance id), and the shared event walk of a step pass and a key pass.
// Fixed iteration counts, so instruction counts compare run to run.
#include <benchmark/benchmark.h>

#include "bench/bench_room.h"
#include "engine/app/event_passes.h"
#include "engine/app/input_dispatch.h"
#include "engine/builtins/variables_registration.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/ref_array.h"
#include "engine/object/target_walk.h"
#include "engine/object/variable_target.h"
#include "engine/object/with_iterator.h"

namespace {

void Nothing(CInstance*, CInstance*) {}
const CompiledFunctionEntry kNothing = {"osl_Object_bench_Step_0", CompiledFunction(&Nothing)};

constexpr int kInstances = 1000;

// One with block over the object: collect, hand out every instance, end.
void BM_WithOverObject(benchmark::State& state) {
  BenchRoom bench(kInstances, EVENT_STEP, 0, &kNothing);
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  int64_t visited = 0;
  for (auto _ : state) {
    SWithIterator it;
    if (QXOSL_NewWithIterator(&it, &self, &other, 0) > 0) {
      do ++visited;
      while (QXOSL_WithIteratorNext(&it, &self, &other));
    }
    QXOSL_DeleteWithIterator(&it, &self, &other);
  }
  benchmark::DoNotOptimize(visited);
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_WithOverObject)->Iterations(2000);

// obj.x and (id).x: the first instance of the object, and one by its id.
void BM_VariableGetByTarget(benchmark::State& state) {
  BenchRoom bench(kInstances, EVENT_STEP, 0, &kNothing);
  INITIALIZE_Variable_BuiltIn();
  const int x = Variable_BuiltIn_Find("x");
  const int target = state.range(0) == 0 ? 0 : World_ActiveHead()->m_id;
  RValue value;
  RValue_SetReal(&value, 0);
  double sum = 0;
  for (auto _ : state) {
    Variable_GetValue(target, x, ARRAY_INDEX_NONE, &value);
    sum += value.val;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VariableGetByTarget)->Arg(0)->Arg(1)->Iterations(1'000'000);

// One pass of the shared event walk: the Step pass, and a key's Keyboard
// pass (an input pass), each dispatching to every instance.
void BM_EventPass(benchmark::State& state) {
  const bool key = state.range(0) == 1;
  BenchRoom bench(kInstances, key ? EVENT_KEYBOARD : EVENT_STEP, key ? 'A' : 0, &kNothing);
  for (auto _ : state) {
    if (key) {
      HandleKey('A');
    } else {
      HandleStep(STEP_NORMAL);
    }
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_EventPass)->Arg(0)->Arg(1)->Iterations(500);

}  // namespace
