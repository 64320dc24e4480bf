// layer_builtins_tilemap_test.cpp -- the tilemap built-ins through their
// registered rows: messages and defaults, the tile-word bits, making and
// resizing grids (sizes from scripts bounded), cells by column and row and
// by room point at the grid's edges, and the index checks with both masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "layer_builtins_fixture.h"
#include "tests/support/address_cap.h"

using namespace layertest;

namespace {

// Puts a single tileset of 16 tiles into slot 0 of the background table on top of the base
// fixture, so tile indices 0 to 15 pass the built-ins' check and 16 is the first one refused.
class LayerTilemaps : public LayerBuiltins {
 public:
  void SetUp() override {
    LayerBuiltins::SetUp();
    // Empties the table first, because tilemaps name their tileset by index and the next call must
    // hand out slot 0.
    FINALIZE_Background();
    // Tileset 0 (the data file's tilemap uses it): 16 tiles of 8 x 4 in 4 columns.
    ASSERT_EQ(Background_AddEmpty(), 0);
    CBackground* ts = Background_Data(0);
    ts->m_tileWidth = 8;
    ts->m_tileHeight = 4;
    ts->m_tileColumns = 4;
    ts->m_framesPerTile = 1;
    ts->m_tileCount = 16;
    // Points at the fixture's own array, which still exists when TearDown finalizes the background
    // table.
    ts->m_tileTable = table;
  }
  // Undoes SetUp in reverse order and leaves no tileset behind that could shift the index the next
  // SetUp expects.
  void TearDown() override {
    FINALIZE_Background();
    LayerBuiltins::TearDown();
  }
  // A new tilemap of w x h cells on "Assets" at (x, y).
  int Make(int w, int h, double x = 0, double y = 0, int tileset = 0) {
    // The built-in takes position and tileset before the size, unlike Make. The result is the new
    // element's id, or -1 when the tilemap is refused.
    return static_cast<int>(Num("layer_tilemap_create", {"Assets", x, y, tileset, w, h}));
  }
  // The cast is unchecked, so the id must belong to a tilemap and not to another kind of element.
  CLayerTilemapElement* Element(int id) {
    return static_cast<CLayerTilemapElement*>(CLayerManager::GetElementFromID(live.get(), id));
  }
  // Reads the grid through tilemap_get row by row, so cell (c, r) lands at index r * width + c: in
  // a 3 x 2 grid, column 1 of row 1 is element 4. The id must name a live tilemap, since the
  // element is dereferenced at once.
  std::vector<double> Cells(int id) {
    std::vector<double> out;
    CLayerTilemapElement* e = Element(id);
    for (int r = 0; r < e->m_mapHeight; ++r)
      for (int c = 0; c < e->m_mapWidth; ++c) out.push_back(Num("tilemap_get", {id, c, r}));
    return out;
  }
  // Maps each tile to itself; with one frame per tile, 16 entries cover the whole tileset.
  uint32_t table[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
};

// Each row names a built-in, its arguments, the result and two expected texts. Where there is a
// message, a wrong argument count shows in the first text and an id that names no tilemap in the
// second. The other text stays empty, so a message sent the wrong way fails the row.
TEST_F(LayerTilemaps, MissesAndWrongCountsGiveTheDefaultsAndTheirMessages) {
  // An id the room does know, but of another element type: the built-ins must answer as for an
  // unknown id instead of treating the sprite as a tilemap.
  const int sprite = SpriteElement();
  // Width 0 yields a real element whose cell array is null. It gets past the lookup and reaches
  // the "corrupted" answers, or in tilemap_set the "0 by 0" one.
  const int bare = Make(0, 3);  // no cells
  // Found by id yet held by no layer: tilemap_set_at_pixel reports it as not found, while
  // tilemap_clear returns -1 without a word.
  CLayerTilemapElement* off = CLayerManager::GetNewTilemapElement();  // on no layer: made by hand
  off->m_id = 77777;
  live->m_ElementLookup.Insert(off->m_id, off);
  // Has no line break at its end; the tilemap_set row spells its message out because that one
  // does.
  const std::string wrong = "() - wrong number of arguments";
  std::vector<Case> cases = {
      {"layer_tilemap_get_id", {}, -1, "layer_tilemap_get_id" + wrong, ""},
      {"layer_tilemap_get_id", {"nope"}, -1, "", "layer_tilemap_get_id() - specified tilemap not found\n"},
      {"layer_tilemap_exists", {1}, 0, "layer_tilemap_exists" + wrong, ""},
      {"layer_tilemap_exists", {"nope", 1}, 0, "", "layer_tilemap_exists() - specified tilemap not found\n"},
      {"layer_tilemap_create", {"nope", 0, 0, 0, 1, 1}, -1, "",
       "layer_tilemap_create() - could not find specified layer in current room\n"},
      {"layer_tilemap_create", {"Assets"}, -1, "layer_tilemap_create" + wrong, ""},
      {"layer_tilemap_destroy", {}, -1, "layer_tilemap_destroy" + wrong, ""},
      {"tilemap_set", {1}, 0, "tilemap_set() - wrong number of arguments\n", ""},
      {"tilemap_set", {sprite, 1, 0, 0}, 0, "", "tilemap_set() - couldn't find specified tilemap\n"},
      {"tilemap_set", {bare, 1, 0, 0}, 0, "", "tilemap_set() - tilemap is 0 by 0, not setting anything\n"},
      {"tilemap_set_at_pixel", {sprite, 1, 0, 0}, 0, "", "tilemap_set_at_pixel() - couldn't find specified tilemap\n"},
      {"tilemap_set_at_pixel", {off->m_id, 1, 0, 0}, 0, "",
       "tilemap_set_at_pixel() - couldn't find specified tilemap\n"},
      {"tilemap_set_at_pixel", {bare, 1, 0, 0}, 0, "tilemap_set_at_pixel() - tilemap element corrupted\n", ""},
      {"tilemap_get", {sprite, 0, 0}, -1, "", "tilemap_get() - couldn't find specified tilemap\n"},
      {"tilemap_get", {bare, 0, 0}, -1, "tilemap_get() - tilemap element corrupted", ""},
      {"tilemap_get_at_pixel", {9999, 0, 0}, -1, "", "tilemap_get_at_pixel() - couldn't find specified tilemap\n"},
      {"tilemap_get_at_pixel", {bare, 0, 0}, -1, "tilemap_get_at_pixel() - tilemap element corrupted", ""},
      {"tilemap_get_cell_x_at_pixel", {9999, 0, 0}, -1, "",
       "tilemap_get_cell_x_at_pixel() - couldn't find specified tilemap\n"},
      {"tilemap_get_cell_x_at_pixel", {bare, 0, 0}, -1, "tilemap_get_cell_x_at_pixel() - tilemap element corrupted",
       ""},
      {"tilemap_get_cell_y_at_pixel", {9999, 0, 0}, -1, "",
       "tilemap_get_cell_y_at_pixel() - couldn't find specified tilemap\n"},
      {"tilemap_get_cell_y_at_pixel", {bare, 0, 0}, -1, "tilemap_get_cell_y_at_pixel() - tilemap element corrupted",
       ""},
      {"tilemap_clear", {bare, 1}, -1, "tilemap_clear() - tilemap element corrupted", ""},
      {"tilemap_clear", {off->m_id, 1}, -1, "", ""},
      {"tilemap_clear", {9999, 1}, -1, "", ""},
      {"tilemap_set_mask", {9999, 1}, -1, "", "tilemap_set_mask() - couldn't find specified tilemap\n"},
      {"tilemap_get_mask", {9999}, -1, "", "tilemap_get_mask() - couldn't find specified tilemap\n"},
      {"tilemap_get_frame", {9999}, -1, "", "tilemap_get_frame() - couldn't find specified tilemap\n"},
      {"draw_tilemap", {9999, 0, 0}, -1, "", "draw_tilemap() - couldn't find specified tilemap\n"},
      {"draw_tilemap", {bare, 0, 0}, -1, "draw_tilemap() - tilemap element corrupted", ""},
      {"draw_tile", {55, 1, 0, 0, 0}, -1, "", "draw_tile() - couldn't find specified tilemap\n"},
      {"draw_tile", {0, 16, 0, 0, 0}, -1, "", "draw_tile() - tile index outside tile set count\n"},
      {"tilemap_get_global_mask", {1, 2, 3}, 2147483647.0, "", ""},  // no count check
  };
  for (const char* silent : {"tilemap_get_tileset", "tilemap_get_tile_width", "tilemap_get_tile_height",
                             "tilemap_get_width", "tilemap_get_height", "tilemap_get_x", "tilemap_get_y"})
    cases.push_back({silent, {9999}, -1, "", ""});
  // The second argument is needed here, or the count check would answer before the id is looked
  // up.
  for (const char* silent : {"tilemap_tileset", "tilemap_x", "tilemap_y", "tilemap_set_width", "tilemap_set_height"})
    cases.push_back({silent, {9999, 1}, -1, "", ""});
  // Seven arguments are wrong for every name in this list, so the count check must answer before
  // the first argument is used as an id. Only tilemap_set_at_pixel gives 0 here, the others -1.
  for (const char* name : {"tilemap_set_at_pixel", "tilemap_get", "tilemap_get_at_pixel", "tilemap_get_cell_x_at_pixel",
                           "tilemap_get_cell_y_at_pixel", "tilemap_clear", "draw_tilemap", "draw_tile",
                           "tilemap_tileset", "tilemap_x", "tilemap_y", "tilemap_get_tileset",
                           "tilemap_get_tile_width", "tilemap_get_tile_height", "tilemap_get_width",
                           "tilemap_get_height", "tilemap_set_width", "tilemap_set_height", "tilemap_get_x",
                           "tilemap_get_y", "tilemap_set_global_mask", "tilemap_set_mask", "tilemap_get_mask",
                           "tilemap_get_frame", "tile_set_empty", "tile_set_index", "tile_set_flip",
                           "tile_set_mirror", "tile_set_rotate"})
    cases.push_back({name, {1, 2, 3, 4, 5, 6, 7}, std::string(name) == "tilemap_set_at_pixel" ? 0.0 : -1.0,
                     std::string(name) + wrong, ""});
  // The tile-word getters name themselves tilemap_tile_get_...
  for (const char* getter : {"tile_get_empty", "tile_get_index", "tile_get_flip", "tile_get_mirror", "tile_get_rotate"})
    cases.push_back({getter, {}, -1, std::string("tilemap_") + getter + wrong, ""});
  // Must run while off is still in the lookup, since two rows pass its id.
  RunCases(cases);

  // A tilemap whose tileset index names nothing.
  Call("tilemap_tileset", {Make(2, 2), 40});
  // Creation accepts tileset 40 although only slot 0 is filled, and the map gets its 2 x 2 cells.
  // The calls below therefore pass the checks for the element and its cells and stop at the
  // tileset, whose tile size they need.
  const int lost = static_cast<int>(Num("layer_tilemap_create", {"Assets", 0, 0, 40, 2, 2}));
  RunCases({
      {"tilemap_get_at_pixel", {lost, 0, 0}, -1, "tilemap_get_at_pixel() - could not find tileset for this map", ""},
      {"tilemap_set_at_pixel", {lost, 1, 0, 0}, 0, "tilemap_set_at_pixel() - could not find tileset for this map\n",
       ""},
      {"tilemap_get_cell_x_at_pixel", {lost, 0, 0}, -1,
       "tilemap_get_cell_x_at_pixel() - could not find tileset for this map", ""},
      {"tilemap_get_cell_y_at_pixel", {lost, 0, 0}, -1,
       "tilemap_get_cell_y_at_pixel() - could not find tileset for this map", ""},
      {"tilemap_get_tile_width", {lost}, -1, "tilemap_get_tile_width() - could not find tileset for this map", ""},
      {"tilemap_get_tile_height", {lost}, -1, "tilemap_get_tile_height() - could not find tileset for this map", ""},
      {"tilemap_set", {lost, 0x7FFFF, 1, 1}, 1, "", ""},  // no index check without a tileset
  });
  // The lookup entry goes first: once the element is back in the pool it can be handed out again,
  // and the room would still find it under the old id.
  live->m_ElementLookup.Delete(off->m_id);
  CLayerManager::m_TilemapElementPool.ReturnToPool(off);
}

// Fixes the layout of a tile word: index in the low 19 bits (0x7FFFF), mirror in bit 28, flip in
// bit 29, rotate in bit 30. The setters answer as signed 32-bit numbers, so 0xFFF80000 comes back
// as -524288. tile_set_index clears the low 19 bits and ORs the new value in: 0x10000000 with
// 0x40000003 gives 0x50000003.
TEST_F(LayerTilemaps, TileWordsKeepTheirBits) {
  // The flag rows pin the threshold: 0.5 still clears flip, 0.51 sets it. For emptiness only the
  // index bits count, so 0x70000000 and 0x80000 (bit 19) are both empty.
  struct Case {
    const char* name;
    std::vector<QXRValue> args;
    double result;
  } cases[] = {
      {"tile_set_empty", {-1}, static_cast<int32_t>(0xFFF80000u)},
      {"tile_set_index", {0x70000005, 9}, 0x70000009},
      {"tile_set_index", {0, 0x80000}, 0x80000},      // the index is not masked: bit 19 lands in the word
      {"tile_set_index", {0, -1}, -1},                // a negative index sets every bit
      {"tile_set_index", {0x10000000, 0x40000003}, 0x50000003},
      {"tile_set_flip", {0x20000001, 0.5}, 1},
      {"tile_set_flip", {1, 0.51}, 0x20000001},
      {"tile_set_mirror", {1, 1}, 0x10000001},
      {"tile_set_rotate", {1, true}, 0x40000001},
      {"tile_set_rotate", {-1, 0}, static_cast<int32_t>(0xBFFFFFFFu)},
      {"tile_get_empty", {0x70000000}, 1},
      {"tile_get_empty", {0x80000}, 1},
      {"tile_get_empty", {1}, 0},
      {"tile_get_index", {0x7FFFFFFF}, 0x7FFFF},
      {"tile_get_flip", {0x20000000}, 1},
      {"tile_get_flip", {0x50000000}, 0},
      {"tile_get_mirror", {0x10000000}, 1},
      {"tile_get_rotate", {0x40000000}, 1},
      {"tile_get_rotate", {0x3FFFFFFF}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the row is const and the built-in takes a pointer to arguments it could
    // write to.
    std::vector<QXRValue> args = c.args;
    QXRValue r;
    Fn(c.name)(r, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    EXPECT_EQ(r.val, c.result);
  }
}

TEST_F(LayerTilemaps, GridsAreMadeResizedKeepingCellsAndBounded) {
  const int id = Make(3, 2, 4, 5);
  // A new element goes to the front of its layer's list.
  EXPECT_EQ(LiveLayer(kAssetsLayer)->m_elements.head->m_id, id);
  EXPECT_EQ(Element(id)->m_tiledataMask, 0x7FFFFFFFu);
  EXPECT_EQ(Num("tilemap_get_width", {id}), 3);
  EXPECT_EQ(Num("tilemap_get_height", {id}), 2);
  EXPECT_EQ(Num("tilemap_get_x", {id}), 4);
  EXPECT_EQ(Num("tilemap_get_tile_width", {id}), 8);
  EXPECT_EQ(Num("tilemap_get_tile_height", {id}), 4);
  EXPECT_EQ(Num("tilemap_get_frame", {id}), 0);
  EXPECT_EQ(Cells(id), std::vector<double>(6, 0));
  // Distinct values make a misplaced cell visible below: k = 4 writes 5 to column 1 of row 1.
  for (int k = 0; k < 6; ++k) Call("tilemap_set", {id, k + 1, k % 3, k / 3});
  EXPECT_EQ(Cells(id), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  Call("tilemap_set_width", {id, 2});  // the left columns stay
  EXPECT_EQ(Cells(id), (std::vector<double>{1, 2, 4, 5}));
  Call("tilemap_set_height", {id, 3});  // an empty row below
  EXPECT_EQ(Cells(id), (std::vector<double>{1, 2, 4, 5, 0, 0}));
  // Widening has to move cells row by row: a flat copy of 1, 2, 4, 5 would put 4 in column 2 of
  // row 0 instead of column 0 of row 1.
  Call("tilemap_set_width", {id, 3});
  EXPECT_EQ(Cells(id), (std::vector<double>{1, 2, 0, 4, 5, 0, 0, 0, 0}));
  uint32_t* before = Element(id)->m_pTiles;
  Call("tilemap_set_width", {id, 3});  // the same size keeps the array
  EXPECT_EQ(Element(id)->m_pTiles, before);
  // Unlike creation, where width 0 gives a map without cells, a resize goes no lower than 1, so
  // each row keeps its first cell.
  Call("tilemap_set_width", {id, 0});  // 0 becomes 1
  EXPECT_EQ(Num("tilemap_get_width", {id}), 1);
  EXPECT_EQ(Cells(id), (std::vector<double>{1, 4, 0}));

  // Without cells at first, resized later into empty cells.
  const int bare = Make(0, 3);
  EXPECT_EQ(Element(bare)->m_pTiles, nullptr);
  // The height of 3 was remembered although there were no cells, so the new grid has 4 x 3 = 12.
  Call("tilemap_set_width", {bare, 4});
  EXPECT_EQ(Num("tilemap_get_height", {bare}), 3);
  EXPECT_EQ(Cells(bare), std::vector<double>(12, 0));

  // Sizes from scripts never wrap: a grid past the limit is refused with an
  // error the game survives, and nothing changes.
  TakeError();
  // The product is 2^32, which would wrap to 0 in 32 bits and pass for a small grid.
  EXPECT_EQ(Make(65536, 65536), -1);
  EXPECT_EQ(TakeError(), "layer_tilemap_create() - tilemap size too large");
  // 8192 x 2049 is 16,785,408 cells, one row past the limit of 4096 x 4096 = 16,777,216.
  EXPECT_EQ(Make(1 << 13, (1 << 11) + 1), -1);
  EXPECT_EQ(TakeError(), "layer_tilemap_create() - tilemap size too large");
  EXPECT_GE(Make(1 << 12, 1 << 12), 0);  // exactly the limit
  // Within the limit but past what memory holds: refused the same way, and
  // the game goes on (the cells take 64 MB).
  if (kAddressCapApplies) {
    // The cells need twice the 32 MB allowed here. A result of 0 means the lambda returned true.
    EXPECT_EQ(RunUnderAddressCap(size_t{32} << 20,
                                 [&] {
                                   // Clears any earlier error, so the text compared below can only
                                   // come from this refusal.
                                   TakeError();
                                   const bool refused = Make(1 << 12, 1 << 12) == -1;
                                   // The small map made afterwards proves that the failed
                                   // allocation left the room usable.
                                   return refused && TakeError() == "layer_tilemap_create() - out of memory for the tilemap's cells" &&
                                          Make(4, 4) >= 0;
                                 }),
              0);
  }
  // The width is 1 by now, so the height alone passes the limit, and the three old cells must
  // survive the refusal.
  Call("tilemap_set_height", {id, 2147483647});
  EXPECT_EQ(TakeError(), "tilemap_set_height() - tilemap size too large");
  EXPECT_EQ(Cells(id), (std::vector<double>{1, 4, 0}));
  Call("layer_tilemap_destroy", {id});
  EXPECT_EQ(Num("tilemap_get_width", {id}), -1);
}

// Layer offset plus element position puts the grid's corner at (110, 70). The grid covers x from
// 110 up to but not including 134, and y from 70 up to but not including 78.
TEST_F(LayerTilemaps, RoomPointsMapToCellsUpToTheGridsEdges) {
  const int id = Make(3, 2, 10, 20);  // 24 x 8 pixels from (10 + 100, 20 + 50)
  // Set after the map was made, so the built-ins have to read the layer's offset at the time of
  // the call.
  LiveLayer(kAssetsLayer)->m_xoffset = 100;
  LiveLayer(kAssetsLayer)->m_yoffset = 50;
  // One marked cell tells column 2, row 1 from the others, which hold 0.
  Call("tilemap_set", {id, 5, 2, 1});
  // (133.9, 77.9) lies 23.9 and 7.9 from the corner; divided by 8 and 4 that is 2.98 and 1.97, so
  // column 2, row 1. At x = 109 the quotient is -0.125, which plain truncation would turn into
  // column 0, so such points need a check of their own. A NaN coordinate counts as outside.
  struct Case {
    double x, y;
    double column, row;
  } cases[] = {
      {110, 70, 0, 0},     {109, 70, -1, -1},  {110, 69, -1, -1},  {133.9, 77.9, 2, 1},
      {134, 70, -1, -1},   {110, 78, -1, -1},  {118, 74, 1, 1},    {117.99, 73.99, 0, 0},
      {0.0 / 0.0, 70, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(Num("tilemap_get_cell_x_at_pixel", {id, c.x, c.y}), c.column);
    EXPECT_EQ(Num("tilemap_get_cell_y_at_pixel", {id, c.x, c.y}), c.row);
    // A miss on one axis makes both answers -1, so the column alone tells inside from outside.
    const bool inside = c.column >= 0;
    EXPECT_EQ(Num("tilemap_get_at_pixel", {id, c.x, c.y}), !inside ? -1 : (c.column == 2 && c.row == 1 ? 5 : 0));
    EXPECT_EQ(Num("tilemap_set_at_pixel", {id, 7, c.x, c.y}), inside ? 1 : 0);
    // Puts 5 or 0 back, because another row may read the same cell: (110, 70) and (117.99, 73.99)
    // both fall in cell (0, 0).
    if (inside) Call("tilemap_set_at_pixel", {id, c.column == 2 && c.row == 1 ? 5 : 0, c.x, c.y});
  }
  // Points outside the grid must not log, neither on reading nor on writing.
  EXPECT_EQ(TakeLog(), "");
  // The point is inside, so the index 16, one past the last tile, is the only reason to refuse.
  EXPECT_EQ(Num("tilemap_set_at_pixel", {id, 16, 110, 70}), 0);
  EXPECT_EQ(TakeLog(), "tilemap_set_at_pixel() - tile index outside tile set count\n");
}

// A cell holds the 32-bit word as given. Only for the range check is the word cut down by the
// map's mask, the global mask and the index bits.
TEST_F(LayerTilemaps, CellsStoreWholeWordsAndTheMasksOnlyDecideTheCheck) {
  const int id = Make(2, 2);
  // Outside the grid: false and silent.
  for (auto [c, r] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) EXPECT_EQ(Num("tilemap_set", {id, 1, c, r}), 0);
  EXPECT_EQ(TakeLog(), "");
  // Checks the kind too, since a comparison with 1 would not tell true from a number.
  EXPECT_EQ(Call("tilemap_set", {id, 1, 0, 0}).kind, static_cast<uint32_t>(VALUE_BOOL));
  // Flags and unused bits stay in the cell.
  EXPECT_EQ(Num("tilemap_set", {id, static_cast<double>(0xFFF80003u), 1, 0}), 1);
  // Index 3 passes the check, and the word is read back unsigned, as 4294443011, where the
  // tile_set_ built-ins would answer with a negative number.
  EXPECT_EQ(Num("tilemap_get", {id, 1, 0}), static_cast<double>(0xFFF80003u));
  EXPECT_EQ(Num("tilemap_set", {id, 16, 0, 1}), 0);
  EXPECT_EQ(TakeLog(), "tilemap_set() - tile index outside tile set size\n");
  // The tilemap's mask and the global mask take part in the check only.
  Call("tilemap_set_mask", {id, 0x7FFF000F});
  EXPECT_EQ(Num("tilemap_get_mask", {id}), static_cast<double>(0x7FFF000Fu));
  // 0x31 & 0x7FFF000F is 1, below 16, though the plain index 49 would be refused. The cell still
  // gets all of 0x31.
  EXPECT_EQ(Num("tilemap_set", {id, 0x31, 0, 1}), 1);  // effective index 1
  EXPECT_EQ(Num("tilemap_get", {id, 0, 1}), 0x31);
  Call("tilemap_set_global_mask", {0});
  EXPECT_EQ(Num("tilemap_get_global_mask", {}), 0);
  EXPECT_EQ(Num("tilemap_set", {id, 0x7FFFF, 1, 1}), 1);  // every index is 0 now
  Call("tilemap_set_global_mask", {4294967295.0});
  // Reading back 4294967295 shows that the mask keeps all 32 bits and is unsigned.
  EXPECT_EQ(Num("tilemap_get_global_mask", {}), 4294967295.0);
  // Clearing stores the word in every cell.
  Call("tilemap_clear", {id, 0x10000002});
  EXPECT_EQ(Cells(id), std::vector<double>(4, 0x10000002));

  // The data file's tilemap is found by its layer; a made one never is.
  const int data = static_cast<int>(Num("layer_tilemap_get_id", {"tiles"}));
  // The id was asked for with "tiles" and is confirmed below with "Tiles": case does not matter in
  // layer names.
  EXPECT_EQ(Num("tilemap_get", {data, 3, 2}), 12);
  EXPECT_EQ(Num("layer_tilemap_exists", {"Tiles", data}), 1);
  EXPECT_EQ(Num("layer_tilemap_exists", {"Assets", data}), 0);
  // The made map does sit on "Assets", as the next line confirms by its id, but the search by
  // layer name passes over it.
  EXPECT_EQ(Num("layer_tilemap_get_id", {"Assets"}), -1);
  EXPECT_EQ(Num("layer_tilemap_exists", {"Assets", id}), 1);
}

}  // namespace
