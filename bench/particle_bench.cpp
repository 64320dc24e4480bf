// particle_bench.cpp -- particle frames two ways.
//
// BM_ParticleFrameSideBySide: one frame of a particle system (a stream under
// gravity with a three-colour gradient and three alphas, normal and additive
// particles mixed) updated and drawn into a recording renderer, beside a
// plain loop over a flat array doing the same motion (the motion kept as a
// vector that gains the gravity), colour and alpha and writing four
// vertices a particle. The renderer fills and submits the batch as always,
// but the GL draw calls only count their vertices, so the time is the
// engine's own and not the rasteriser's. Reports ns per particle of each
// and engine_over_loop, the figure to hold at 1.3 or below.
//
// BM_ParticleFrameOnDriver: the engine's whole frame on the headless
// window's GL driver (the particles' update, their drawing, and the frame's
// end, which waits until the driver has drawn it) of additive, spinning
// particles (a stream under gravity, three colours with alpha, shrinking),
// beside hand-written OpenGL loops drawing the same quads from the same
// particles with the same texture and blend, as the sprite scene's loops
// do: four vertices a particle and 16-bit indices, the vertices read from
// client memory, streamed through an orphaned buffer object, written with
// glBufferSubData or into a buffer mapped once for good, in draws of a
// batch's 2,730 quads or of 16,384, each draw handed to the driver at once
// (glFlush) or all of them once at the frame's end (its glFinish). Every
// loop draws the engine's pixels, and the engine's frame lights pixels
// (both checked before timing). Reports each loop's median, the fastest
// loop handing over each draw and the fastest handing over once,
// engine_over_floor (the engine's frame over the fastest loop's, paired
// frame by frame), the same for the engine made to hand over at every
// batch, in a few large parts and only at the frame's end, engine_way (the
// way it chooses for the frame's size: 0 at the end, 1 every batch, 2 in
// parts),
// lit_pixels, and driver_share: the share of the engine's
// frame that is not its own work (its own work timed in the same run with
// the draw calls recorded instead of drawn). Run it offscreen and in an X
// window, with the driver's default threads and LP_NUM_THREADS=4.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench_gl.h"
#include "engine/core/colour.h"
#include "engine/core/random.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/hand_over_choice.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/transform.h"
#include "engine/particles/particle_draw.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_types.h"
#include "engine/platform/window_clear.h"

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

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 != 0 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

// The median over the frames of a's time over b's in the same iteration.
double PairedRatio(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> r;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (b[i] > 0) r.push_back(a[i] / b[i]);
  return Median(r);
}

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// ---- the engine's own work beside a plain loop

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
  float x, y;
  double vx, vy;
  int age, life;
  uint32_t colour;
  float alpha;
  bool additive;
};

struct LoopScene {
  std::vector<Flat> particles;
  std::vector<Vertex24> vertices;
  void Build(int n) {
    constexpr double kRad = 0.017453292;
    particles.resize(static_cast<size_t>(n));
    vertices.resize(static_cast<size_t>(n) * 4);
    for (int i = 0; i < n; ++i) {
      Flat& p = particles[static_cast<size_t>(i)];
      const double speed = 1 + (i % 3), direction = (i % 360) * kRad;
      p = Flat{static_cast<float>(100 + i % 200), static_cast<float>(100 + (i / 200) % 200), std::cos(direction) * speed,
               -std::sin(direction) * speed, i % kLife, kLife, 0x0000FF, 1, (i / 50) % 2 == 1};
    }
  }
  void Frame() {
    constexpr double kRad = 0.017453292;
    const double gx = std::cos(270 * kRad) * 0.05, gy = std::sin(270 * kRad) * 0.05;
    size_t v = 0;
    for (Flat& p : particles) {
      if (++p.age >= p.life) p.age = 0;  // recycled in place: a new one each death
      p.vx += gx;
      p.vy -= gy;
      p.x = static_cast<float>(p.x + p.vx);
      p.y = static_cast<float>(p.y + p.vy);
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
      q[3] = {X - d, Y + d, 0, c, 0, 1};
      v += 4;
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::ClobberMemory();
  }
};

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
  std::vector<double> engineTimes, loopTimes;
  int first = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const bool isEngine = (k == first);
      const auto t0 = Clock::now();
      if (isEngine) engine.Frame();
      else loop.Frame();
      (isEngine ? engineTimes : loopTimes).push_back(MsSince(t0) * 1e6);
    }
    first = 1 - first;
  }
  const double count = ParticleSystem_Particles_Count(engine.system);
  state.counters["particles"] = count;
  state.counters["engine_ns_per_particle"] = Median(engineTimes) / count;
  state.counters["loop_ns_per_particle"] = Median(loopTimes) / static_cast<double>(loop.particles.size());
  state.counters["engine_over_loop"] = PairedRatio(engineTimes, loopTimes);
  state.counters["vertices_per_frame"] = static_cast<double>(s_recorded) / std::max<double>(1, engineTimes.size());
  INITIALIZE_Particle_Main();
}
BENCHMARK(BM_ParticleFrameSideBySide)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the whole frame on the driver beside hand-written GL loops

