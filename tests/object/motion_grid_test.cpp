// motion_grid_test.cpp -- motion planning: grid cells and rectangles, the
// breadth-first route on a fixture grid with and without diagonals, queue
// growth, refused grid sizes, copying into a ds_grid, and the linear and
// potential-field planners around a blocked region.
#include "engine/object/motion_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/data/ds_grid.h"
#include "engine/data/ds_tables.h"
#include "engine/object/path.h"
#include "tests/object/object_test_support.h"
#include "tests/support/script_errors.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

// Turns a path into plain pairs so that whole routes can be compared in one expectation. A path
// that does not exist gives an empty list, since the loop condition tests the pointer first.
Points PathPoints(int path) {
  Points r;
  const CPath* p = Path_Data(path);
  for (int i = 0; p && i < p->GetCount(); ++i) r.push_back({p->GetPoint(i).x, p->GetPoint(i).y});
  return r;
}

// Centre of cell (h, v) of the 10 x 10 pixel fixture grid at (0, 0).
std::pair<float, float> C(int h, int v) { return {h * 10.0f + 5, v * 10.0f + 5}; }

// Gives each test an open grid of 6 columns and 5 rows and one empty path. Searches write their
// route into that path, so a test looks at the path for the result and at the cells for leftovers.
class Grids : public test_errors::ScriptErrors {
 protected:
  void SetUp() override {
    ScriptErrors::SetUp();
    // The path registry has to exist before Path_Add can take an entry from it.
    INITIALIZE_Path();
    grid = Motion_Grid_Create(0, 0, 6, 5, 10, 10);
    path = Path_Add();
  }
  void TearDown() override {
    FINALIZE_Motion_Grid();
    Path_Quit();
    ScriptErrors::TearDown();
  }
  bool Route(std::pair<float, float> from, std::pair<float, float> to, bool diagonals) {
    // Cell centres are whole numbers such as 15, so the casts lose nothing.
    return Motion_Grid_Path(grid, path, int(from.first), int(from.second), int(to.first), int(to.second), diagonals);
  }
  // A cell is either free (0) or blocked (-1) between calls. Any other number would be a mark left
  // behind by a search, and the next search would start from wrong cells.
  void ExpectAllCellsFreeOrBlocked() {
    for (int h = 0; h < 6; ++h)
      for (int v = 0; v < 5; ++v) {
        int c = Motion_Grid_GetCell(grid, h, v);
        EXPECT_TRUE(c == 0 || c == -1) << h << "," << v << " holds " << c;
      }
  }
  int grid = -1;
  int path = -1;
};

// Where several routes are equally short the choice is fixed: without diagonals the vertical moves
// come first, and with them the diagonal step is taken before the straight ones. Start and goal in
// one cell give a path of two equal points.
TEST_F(Grids, RoutesOnAnOpenGrid) {
  struct Case {
    std::pair<int, int> from, to;
    bool diagonals;
    std::vector<std::pair<int, int>> via;
  } cases[] = {
      {{0, 0}, {3, 3}, true, {{1, 1}, {2, 2}}},
      {{0, 0}, {3, 3}, false, {{0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}}},
      {{3, 3}, {0, 0}, false, {{3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}}},
      {{0, 0}, {4, 1}, true, {{1, 1}, {2, 1}, {3, 1}}},
      {{2, 2}, {2, 2}, true, {}},
  };
  for (const Case& c : cases) {
    auto from = C(c.from.first, c.from.second), to = C(c.to.first, c.to.second);
    ASSERT_TRUE(Route(from, to, c.diagonals));
    Points want{from};
    for (auto [h, v] : c.via) want.push_back(C(h, v));
    want.push_back(to);
    // The same path is used for all cases, so a search has to replace the earlier points and not
    // append to them.
    EXPECT_EQ(PathPoints(path), want) << c.from.first << "," << c.from.second << " diagonals " << c.diagonals;
    const CPath* p = Path_Data(path);
    EXPECT_FALSE(p->GetClosed());
    EXPECT_EQ(p->GetKind(), 0);
    EXPECT_FLOAT_EQ(p->GetPoint(0).speed, 100);
    ExpectAllCellsFreeOrBlocked();
  }
}

