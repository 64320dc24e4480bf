// sprite_scene_bench.cpp -- the game's sprite scene on the headless 800 x 600
// window: N white 16 x 16 sprites, turned, scaled by 1.5 and tinted, drawn
// through the engine's sprite drawing (with the batch's shortcuts, and the
// plain way) and through hand-written OpenGL 2.1 loops drawing the same
// pixels: four vertices a sprite and 16-bit indices, the vertices streamed
// through an orphaned buffer object with a static index buffer or read from
// client memory; textured and blended as a general sprite loop, or tuned to
// this scene (blending off, as every sprite is opaque, and no texel fetch,
// as the texture is white), in draws of 16,384 sprites or of a batch's
// 2,730, each handed to the driver at once (glFlush) or all of them at the
// frame's end (its glFinish). The engine's frame is its whole frame: the
// drawing and the frame's end, which waits for the driver. Per frame: the
// time, the batch flushes and draw calls, the processor time of the drawing
// thread and of all threads, the page faults, and the pixels the frame lights
// (checked: a frame that lights none measures nothing). Run it offscreen and
// in an X window, with the driver's default threads and LP_NUM_THREADS=4.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/bench_gl.h"
#include "engine/core/memory_manager.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/hand_over_choice.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/platform/gl_functions.h"
#include "engine/sprite/sprite.h"

namespace {
constexpr int kWidth = 800, kHeight = 600;
constexpr int kMostSprites = 100000;
// Sprites a draw of the hand-written loop: the most 16-bit indices can reach,
// or a full batch of the engine's.
constexpr int kLoopChunk = 16384;
constexpr int kBatchChunk = 2730;
constexpr float kDegToRad = 0.017453292f;  // as the sprite drawing turns degrees into radians

struct SpriteParams {
  float x, y, degrees;
  uint32_t colour;  // 0xBBGGRR
};

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
// The drawing thread's processor time, and the whole program's (the driver's
// rasterizer threads included).
double ThreadMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }
double ProcessMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }
long PageFaults() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_minflt + r.ru_majflt;
}

// The hand-written loop: its own program and buffers, the engine's texture
// binding and render states.
class HandLoop {
 public:
  enum Upload { kStreamedBuffer, kClientMemory };
  struct Way {
    Upload upload;
    bool tuned;      // blending off and no texel fetch
    bool batchSize;  // draws of kBatchChunk sprites, not of kLoopChunk
    bool flushed;    // each draw followed by glFlush
    const char* name;
  };

  bool Init() {
    return Build(&plain_, "gl_FragColor = v_Colour * texture2D(u_Texture, v_Uv);") &&
           Build(&tuned_, "gl_FragColor = v_Colour;");
  }

 private:
  struct Program {
    GLuint program = 0;
    GLint pos = -1, colour = -1, uv = -1, wvp = -1;
  };