constexpr int kWidth = 800, kHeight = 600;
constexpr int kBatchQuads = kBatchVertexLimit / 6;  // a full batch of the engine's
constexpr int kBigQuads = 16384;                     // the most 16-bit indices reach
constexpr float kDegToRadF = 0.017453292f;

// Additive, spinning, shrinking particles of shape 1 streamed over the
// window under gravity, with three colours and three alphas.
struct DriverScene {
  int system = -1, type = -1;
  void Build(int n) {
    INITIALIZE_Particle_Main();
    InitRandom(7);
    system = ParticleSystem_Create(-1, true);
    type = ParticleType_Create();
    ParticleType_Shape(type, 1);
    ParticleType_Life(type, kLife, kLife);
    ParticleType_Size(type, 0.2f, 0.5f, -0.002f, 0);
    ParticleType_Orientation(type, 0, 360, 3, 0, false);
    ParticleType_Speed(type, 1, 3, 0, 0);
    ParticleType_Direction(type, 0, 360, 0, 0);
    ParticleType_Gravity(type, 0.05f, 270);
    ParticleType_Color3(type, 0x0000FF, 0x00FF00, 0xFF0000);
    ParticleType_Alpha3(type, 1, 0.6f, 0);
    ParticleType_Blend(type, true);
    int e = ParticleSystem_Emitter_Create(system);
    ParticleSystem_Emitter_Region(system, e, 150, 650, 100, 450, kPsShapeEllipse, kPsDistrLinear);
    ParticleSystem_Emitter_Stream(system, e, type, n / kLife);
    for (int i = 0; i < kLife; ++i) ParticleSystem_Update(system);
  }
  // The drawing and the frame's end as the frame loop and the window have
  // it: the device's frame closed, the wait for the driver, the frame noted.
  void Draw() {
    GR_D3D_Start_Frame();
    ParticleSystem_Draw(system);
    GR_D3D_Finish_Frame(false);
    g_GL.Finish();
    Graphics::FrameDrawn();
  }
  void Frame() {
    ParticleSystem_Update(system);
    Draw();
  }
};

class FloorLoop {
 public:
  enum Upload { kClientMemory, kOrphanedBuffer, kSubData, kMappedForGood };
  struct Way {
    Upload upload;
    bool batchSize;  // draws of a batch's quads, not of 16,384
    bool flushed;    // each draw handed over (glFlush), not only the frame
    const char* name;
  };

