// room_tiles_test.cpp -- the live room's legacy tiles: growth, the cached
// lookup by id, the stable depth sort, the point rule and the operations on
// every tile of one depth.
#include <gtest/gtest.h>

#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/tile.h"

namespace {

// Sets only place, size, depth and scale. The id keeps RTile's default, since AddTile gives the
// tile its own.
RTile Tile(float x, float y, int w, int h, float depth, float xscale = 1, float yscale = 1) {
  RTile t;
  t.x = x;
  t.y = y;
  t.w = w;
  t.h = h;
  t.depth = depth;
  t.xscale = xscale;
  t.yscale = yscale;
  return t;
}

// The tile id counter is a global, so it is set back before each test. The first tile added then
// gets id 10000001, whatever ran earlier.
class Tiles : public ::testing::Test {
 protected:
  void SetUp() override { room_maxtileid = 10000000; }
  CRoom room;
};

}  // namespace

// Ten tiles fill the first block of ten slots, and the eleventh makes the capacity 20. AddTile
// returns the array index, not the id, and leaves m_lastTile on the new tile.
TEST_F(Tiles, AddGivesNextIdsAndGrowsByTen) {
  for (int i = 0; i < 10; ++i) {
    RTile t = Tile(0, 0, 1, 1, 0);
    EXPECT_EQ(room.AddTile(&t), i);
  }
  EXPECT_EQ(room.m_tileCapacity, 10);
  RTile t = Tile(0, 0, 1, 1, 0);
  t.id = 5;  // replaced by the next id
  EXPECT_EQ(room.AddTile(&t), 10);
  EXPECT_EQ(room.m_tileCapacity, 20);
  EXPECT_EQ(room.m_pTiles[10].id, 10000011);
  EXPECT_EQ(room_maxtileid, 10000011);
  EXPECT_EQ(room.m_lastTile, 10);
}

// Deleting tile 0 moves the other two down one place, so cached index 1 now holds id2. FindTile
// must therefore compare the id at the cached index and search when it differs.
TEST_F(Tiles, FindUsesTheCacheUntilTheArrayShifts) {
  RTile t = Tile(0, 0, 1, 1, 0);
  for (int i = 0; i < 3; ++i) room.AddTile(&t);
  int id1 = room.m_pTiles[1].id, id2 = room.m_pTiles[2].id;
  EXPECT_EQ(room.FindTile(id1), 1);
  EXPECT_EQ(room.m_lastTile, 1);
  room.DeleteTile(0);
  EXPECT_EQ(room.FindTile(id1), 0);  // the cached index no longer matches
  EXPECT_EQ(room.m_lastTile, 0);
  EXPECT_EQ(room.FindTile(id2), 1);
  EXPECT_EQ(room.FindTile(12345), -1);
  room.DeleteTile(5);  // out of range: nothing
  room.DeleteTile(-1);
  EXPECT_EQ(room.m_tileCount, 2);
  // Removing the last tile also gives up the array, so a lookup afterwards has to cope with a null
  // pointer and still answer -1.
  room.DeleteTile(0);
  room.DeleteTile(0);
  EXPECT_EQ(room.m_tileCount, 0);
  EXPECT_EQ(room.m_tileCapacity, 0);
  EXPECT_EQ(room.m_pTiles, nullptr);
  EXPECT_EQ(room.FindTile(id2), -1);
}

// The x values 1 to 4 serve as labels. Added as d, a, b, c with depths -5, 100, 100, 200, the
// tiles sort to c, a, b, d. Moving depth 100 to 300 then puts a and b ahead of c, still in their
// own order.
TEST_F(Tiles, SortIsDescendingAndStable) {
  RTile a = Tile(1, 0, 1, 1, 100), b = Tile(2, 0, 1, 1, 100), c = Tile(3, 0, 1, 1, 200), d = Tile(4, 0, 1, 1, -5);
  for (RTile* t : {&d, &a, &b, &c}) room.AddTile(t);
  room.SortTiles();
  float xs[4];
  for (int i = 0; i < 4; ++i) xs[i] = room.m_pTiles[i].x;
  EXPECT_EQ(xs[0], 3);  // depth 200
  EXPECT_EQ(xs[1], 1);  // A before B
  EXPECT_EQ(xs[2], 2);
  EXPECT_EQ(xs[3], 4);
  room.ChangeTilesDepth(100, 300);
  room.SortTiles();
  EXPECT_EQ(room.m_pTiles[0].x, 1);
  EXPECT_EQ(room.m_pTiles[1].x, 2);
  EXPECT_EQ(room.m_pTiles[2].x, 3);
}

