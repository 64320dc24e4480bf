// layer_builtins_tilemap_draw_test.cpp -- draw_tilemap and draw_tile under
// the software renderer, on the fast path (a tileset with a texture of its
// own) and the slow one (a tileset on a trimmed page entry), read back and
// compared with the tiles placed pixel by pixel from the tileset's image in
// the test; and tilesets or cells that name no tile draw nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/function_table.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/layer_builtins.h"
#include "engine/gfx/device.h"
#include "engine/gfx/render_states.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/builtins/builtin_call.h"
#include "tests/gfx/gfx_fixture.h"

namespace {

using builtin_test::Fn;

constexpr int kTile = 8, kBorder = 1, kColumns = 2, kRows = 2;
constexpr int kImage = kColumns * (kTile + 2 * kBorder);  // 20 x 20
constexpr uint32_t kBorderColour = 0xFFFF00FF;
constexpr uint32_t kClear = 0xFF000000;

// Tile t's quadrant q (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right).
uint32_t QuadrantColour(int t, int q) {
  static const uint32_t kColours[4][4] = {
      {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000},
      {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF},
      {0xFF00FFFF, 0xFFFFFF00, 0xFF808080, 0xFF000080},
      {0xFF008000, 0xFF800000, 0xFF808000, 0xFF008080},
  };
  return kColours[t][q];
}

// The tileset image: tile t in column t % 2, row t / 2, each inside a border.
std::vector<uint32_t> TilesetImage() {
  std::vector<uint32_t> px(kImage * kImage, kBorderColour);
  for (int t = 0; t < kColumns * kRows; ++t)
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x) {
        const int ix = (t % kColumns) * (kTile + 2 * kBorder) + kBorder + x;
        const int iy = (t / kColumns) * (kTile + 2 * kBorder) + kBorder + y;
        px[iy * kImage + ix] = QuadrantColour(t, (y >= kTile / 2) * 2 + (x >= kTile / 2));
      }
  return px;
}

// The reference: the source pixel that a screen pixel (lx, ly) of a tile
// shows, from the word's bits (rotate turns the tile a quarter turn
// clockwise, then mirror and flip act on the source).
uint32_t Reference(const std::vector<uint32_t>& image, int tile, uint32_t word, int lx, int ly) {
  const bool mirror = word & 0x10000000, flip = word & 0x20000000, rotate = word & 0x40000000;
  int sx, sy;
  if (!rotate) {
    sx = mirror ? kTile - 1 - lx : lx;
    sy = flip ? kTile - 1 - ly : ly;
  } else {
    sx = mirror ? kTile - 1 - ly : ly;
    sy = flip ? lx : kTile - 1 - lx;
  }
  const int ix = (tile % kColumns) * (kTile + 2 * kBorder) + kBorder + sx;
  const int iy = (tile / kColumns) * (kTile + 2 * kBorder) + kBorder + sy;
  return image[iy * kImage + ix];
}

class TilemapDrawing : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    g_isVireo = true;
    CLayerManager::Init();
    CLayerManager::m_TiledataMask = 0x7FFFFFFF;
    FINALIZE_Code_Function();
    CLayerManager::InitLayerFunctions();
    FINALIZE_Background();
    image = TilesetImage();
    // Tileset 0: a texture of its own (fast path).
    ASSERT_EQ(Background_AddEmpty(), 0);
    CBackground* fast = Background_Data(0);
    fast->m_texture = GR_Texture_Create_And_Fill(kImage, kImage, image.data(), kImage * kImage * 4);
    fast->m_width = fast->m_height = kImage;
    Tileset(fast);
    // Tileset 1: the same image at (6, 2) of a 32 x 32 page, through an entry
    // trimmed of three transparent rows below it (slow path).
    std::vector<uint32_t> page(32 * 32, 0);
    for (int y = 0; y < kImage; ++y)
      for (int x = 0; x < kImage; ++x) page[(y + 2) * 32 + x + 6] = image[y * kImage + x];
    const int pageTexture = GR_Texture_Create_And_Fill(32, 32, page.data(), 32 * 32 * 4);
    entry = {6, 2, kImage, kImage, 0, 0, kImage, kImage, kImage, kImage + 3, static_cast<int16_t>(pageTexture)};
    ASSERT_EQ(Background_AddEmpty(), 1);
    CBackground* slow = Background_Data(1);
    slow->m_pTPE = &entry;
    slow->m_width = kImage;
    slow->m_height = kImage + 3;
    Tileset(slow);
    room = std::make_unique<CRoom>();
    Run_Room_Set(room.get());
    layer = static_cast<int>(Call("layer_create", {0, "map"}).val);
    GR_D3D_Set_Texture_Interpolation(false);
    SetViewExtents(0, 0, kSize, kSize, 0);
    g_roomExtents[0] = g_roomExtents[1] = 0;
    g_roomExtents[2] = g_roomExtents[3] = kSize;
    ClearTo(0);
  }
  void TearDown() override {
    Run_Room_Set(nullptr);
    CLayerManager::CleanRoomLayers(room.get());
    room.reset();
    for (int i = 0; i < 2; ++i) Background_Data(i)->m_pTPE = nullptr;
    FINALIZE_Background();
    CLayerManager::m_TiledataMask = 0x7FFFFFFF;
    CLayerManager::Close();
    FINALIZE_Code_Function();
    GfxTest::TearDown();
  }
  void Tileset(CBackground* b) {
    b->m_tileWidth = b->m_tileHeight = kTile;
    b->m_borderX = b->m_borderY = kBorder;
    b->m_tileColumns = kColumns;
    b->m_framesPerTile = 1;
    b->m_tileCount = 4;
    b->m_tileTable = table;
  }
  static QXRValue Call(const char* name, std::initializer_list<QXRValue> args) {
    return builtin_test::Call(Fn(name), args);
  }
  uint32_t ReadBack(int x, int y) {
    Graphics::Flush();
    return GR_D3D_GetPixel(x, y) | 0xFF000000u;
  }
  // Every pixel of the tile drawn at (x, y) against the reference.
  void ExpectTile(int x, int y, int tile, uint32_t word) {
    int wrong = 0;
    for (int ly = 0; ly < kTile; ++ly)
      for (int lx = 0; lx < kTile; ++lx) {
        const uint32_t want = tile == 0 ? kClear : Reference(image, tile, word, lx, ly);
        if (ReadBack(x + lx, y + ly) != want && wrong++ == 0)
          ADD_FAILURE() << "tile " << tile << " word " << std::hex << word << " first at (" << std::dec << lx << ", "
                        << ly << "): " << std::hex << ReadBack(x + lx, y + ly) << " for " << want;
      }
  }

  std::vector<uint32_t> image;
  uint32_t table[4] = {0, 1, 2, 3};
  QXTPageEntry entry{};
  std::unique_ptr<CRoom> room;
  int layer = -1;
};