  bool Init() {
    const char* vs =
        "#version 120\nattribute vec3 in_Position; attribute vec4 in_Colour; attribute vec2 in_TextureCoord;\n"
        "uniform mat4 u_Wvp; varying vec4 v_Colour; varying vec2 v_Uv;\n"
        "void main() { gl_Position = u_Wvp * vec4(in_Position, 1.0); v_Colour = in_Colour; v_Uv = in_TextureCoord; }\n";
    const char* fs =
        "#version 120\nuniform sampler2D u_Texture; varying vec4 v_Colour; varying vec2 v_Uv;\n"
        "void main() { gl_FragColor = v_Colour * texture2D(u_Texture, v_Uv); }\n";
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    program_ = g_GL.CreateProgram();
    g_GL.AttachShader(program_, v);
    g_GL.AttachShader(program_, f);
    g_GL.LinkProgram(program_);
    g_GL.DeleteShader(v);
    g_GL.DeleteShader(f);
    GLint linked = 0;
    g_GL.GetProgramiv(program_, GL_LINK_STATUS, &linked);
    pos_ = g_GL.GetAttribLocation(program_, "in_Position");
    colour_ = g_GL.GetAttribLocation(program_, "in_Colour");
    uv_ = g_GL.GetAttribLocation(program_, "in_TextureCoord");
    wvp_ = g_GL.GetUniformLocation(program_, "u_Wvp");
    for (int q = 0; q < kBigQuads; ++q)
      for (int k : {0, 1, 2, 2, 3, 0}) indexMemory_.push_back(static_cast<uint16_t>(q * 4 + k));
    g_GL.GenBuffers(1, &vertices_);
    g_GL.GenBuffers(1, &indices_);
    g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    g_GL.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexMemory_.size() * sizeof(uint16_t)),
                    indexMemory_.data(), GL_STATIC_DRAW);
    g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return linked != 0 && pos_ >= 0 && colour_ >= 0 && uv_ >= 0 && wvp_ >= 0;
  }

  // A buffer mapped once for good, where the driver offers one (buffer
  // storage), holding the most quads of a frame.
  bool InitMapped(int quads) {
    if (!SDL_GL_ExtensionSupported("GL_ARB_buffer_storage")) return false;
    bufferStorage_ = reinterpret_cast<PFNGLBUFFERSTORAGEPROC>(SDL_GL_GetProcAddress("glBufferStorage"));
    mapRange_ = reinterpret_cast<PFNGLMAPBUFFERRANGEPROC>(SDL_GL_GetProcAddress("glMapBufferRange"));
    if (bufferStorage_ == nullptr || mapRange_ == nullptr) return false;
    g_GL.GenBuffers(1, &mapped_);
    g_GL.BindBuffer(GL_ARRAY_BUFFER, mapped_);
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    const auto bytes = static_cast<GLsizeiptr>(quads) * 4 * sizeof(Vertex24);
    bufferStorage_(GL_ARRAY_BUFFER, bytes, nullptr, flags);
    mappedMemory_ = static_cast<Vertex24*>(mapRange_(GL_ARRAY_BUFFER, 0, bytes, flags));
    g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
    mappedQuads_ = mappedMemory_ != nullptr ? quads : 0;
    return mappedMemory_ != nullptr;
  }
  bool HasMapped(int quads) const { return mappedQuads_ >= quads; }

  // What the loop draws of each particle, read from the system before a
  // frame (outside its time).
  struct Drawn {
    float x, y, angle, size, alpha;
    uint32_t colour;
  };
  void Take(int system) {
    const RParticleSystem& s = *ParticleSystem_Get(system);
    particles_.resize(static_cast<size_t>(s.particleCount));
    for (int i = 0; i < s.particleCount; ++i) {
      const RParticle p = ParticleSystem_Particle(system, i);
      particles_[static_cast<size_t>(i)] = {p.x + s.x, p.y + s.y, p.angle, p.size, p.alpha, p.colour};
    }
  }

  // The particles taken (all of one additive shape type) as the engine
  // draws them, ending with glFinish.
  void Frame(const RParticleType& t, Texture* texture, const Way& way) {
    const int n = static_cast<int>(particles_.size());
    const int chunk = way.batchSize ? kBatchQuads : kBigQuads;
    // The blend and texture through the engine's states, as the sprite
    // scene's loops take them; the rest by plain GL calls.
    GR_D3D_Set_Blend(1);
    Graphics::Flush();
    Graphics::SetTexture(0, texture);
    g_GL.UseProgram(program_);
    g_GL.UniformMatrix4fv(wvp_, 1, GL_FALSE, m_CurrentMatrix[MATRIX_WVP].Data());
    const bool buffered = way.upload != kClientMemory;
    g_GL.BindBuffer(GL_ARRAY_BUFFER, way.upload == kMappedForGood ? mapped_ : (buffered ? vertices_ : 0));
    g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffered ? indices_ : 0);
    g_GL.EnableVertexAttribArray(static_cast<GLuint>(pos_));
    g_GL.EnableVertexAttribArray(static_cast<GLuint>(colour_));
    g_GL.EnableVertexAttribArray(static_cast<GLuint>(uv_));
    if (vertexMemory_.size() < static_cast<size_t>(kBigQuads) * 4) vertexMemory_.resize(static_cast<size_t>(kBigQuads) * 4);
    const float z = GR_Depth, sx = 32 * t.xScale, sy = 32 * t.yScale;
    for (int start = 0; start < n; start += chunk) {
      const int count = std::min(chunk, n - start);
      Vertex24* out = vertexMemory_.data();
      const char* base = reinterpret_cast<const char*>(out);
      if (way.upload == kOrphanedBuffer) {
        g_GL.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(chunk) * 4 * sizeof(Vertex24), nullptr, GL_STREAM_DRAW);
        out = static_cast<Vertex24*>(g_GL.MapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY));
        if (out == nullptr) break;
        base = nullptr;
      } else if (way.upload == kMappedForGood) {
        out = mappedMemory_ + static_cast<size_t>(start) * 4;
        base = reinterpret_cast<const char*>(static_cast<size_t>(start) * 4 * sizeof(Vertex24));
      }
      Vertex24* v = out;
      for (int i = start; i < start + count; ++i, v += 4) {
        const Drawn& p = particles_[static_cast<size_t>(i)];
        const float dx = sx * p.size, dy = sy * p.size;
        const float X = static_cast<float>(static_cast<int>(p.x));
        const float Y = static_cast<float>(static_cast<int>(p.y));
        const float a255 = p.alpha * 255.0f;
        const int alpha = a255 >= 255 ? 255 : (a255 <= 0 ? 0 : static_cast<int>(a255));
        const uint32_t c = (static_cast<uint32_t>(alpha) << 24) | (p.colour & 0xFFFFFFu);
        const float ca = std::cos(p.angle * kDegToRadF), sa = std::sin(p.angle * kDegToRadF);
        v[0] = {X + ca * -dx + sa * -dy, Y - sa * -dx + ca * -dy, z, c, 0, 0};
        v[1] = {X + ca * dx + sa * -dy, Y - sa * dx + ca * -dy, z, c, 1, 0};
        v[2] = {X + ca * dx + sa * dy, Y - sa * dx + ca * dy, z, c, 1, 1};
        v[3] = {X + ca * -dx + sa * dy, Y - sa * -dx + ca * dy, z, c, 0, 1};
      }
      if (way.upload == kOrphanedBuffer) {
        g_GL.UnmapBuffer(GL_ARRAY_BUFFER);
      } else if (way.upload == kSubData) {
        g_GL.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 4 * sizeof(Vertex24), out, GL_STREAM_DRAW);
        base = nullptr;
      }
      g_GL.VertexAttribPointer(static_cast<GLuint>(pos_), 3, GL_FLOAT, GL_FALSE, 24, base);
      g_GL.VertexAttribPointer(static_cast<GLuint>(colour_), 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, base + 12);
      g_GL.VertexAttribPointer(static_cast<GLuint>(uv_), 2, GL_FLOAT, GL_FALSE, 24, base + 16);
      bench_gl::g_realDrawIndexed(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, buffered ? nullptr : indexMemory_.data());
      if (way.flushed) g_GL.Flush();
    }
    g_GL.DisableVertexAttribArray(static_cast<GLuint>(pos_));
    g_GL.DisableVertexAttribArray(static_cast<GLuint>(colour_));
    g_GL.DisableVertexAttribArray(static_cast<GLuint>(uv_));
    g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
    g_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    g_GL.UseProgram(0);
    g_GL.Finish();
    GR_D3D_Set_Blend(0);
    Graphics::Flush();
  }

 private:
  static GLuint Compile(GLenum kind, const char* text) {
    GLuint s = g_GL.CreateShader(kind);
    g_GL.ShaderSource(s, 1, &text, nullptr);
    g_GL.CompileShader(s);
    return s;
  }

  GLuint program_ = 0, vertices_ = 0, indices_ = 0, mapped_ = 0;
  GLint pos_ = -1, colour_ = -1, uv_ = -1, wvp_ = -1;
  std::vector<Drawn> particles_;
  std::vector<Vertex24> vertexMemory_;
  std::vector<uint16_t> indexMemory_;
  PFNGLBUFFERSTORAGEPROC bufferStorage_ = nullptr;
  PFNGLMAPBUFFERRANGEPROC mapRange_ = nullptr;
  Vertex24* mappedMemory_ = nullptr;
  int mappedQuads_ = 0;
};

