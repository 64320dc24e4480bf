// ds_grid_test.cpp -- ds_grid: regions, disks, grid-to-grid moves,
// statistics, search, sort, resize and the cell accessors of both modes.
#include "engine/data/ds_grid.h"

#include "ds_fixture.h"

using namespace dstest;

namespace {

// DsTest empties the tables and zeroes the error count before each test, so the ids 9 and 77 used
// below name no grid.
class Grid : public DsTest {
 protected:
  V Make(int w, int h) { return Call("ds_grid_create", {w, h}); }
  // The V it returns keeps the cell's kind: Real() and Text() also fail the test when the kind is
  // not the expected one.
  static V Get(const V& g, int x, int y) { return Call("ds_grid_get", {g, x, y}); }
};

}  // namespace

TEST_F(Grid, CreateAndRegionsInEitherOrder) {
  V g = Make(3, 2);
  EXPECT_EQ(Call("ds_grid_width", {g}).Real(), 3);
  EXPECT_EQ(Call("ds_grid_height", {g}).Real(), 2);
  // A new cell holds the real 0, not undefined.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 2; ++y) EXPECT_EQ(Get(g, x, y).Real(), 0);
  V h = Make(3, 3);
  // The corners come in reverse order and reach past the grid, so they are sorted and clipped to
  // its nine cells: 9 x 7 = 63.
  Call("ds_grid_set_region", {h, 5, 5, -2, -2, 7});
  EXPECT_EQ(Call("ds_grid_get_sum", {h, 0, 0, 2, 2}).Real(), 63);
  // Column 0 becomes 7 + 1 = 8 and column 2 becomes 7 x 2 = 14, while column 1 keeps 7.
  Call("ds_grid_add_region", {h, 0, 0, 0, 2, 1});
  Call("ds_grid_multiply_region", {h, 2, 0, 2, 2, 2});
  EXPECT_EQ(Get(h, 0, 1).Real(), 8);
  EXPECT_EQ(Get(h, 1, 1).Real(), 7);
  EXPECT_EQ(Get(h, 2, 1).Real(), 14);
}

TEST_F(Grid, GridRegionMovesLikeAMemoryMove) {
  V g = Make(4, 1);
  const char* row[] = {"a", "b", "c", "d"};
  for (int x = 0; x < 4; ++x) Call("ds_grid_set", {g, x, 0, row[x]});
  // Cells 0-2 go to 1-3 of the same row. Copying from the left would reread cells already
  // overwritten and give "aaaa".
  Call("ds_grid_set_grid_region", {g, g, 0, 0, 2, 0, 1, 0});
  std::string got;
  for (int x = 0; x < 4; ++x) got += Get(g, x, 0).Text();
  EXPECT_EQ(got, "aabc");
  // The opposite overlap: here copying from the right would give "cccc".
  Call("ds_grid_set_grid_region", {g, g, 1, 0, 3, 0, 0, 0});
  got.clear();
  for (int x = 0; x < 4; ++x) got += Get(g, x, 0).Text();
  EXPECT_EQ(got, "abcc");
  V small = Make(2, 2);
  // Source x 0-3 lands on x -1 to 2 of row 1, so only "b" and "c" fall inside the two columns.
  Call("ds_grid_set_grid_region", {small, g, 0, 0, 3, 0, -1, 1});  // clipped on both sides
  EXPECT_EQ(Get(small, 0, 1).Text(), "b");
  EXPECT_EQ(Get(small, 1, 1).Text(), "c");
  EXPECT_EQ(Get(small, 0, 0).Real(), 0);
}

TEST_F(Grid, CellOperations) {
  V g = Make(2, 1);
  Call("ds_grid_set", {g, 0, 0, "cd"});
  // Text added to text is appended, multiplying leaves text alone, and a number added to text
  // replaces it.
  Call("ds_grid_add", {g, 0, 0, "ab"});
  EXPECT_EQ(Get(g, 0, 0).Text(), "cdab");
  Call("ds_grid_multiply", {g, 0, 0, 2});
  EXPECT_EQ(Get(g, 0, 0).Text(), "cdab");
  Call("ds_grid_add", {g, 0, 0, 1});
  EXPECT_EQ(Get(g, 0, 0).Real(), 1);
  // The post form answers the value before the write, the pre form the value written, or undefined
  // outside the grid.
  EXPECT_EQ(Call("ds_grid_set_post", {g, 1, 0, 5}).Real(), 0);
  EXPECT_EQ(Call("ds_grid_set_pre", {g, 1, 0, 6}).Real(), 6);
  EXPECT_TRUE(Call("ds_grid_set_pre", {g, 2, 0, 6}).IsUndefined());
  Call("ds_grid_add", {g, 9, 9, 1});  // outside: nothing
  EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 1, 0}).Real(), 7);
}

