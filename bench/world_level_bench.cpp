// world_level_bench.cpp -- one game step of the whole level as the game's
// room builds it (614 placements and what their Create events make),
// headless and without drawing.
#include <benchmark/benchmark.h>

#include "bench/game_bench.h"

namespace {

void LevelStep(benchmark::State& state) {
  static bool started = game_bench::StartGame();
  if (!started) {
    state.SkipWithError("the game's data file did not load");
    return;
  }
  Draw_Automatic = false;
  for (auto _ : state) DoAStep();
  Draw_Automatic = true;
}
BENCHMARK(LevelStep)->Unit(benchmark::kMicrosecond);

}  // namespace