constexpr std::array<FloorLoop::Way, 12> kFloorWays = {{
    {FloorLoop::kClientMemory, true, true, "client_batches_flushed"},
    {FloorLoop::kClientMemory, true, false, "client_batches"},
    {FloorLoop::kClientMemory, false, false, "client"},
    {FloorLoop::kOrphanedBuffer, true, true, "orphaned_batches_flushed"},
    {FloorLoop::kOrphanedBuffer, true, false, "orphaned_batches"},
    {FloorLoop::kOrphanedBuffer, false, false, "orphaned"},
    {FloorLoop::kSubData, true, true, "subdata_batches_flushed"},
    {FloorLoop::kSubData, true, false, "subdata_batches"},
    {FloorLoop::kMappedForGood, true, true, "mapped_batches_flushed"},
    {FloorLoop::kMappedForGood, true, false, "mapped_batches"},
    {FloorLoop::kMappedForGood, false, true, "mapped_flushed"},
    {FloorLoop::kMappedForGood, false, false, "mapped"},
}};

// A black window, cleared now rather than when it is next drawn to.
void ClearBlack() {
  Graphics::Clear(0xFF000000u, 1.0f, 0, 7);
  Graphics::Flush();
  WindowClear_Resolve(WindowClear_Waiting());
}

std::vector<uint8_t> Pixels(const std::function<void()>& frame) {
  ClearBlack();
  frame();
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4);
  Graphics_GrabScreenRect(0, 0, kWidth, kHeight, px.data());
  return px;
}
void BM_ParticleFrameOnDriver(benchmark::State& state) {
  if (!bench_gl::Open(kWidth, kHeight)) return state.SkipWithError("no headless device");
  const int n = static_cast<int>(state.range(0));
  Part_CreateTextures();
  DriverScene scene;
  scene.Build(n);
  static FloorLoop floor;
  static const bool built = floor.Init();
  static const bool mapped = built && floor.InitMapped(2 * 100000);
  if (!built) return state.SkipWithError("the hand-written loop's program did not build");
  const RParticleType& t = *ParticleType_Get(scene.type);
  Texture* texture = g_ParticleTextures[1];
  // Every loop must draw the engine's pixels, or the comparison says nothing.
  const std::vector<uint8_t> byEngine = Pixels([&] { scene.Draw(); });
  long lit = 0;
  for (size_t p = 0; p < byEngine.size(); p += 4) lit += (byEngine[p] | byEngine[p + 1] | byEngine[p + 2]) != 0;
  if (lit < std::min<long>(n, kWidth * kHeight / 4)) return state.SkipWithError("the engine's frame lights too few pixels");
  floor.Take(scene.system);
  const int count = ParticleSystem_Particles_Count(scene.system);
  std::vector<size_t> ways;
  for (size_t w = 0; w < kFloorWays.size(); ++w) {
    if (kFloorWays[w].upload == FloorLoop::kMappedForGood && !(mapped && floor.HasMapped(count + n / 10))) continue;
    if (Pixels([&] { floor.Frame(t, texture, kFloorWays[w]); }) != byEngine)
      return state.SkipWithError((std::string("the loop ") + kFloorWays[w].name + " draws other pixels").c_str());
    ways.push_back(w);
  }
  // Runs: each loop, the engine's frame (handing over as it chooses, as it
  // draws, at the end only), its own work alone (the draw calls recorded,
  // not drawn).
  const size_t kEngine = ways.size(), kEveryBatch = kEngine + 1, kInParts = kEngine + 2, kAtTheEnd = kEngine + 3;
  const size_t kOwn = kEngine + 4, kRuns = kEngine + 5;
  std::vector<std::vector<double>> times(kRuns);
  // The frames a game draws before these: enough for the engine to have
  // tried its ways of handing the frame to the driver.
  for (int k = 0; k < 4 * Graphics::HandOverChoice::kTries; ++k) {
    ClearBlack();
    scene.Frame();
  }
  size_t first = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < kRuns; ++k) {
      const size_t run = (first + k) % kRuns;
      if (run < kEngine) floor.Take(scene.system);
      ClearBlack();
      g_GL.Finish();
      const auto t0 = Clock::now();
      if (run == kEngine) {
        scene.Frame();
      } else if (run == kEveryBatch || run == kInParts || run == kAtTheEnd) {
        bench_gl::WithHandOvers(run == kEveryBatch ? bench_gl::HandOvers::kEveryBatch
                                : run == kInParts  ? bench_gl::HandOvers::kInParts
                                                   : bench_gl::HandOvers::kAtTheEnd,
                                [&] { scene.Frame(); });
      } else if (run == kOwn) {
        // Its time says nothing of how the driver takes hand-overs.
        const Graphics::HandOverChoice kept = Graphics::FrameHandOverChoice();
        Recording recording;
        scene.Frame();
        Graphics::FrameHandOverChoice() = kept;
      } else {
        floor.Frame(t, texture, kFloorWays[ways[run]]);
      }
      times[run].push_back(MsSince(t0));
    }
    first = (first + 1) % kRuns;
  }
  size_t best = 0;
  double fastest[2] = {1e300, 1e300};  // handing over once, each draw
  for (size_t w = 0; w < ways.size(); ++w) {
    const double ms = Median(times[w]);
    state.counters[std::string("floor_") + kFloorWays[ways[w]].name + "_ms"] = ms;
    if (ms < Median(times[best])) best = w;
    double& f = fastest[kFloorWays[ways[w]].flushed ? 1 : 0];
    f = std::min(f, ms);
  }
  state.counters["floor_once_ms"] = fastest[0];
  state.counters["floor_flushed_ms"] = fastest[1];
  state.counters["lit_pixels"] = static_cast<double>(lit);
  state.counters["engine_way"] = Graphics::FrameHandOverChoice().Preferred(6L * count);
  state.counters["particles"] = ParticleSystem_Particles_Count(scene.system);
  state.counters["engine_ms"] = Median(times[kEngine]);
  state.counters["engine_own_ms"] = Median(times[kOwn]);
  state.counters["engine_over_floor"] = PairedRatio(times[kEngine], times[best]);
  state.counters["engine_every_batch_ms"] = Median(times[kEveryBatch]);
  state.counters["engine_in_parts_ms"] = Median(times[kInParts]);
  state.counters["engine_at_the_end_ms"] = Median(times[kAtTheEnd]);
  state.counters["every_batch_over_floor"] = PairedRatio(times[kEveryBatch], times[best]);
  state.counters["in_parts_over_floor"] = PairedRatio(times[kInParts], times[best]);
  state.counters["at_the_end_over_floor"] = PairedRatio(times[kAtTheEnd], times[best]);
  state.counters["driver_share"] = 1 - PairedRatio(times[kOwn], times[kEngine]);
  state.SetLabel(std::string("fastest floor: ") + kFloorWays[ways[best]].name);
  INITIALIZE_Particle_Main();
}
BENCHMARK(BM_ParticleFrameOnDriver)->Arg(1000)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParticleFrameOnDriver)->Arg(10000)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParticleFrameOnDriver)->Arg(100000)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
