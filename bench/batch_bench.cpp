// batch_bench.cpp -- 100,000 textured sprite quads a frame through the vertex
// batch, against a minimal hand-written loop drawing the same quads from one
// client-memory array in one call, both on the headless context.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_gl.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/gl_functions.h"

namespace {
// Three benchmarks share one Scene, built on first use, which opens the drawing device and holds a
// texture, its page entry and a fixed list of quad positions. Two push the quads through
// GR_Texture_Draw, end the frame with Flush and report how far BatchCount moved. The hand-written
// one fills its own vertices and calls the driver's draw directly. Finish closes each frame,
// keeping the GL work inside the timed loop.
constexpr int kQuads = 100000;
constexpr int kSize = 256;


struct Scene {
  // Stays false when the context cannot open, which leaves xs and ys empty, so the benchmarks test
  // it before indexing them.
  bool ok = false;
  int texture = -1;
  QXTPageEntry entry{};
  std::vector<float> xs, ys;

  Scene() {
    if (!bench_gl::Open(kSize)) return;
    std::vector<uint32_t> px(16 * 16, 0xFF80C0FF);
    texture = GR_Texture_Create_And_Fill(16, 16, px.data(), static_cast<uint32_t>(px.size() * 4));
    entry = {0, 0, 4, 4, 0, 0, 4, 4, 4, 4, static_cast<int16_t>(texture)};
    // The fixed seed repeats the same positions in every run. The arithmetic wraps at 2^32 and the
    // shift keeps the top eight bits, so each coordinate is a whole number from 0 to 255, inside
    // kSize.
    uint32_t seed = 12345;
    for (int i = 0; i < kQuads; ++i) {
      seed = seed * 1664525u + 1013904223u;
      xs.push_back(static_cast<float>(seed >> 24));
      seed = seed * 1664525u + 1013904223u;
      ys.push_back(static_cast<float>(seed >> 24));
    }
    ok = true;
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_BatchSprites(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  int64_t flushes = 0, draws = 0, frames = 0;
  for (auto _ : state) {
    // BatchCount is not reset here, so it is read as a difference, while g_draws restarts at 0.
    // Flush must come before the second reading, or quads still waiting in the batch would go
    // uncounted.
    int before = Graphics::BatchCount();
    bench_gl::g_draws = 0;
    for (int i = 0; i < kQuads; ++i) GR_Texture_Draw(&s.entry, 0, 0, s.xs[i], s.ys[i], 1, 1, 0, 0xFFFFFF, 1.0f);
    Graphics::Flush();
    g_GL.Finish();
    flushes += Graphics::BatchCount() - before;
    draws += bench_gl::g_draws;
    ++frames;
  }
  state.counters["batches_per_frame"] = static_cast<double>(flushes) / static_cast<double>(frames);
  state.counters["draw_calls_per_frame"] = static_cast<double>(draws) / static_cast<double>(frames);
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_BatchSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same quads, same texture and same program work, written by hand into
// one array and drawn with one call.
void BM_HandWrittenLoop(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  const char* vs =
      "#version 120\nattribute vec3 in_Position; attribute vec4 in_Colour; attribute vec2 in_TextureCoord;\n"
      "uniform mat4 m; varying vec4 c; varying vec2 t;\n"
      "void main() { gl_Position = m * vec4(in_Position, 1.0); c = in_Colour; t = in_TextureCoord; }\n";
  const char* fs =
      "#version 120\nuniform sampler2D tex; varying vec4 c; varying vec2 t;\n"
      "void main() { gl_FragColor = c * texture2D(tex, t); }\n";
  GLuint v = g_GL.CreateShader(GL_VERTEX_SHADER), f = g_GL.CreateShader(GL_FRAGMENT_SHADER);
  g_GL.ShaderSource(v, 1, &vs, nullptr);
  g_GL.ShaderSource(f, 1, &fs, nullptr);
  g_GL.CompileShader(v);
  g_GL.CompileShader(f);
  GLuint p = g_GL.CreateProgram();
  g_GL.AttachShader(p, v);
  g_GL.AttachShader(p, f);
  g_GL.LinkProgram(p);
  GLint pos = g_GL.GetAttribLocation(p, "in_Position"), col = g_GL.GetAttribLocation(p, "in_Colour");
  GLint uv = g_GL.GetAttribLocation(p, "in_TextureCoord");
  // Six vertices a quad make 600,000 of 24 bytes, 14.4 MB, allocated once outside the timed loop;
  // refilling them is timed.
  std::vector<Vertex24> verts(static_cast<size_t>(kQuads) * 6);
  // The entry covers 4 of the texture's 16 texels each way, so the far coordinate is 0.25.
  const float u1 = 4.0f / 16, v1 = 4.0f / 16;
  for (auto _ : state) {
    Vertex24* out = verts.data();
    for (int i = 0; i < kQuads; ++i) {
      float l = s.xs[i], t = s.ys[i], r = l + 4, b = t + 4;
      out[0] = {l, t, 0, 0xFFFFFFFF, 0, 0};
      out[1] = {r, t, 0, 0xFFFFFFFF, u1, 0};
      out[2] = {r, b, 0, 0xFFFFFFFF, u1, v1};
      out[3] = out[2];
      out[4] = {l, b, 0, 0xFFFFFFFF, 0, v1};
      out[5] = out[0];
      out += 6;
    }
    g_GL.UseProgram(p);
    // The uniform goes to the program in use, so UseProgram has to come first.
    g_GL.UniformMatrix4fv(g_GL.GetUniformLocation(p, "m"), 1, GL_FALSE, m_CurrentMatrix[MATRIX_WVP].Data());
    Graphics::SetTexture(0, GR_Texture_Get_Surface(s.texture));
    g_GL.EnableVertexAttribArray(static_cast<GLuint>(pos));
    g_GL.EnableVertexAttribArray(static_cast<GLuint>(col));
    g_GL.EnableVertexAttribArray(static_cast<GLuint>(uv));
    const auto* base = reinterpret_cast<const uint8_t*>(verts.data());
    // Position takes bytes 0 to 11, colour 12 to 15 and texture coordinates 16 to 23. GL reads
    // base as a client address only while no buffer is bound to GL_ARRAY_BUFFER.
    g_GL.VertexAttribPointer(static_cast<GLuint>(pos), 3, GL_FLOAT, GL_FALSE, 24, base);
    g_GL.VertexAttribPointer(static_cast<GLuint>(col), 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, base + 12);
    g_GL.VertexAttribPointer(static_cast<GLuint>(uv), 2, GL_FLOAT, GL_FALSE, 24, base + 16);
    // Set when the scene opens; calling it directly bypasses the counting wrapper.
    bench_gl::g_realDraw(GL_TRIANGLES, 0, kQuads * 6);
    g_GL.DisableVertexAttribArray(static_cast<GLuint>(pos));
    g_GL.DisableVertexAttribArray(static_cast<GLuint>(col));
    g_GL.DisableVertexAttribArray(static_cast<GLuint>(uv));
    g_GL.Finish();
  }
  g_GL.UseProgram(0);
  g_GL.DeleteProgram(p);
  g_GL.DeleteShader(v);
  g_GL.DeleteShader(f);
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_HandWrittenLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// A texture change every 1,000 quads: the batch splits exactly there.
void BM_BatchSpritesTextureChanges(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  // Static because the library may call this function several times while settling the iteration
  // count; the texture is then created once.
  static int second = -1;
  if (second < 0) {
    std::vector<uint32_t> px(16 * 16, 0xFFFFFFFF);
    second = GR_Texture_Create_And_Fill(16, 16, px.data(), static_cast<uint32_t>(px.size() * 4));
  }
  QXTPageEntry other = s.entry;
  other.tp = static_cast<int16_t>(second);
  constexpr int kRun = 1000;
  int64_t flushes = 0, frames = 0;
  for (auto _ : state) {
    int before = Graphics::BatchCount();
    // Quads 0 to 999 use the scene's texture, 1,000 to 1,999 the second, and so on. Run 99 ends on
    // the second, so the next frame also opens with a change, making 100 a frame.
    for (int i = 0; i < kQuads; ++i)
      GR_Texture_Draw((i / kRun) % 2 ? &other : &s.entry, 0, 0, s.xs[i], s.ys[i], 1, 1, 0, 0xFFFFFF, 1.0f);
    Graphics::Flush();
    g_GL.Finish();
    flushes += Graphics::BatchCount() - before;
    ++frames;
  }
  state.counters["batches_per_frame"] = static_cast<double>(flushes) / static_cast<double>(frames);
  state.counters["texture_changes_per_frame"] = kQuads / kRun;
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_BatchSpritesTextureChanges)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
