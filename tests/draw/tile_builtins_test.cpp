// The tile built-ins add, find, read, change and delete the running room's
// legacy tiles by id, work on all tiles of one depth, and report ids that
// name no tile and backgrounds that do not exist.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ref_array.h"
#include "engine/draw/tile_builtins.h"
#include "engine/room/background_table.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "sprite_builtins_capture.h"

using namespace drawtest;

namespace {

class TileBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    CountErrorReports();
    Background_Init();
    background_ = Background_AddEmpty();
    InitTileFunctions();
    Run_Room = &room_;
  }
  void TearDown() override {
    Run_Room = nullptr;
    FINALIZE_Background();
  }
  // tile_add of the background at (x, y) with a w x h region at (1, 2).
  int Add(float x, float y, int w, int h, float depth) {
    return static_cast<int>(
        Call("tile_add", {N(background_), N(1), N(2), N(w), N(h), N(x), N(y), N(depth)}).val);
  }
  static std::vector<double> Ids(const QXRValue& v) {
    std::vector<double> out;
    EXPECT_EQ(RValue_Kind(&v), VALUE_ARRAY);
    if (RValue_Kind(&v) != VALUE_ARRAY) return out;
    const DynamicArrayOfRValue& row = v.pRefArray->pArray[0];
    for (int i = 0; i < row.length; ++i) out.push_back(row.arr[i].val);
    return out;
  }
  static uint32_t KindOf(const QXRValue& v) { return RValue_Kind(&v); }
  double Get(const char* name, int id) { return Call(name, {N(id)}).val; }

  CRoom room_;
  int background_ = -1;
};

TEST_F(TileBuiltins, AddedTileReadsBackWithItsDefaults) {
  const int id = Add(10, 20, 16, 8, 100);
  ASSERT_GE(id, 0);
  EXPECT_EQ(room_.m_pTiles[0].id, id);
  struct Case {
    const char* getter;
    double value;
  } cases[] = {{"tile_get_x", 10},       {"tile_get_y", 20},          {"tile_get_left", 1},
               {"tile_get_top", 2},      {"tile_get_width", 16},      {"tile_get_height", 8},
               {"tile_get_depth", 100},  {"tile_get_visible", 1},     {"tile_get_xscale", 1},
               {"tile_get_yscale", 1},   {"tile_get_blend", 0xFFFFFF}, {"tile_get_alpha", 1},
               {"tile_get_background", static_cast<double>(background_)}};
  for (const Case& c : cases) EXPECT_EQ(Get(c.getter, id), c.value) << c.getter;
  EXPECT_EQ(Get("tile_exists", id), 1);
  EXPECT_EQ(Get("tile_exists", id + 1), 0);
  // Each add takes the next id.
  EXPECT_EQ(Add(0, 0, 1, 1, 0), id + 1);
  EXPECT_EQ(Call("tile_get_count", {}).val, 2);
  EXPECT_EQ(ErrorReports(), 0);
}

TEST_F(TileBuiltins, SettersChangeTheRecordInPlace) {
  const int a = Add(0, 0, 4, 4, 5), b = Add(0, 0, 4, 4, 7);
  Call("tile_set_visible", {N(b), N(0)});
  Call("tile_set_background", {N(b), N(42)});  // not checked
  Call("tile_set_region", {N(b), N(3), N(4), N(5), N(6)});
  Call("tile_set_position", {N(b), N(1.5), N(-2.5)});
  Call("tile_set_depth", {N(b), N(-3)});
  Call("tile_set_scale", {N(b), N(2), N(0.5)});
  Call("tile_set_blend", {N(b), N(0x123456)});
  Call("tile_set_alpha", {N(b), N(0.25)});
  const RTile& t = room_.m_pTiles[1];
  EXPECT_FALSE(t.visible);
  EXPECT_EQ(t.index, 42);
  EXPECT_EQ(t.xo, 3);
  EXPECT_EQ(t.yo, 4);
  EXPECT_EQ(t.w, 5);
  EXPECT_EQ(t.h, 6);
  EXPECT_EQ(t.x, 1.5f);
  EXPECT_EQ(t.y, -2.5f);
  EXPECT_EQ(t.depth, -3.0f);
  EXPECT_EQ(t.xscale, 2.0f);
  EXPECT_EQ(t.yscale, 0.5f);
  EXPECT_EQ(t.blend, 0x123456u);
  EXPECT_EQ(t.alpha, 0.25f);
  EXPECT_EQ(Get("tile_get_visible", b), 0);
  EXPECT_EQ(room_.m_pTiles[0].id, a);  // the other tile is untouched, the array not re-sorted
  EXPECT_EQ(room_.m_pTiles[0].depth, 5.0f);
  EXPECT_EQ(ErrorReports(), 0);
}

