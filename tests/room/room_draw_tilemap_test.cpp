// room_draw_tilemap_test.cpp -- tilemaps: the texture coordinates of each
// cell word (mirror, flip, rotate, masks, empty and unknown tiles), only the
// cells in view visited, vertices reserved in blocks with the unused part
// given back, the tileset parameters of whole textures and page entries,
// and the general path of trimmed tilesets.
#include <algorithm>
#include <set>
#include <utility>

#include "room_draw_fixture.h"

#include "engine/core/memory_manager.h"

using namespace roomdraw;

namespace {

class TilemapDraw : public RoomDraw {
 protected:
  void SetUp() override {
    RoomDraw::SetUp();
    // A 30 x 20 tileset of 3 x 2 cells of 8 x 8 with a border of 1.
    tileset = Background_AddEmpty();
    CBackground* b = Background_Data(tileset);
    std::vector<uint32_t> px(30 * 20, 0xFFFFFFFF);
    b->m_texture = GR_Texture_Create_And_Fill(30, 20, px.data(), 30 * 20 * 4);
    b->m_width = 30;
    b->m_height = 20;
    b->m_tileWidth = b->m_tileHeight = 8;
    b->m_borderX = b->m_borderY = 1;
    b->m_tileColumns = 3;
    b->m_framesPerTile = 1;
    b->m_tileCount = 6;
    b->m_tileTable = table;
    tm.m_backgroundIndex = tileset;
  }
  void TearDown() override {
    CLayerManager::m_TiledataMask = 0x7FFFFFFF;
    RoomDraw::TearDown();
  }
  void Map(int w, int h, std::vector<uint32_t> words) {
    cells = std::move(words);
    tm.m_mapWidth = w;
    tm.m_mapHeight = h;
    tm.m_pTiles = cells.data();
  }

  // Tile index i shows tile table[i]: index 1 is tile 4 (column 1, row 1).
  uint32_t table[6] = {0, 4, 5, 3, 2, 1};
  int tileset = -1;
  CLayerTilemapElement tm;
  std::vector<uint32_t> cells;
};

TEST_F(TilemapDraw, CellWordsGiveTheirTextureCorners) {
  // Tile 4: u from 11/30 to 19/30, v from 11/20 to 19/20.
  const float uL = 11 / 30.0f, uR = 19 / 30.0f, vT = 11 / 20.0f, vB = 19 / 20.0f;
  using UV = std::pair<float, float>;
  struct Case {
    const char* name;
    uint32_t word, mapMask, globalMask;
    std::vector<UV> corners;  // top-left, top-right, bottom-left, bottom-right; none: nothing drawn
  } cases[] = {
      {"plain", 0x00000001, 0x7FFFFFFF, 0x7FFFFFFF, {{uL, vT}, {uR, vT}, {uL, vB}, {uR, vB}}},
      {"mirror", 0x10000001, 0x7FFFFFFF, 0x7FFFFFFF, {{uR, vT}, {uL, vT}, {uR, vB}, {uL, vB}}},
      {"flip", 0x20000001, 0x7FFFFFFF, 0x7FFFFFFF, {{uL, vB}, {uR, vB}, {uL, vT}, {uR, vT}}},
      {"rotate", 0x40000001, 0x7FFFFFFF, 0x7FFFFFFF, {{uL, vB}, {uL, vT}, {uR, vB}, {uR, vT}}},
      {"mirror and rotate", 0x50000001, 0x7FFFFFFF, 0x7FFFFFFF, {{uR, vB}, {uR, vT}, {uL, vB}, {uL, vT}}},
      {"empty", 0x00000000, 0x7FFFFFFF, 0x7FFFFFFF, {}},
      {"index 3 shows table entry 0: empty", 0x00000003, 0x7FFFFFFF, 0x7FFFFFFF, {}},
      {"index past the tile table", 0x00000007, 0x7FFFFFFF, 0x7FFFFFFF, {}},
      {"tilemap mask drops the mirror", 0x10000001, 0x6FFFFFFF, 0x7FFFFFFF, {{uL, vT}, {uR, vT}, {uL, vB}, {uR, vB}}},
      {"global mask drops an index bit", 0x00000003, 0x7FFFFFFF, 0x7FFFFFFD, {{uL, vT}, {uR, vT}, {uL, vB}, {uR, vB}}},
  };
  table[3] = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map(1, 1, {c.word});
    tm.m_tiledataMask = c.mapMask;
    CLayerManager::m_TiledataMask = c.globalMask;
    DrawLayerTilemapElement(rect, nullptr, &tm, 4, 6, 7);
    std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
    if (c.corners.empty()) {
      EXPECT_TRUE(draws.empty());
      continue;
    }
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<drawtest::RecordedVertex>& v = draws[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    // Triangles (top-left, top-right, bottom-left), (bottom-left, top-right, bottom-right).
    const int corner[6] = {0, 1, 2, 2, 1, 3};
    const float xs[4] = {4, 12, 4, 12}, ys[4] = {6, 6, 14, 14};
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(v[k].x, xs[corner[k]]);
      EXPECT_EQ(v[k].y, ys[corner[k]]);
      EXPECT_EQ(v[k].z, 7);
      EXPECT_EQ(v[k].colour, 0xFFFFFFFFu);
      EXPECT_FLOAT_EQ(v[k].u, c.corners[corner[k]].first);
      EXPECT_FLOAT_EQ(v[k].v, c.corners[corner[k]].second);
    }
  }
}

