// world_level_bench.cpp -- one game step of the whole level as the game's
// room builds it (614 placements and what their Create events make),
// headless and without drawing; and one whole frame, the step and the draw
// passes (the ground and shadow pass first) with the real renderer on the
// headless context, waited for until the renderer has finished it.
#include <benchmark/benchmark.h>

#include "bench/game_bench.h"
#include "engine/gfx/device.h"
#include "engine/platform/gl_functions.h"

namespace {

bool Started(benchmark::State& state) {
  static bool started = game_bench::StartGame();
  if (!started) state.SkipWithError("the game's data file did not load");
  return started;
}

void LevelStep(benchmark::State& state) {
  if (!Started(state)) return;
  Draw_Automatic = false;
  for (auto _ : state) DoAStep();
  Draw_Automatic = true;
}
BENCHMARK(LevelStep)->Unit(benchmark::kMicrosecond);

void LevelStepAndDraw(benchmark::State& state) {
  if (!Started(state)) return;
  Draw_Automatic = true;
  for (auto _ : state) {
    GR_D3D_Start_Frame();
    DoAStep();
    GR_D3D_Finish_Frame(false);
    g_GL.Finish();
  }
}
BENCHMARK(LevelStepAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