TEST_F(Grids, ExactStartAndGoalPointsEndTheRoute) {
  // The points lie in cells (0, 0) and (3, 3). Only the ends keep the exact coordinates; points in
  // between are cell centres.
  ASSERT_TRUE(Motion_Grid_Path(grid, path, 1, 2, 38, 33, true));
  Points p = PathPoints(path);
  EXPECT_EQ(p.front(), (std::pair<float, float>{1, 2}));
  EXPECT_EQ(p.back(), (std::pair<float, float>{38, 33}));
}

TEST_F(Grids, DiagonalsNeverCutABlockedCorner) {
  // With (1, 0) blocked, the direct step from (0, 0) to (1, 1) would brush its corner, so the
  // route takes the extra cell (0, 1).
  Motion_Grid_AddCell(grid, 1, 0);
  ASSERT_TRUE(Route(C(0, 0), C(1, 1), true));
  EXPECT_EQ(PathPoints(path), (Points{C(0, 0), C(0, 1), C(1, 1)}));
  EXPECT_EQ(Motion_Grid_GetCell(grid, 1, 0), -1);
  ExpectAllCellsFreeOrBlocked();
}

TEST_F(Grids, FailedSearchesLeaveThePathAlone) {
  // A marker point: if a failing search cleared the path before giving up, it would be gone.
  Path_Data(path)->AddPoint(7, 7, 100);
  Motion_Grid_AddRectangle(grid, 20, 0, 29, 49);  // a wall across column 2
  struct Case {
    int xs, ys, xg, yg;
  } cases[] = {
      {5, 5, 45, 5},    // unreachable behind the wall
      {5, 5, 60, 5},    // goal one pixel past the right edge
      {-1, 5, 5, 5},    // start outside
      {25, 5, 5, 5},    // blocked start
      {5, 5, 25, 15},   // blocked goal
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Motion_Grid_Path(grid, path, c.xs, c.ys, c.xg, c.yg, true)) << c.xg;
    EXPECT_EQ(PathPoints(path), (Points{{7, 7}}));
    ExpectAllCellsFreeOrBlocked();
  }
  // An unknown path and an unknown grid are refused in the same way, with false.
  EXPECT_FALSE(Motion_Grid_Path(grid, -1, 5, 5, 15, 5, true));
  EXPECT_FALSE(Motion_Grid_Path(grid + 7, path, 5, 5, 15, 5, true));
}

TEST_F(Grids, CellsAndRectangles) {
  // Pixels 11 to 25 cover columns 1 and 2, and 12 to 31 cover rows 1 to 3.
  Motion_Grid_AddRectangle(grid, 25, 31, 11, 12);  // corners in either order
  int other = Motion_Grid_Create(0, 0, 6, 5, 10, 10);
  Motion_Grid_AddRectangle(other, 11, 12, 25, 31);
  for (int h = 0; h < 6; ++h)
    for (int v = 0; v < 5; ++v) {
      EXPECT_EQ(Motion_Grid_GetCell(grid, h, v), Motion_Grid_GetCell(other, h, v));
      EXPECT_EQ(Motion_Grid_GetCell(grid, h, v), (h >= 1 && h <= 2 && v >= 1 && v <= 3) ? -1 : 0) << h << v;
    }
  // -9 / 10 truncates to 0 and 15 / 10 gives 1, so cells 0 and 1 are cleared both ways and (1, 2)
  // stays blocked.
  Motion_Grid_ClearRectangle(grid, -9, -9, 15, 15);  // one cell beyond the corner still maps to 0
  EXPECT_EQ(Motion_Grid_GetCell(grid, 1, 1), 0);
  EXPECT_EQ(Motion_Grid_GetCell(grid, 1, 2), -1);
  // Clamping both corners to the grid would wrongly block column 5.
  Motion_Grid_AddRectangle(grid, 1000, 0, 2000, 10);  // entirely right of the grid: nothing
  EXPECT_EQ(Motion_Grid_GetCell(grid, 5, 0), 0);
  Motion_Grid_AddCell(grid, 6, 0);
  EXPECT_EQ(Motion_Grid_GetCell(grid, 6, 0), -1);  // outside reads -1, nothing written
  Motion_Grid_ClearAll(grid);
  EXPECT_EQ(Motion_Grid_GetCell(grid, 1, 2), 0);
  Motion_Grid_Destroy(other);
  EXPECT_EQ(Motion_Grid_GetCell(other, 0, 0), -1);
  // An id kept after its grid was destroyed can therefore name a newer grid.
  EXPECT_EQ(Motion_Grid_Create(0, 0, 1, 1, 1, 1), other);  // the freed slot is reused
}