TEST_F(TilemapDraw, OnALayerTheTilemapMovesWithItAtTheDrawingDepth) {
  Map(1, 1, {1});
  tm.m_x = 4;
  tm.m_y = 6;
  CLayer* layer = CLayerManager::AddLayer(&room, 33, "map");
  layer->m_xoffset = 10;
  layer->m_yoffset = 20;
  GR_Depth = 33;
  DrawLayerTilemapElement(rect, layer, &tm, 500, 500, 0);  // position and depth of the call are not used
  std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].vertices[0].x, 14);
  EXPECT_EQ(draws[0].vertices[0].y, 26);
  EXPECT_EQ(draws[0].vertices[0].z, 33);
}

// While a drawing depth is forced, every layer draws at it instead of its own.
TEST_F(TilemapDraw, AForcedDepthDrawsEveryLayerAtIt) {
  CLayerTilemapElement* e = CLayerManager::GetNewTilemapElement();
  e->m_backgroundIndex = tileset;
  e->m_mapWidth = e->m_mapHeight = 1;
  e->m_pTiles = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(sizeof(uint32_t)));
  e->m_pTiles[0] = 1;
  CLayer* layer = CLayerManager::AddLayer(&room, 10, "near");
  CLayerManager::AddNewElement(&room, layer, e, true);
  for (bool force : {false, true}) {
    SCOPED_TRACE(force);
    CLayerManager::m_ForceDepth = force;
    CLayerManager::m_ForcedDepth = -25;
    DrawRoomLayers(rect);
    std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices[0].z, force ? -25 : 10);
  }
  CLayerManager::m_ForceDepth = false;
  CLayerManager::m_ForcedDepth = 0;
}

TEST_F(TilemapDraw, OnlyCellsInViewAreVisited) {
  Map(200, 20, std::vector<uint32_t>(200 * 20, 1));
  tagQXRECT view{100, 20, 740, 120};
  DrawLayerTilemapElement(view, nullptr, &tm, 4, 0, 0);
  std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  // Columns 12 to 92 (x 100 to 748), rows 2 to 15 (y 16 to 128).
  const std::vector<drawtest::RecordedVertex>& v = draws[0].vertices;
  ASSERT_EQ(v.size(), 81u * 14u * 6u);
  std::set<std::pair<float, float>> cellsSeen;
  for (size_t k = 0; k < v.size(); k += 6) cellsSeen.insert({v[k].x, v[k].y});
  EXPECT_EQ(cellsSeen.size(), 81u * 14u);
  auto [minX, maxX] = std::minmax_element(v.begin(), v.end(), [](auto& a, auto& b) { return a.x < b.x; });
  auto [minY, maxY] = std::minmax_element(v.begin(), v.end(), [](auto& a, auto& b) { return a.y < b.y; });
  EXPECT_EQ(minX->x, 100);
  EXPECT_EQ(maxX->x, 748);
  EXPECT_EQ(minY->y, 16);
  EXPECT_EQ(maxY->y, 128);
  // A map wholly left of the view draws nothing, nor one far beyond any
  // integer position.
  DrawLayerTilemapElement(view, nullptr, &tm, -1700, 0, 0);
  DrawLayerTilemapElement(view, nullptr, &tm, 3e38f, -3e38f, 0);
  EXPECT_TRUE(drawtest::Recorder_Take().empty());
}

TEST_F(TilemapDraw, VerticesAreReservedInBlocksAndTheUnusedPartGivenBack) {
  // 3000 cells in view: one full block of 2730 tiles, then the 270 left.
  Map(100, 30, std::vector<uint32_t>(100 * 30, 1));
  tagQXRECT all{0, 0, 800, 240};
  DrawLayerTilemapElement(all, nullptr, &tm, 0, 0, 0);
  std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].vertices.size(), 16380u);
  EXPECT_EQ(draws[1].vertices.size(), 1620u);
  // Every other cell empty: one block, of which half comes back unused.
  std::vector<uint32_t> half(100 * 30, 0);
  for (size_t k = 0; k < half.size(); k += 2) half[k] = 1;
  Map(100, 30, half);
  DrawLayerTilemapElement(all, nullptr, &tm, 0, 0, 0);
  draws = drawtest::Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].vertices.size(), 1500u * 6u);
}

TEST_F(TilemapDraw, TilesetsWithoutCellSizeOrColumnsDrawNothing) {
  Map(2, 2, {1, 1, 1, 1});
  CBackground* b = Background_Data(tileset);
  b->m_tileWidth = 0;
  DrawLayerTilemapElement(rect, nullptr, &tm, 0, 0, 0);
  b->m_tileWidth = 8;
  b->m_tileColumns = 0;
  DrawLayerTilemapElement(rect, nullptr, &tm, 0, 0, 0);
  b->m_tileColumns = 3;
  tm.m_backgroundIndex = 99;  // no such tileset
  DrawLayerTilemapElement(rect, nullptr, &tm, 0, 0, 0);
  EXPECT_TRUE(drawtest::Recorder_Take().empty());
}