const uint32_t kWords[] = {1, 2, 3, 0x10000001, 0x20000002, 0x40000003, 0x50000001, 0x60000002, 0x70000003, 0};

TEST_F(TilemapDrawing, DrawTilemapMatchesTheReferenceOnBothPaths) {
  for (int tileset : {0, 1}) {
    SCOPED_TRACE(tileset == 0 ? "fast path" : "slow path");
    ClearTo(0);
    const int tm = static_cast<int>(Call("layer_tilemap_create", {layer, 50, 50, tileset, 5, 2}).val);
    for (int k = 0; k < 10; ++k) Call("tilemap_set", {tm, static_cast<double>(kWords[k]), k % 5, k / 5});
    Call("draw_tilemap", {tm, 4, 6});  // its own position plays no part
    for (int k = 0; k < 10; ++k) ExpectTile(4 + (k % 5) * kTile, 6 + (k / 5) * kTile, kWords[k] & 3, kWords[k]);
    Call("layer_tilemap_destroy", {tm});
  }
}

TEST_F(TilemapDrawing, DrawTileMatchesTheReferenceOnBothPaths) {
  for (int tileset : {0, 1}) {
    SCOPED_TRACE(tileset == 0 ? "fast path" : "slow path");
    ClearTo(0);
    for (int k = 0; k < 10; ++k)
      Call("draw_tile", {tileset, static_cast<double>(kWords[k]), 0, 2 + (k % 5) * 12, 3 + (k / 5) * 12});
    for (int k = 0; k < 10; ++k) ExpectTile(2 + (k % 5) * 12, 3 + (k / 5) * 12, kWords[k] & 3, kWords[k]);
  }
}

// Frames: the remainder of the frame by the frames per tile, never negative;
// tilesets without frames or columns, and cells naming tiles past a smaller
// tileset's table, draw nothing.
TEST_F(TilemapDrawing, FramesAndTilesOutsideTheTilesetDrawNothingWrong) {
  CBackground* b = Background_Data(0);
  uint32_t animated[8] = {0, 0, 1, 2, 3, 1, 2, 3};  // index i, frame f: entry 2i + f
  b->m_framesPerTile = 2;
  b->m_tileTable = animated;
  struct Case {
    int frame;
    int tile;
  } cases[] = {{0, 1}, {1, 2}, {5, 2}, {-1, 2}, {-2, 1}, {-2147483647 - 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    ClearTo(0);
    Call("draw_tile", {0, 1, c.frame, 8, 8});
    ExpectTile(8, 8, c.tile, 1);
  }
  b->m_tileTable = table;
  for (int broken = 0; broken < 2; ++broken) {
    ClearTo(0);
    b->m_framesPerTile = broken == 0 ? 0 : 1;
    b->m_tileColumns = broken == 1 ? 0 : kColumns;
    Call("draw_tile", {0, 1, 0, 8, 8});
    const int tm = static_cast<int>(Call("layer_tilemap_create", {layer, 0, 0, 0, 1, 1}).val);
    Call("tilemap_set", {tm, 1, 0, 0});
    Call("draw_tilemap", {tm, 24, 8});
    ExpectTile(8, 8, 0, 0);
    ExpectTile(24, 8, 0, 0);
  }
  b->m_framesPerTile = 1;
  b->m_tileColumns = kColumns;

  // Cleared without the tile-count check, then pointed at a tileset of two
  // tiles: the cells name tile 3, past its table, and draw nothing.
  ClearTo(0);
  const int tm = static_cast<int>(Call("layer_tilemap_create", {layer, 0, 0, 0, 2, 2}).val);
  Call("tilemap_clear", {tm, 3});
  b->m_tileCount = 2;
  Call("draw_tilemap", {tm, 8, 8});
  for (int k = 0; k < 4; ++k) ExpectTile(8 + (k % 2) * kTile, 8 + (k / 2) * kTile, 0, 0);
  b->m_tileCount = 4;
}

}  // namespace
