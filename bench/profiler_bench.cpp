// profiler_bench.cpp -- one frame of 10,000 built-in calls of about a
// microsecond spread over 20 scripts, with profiling off and on; the goal
// is at most 1.5 times the cost with profiling on.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/profiler.h"
#include "engine/core/timing.h"

namespace {

// About a microsecond of work.
void BuiltIn() {
  auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(1);
  while (std::chrono::steady_clock::now() < end) benchmark::ClobberMemory();
}

void Frame() {
  g_Profiler.BeginFrame();
  for (int script = 0; script < 20; ++script) {
    ProfileScope code(PROFILE_KIND_CODE, script);
    for (int call = 0; call < 500; ++call) {
      ProfileScope builtin(PROFILE_KIND_BUILTIN, call % 50);
      BuiltIn();
    }
  }
  g_Profiler.EndFrame();
}

void BM_FrameOfBuiltInCalls(benchmark::State& state) {
  Timing_Init();
  g_Profiler.Init(nullptr, 0);
  g_Profiler.Enable(state.range(0) != 0);
  for (auto _ : state) Frame();
  CProfiler::Clean();
}
BENCHMARK(BM_FrameOfBuiltInCalls)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