TEST_F(TilemapDraw, TilesetParametersByKindOfTexture) {
  std::vector<uint32_t> px(64 * 64, 0xFFFFFFFF);
  int page = GR_Texture_Create_And_Fill(64, 64, px.data(), 64 * 64 * 4);
  ASSERT_FLOAT_EQ(GR_Texture_Entry(page)->uScale, 1 / 64.0f);
  struct Case {
    const char* name;
    bool entry;
    QXTPageEntry e;
    bool texture, fast;
    float u0, v0, tileU, tileV, cellU, cellV, sx, sy;
  } cases[] = {
      {"whole texture", false, {}, true, true, 1 / 30.0f, 1 / 20.0f, 8 / 30.0f, 8 / 20.0f, 10 / 30.0f, 10 / 20.0f, 1,
       1},
      // Stored at half size at (8, 4) of the page.
      {"untrimmed entry", true, {8, 4, 16, 8, 0, 0, 32, 16, 32, 16, static_cast<int16_t>(page)}, true, true,
       0.1328125f, 0.078125f, 0.0625f, 0.0625f, 0.078125f, 0.09375f, 0.5f, 0.5f},
      // Parts of a trimmed entry are in untrimmed pixels: the entry's drawer scales them.
      {"trimmed entry", true, {8, 4, 16, 8, 2, 0, 32, 16, 40, 32, static_cast<int16_t>(page)}, true, false, 0, 0, 0,
       0, 0, 0, 1, 1},
      {"entry on a page not in use", true, {8, 4, 16, 8, 0, 0, 32, 16, 32, 16, 999}, false, false, 0, 0, 0, 0, 0, 0,
       1, 1},
  };
  CBackground* b = Background_Data(tileset);
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    b->m_borderY = c.entry ? 2 : 1;
    b->m_pTPE = c.entry ? &c.e : nullptr;
    Texture* texture = nullptr;
    float u0, v0, tileU, tileV, cellU, cellV, sx, sy;
    bool fast = true;
    CalcLayerTilemapParams(b, texture, u0, v0, tileU, tileV, cellU, cellV, sx, sy, fast);
    EXPECT_EQ(texture != nullptr, c.texture);
    EXPECT_EQ(fast, c.fast);
    EXPECT_FLOAT_EQ(sx, c.sx);
    EXPECT_FLOAT_EQ(sy, c.sy);
    if (!c.fast) continue;
    EXPECT_FLOAT_EQ(u0, c.u0);
    EXPECT_FLOAT_EQ(v0, c.v0);
    EXPECT_FLOAT_EQ(tileU, c.tileU);
    EXPECT_FLOAT_EQ(tileV, c.tileV);
    EXPECT_FLOAT_EQ(cellU, c.cellU);
    EXPECT_FLOAT_EQ(cellV, c.cellV);
  }
  b->m_pTPE = nullptr;
}

TEST_F(TilemapDraw, TrimmedTilesetsDrawEachCellInPlaceWhateverItsFlags) {
  // Two 8 x 8 tiles side by side on a page entry trimmed by one row.
  std::vector<uint32_t> px(16 * 8, 0xFFFFFFFF);
  int page = GR_Texture_Create_And_Fill(16, 8, px.data(), 16 * 8 * 4);
  QXTPageEntry e{0, 0, 16, 8, 0, 0, 16, 8, 16, 9, static_cast<int16_t>(page)};
  CBackground* b = Background_Data(tileset);
  b->m_pTPE = &e;
  b->m_width = 16;
  b->m_height = 9;
  b->m_borderX = b->m_borderY = 0;
  b->m_tileColumns = 2;
  b->m_tileCount = 2;
  table[1] = 1;  // index 1: the right-hand tile
  for (uint32_t flags : {0u, 0x10000000u, 0x20000000u, 0x40000000u, 0x70000000u}) {
    SCOPED_TRACE(flags);
    Map(2, 1, {flags | 1, 0});
    DrawLayerTilemapElement(rect, nullptr, &tm, 10, 20, 0);
    std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<drawtest::RecordedVertex>& v = draws[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f, u0 = 1e9f, u1 = -1e9f;
    for (const drawtest::RecordedVertex& p : v) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      u0 = std::min(u0, p.u), u1 = std::max(u1, p.u);
    }
    EXPECT_NEAR(x0, 10, 0.01);
    EXPECT_NEAR(x1, 18, 0.01);
    EXPECT_NEAR(y0, 20, 0.01);
    EXPECT_NEAR(y1, 28, 0.01);
    EXPECT_NEAR(u0, 0.5, 0.001);  // the right-hand tile
    EXPECT_NEAR(u1, 1.0, 0.001);
  }
  b->m_pTPE = nullptr;
}

}  // namespace