// The lower edge is inside and the higher one outside, even when a negative scale swaps them. In
// the last case x runs from 10 to 10 + 20 * 2 = 50 and y from 10 + 10 * -2 = -10 to 10, so (45,
// -5) is inside.
TEST_F(Tiles, PointUnderTileIsHalfOpenOnEitherSideOfItsScale) {
  struct Case {
    RTile tile;
    float x, y;
    bool under;
  } cases[] = {
      {Tile(10, 10, 20, 10, 0), 10, 10, true},   {Tile(10, 10, 20, 10, 0), 29.9f, 19.9f, true},
      {Tile(10, 10, 20, 10, 0), 30, 15, false},  // the right edge is outside
      {Tile(10, 10, 20, 10, 0), 15, 20, false},  // the bottom edge too
      {Tile(10, 10, 20, 10, 0), 9.9f, 15, false},
      {Tile(10, 10, 20, 10, 0, -1), -5, 15, true},  // x scale -1 covers -10..10
      {Tile(10, 10, 20, 10, 0, -1), 10, 15, false},
      {Tile(10, 10, 20, 10, 0, -1), -10, 15, true},
      {Tile(10, 10, 20, 10, 0, 2, -2), 45, -5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(Tile_Contains(c.tile, c.x, c.y), c.under);
  }
}

// Only tiles of the given depth that contain the point compete. At (58, 58) the small tile's
// centre is 2 away on each axis and the big one's 8, so index 2 wins; at (5, 5) the small tile
// does not reach the point.
TEST_F(Tiles, FindAtDepthPicksTheNearestCentre) {
  RTile big = Tile(0, 0, 100, 100, 10), small = Tile(50, 50, 20, 20, 10), other = Tile(0, 0, 200, 200, 5);
  room.AddTile(&other);
  room.AddTile(&big);    // centre (50, 50)
  room.AddTile(&small);  // centre (60, 60)
  room.AddTile(&small);  // the same distance as the one before: not chosen
  EXPECT_EQ(room.FindTileAtDepth(10, 58, 58), 2);
  EXPECT_EQ(room.FindTileAtDepth(10, 52, 52), 1);
  EXPECT_EQ(room.FindTileAtDepth(10, 5, 5), 1);
  EXPECT_EQ(room.FindTileAtDepth(5, 5, 5), 0);
  EXPECT_EQ(room.FindTileAtDepth(7, 5, 5), -1);
  EXPECT_EQ(room.FindTileAtDepth(10, 100, 5), -1);  // the right edge
}

TEST_F(Tiles, DepthWideOperationsTouchOnlyThatDepth) {
  RTile a = Tile(0, 0, 10, 10, 1), b = Tile(20, 0, 10, 10, 2), c = Tile(40, 0, 10, 10, 1);
  for (RTile* t : {&a, &b, &c}) room.AddTile(t);
  room.HideTilesDepth(1);
  EXPECT_FALSE(room.m_pTiles[0].visible);
  EXPECT_TRUE(room.m_pTiles[1].visible);
  EXPECT_FALSE(room.m_pTiles[2].visible);
  room.ShowTilesDepth(1);
  EXPECT_TRUE(room.m_pTiles[2].visible);
  room.ShiftTilesDepth(1, 5, -5);
  EXPECT_EQ(room.m_pTiles[0].x, 5);
  EXPECT_EQ(room.m_pTiles[2].y, -5);
  EXPECT_EQ(room.m_pTiles[1].x, 20);
  // After the shift the third tile starts at (45, -5) and spans x 45 to 55, so (46, 0) hits it.
  // The first, also of depth 1, spans 5 to 15 and stays.
  room.DeleteTilesAtDepth(1, 46, 0);  // under the third tile only
  ASSERT_EQ(room.m_tileCount, 2);
  EXPECT_EQ(room.m_pTiles[0].x, 5);
  EXPECT_EQ(room.m_pTiles[1].x, 20);
  room.DeleteTilesDepth(2);
  ASSERT_EQ(room.m_tileCount, 1);
  EXPECT_EQ(room.m_pTiles[0].depth, 1);
  room.DeleteTilesDepth(1);
  EXPECT_EQ(room.m_tileCount, 0);
  EXPECT_EQ(room.m_pTiles, nullptr);
  EXPECT_EQ(room.m_tileCapacity, 0);
}
