// frame_loop_bench.cpp -- one game step of a room whose instances all run an
// empty Step event: the cost of the step passes per instance and per
// dispatched event, at 1,000 and 10,000 instances.
#include <benchmark/benchmark.h>

#include "bench/bench_room.h"
#include "engine/app/event_passes.h"
#include "engine/app/frame_loop.h"
#include "engine/core/code_entry.h"
#include "engine/core/link_record.h"
#include "engine/core/timing.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

namespace {

void EmptyStep(CInstance*, CInstance*) {}
const CompiledFunctionEntry kEmptyStep = {"osl_Object_bench_Step_0", CompiledFunction(&EmptyStep)};

// The whole step: every stage, the deferred lists, the draw passes.
void BM_DoAStepEmptyStepEvents(benchmark::State& state) {
  BenchRoom bench(static_cast<int>(state.range(0)), EVENT_STEP, 0, &kEmptyStep);
  for (auto _ : state) DoAStep();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DoAStepEmptyStepEvents)->Arg(1000)->Arg(10000);

// The Step pass alone: one dispatch per instance.
void BM_StepPassDispatch(benchmark::State& state) {
  BenchRoom bench(static_cast<int>(state.range(0)), EVENT_STEP, 0, &kEmptyStep);
  for (auto _ : state) HandleStep(STEP_NORMAL);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepPassDispatch)->Arg(1000)->Arg(10000);

}  // namespace