  bool Build(Program* out, const char* body) {
    const char* vs =
        "#version 120\nattribute vec3 in_Position; attribute vec4 in_Colour; attribute vec2 in_TextureCoord;\n"
        "uniform mat4 u_Wvp; varying vec4 v_Colour; varying vec2 v_Uv;\n"
        "void main() { gl_Position = u_Wvp * vec4(in_Position, 1.0); v_Colour = in_Colour; v_Uv = in_TextureCoord; }\n";
    const std::string fs = std::string("#version 120\nuniform sampler2D u_Texture; varying vec4 v_Colour; varying vec2 v_Uv;\n") +
                           "void main() { " + body + " }\n";
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs.c_str());
    Program& p = *out;
    p.program = g_GL.CreateProgram();
    g_GL.AttachShader(p.program, v);
    g_GL.AttachShader(p.program, f);
    g_GL.LinkProgram(p.program);
    g_GL.DeleteShader(v);
    g_GL.DeleteShader(f);
    GLint linked = 0;
    g_GL.GetProgramiv(p.program, GL_LINK_STATUS, &linked);
    if (linked == 0) return false;
    p.pos = g_GL.GetAttribLocation(p.program, "in_Position");
    p.colour = g_GL.GetAttribLocation(p.program, "in_Colour");
    p.uv = g_GL.GetAttribLocation(p.program, "in_TextureCoord");
    p.wvp = g_GL.GetUniformLocation(p.program, "u_Wvp");
    if (!indexMemory_.empty()) return p.pos >= 0 && p.colour >= 0 && p.wvp >= 0;
    indexMemory_.reserve(static_cast<size_t>(kLoopChunk) * 6);
    for (int q = 0; q < kLoopChunk; ++q)
      for (int k : {0, 1, 2, 2, 3, 0}) indexMemory_.push_back(static_cast<uint16_t>(q * 4 + k));
    vertexMemory_.resize(static_cast<size_t>(kLoopChunk) * 4);
    g_GL.GenBuffers(1, &vertices_);
    g_GL.GenBuffers(1, &indices_);
    g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    g_GL.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexMemory_.size() * sizeof(uint16_t)),
                    indexMemory_.data(), GL_STATIC_DRAW);
    g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return p.pos >= 0 && p.colour >= 0 && p.uv >= 0 && p.wvp >= 0;
  }

 public:
  // One frame of n sprites, ending with glFinish.
  void Frame(const std::vector<SpriteParams>& sprites, int n, Texture* texture, const Way& way) {
    const bool streamed = way.upload == kStreamedBuffer;
    const Program& p = way.tuned ? tuned_ : plain_;
    const int chunk = way.batchSize ? kBatchChunk : kLoopChunk;
    g_GL.UseProgram(p.program);
    g_GL.UniformMatrix4fv(p.wvp, 1, GL_FALSE, m_CurrentMatrix[MATRIX_WVP].Data());
    if (way.tuned) g_GL.Disable(GL_BLEND);
    else Graphics::SetTexture(0, texture);
    g_GL.BindBuffer(GL_ARRAY_BUFFER, streamed ? vertices_ : 0);
    g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamed ? indices_ : 0);
    g_GL.EnableVertexAttribArray(static_cast<GLuint>(p.pos));
    g_GL.EnableVertexAttribArray(static_cast<GLuint>(p.colour));
    if (p.uv >= 0) g_GL.EnableVertexAttribArray(static_cast<GLuint>(p.uv));
    const float z = GR_Depth;
    for (int start = 0; start < n; start += chunk) {
      const int count = std::min(chunk, n - start);
      Vertex24* out = vertexMemory_.data();
      if (streamed) {
        // Orphaned each draw: the driver hands fresh storage instead of
        // waiting for the draw that still reads the old contents.
        g_GL.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kLoopChunk) * 4 * sizeof(Vertex24), nullptr,
                        GL_STREAM_DRAW);
        out = static_cast<Vertex24*>(g_GL.MapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY));
        if (out == nullptr) break;
      }
      for (int i = 0; i < count; ++i, out += 4) {
        const SpriteParams& p = sprites[static_cast<size_t>(start + i)];
        const float a = p.degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
        const uint32_t colour = 0xFF000000u | p.colour;
        // The 16 x 16 image about its origin (8, 8), scaled by 1.5.
        const float l = -12.0f, t = -12.0f, r = 12.0f, b = 12.0f;
        out[0] = {p.x + l * c + t * s, p.y - l * s + t * c, z, colour, 0.0f, 0.0f};
        out[1] = {p.x + r * c + t * s, p.y - r * s + t * c, z, colour, 1.0f, 0.0f};
        out[2] = {p.x + r * c + b * s, p.y - r * s + b * c, z, colour, 1.0f, 1.0f};
        out[3] = {p.x + l * c + b * s, p.y - l * s + b * c, z, colour, 0.0f, 1.0f};
      }
      if (streamed) g_GL.UnmapBuffer(GL_ARRAY_BUFFER);
      // Offsets into the bound buffer, or addresses in client memory.
      const char* base = streamed ? nullptr : reinterpret_cast<const char*>(vertexMemory_.data());
      g_GL.VertexAttribPointer(static_cast<GLuint>(p.pos), 3, GL_FLOAT, GL_FALSE, 24, base);
      g_GL.VertexAttribPointer(static_cast<GLuint>(p.colour), 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, base + 12);
      if (p.uv >= 0) g_GL.VertexAttribPointer(static_cast<GLuint>(p.uv), 2, GL_FLOAT, GL_FALSE, 24, base + 16);
      bench_gl::g_realDrawIndexed(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT,
                                  streamed ? nullptr : indexMemory_.data());
      if (way.flushed) g_GL.Flush();
    }
    g_GL.DisableVertexAttribArray(static_cast<GLuint>(p.pos));
    g_GL.DisableVertexAttribArray(static_cast<GLuint>(p.colour));
    if (p.uv >= 0) g_GL.DisableVertexAttribArray(static_cast<GLuint>(p.uv));
    if (way.tuned) g_GL.Enable(GL_BLEND);  // as the engine's states have it
    g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
    g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    g_GL.UseProgram(0);
    g_GL.Finish();
  }

 private:
  static GLuint Compile(GLenum kind, const char* text) {
    GLuint s = g_GL.CreateShader(kind);
    g_GL.ShaderSource(s, 1, &text, nullptr);
    g_GL.CompileShader(s);
    return s;
  }

  Program plain_, tuned_;
  GLuint vertices_ = 0, indices_ = 0;
  std::vector<Vertex24> vertexMemory_;
  std::vector<uint16_t> indexMemory_;
};

