// draw_frame_bench.cpp -- the game's typical frame on the headless context:
// 20,000 draw_vertex_texture_colour calls in textured triangle strips (1,000
// strips of 20 vertices, called through the built-in table as compiled code
// calls them) plus 2,000 sprite draws from the same page; once with each
// strip followed by two sprites, once with the strips and sprites apart.
// Reports the frame time and the batch flushes and draw calls per frame; the
// argument is 1 with the batch's shortcuts (as the engine runs), 0 without.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_gl.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/draw/graphic_family.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/gl_functions.h"
#include "engine/sprite/sprite.h"

namespace {
constexpr int kSize = 256;
constexpr int kStrips = 1000;
constexpr int kStripVertices = 20;
constexpr int kSprites = 2000;


struct Routine {
  FunctionTableEntry* row = nullptr;
  void Call(RValue& result, int argc, RValue* args) const {
    g_pFunction = row;
    row->function(result, nullptr, nullptr, argc, args);
  }
};

Routine Find(const char* name) {
  int id = -1;
  Routine r;
  if (Code_Function_Find(name, &id) && id >= 0 && id < the_numb) r.row = &the_functions[id];
  return r;
}

RValue Real(double d) {
  RValue v;
  RValue_SetReal(&v, d);
  return v;
}

struct Scene {
  bool ok = false;
  QXTPageEntry entry{};
  CSprite sprite;
  Routine begin, vertex, end;
  // Per strip vertex: x, y, u, v, colour, alpha.
  std::vector<RValue> vertexArgs;
  std::vector<float> xs, ys;

  Scene() {
    if (!bench_gl::Open(kSize)) return;
    QXOSL_draw_set_colour(0xFFFFFF);
    QXOSL_draw_set_alpha(1.0f);

    std::vector<uint32_t> page(static_cast<size_t>(kSize) * kSize, 0xFF40A0E0);
    int texture = GR_Texture_Create_And_Fill(kSize, kSize, page.data(), static_cast<uint32_t>(page.size() * 4));
    if (texture < 0) return;
    entry = {64, 32, 32, 32, 0, 0, 32, 32, 32, 32, static_cast<int16_t>(texture)};
    TPageEntry_Register(&entry);
    sprite.m_numb = 1;
    sprite.m_width = 32;
    sprite.m_height = 32;
    sprite.m_xOrigin = 16;
    sprite.m_yOrigin = 16;
    sprite.m_ppTPE = static_cast<QXTPageEntry**>(MEM_ALLOC(sizeof(QXTPageEntry*)));
    sprite.m_ppTPE[0] = &entry;
    sprite.ComputeBoundingBox();

    if (Find("draw_primitive_begin_texture").row == nullptr) InitGraphicFunctions();
    begin = Find("draw_primitive_begin_texture");
    vertex = Find("draw_vertex_texture_colour");
    end = Find("draw_primitive_end");
    if (begin.row == nullptr || vertex.row == nullptr || end.row == nullptr) return;

    uint32_t seed = 12345;
    for (int s = 0; s < kStrips; ++s) {
      seed = seed * 1664525u + 1013904223u;
      const float x0 = static_cast<float>(seed >> 24), y0 = static_cast<float>((seed >> 16) & 255);
      for (int i = 0; i < kStripVertices; ++i) {
        const double u = static_cast<double>(i / 2) / (kStripVertices / 2 - 1);
        vertexArgs.push_back(Real(x0 + 4.0 * (i / 2)));
        vertexArgs.push_back(Real(y0 + 6.0 * (i & 1)));
        vertexArgs.push_back(Real(u));
        vertexArgs.push_back(Real(i & 1));
        vertexArgs.push_back(Real(0xFFFFFF - 40 * i));
        vertexArgs.push_back(Real(1.0 - 0.04 * i));
      }
    }
    for (int i = 0; i < kSprites; ++i) {
      seed = seed * 1664525u + 1013904223u;
      xs.push_back(static_cast<float>(seed >> 24));
      seed = seed * 1664525u + 1013904223u;
      ys.push_back(static_cast<float>(seed >> 24));
    }
    ok = true;
  }

  void Strip(int s) {
    RValue result;
    RValue beginArgs[2] = {Real(PT_TRIANGLESTRIP), {}};
    beginArgs[1].ptr = &entry;
    beginArgs[1].flags = 0;
    beginArgs[1].kind = VALUE_PTR;
    begin.Call(result, 2, beginArgs);
    RValue* v = &vertexArgs[static_cast<size_t>(s) * kStripVertices * 6];
    for (int i = 0; i < kStripVertices; ++i) vertex.Call(result, 6, v + 6 * i);
    end.Call(result, 0, nullptr);
  }
  void Sprite(int i) { sprite.Draw(0, xs[i], ys[i], 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f); }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

template <typename Frame>
void RunFrames(benchmark::State& state, Frame frame) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  bench_gl::Shortcuts shortcuts(state.range(0) != 0);
  int64_t flushes = 0, draws = 0, frames = 0;
  for (auto _ : state) {
    const int before = Graphics::BatchCount();
    bench_gl::g_draws = 0;
    frame(s);
    Graphics::Flush();
    g_GL.Finish();
    flushes += Graphics::BatchCount() - before;
    draws += bench_gl::g_draws;
    ++frames;
  }
  const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
  state.counters["flushes_per_frame"] = static_cast<double>(flushes) / n;
  state.counters["draw_calls_per_frame"] = static_cast<double>(draws) / n;
  state.SetItemsProcessed(state.iterations() * (kStrips * kStripVertices + kSprites));
}

// Each strip followed by two sprites: every change of primitive kind ends a batch.
void BM_DrawFrameInterleaved(benchmark::State& state) {
  RunFrames(state, [](Scene& s) {
    for (int i = 0; i < kStrips; ++i) {
      s.Strip(i);
      s.Sprite(2 * i);
      s.Sprite(2 * i + 1);
    }
  });
}
BENCHMARK(BM_DrawFrameInterleaved)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Strips first, then the sprites: strips join one batch, sprites another.
void BM_DrawFrameGrouped(benchmark::State& state) {
  RunFrames(state, [](Scene& s) {
    for (int i = 0; i < kStrips; ++i) s.Strip(i);
    for (int i = 0; i < kSprites; ++i) s.Sprite(i);
  });
}
BENCHMARK(BM_DrawFrameGrouped)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both frames, alternately with the batch's shortcuts and without.
void BM_DrawFrameShortcuts(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) return state.SkipWithError("no OpenGL context");
  const bool interleaved = state.range(0) != 0;
  state.SetLabel(interleaved ? "interleaved" : "grouped");
  bench_gl::AlternateShortcuts(state, [&] {
    if (interleaved) {
      for (int i = 0; i < kStrips; ++i) {
        s.Strip(i);
        s.Sprite(2 * i);
        s.Sprite(2 * i + 1);
      }
    } else {
      for (int i = 0; i < kStrips; ++i) s.Strip(i);
      for (int i = 0; i < kSprites; ++i) s.Sprite(i);
    }
    Graphics::Flush();
    g_GL.Finish();
  });
}
BENCHMARK(BM_DrawFrameShortcuts)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