// 65536 x 65536 is 2^32, which wraps to 0 in 32 bits, as does 2^30 x 8. A wrapped product would
// pass for a tiny grid while the cell indices stay huge.
TEST_F(Grids, RefusesCellSizesOfZeroAndOverflowingCounts) {
  struct Case {
    int columns, rows, w, h;
  } cases[] = {{4, 4, 0, 10}, {4, 4, 10, 0}, {4, 4, -5, 10}, {-1, 4, 10, 10}, {65536, 65536, 1, 1}, {1 << 30, 8, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Motion_Grid_Create(0, 0, c.columns, c.rows, c.w, c.h), -1) << c.columns << "x" << c.rows;
    EXPECT_NE(LastError(), "");
  }
}

TEST_F(Grids, RoutesThroughTheGapOfAWall) {
  int big = Motion_Grid_Create(0, 0, 200, 100, 1, 1);
  ASSERT_GE(big, 0);
  // The wall covers rows 0 to 98 of column 100, which leaves row 99 as the only way through.
  Motion_Grid_AddRectangle(big, 100, 0, 100, 98);  // one gap at the bottom
  ASSERT_TRUE(Motion_Grid_Path(big, path, 0, 0, 199, 0, false));
  const CPath* p = Path_Data(path);
  EXPECT_FLOAT_EQ(p->GetPathLength(), 99 + 199 + 99);  // down, across the gap, up
  EXPECT_EQ(Motion_Grid_GetCell(big, 50, 50), 0);
}

TEST_F(Grids, WideSearchesGrowTheSharedQueueInOrder) {
  // The open frontier around the centre of a large grid outgrows the first
  // 4096 queue entries; the route stays the shortest one.
  int big = Motion_Grid_Create(0, 0, 1200, 1200, 1, 1);
  ASSERT_GE(big, 0);
  ASSERT_TRUE(Motion_Grid_Path(big, path, 600, 600, 0, 0, true));
  EXPECT_GT(g_path_currsize, 4096);
  // A power of two shares no bit with the number below it, so this is 0 for 8192 but not for 5000.
  EXPECT_EQ(g_path_currsize & (g_path_currsize - 1), 0);
  const CPath* p = Path_Data(path);
  // 600 diagonal steps join 601 points, and each step is sqrt(2) long.
  EXPECT_EQ(p->GetCount(), 601);
  EXPECT_NEAR(p->GetPathLength(), 600 * std::sqrt(2.0f), 0.5f);
  EXPECT_EQ(Motion_Grid_GetCell(big, 10, 1100), 0);
}

TEST_F(Grids, CopiesIntoADsGridOfTheSameSize) {
  // An off-diagonal cell, so swapped columns and rows would show up in the copy.
  Motion_Grid_AddCell(grid, 2, 3);
  int same = QXOSL_ds_grid_create(6, 5);
  // It has the same 30 cells with the sides swapped, so comparing only the totals would let it
  // through.
  int wrong = QXOSL_ds_grid_create(5, 6);
  Motion_Grid_to_dsGrid(grid, same);
  CDS_Grid* d = thegrids.Get(same);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Cell(2, 3)->val, -1);
  EXPECT_EQ(d->Cell(3, 2)->val, 0);
  Motion_Grid_to_dsGrid(grid, wrong);
  EXPECT_EQ(LastError(), "Error, grid sizes do not match (mp_grid_to_ds_grid) ");
  Motion_Grid_to_dsGrid(grid, 999);
  EXPECT_EQ(LastError(), "Invalid source or destination grid");
  for (int id : {same, wrong}) {
    // TearDown does not cover these grids. The object is deleted through its slot before the slot
    // is given back.
    delete thegrids.slots[id];
    thegrids.Free(id);
  }
}

}  // namespace