// The hand-written loops, the general ones first.
constexpr std::array<HandLoop::Way, 8> kWays = {{
    {HandLoop::kStreamedBuffer, false, false, false, "streamed"},
    {HandLoop::kClientMemory, false, false, false, "client"},
    {HandLoop::kStreamedBuffer, true, false, false, "tuned_streamed"},
    {HandLoop::kClientMemory, true, false, false, "tuned_client"},
    {HandLoop::kStreamedBuffer, true, true, true, "tuned_streamed_flushed"},
    {HandLoop::kClientMemory, true, true, true, "tuned_client_flushed"},
    {HandLoop::kStreamedBuffer, true, true, false, "tuned_streamed_batches"},
    {HandLoop::kClientMemory, true, true, false, "tuned_client_batches"},
}};
constexpr int kGeneralWays = 2;

struct Scene {
  bool ok = false;
  const char* error = "no OpenGL context";
  QXTPageEntry entry{};
  CSprite sprite;
  Texture* texture = nullptr;
  std::vector<SpriteParams> sprites;
  HandLoop loop;

  Scene() {
    if (!bench_gl::Open(kWidth, kHeight)) return;
    QXOSL_draw_set_colour(0xFFFFFF);
    QXOSL_draw_set_alpha(1.0f);
    std::vector<uint32_t> white(16 * 16, 0xFFFFFFFF);
    int index = GR_Texture_Create_And_Fill(16, 16, white.data(), static_cast<uint32_t>(white.size() * 4));
    texture = GR_Texture_Get_Surface(index);
    entry = {0, 0, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(index)};
    sprite.m_numb = 1;
    sprite.m_width = 16;
    sprite.m_height = 16;
    sprite.m_xOrigin = 8;
    sprite.m_yOrigin = 8;
    sprite.m_ppTPE = static_cast<QXTPageEntry**>(MEM_ALLOC(sizeof(QXTPageEntry*)));
    sprite.m_ppTPE[0] = &entry;
    sprite.ComputeBoundingBox();
    for (int i = 1; i <= kMostSprites; ++i) {
      const auto red = static_cast<uint32_t>(std::lround(255.0 * (i % 7) / 7.0));
      const double radians = 0.01 * i;
      sprites.push_back({static_cast<float>((37 * i) % kWidth), static_cast<float>((91 * i) % kHeight),
                         static_cast<float>(radians * 180.0 / M_PI), 0xFFFF00u | red});
    }
    if (!loop.Init()) {
      error = "the hand-written loop's program did not build";
      return;
    }
    // Both ways must draw the same pixels, or the comparison says nothing.
    constexpr int kCheck = 10000;
    std::vector<uint8_t> byEngine = Drawn([&] { EngineFrame(kCheck); });
    if (Drawn([&] { bench_gl::Shortcuts plain(false); EngineFrame(kCheck); }) != byEngine) {
      error = "the engine's shortcuts draw other pixels than its plain way";
      return;
    }
    for (const HandLoop::Way& way : kWays) {
      if (Drawn([&] { loop.Frame(sprites, kCheck, texture, way); }) != byEngine) {
        error = "a hand-written loop draws other pixels than the engine";
        return;
      }
    }
    ok = true;
  }

