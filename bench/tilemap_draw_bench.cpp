// tilemap_draw_bench.cpp -- draw_tilemap of a 256 x 256 tilemap against the
// same cells drawn by 65,536 draw_tile calls, in the same run: the two are
// timed alternately, frame by frame, so both meet the same machine load,
// and the median of each and their ratio are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_gl.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/layer_builtins.h"
#include "engine/gfx/device.h"
#include "engine/gfx/texture_table.h"
#include "engine/platform/gl_functions.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

namespace {

constexpr int kCells = 256, kTile = 4;

// Built once and shared by both ways of drawing. The tileset keeps a pointer to table and the run
// state one to room, so the scene has to outlive all drawing. ok turns true only as the last step,
// after every early return.
struct TilemapScene {
  bool ok = false;
  int tileset = -1, tilemap = -1;
  uint32_t table[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  std::unique_ptr<CRoom> room;
  std::vector<uint32_t> words;

  TilemapScene() {
    if (!bench_gl::Open(bench_gl::kWindowWidth, bench_gl::kWindowHeight)) return;
    g_isVireo = true;
    CLayerManager::Init();
    // A 4 x 4 tileset of 4 x 4 tiles on a texture of its own.
    std::vector<uint32_t> px(16 * 16);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    tileset = Background_AddEmpty();
    CBackground* b = Background_Data(tileset);
    b->m_texture = GR_Texture_Create_And_Fill(16, 16, px.data(), static_cast<uint32_t>(px.size() * 4));
    // These sizes have to agree: four columns of 4-pixel tiles make the 16-pixel width, and four
    // such rows give the 16 tiles that table lists.
    b->m_width = b->m_height = 16;
    b->m_tileWidth = b->m_tileHeight = kTile;
    b->m_tileColumns = 4;
    b->m_framesPerTile = 1;
    b->m_tileCount = 16;
    b->m_tileTable = table;
    room = std::make_unique<CRoom>();
    Run_Room_Set(room.get());
    CLayer* layer = CLayerManager::AddLayer(room.get(), 0, "map");
    RValue args[6];
    RValue r;
    const double values[6] = {static_cast<double>(layer->m_id), 0, 0, static_cast<double>(tileset), kCells, kCells};
    for (int i = 0; i < 6; ++i) RValue_SetReal(&args[i], values[i]);
    F_LayerTilemapCreate(r, nullptr, nullptr, 6, args);
    // The built-in hands back the new element's id as a real; the lookup below needs it as an int.
    tilemap = static_cast<int>(r.val);
    auto* tm = static_cast<CLayerTilemapElement*>(CLayerManager::GetElementFromID(room.get(), tilemap));
    if (!tm || !tm->m_pTiles) return;
    uint32_t seed = 99;
    for (int i = 0; i < kCells * kCells; ++i) {
      // Unsigned arithmetic wraps, and the start value is fixed, so every run draws the same map.
      seed = seed * 1664525u + 1013904223u;
      // The low bits get a tile index from 1 to 15, never 0, and bits 28 to 30 are copied from the
      // same seed. With seed >> 28 equal to 9, the index is 10 and bit 28 is set: 0x1000000A.
      tm->m_pTiles[i] = (1 + (seed >> 28) % 15) | (seed & 0x70000000u);
    }
    // Keeps the cell words so that DrawEveryTile draws exactly what the tilemap holds.
    words.assign(tm->m_pTiles, tm->m_pTiles + kCells * kCells);
    ok = true;
  }
};

TilemapScene& Scene() {
  static TilemapScene scene;
  return scene;
}

// Every cell in the room extents, so both ways draw all 65,536 tiles.
void WholeMapInView() {
  g_roomExtents[0] = g_roomExtents[1] = 0;
  // 256 cells of 4 units: the extents run from 0 to 1024 both ways.
  g_roomExtents[2] = g_roomExtents[3] = kCells * kTile;
}

void DrawWholeTilemap(TilemapScene& s) {
  RValue args[3], r;
  RValue_SetReal(&args[0], s.tilemap);
  RValue_SetReal(&args[1], 0);
  RValue_SetReal(&args[2], 0);
  F_DrawTilemap(r, nullptr, nullptr, 3, args);
  Graphics::Flush();
  // Waits until the drawing is done, so its cost lands in this way's time and not in the next
  // one's.
  g_GL.Finish();
}

void DrawEveryTile(TilemapScene& s) {
  RValue args[5], r;
  RValue_SetReal(&args[0], s.tileset);
  RValue_SetReal(&args[2], 0);
  for (int row = 0; row < kCells; ++row)
    for (int col = 0; col < kCells; ++col) {
      // Cells are stored row by row: row 2, column 3 is word 515, drawn at x 12, y 8. Bit 31 is
      // clear in every word, so the signed cast keeps the value.
      RValue_SetReal(&args[1], static_cast<int32_t>(s.words[row * kCells + col]));
      RValue_SetReal(&args[3], col * kTile);
      RValue_SetReal(&args[4], row * kTile);
      F_DrawTile(r, nullptr, nullptr, 5, args);
    }
  Graphics::Flush();
  g_GL.Finish();
}

void BM_DrawTilemapAgainstDrawTile(benchmark::State& state) {
  TilemapScene& s = Scene();
  if (!s.ok) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  WholeMapInView();
  using Clock = std::chrono::steady_clock;
  std::vector<double> times[2];
  int first = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      // With first at 0 the order is tilemap, tiles; the next frame has first at 1 and runs tiles,
      // tilemap. Over 20 frames each leads ten times.
      const int way = k == 0 ? first : 1 - first;  // each goes first every other frame
      const auto t0 = Clock::now();
      if (way == 0) DrawWholeTilemap(s);
      else DrawEveryTile(s);
      times[way].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    first = 1 - first;
  }
  const double tilemap = bench_gl::Median(times[0]), tiles = bench_gl::Median(times[1]);
  state.counters["draw_tilemap_ms"] = tilemap;
  state.counters["draw_tile_ms"] = tiles;
  state.counters["tiles_over_tilemap"] = tilemap > 0 ? tiles / tilemap : 0.0;
}

}  // namespace

// Real time is used because waiting for the graphics work need not show up as CPU time.
BENCHMARK(BM_DrawTilemapAgainstDrawTile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