TEST_F(Grid, StatisticsAndSearch) {
  V g = Make(3, 3);
  Call("ds_grid_set", {g, 0, 0, 1});
  Call("ds_grid_set", {g, 1, 0, "2"});
  EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 1, 0}).Real(), 3);
  // The sum counts the text "2" as a number, yet the mean is not 3 / 2 = 1.5, so one cannot be
  // worked out from the other.
  EXPECT_EQ(Call("ds_grid_get_mean", {g, 0, 0, 1, 0}).Real(), 1);
  Call("ds_grid_clear", {g, 1});
  // Radius 1 takes in the centre and its four direct neighbours; the corners lie about 1.41 away.
  EXPECT_EQ(Call("ds_grid_get_disk_sum", {g, 1, 1, 1}).Real(), 5);
  Call("ds_grid_set", {g, 2, 2, 9});
  Call("ds_grid_set", {g, 1, 1, -4});
  EXPECT_EQ(Call("ds_grid_get_max", {g, 0, 0, 2, 2}).Real(), 9);
  EXPECT_EQ(Call("ds_grid_get_min", {g, 0, 0, 2, 2}).Real(), -4);
  EXPECT_EQ(Call("ds_grid_get_disk_min", {g, 1, 1, 1}).Real(), -4);
  EXPECT_TRUE(Call("ds_grid_get_max", {g, 5, 5, 7, 7}).IsUndefined());

  Call("ds_grid_clear", {g, 0});
  Call("ds_grid_set", {g, 0, 2, "v"});
  Call("ds_grid_set", {g, 1, 0, "v"});
  // Both (0, 2) and (1, 0) match. The search finishes column 0 before column 1, where going row by
  // row would answer (1, 0).
  EXPECT_EQ(Call("ds_grid_value_y", {g, 0, 0, 2, 2, "v"}).Real(), 2);  // leftmost column first
  EXPECT_EQ(Call("ds_grid_value_x", {g, 0, 0, 2, 2, "v"}).Real(), 0);
  EXPECT_EQ(Call("ds_grid_value_exists", {g, 0, 0, 2, 2, "w"}).Real(), 0);
  EXPECT_EQ(Call("ds_grid_value_x", {g, 0, 0, 2, 2, "w"}).Real(), -1);
  EXPECT_EQ(Call("ds_grid_value_disk_exists", {g, 1, 0, 0.5, "v"}).Real(), 1);
}

TEST_F(Grid, SortReordersRowsAndResizeKeepsTheOverlap) {
  V g = Make(2, 3);
  double keys[] = {3, 1, 2};
  for (int y = 0; y < 3; ++y) {
    Call("ds_grid_set", {g, 0, y, keys[y]});
    // The labels show that whole rows move with their keys.
    Call("ds_grid_set", {g, 1, y, ("row" + std::to_string(y)).c_str()});
  }
  Call("ds_grid_sort", {g, 2, 1});  // a column outside: unchanged
  EXPECT_EQ(Get(g, 0, 0).Real(), 3);
  Call("ds_grid_sort", {g, 0, 1});
  EXPECT_EQ(Get(g, 1, 0).Text(), "row1");
  EXPECT_EQ(Get(g, 1, 2).Text(), "row0");
  Call("ds_grid_sort", {g, 0, 0});
  EXPECT_EQ(Get(g, 0, 0).Real(), 3);

  V r = Make(3, 2);
  for (int i = 0; i < 6; ++i) Call("ds_grid_set", {r, i % 3, i / 3, i + 1});
  // The rows 1 2 3 and 4 5 6 lose their third column and gain a row of zeros; 5 must stay at (1,
  // 1) although the width changes.
  Call("ds_grid_resize", {r, 2, 3});
  EXPECT_EQ(Get(r, 0, 0).Real(), 1);
  EXPECT_EQ(Get(r, 1, 1).Real(), 5);
  EXPECT_EQ(Get(r, 0, 2).Real(), 0);
  EXPECT_EQ(Get(r, 1, 2).Real(), 0);
  Call("ds_grid_shuffle", {r});
  EXPECT_EQ(Call("ds_grid_get_sum", {r, 0, 0, 1, 2}).Real(), 1 + 2 + 4 + 5);
}

TEST_F(Grid, OddSizesNeverBecomeStorage) {
  // A negative width still yields a valid id, for a grid of width 0.
  V g = Make(-3, 4);
  EXPECT_EQ(Call("ds_grid_width", {g}).Real(), 0);
  EXPECT_TRUE(Get(g, 0, 0).IsUndefined());
  EXPECT_TRUE(Call("ds_grid_create", {100000, 100000}).IsUndefined());
  // The result is read through at once, so even an empty grid or an unknown id must give a pointer
  // to an undefined value, not null.
  EXPECT_EQ(QXOSL_ds_grid_get(Id(g), 0, 0)->kind, VALUE_UNDEFINED);
  EXPECT_EQ(QXOSL_ds_grid_get(77, 0, 0)->kind, VALUE_UNDEFINED);
}

TEST_F(Grid, QuietAccessorsStillStayInsideTheGrid) {
  V g = Make(2, 2);
  Call("ds_grid_set", {g, 1, 1, 4});
  // With false, bad positions and ids are passed over without an error.
  Setup_SetupDataStructureFunctions(false);
  Call("ds_grid_set", {g, 5, 5, 1});
  Call("ds_grid_set", {9, 0, 0, 1});
  EXPECT_TRUE(Get(g, -1, 0).IsUndefined());
  EXPECT_EQ(Get(g, 1, 1).Real(), 4);
  EXPECT_EQ(QXOSL_ds_grid_get(Id(g), 3, 3)->kind, VALUE_UNDEFINED);
  EXPECT_EQ(Errors(), 0);
  Setup_SetupDataStructureFunctions(true);
  // With true, a read outside answers the first cell itself, not a copy, and counts no error; only
  // the unknown id below does.
  EXPECT_EQ(QXOSL_ds_grid_get(Id(g), 3, 3), thegrids.Get(Id(g))->Cell(0, 0));
  Call("ds_grid_set", {9, 0, 0, 1});
  EXPECT_EQ(Errors(), 1);
}
