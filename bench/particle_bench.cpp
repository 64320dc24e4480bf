// particle_bench.cpp -- one frame of a particle system (a stream under
// gravity with a three-colour gradient and three alphas, normal and
// additive particles mixed) updated and drawn into a recording renderer,
// beside a plain loop over a flat array doing the same motion, colour and
// alpha and writing six vertices a particle. The renderer fills and submits
// the batch as always, but the GL draw calls only count their vertices, so
// the time is the engine's own and not the rasteriser's. Reports ns per
// particle of each and engine_over_loop, the figure to hold at 3 or below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_gl.h"
#include "engine/core/colour.h"
#include "engine/core/random.h"
#include "engine/gfx/batch.h"
#include "engine/particles/particle_draw.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_types.h"

namespace {

constexpr int kLife = 100;

long s_recorded = 0;
void APIENTRY RecordDraw(GLenum, GLint, GLsizei count) { s_recorded += count; }
void APIENTRY RecordDrawIndexed(GLenum, GLsizei count, GLenum, const void*) { s_recorded += count; }

// Swaps the GL draw calls for the recording ones for a scope.
class Recording {
 public:
  Recording() : draw_(g_GL.DrawArrays), indexed_(g_GL.DrawElements) {
    g_GL.DrawArrays = &RecordDraw;
    g_GL.DrawElements = &RecordDrawIndexed;
  }
  ~Recording() {
    g_GL.DrawArrays = draw_;
    g_GL.DrawElements = indexed_;
  }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

 private:
  decltype(GLFunctions::DrawArrays) draw_;
  decltype(GLFunctions::DrawElements) indexed_;
};

// The engine's scene: two streams (normal and additive) of n / kLife each
// step, run until the system holds about n particles.
struct EngineScene {
  int system = -1;
  void Build(int n) {
    INITIALIZE_Particle_Main();
    InitRandom(99);
    system = ParticleSystem_Create(-1, true);
    for (bool additive : {false, true}) {
      int t = ParticleType_Create();
      ParticleType_Shape(t, 1);
      ParticleType_Life(t, kLife, kLife);
      ParticleType_Speed(t, 1, 3, 0, 0);
      ParticleType_Direction(t, 0, 360, 0, 0);
      ParticleType_Gravity(t, 0.05f, 270);
      ParticleType_Color3(t, 0x0000FF, 0x00FF00, 0xFF0000);
      ParticleType_Alpha3(t, 1, 0.6f, 0);
      ParticleType_Blend(t, additive);
      int e = ParticleSystem_Emitter_Create(system);
      ParticleSystem_Emitter_Region(system, e, 100, 300, 100, 300, kPsShapeRectangle, kPsDistrLinear);
      ParticleSystem_Emitter_Stream(system, e, t, n / kLife / 2);
    }
    for (int i = 0; i < kLife; ++i) ParticleSystem_Update(system);
  }
  void Frame() {
    ParticleSystem_Update(system);
    ParticleSystem_Draw(system);
    Graphics::Flush();
  }
};

// The plain loop: a flat array of the same particles.
struct Flat {
  float x, y, speed, direction;
  int age, life;
  uint32_t colour;
  float alpha;
  bool additive;
};

struct LoopScene {
  std::vector<Flat> particles;
  std::vector<Vertex24> vertices;
  void Build(int n) {
    particles.resize(static_cast<size_t>(n));
    vertices.resize(static_cast<size_t>(n) * 6);
    for (int i = 0; i < n; ++i) {
      Flat& p = particles[static_cast<size_t>(i)];
      p = Flat{static_cast<float>(100 + i % 200), static_cast<float>(100 + (i / 200) % 200),
               static_cast<float>(1 + (i % 3)), static_cast<float>(i % 360), i % kLife, kLife, 0x0000FF, 1,
               (i / 50) % 2 == 1};
    }
  }
  void Frame() {
    constexpr double kRad = 0.017453292;
    size_t v = 0;
    for (Flat& p : particles) {
      if (++p.age >= p.life) p.age = 0;  // recycled in place: a new one each death
      double vx = std::cos(p.direction * kRad) * p.speed + std::cos(270 * kRad) * 0.05;
      double vy = -std::sin(p.direction * kRad) * p.speed - std::sin(270 * kRad) * 0.05;
      double a = std::atan2(vy, vx) * 57.2957763671875;
      p.direction = static_cast<float>(a > 0 ? 360 - a : -a);
      p.speed = std::sqrt(static_cast<float>(vx * vx + vy * vy));
      p.x += static_cast<float>(vx);
      p.y += static_cast<float>(vy);
      float f = 2.0f * static_cast<float>(p.age) / static_cast<float>(p.life);
      p.colour = static_cast<uint32_t>(f < 1 ? Color_Merge(0x0000FF, 0x00FF00, f) : Color_Merge(0x00FF00, 0xFF0000, f - 1));
      p.alpha = f < 1 ? (1 - f) * 1 + f * 0.6f : (2 - f) * 0.6f;
      uint32_t c = (static_cast<uint32_t>(p.alpha * 255) << 24) | (p.colour & 0xFFFFFF);
      float X = static_cast<float>(static_cast<int>(p.x)), Y = static_cast<float>(static_cast<int>(p.y));
      const float d = 32;
      Vertex24* q = &vertices[v];
      q[0] = {X - d, Y - d, 0, c, 0, 0};
      q[1] = {X + d, Y - d, 0, c, 1, 0};
      q[2] = {X + d, Y + d, 0, c, 1, 1};
      q[3] = q[2];
      q[4] = {X - d, Y + d, 0, c, 0, 1};
      q[5] = q[0];
      v += 6;
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::ClobberMemory();
  }
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 != 0 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

void BM_ParticleFrameSideBySide(benchmark::State& state) {
  if (!bench_gl::Open(64)) return state.SkipWithError("no headless device");
  const int n = static_cast<int>(state.range(0));
  Part_CreateTextures();
  EngineScene engine;
  engine.Build(n);
  LoopScene loop;
  loop.Build(ParticleSystem_Particles_Count(engine.system));
  Recording recording;
  s_recorded = 0;
  using Clock = std::chrono::steady_clock;
  std::vector<double> engineTimes, loopTimes;
  int first = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const bool isEngine = (k == first);
      const auto t0 = Clock::now();
      if (isEngine) engine.Frame();
      else loop.Frame();
      (isEngine ? engineTimes : loopTimes).push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
    }
    first = 1 - first;
  }
  const double count = ParticleSystem_Particles_Count(engine.system);
  std::vector<double> ratios;
  for (size_t i = 0; i < engineTimes.size() && i < loopTimes.size(); ++i)
    if (loopTimes[i] > 0) ratios.push_back(engineTimes[i] / loopTimes[i]);
  state.counters["particles"] = count;
  state.counters["engine_ns_per_particle"] = Median(engineTimes) / count;
  state.counters["loop_ns_per_particle"] = Median(loopTimes) / static_cast<double>(loop.particles.size());
  state.counters["engine_over_loop"] = Median(ratios);
  state.counters["vertices_per_frame"] = static_cast<double>(s_recorded) / std::max<double>(1, engineTimes.size());
  INITIALIZE_Particle_Main();
}
BENCHMARK(BM_ParticleFrameSideBySide)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