  // One whole frame of n sprites through the sprite drawing, ending as the
  // frame loop and the window end one: the device's frame closed, the wait
  // for the driver, the frame noted.
  void EngineFrame(int n) {
    GR_D3D_Start_Frame();
    for (int i = 0; i < n; ++i) {
      const SpriteParams& p = sprites[static_cast<size_t>(i)];
      sprite.Draw(0, p.x, p.y, 1.5f, 1.5f, p.degrees, p.colour, 1.0f);
    }
    GR_D3D_Finish_Frame(false);
    g_GL.Finish();
    Graphics::FrameDrawn();
  }

  template <typename F>
  std::vector<uint8_t> Drawn(F frame) {
    Graphics::Clear(0xFF000000u, 1.0f, 0, 7);
    frame();
    std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4);
    Graphics_GrabScreenRect(0, 0, kWidth, kHeight, px.data());
    return px;
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Per-frame counters of the frames a benchmark drew.
struct FrameCounters {
  double threadMs = ThreadMs();
  double processMs = ProcessMs();
  long faults = PageFaults();
  int batches = Graphics::BatchCount();
  int opaque = Graphics::BatchesDrawnOpaque();
  int untextured = Graphics::BatchesDrawnWithoutTexture();
  int64_t draws = 0;

  void Report(benchmark::State& state) const {
    const double frames = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["thread_ms_per_frame"] = (ThreadMs() - threadMs) / frames;
    state.counters["all_threads_ms_per_frame"] = (ProcessMs() - processMs) / frames;
    state.counters["page_faults_per_frame"] = static_cast<double>(PageFaults() - faults) / frames;
    state.counters["flushes_per_frame"] = (Graphics::BatchCount() - batches) / frames;
    state.counters["opaque_batches_per_frame"] = (Graphics::BatchesDrawnOpaque() - opaque) / frames;
    state.counters["untextured_batches_per_frame"] = (Graphics::BatchesDrawnWithoutTexture() - untextured) / frames;
    state.counters["draw_calls_per_frame"] = static_cast<double>(draws) / frames;
  }
};

// Arguments: sprites, and 1 with the batch's shortcuts (as the engine runs)
// or 0 the plain way (every batch textured and blended).
void BM_SpriteScene(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError(s.error);
  const int n = static_cast<int>(state.range(0));
  bench_gl::Shortcuts shortcuts(state.range(1) != 0);
  FrameCounters counters;
  for (auto _ : state) {
    bench_gl::g_draws = 0;
    s.EngineFrame(n);
    counters.draws += bench_gl::g_draws;
  }
  counters.Report(state);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SpriteScene)->ArgsProduct({{10000, 100000}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: sprites, and the index of the hand-written loop in kWays.
void BM_SpriteSceneHandLoop(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError(s.error);
  const int n = static_cast<int>(state.range(0));
  const HandLoop::Way& way = kWays[static_cast<size_t>(state.range(1))];
  state.SetLabel(way.name);
  FrameCounters counters;
  for (auto _ : state) s.loop.Frame(s.sprites, n, s.texture, way);
  const int chunk = way.batchSize ? kBatchChunk : kLoopChunk;
  counters.draws = state.iterations() * ((n + chunk - 1) / chunk);
  counters.Report(state);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SpriteSceneHandLoop)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2, 3, 4, 5, 6, 7}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 != 0 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

// Each iteration draws one engine frame each way and one frame of every
// hand-written loop, starting one further along the list each time, so all
// meet the same load of a shared machine; the times are medians over the
// frames. The figures to hold: engine_over_loop, the median over the
// iterations of the engine's time over that iteration's time of the loop
// fastest in the median (tuned loops included), and plain_over_general_loop,
// the same for the engine's plain way and the faster general loop; beside
// them the engine made to hand over at every batch, in a few large parts and
// only at the frame's end, and engine_way (the way it chooses for the
// frame's size: 0 at the end, 1 every batch, 2 in parts).
void BM_SpriteSceneSideBySide(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError(s.error);
  const int n = static_cast<int>(state.range(0));
  using Clock = std::chrono::steady_clock;
  constexpr size_t kEngine = kWays.size(), kPlain = kEngine + 1, kEveryBatch = kEngine + 2, kInParts = kEngine + 3;
  constexpr size_t kAtTheEnd = kEngine + 4, kRuns = kEngine + 5;
  auto draw = [&](size_t run) {
    if (run == kEngine) {
      s.EngineFrame(n);
    } else if (run == kEveryBatch || run == kInParts || run == kAtTheEnd) {
      bench_gl::WithHandOvers(run == kEveryBatch ? bench_gl::HandOvers::kEveryBatch
                              : run == kInParts  ? bench_gl::HandOvers::kInParts
                                                 : bench_gl::HandOvers::kAtTheEnd,
                              [&] { s.EngineFrame(n); });
    } else if (run == kPlain) {
      bench_gl::Shortcuts off(false);
      s.EngineFrame(n);
    } else {
      s.loop.Frame(s.sprites, n, s.texture, kWays[run]);
    }
  };
  // The pixels the frame lights, and frames before the timed ones: enough
  // for the engine to have tried its ways of handing the frame over.
  const std::vector<uint8_t> px = s.Drawn([&] { s.EngineFrame(n); });
  long lit = 0;
  for (size_t p = 0; p < px.size(); p += 4) lit += (px[p] | px[p + 1] | px[p + 2]) != 0;
  if (lit < std::min<long>(50L * n, kWidth * kHeight / 2))
    return state.SkipWithError("the engine's frame lights too few pixels");
  for (int k = 0; k < 4 * Graphics::HandOverChoice::kTries; ++k) s.EngineFrame(n);
  std::array<std::vector<double>, kRuns> times;
  size_t first = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < kRuns; ++k) {
      const size_t run = (first + k) % kRuns;
      const auto t0 = Clock::now();
      draw(run);
      times[run].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    first = (first + 1) % kRuns;
  }
  std::array<double, kRuns> medians{};
  for (size_t r = 0; r < kRuns; ++r) medians[r] = Median(times[r]);
  size_t best = 0, bestGeneral = 0;
  double fastest[2] = {1e300, 1e300};  // handing over once, each draw
  for (size_t w = 0; w < kWays.size(); ++w) {
    state.counters[std::string("loop_") + kWays[w].name + "_ms"] = medians[w];
    if (medians[w] < medians[best]) best = w;
    if (w < kGeneralWays && medians[w] < medians[bestGeneral]) bestGeneral = w;
    double& f = fastest[kWays[w].flushed ? 1 : 0];
    f = std::min(f, medians[w]);
  }
  state.counters["loop_once_ms"] = fastest[0];
  state.counters["loop_flushed_ms"] = fastest[1];
  state.counters["lit_pixels"] = static_cast<double>(lit);
  state.counters["engine_way"] = Graphics::FrameHandOverChoice().Preferred(6L * n);
  auto pairedRatio = [&](size_t a, size_t b) {
    std::vector<double> r;
    for (size_t i = 0; i < times[a].size() && i < times[b].size(); ++i)
      if (times[b][i] > 0) r.push_back(times[a][i] / times[b][i]);
    return Median(r);
  };
  state.counters["engine_ms"] = medians[kEngine];
  state.counters["engine_plain_ms"] = medians[kPlain];
  state.counters["engine_over_loop"] = pairedRatio(kEngine, best);
  state.counters["engine_every_batch_ms"] = medians[kEveryBatch];
  state.counters["engine_in_parts_ms"] = medians[kInParts];
  state.counters["engine_at_the_end_ms"] = medians[kAtTheEnd];
  state.counters["every_batch_over_loop"] = pairedRatio(kEveryBatch, best);
  state.counters["in_parts_over_loop"] = pairedRatio(kInParts, best);
  state.counters["at_the_end_over_loop"] = pairedRatio(kAtTheEnd, best);
  state.counters["plain_over_general_loop"] = pairedRatio(kPlain, bestGeneral);
  state.SetLabel(std::string("fastest loop: ") + kWays[best].name);
}
// A fixed number of iterations, so each size pairs enough frames of every run.
BENCHMARK(BM_SpriteSceneSideBySide)->Arg(1000)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpriteSceneSideBySide)->Arg(10000)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpriteSceneSideBySide)->Arg(100000)->Iterations(24)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
