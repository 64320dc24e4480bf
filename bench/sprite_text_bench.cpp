// sprite_text_bench.cpp -- a frame of 10,000 sprites from one texture page and
// a frame of 1,000 lines of default-font text, on the headless context, with
// the batch flushes and OpenGL draw calls each frame costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_gl.h"
#include "engine/core/memory_manager.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/gl_functions.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/text.h"

namespace {
constexpr int kSize = 256;
constexpr int kSprites = 10000;
constexpr int kLines = 1000;


struct Scene {
  bool ok = false;
  QXTPageEntry entry{};
  CSprite sprite;
  std::vector<float> xs, ys;
  std::vector<std::string> lines;

  Scene() {
    if (!bench_gl::Open(kSize)) return;
    QXOSL_draw_set_colour(0xFFFFFF);
    QXOSL_draw_set_alpha(1.0f);

    // A 256 x 256 page; the sprite is the 32 x 32 image at (64, 32) on it.
    std::vector<uint32_t> page(static_cast<size_t>(kSize) * kSize, 0xFF40A0E0);
    int texture = GR_Texture_Create_And_Fill(kSize, kSize, page.data(), static_cast<uint32_t>(page.size() * 4));
    if (texture < 0) return;
    entry = {64, 32, 32, 32, 0, 0, 32, 32, 32, 32, static_cast<int16_t>(texture)};
    sprite.m_numb = 1;
    sprite.m_width = 32;
    sprite.m_height = 32;
    sprite.m_xOrigin = 16;
    sprite.m_yOrigin = 16;
    sprite.m_ppTPE = static_cast<QXTPageEntry**>(MEM_ALLOC(sizeof(QXTPageEntry*)));
    sprite.m_ppTPE[0] = &entry;
    sprite.ComputeBoundingBox();

    // The default font draws from the 256 x 128 debug-font sheet: white
    // glyph strokes on transparent texels, as a font sheet has them.
    std::vector<uint32_t> sheet(256 * 128, 0x00FFFFFF);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 256; ++x)
        if ((x * 7 + y * 3) % 5 < 2) sheet[static_cast<size_t>(y) * 256 + x] = 0xFFFFFFFF;
    int font = GR_Texture_Create_And_Fill(256, 128, sheet.data(), static_cast<uint32_t>(sheet.size() * 4));
    if (font < 0) return;
    g_pDebugFont = GR_Texture_Get_Surface(font);

    uint32_t seed = 12345;
    for (int i = 0; i < kSprites; ++i) {
      seed = seed * 1664525u + 1013904223u;
      xs.push_back(static_cast<float>(seed >> 24));
      seed = seed * 1664525u + 1013904223u;
      ys.push_back(static_cast<float>(seed >> 24));
    }
    char buf[64];
    for (int i = 0; i < kLines; ++i) {
      std::snprintf(buf, sizeof buf, "Score %06d  Lives %d  Level %02d", i * 37, i % 5, i % 40);
      lines.emplace_back(buf);
    }
    ok = true;
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Flushes and draw calls per frame as counters, averaged over the frames run.
void Report(benchmark::State& state, int64_t flushes, int64_t draws, int64_t frames, int items) {
  const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
  state.counters["flushes_per_frame"] = static_cast<double>(flushes) / n;
  state.counters["draw_calls_per_frame"] = static_cast<double>(draws) / n;
  state.SetItemsProcessed(state.iterations() * items);
}

// Argument: 1 with the batch's shortcuts (as the engine runs), 0 the plain way.
void BM_Sprites10k(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  bench_gl::Shortcuts shortcuts(state.range(0) != 0);
  int64_t flushes = 0, draws = 0, frames = 0;
  for (auto _ : state) {
    int before = Graphics::BatchCount();
    bench_gl::g_draws = 0;
    for (int i = 0; i < kSprites; ++i) s.sprite.Draw(0, s.xs[i], s.ys[i], 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    Graphics::Flush();
    g_GL.Finish();
    flushes += Graphics::BatchCount() - before;
    draws += bench_gl::g_draws;
    ++frames;
  }
  Report(state, flushes, draws, frames, kSprites);
}
BENCHMARK(BM_Sprites10k)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Text1k(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  bench_gl::Shortcuts shortcuts(state.range(0) != 0);
  GR_Text_Set_Font(-1);
  int64_t flushes = 0, draws = 0, frames = 0;
  for (auto _ : state) {
    int before = Graphics::BatchCount();
    bench_gl::g_draws = 0;
    for (int i = 0; i < kLines; ++i)
      GR_Text_Draw(static_cast<float>(i % 8), static_cast<float>((i * 13) % kSize), s.lines[i].c_str(), -1, -1);
    Graphics::Flush();
    g_GL.Finish();
    flushes += Graphics::BatchCount() - before;
    draws += bench_gl::g_draws;
    ++frames;
  }
  Report(state, flushes, draws, frames, kLines);
}
BENCHMARK(BM_Text1k)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: 0 the sprites, 1 the text, alternately with the batch's shortcuts and without.
void BM_SpritesTextShortcuts(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no OpenGL context");
  const bool text = state.range(0) != 0;
  state.SetLabel(text ? "Text1k" : "Sprites10k");
  GR_Text_Set_Font(-1);
  bench_gl::AlternateShortcuts(state, [&] {
    if (text) {
      for (int i = 0; i < kLines; ++i)
        GR_Text_Draw(static_cast<float>(i % 8), static_cast<float>((i * 13) % kSize), s.lines[i].c_str(), -1, -1);
    } else {
      for (int i = 0; i < kSprites; ++i) s.sprite.Draw(0, s.xs[i], s.ys[i], 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    }
    Graphics::Flush();
    g_GL.Finish();
  });
}
BENCHMARK(BM_SpritesTextShortcuts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