TEST_F(TileBuiltins, IdsThatNameNoTileAreReported) {
  const int id = Add(10, 20, 4, 4, 0);
  Call("tile_delete", {N(id)});
  EXPECT_EQ(Get("tile_exists", id), 0);
  EXPECT_EQ(ErrorReports(), 0);
  // Getters answer 0, setters and delete change nothing.
  EXPECT_EQ(Get("tile_get_x", id), 0);
  EXPECT_EQ(ErrorReports(), 1);
  EXPECT_EQ(LastErrorMessage(), "Tile does not exist.");
  const int other = Add(10, 20, 4, 4, 0);
  Call("tile_set_position", {N(id), N(99), N(99)});
  Call("tile_delete", {N(id)});
  EXPECT_EQ(ErrorReports(), 3);
  EXPECT_EQ(LastErrorMessage(), "Tile does not exist.");
  EXPECT_EQ(Get("tile_get_x", other), 10);
  EXPECT_EQ(Call("tile_get_count", {}).val, 1);
  // Without a running room there are no tiles.
  Run_Room = nullptr;
  EXPECT_EQ(Get("tile_get_y", other), 0);
  EXPECT_EQ(ErrorReports(), 4);
  EXPECT_EQ(Call("tile_get_count", {}).val, 0);
  EXPECT_EQ(Get("tile_exists", other), 0);
  EXPECT_EQ(Add(0, 0, 1, 1, 0), -1);
}

TEST_F(TileBuiltins, AddRefusesMissingBackgrounds) {
  for (int bg : {background_ + 1, -1}) {
    QXRValue r = Call("tile_add", {N(bg), N(0), N(0), N(4), N(4), N(0), N(0), N(0)});
    EXPECT_EQ(r.val, -1);
    EXPECT_EQ(LastErrorMessage(), "Background does not exist.");
  }
  EXPECT_EQ(ErrorReports(), 2);
  EXPECT_EQ(room_.m_tileCount, 0);
}

TEST_F(TileBuiltins, IdsByIndexAndInArrays) {
  EXPECT_EQ(KindOf(Call("tile_get_ids", {})), VALUE_UNDEFINED);  // no tiles
  EXPECT_EQ(KindOf(Call("tile_get_ids_at_depth", {N(0)})), VALUE_UNDEFINED);
  const int a = Add(0, 0, 1, 1, 10), b = Add(0, 0, 1, 1, 20), c = Add(0, 0, 1, 1, 10);
  EXPECT_EQ(Get("tile_get_id", 1), b);
  EXPECT_EQ(Get("tile_get_id", -1), -1);
  EXPECT_EQ(Get("tile_get_id", static_cast<int>(Call("tile_get_count", {}).val)), -1);
  EXPECT_EQ(Ids(Call("tile_get_ids", {})), (std::vector<double>{double(a), double(b), double(c)}));
  EXPECT_EQ(Ids(Call("tile_get_ids_at_depth", {N(10)})), (std::vector<double>{double(a), double(c)}));
  EXPECT_EQ(Ids(Call("tile_get_ids_at_depth", {N(15)})), std::vector<double>{});
  // tile_get_ids takes no argument.
  QXRValue r = Call("tile_get_ids", {N(1)});
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  EXPECT_EQ(LastErrorMessage(), "Incorrect argument count");
}

TEST_F(TileBuiltins, LayerFindPicksTheNearestCentreOnHalfOpenBoxes) {
  // A: 0..10 x 0..10 (centre 5, 5); B: 4..24 x 0..10 (centre 14, 5), both at depth 1;
  // C covers everything at depth 2.
  const int a = Add(0, 0, 10, 10, 1), b = Add(4, 0, 20, 10, 1);
  Add(-100, -100, 1000, 1000, 2);
  struct Case {
    double x, y, found;
  } cases[] = {
      {6, 5, double(a)},   // nearer A's centre
      {13, 5, double(b)},  // only B
      {9.5, 5, double(a)}, // equally far (4.5): the earlier one
      {0, 0, double(a)},   // top-left edge is inside
      {24, 5, -1},         // right edge is outside
      {10, 10, -1},        // bottom edge of both is outside
      {-1, 5, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Call("tile_layer_find", {N(1), N(c.x), N(c.y)}).val, c.found) << c.x << ", " << c.y;
}

TEST_F(TileBuiltins, LayerOperationsTouchOnlyTheirDepth) {
  const int a = Add(0, 0, 10, 10, 1), b = Add(20, 0, 10, 10, 2), c = Add(40, 0, 10, 10, 1);
  Call("tile_layer_hide", {N(1)});
  EXPECT_EQ(Get("tile_get_visible", a), 0);
  EXPECT_EQ(Get("tile_get_visible", b), 1);
  Call("tile_layer_show", {N(1)});
  EXPECT_EQ(Get("tile_get_visible", c), 1);
  Call("tile_layer_shift", {N(1), N(5), N(-3)});
  EXPECT_EQ(Get("tile_get_x", c), 45);
  EXPECT_EQ(Get("tile_get_y", a), -3);
  EXPECT_EQ(Get("tile_get_x", b), 20);
  Call("tile_layer_depth", {N(2), N(7)});
  EXPECT_EQ(Get("tile_get_depth", b), 7);
  // Deleting at a point takes only the tiles of that depth under it.
  Call("tile_layer_delete_at", {N(1), N(46), N(0)});
  EXPECT_EQ(Ids(Call("tile_get_ids", {})), (std::vector<double>{double(a), double(b)}));
  Call("tile_layer_delete", {N(7)});
  EXPECT_EQ(Ids(Call("tile_get_ids", {})), (std::vector<double>{double(a)}));
  // The last depth gone: no tiles, and tile_get_ids answers nothing.
  Call("tile_layer_delete", {N(1)});
  EXPECT_EQ(Call("tile_get_count", {}).val, 0);
  EXPECT_EQ(KindOf(Call("tile_get_ids", {})), VALUE_UNDEFINED);
  EXPECT_EQ(ErrorReports(), 0);
}

}  // namespace
