// model_3d_bench.cpp -- a legacy 3D model of 10,000 triangles drawn 1,000
// times from its recording, against replaying its entries through the
// primitive builder for each of the 1,000 draws, in the same run on the
// headless context; "replay_over_recording" is how many times longer the
// replays take.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_gl.h"
#include "engine/draw/model_3d.h"
#include "engine/draw/prim_builder_3d.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/draw.h"

namespace {

constexpr int kTriangles = 10000;
constexpr int kDraws = 1000;
constexpr int kSize = 64;

int MakeModel() {
  const int m = GR_3DM_Create();
  GR_3DM_Primitive_Begin(m, 4);
  // Small triangles scattered over the view, so that filling pixels does
  // not hide what the vertices cost.
  uint32_t seed = 99;
  for (int t = 0; t < kTriangles; ++t) {
    seed = seed * 1664525u + 1013904223u;
    const float x = static_cast<float>(seed >> 24) / 128.0f - 1.0f;
    seed = seed * 1664525u + 1013904223u;
    const float y = static_cast<float>(seed >> 24) / 128.0f - 1.0f;
    GR_3DM_Vertex(m, x, y, 0.5f);
    GR_3DM_Vertex(m, x + 0.02f, y, 0.5f);
    GR_3DM_Vertex(m, x, y + 0.02f, 0.5f);
  }
  GR_3DM_Primitive_End(m);
  return m;
}

void BM_ModelRecordingAgainstReplay(benchmark::State& state) {
  if (!bench_gl::Open(kSize)) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  static const int model = MakeModel();
  C3D_Model* m = GR_3DM_Get(model);
  m->Draw(0, 0, 0, -1);  // the recording, made once
  Graphics::Flush();
  double recorded = 0, replayed = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kDraws; ++i) m->Draw(0, 0, 0, -1);
    Graphics::Flush();
    g_GL.Finish();
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kDraws; ++i) m->Replay(-1);
    Graphics::Flush();
    g_GL.Finish();
    auto t2 = std::chrono::steady_clock::now();
    recorded += std::chrono::duration<double>(t1 - t0).count();
    replayed += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["recording_s"] = recorded / static_cast<double>(state.iterations());
  state.counters["replay_s"] = replayed / static_cast<double>(state.iterations());
  state.counters["replay_over_recording"] = recorded > 0 ? replayed / recorded : 0;
}
BENCHMARK(BM_ModelRecordingAgainstReplay)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
