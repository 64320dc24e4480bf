// game_builtins_test.cpp -- the game family's containment tests, its rows in
// the built-in table (order, argument counts, flags), and the grid and path
// built-ins driven through their rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/builtins/game_family.h"
#include "engine/builtins/room_builtins.h"
#include "engine/core/function_table.h"
#include "engine/object/motion_grid.h"
#include "engine/object/path.h"
#include "tests/support/script_errors.h"
#include "tests/support/value_helpers.h"
#include "tests/support/address_cap.h"

namespace {

using test_values::Real;

double Geometry(TRoutine f, std::vector<double> args) {
  std::vector<RValue> values;
  for (double a : args) values.push_back(Real(a));
  RValue r;
  RValue_SetUndefined(&r);
  f(r, nullptr, nullptr, static_cast<int>(values.size()), values.data());
  EXPECT_EQ(RValue_Kind(&r), static_cast<uint32_t>(VALUE_REAL));
  return r.val;
}

TEST(GameGeometry, PointTests) {
  struct Case {
    TRoutine f;
    std::vector<double> args;
    double want;
  } cases[] = {
      {F_Point_In_Rectangle, {5, 5, 10, 10, 0, 0}, 0},  // corners are not reordered
      {F_Point_In_Rectangle, {10, 10, 0, 0, 10, 10}, 1},
      {F_Point_In_Rectangle, {10.5, 10, 0, 0, 10, 10}, 0},
      {F_Point_In_Triangle, {0, 0, 0, 0, 10, 0, 0, 10}, 1},   // the first corner
      {F_Point_In_Triangle, {0, 10, 0, 0, 10, 0, 0, 10}, 0},  // the third corner
      {F_Point_In_Triangle, {10, 0, 0, 0, 10, 0, 0, 10}, 0},  // the second corner
      {F_Point_In_Triangle, {5, 0, 0, 0, 10, 0, 0, 10}, 1},   // edge at the first corner
      {F_Point_In_Triangle, {5, 5, 0, 0, 10, 0, 0, 10}, 0},   // edge between second and third
      {F_Point_In_Triangle, {2, 2, 0, 0, 10, 0, 0, 10}, 1},
      {F_Point_In_Triangle, {1, 1, 0, 0, 5, 5, 10, 10}, 0},   // zero area
      {F_Point_In_Circle, {3, 4, 0, 0, 5}, 1},                // on the circle
      {F_Point_In_Circle, {3, 4.01, 0, 0, 5}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Geometry(c.f, c.args), c.want) << c.args[0] << "," << c.args[1];
}

TEST(GameGeometry, RectangleTests) {
  struct Case {
    TRoutine f;
    std::vector<double> args;
    double want;
  } cases[] = {
      {F_Rectangle_In_Rectangle, {2, 2, 4, 4, 0, 0, 10, 10}, 1},
      {F_Rectangle_In_Rectangle, {0, 0, 10, 10, 2, 2, 4, 4}, 2},
      {F_Rectangle_In_Rectangle, {4, 4, 2, 2, 10, 10, 0, 0}, 1},  // normalised first
      {F_Rectangle_In_Rectangle, {0, 0, 10, 10, 10, 0, 20, 10}, 2},  // shared edge
      {F_Rectangle_In_Rectangle, {0, 0, 10, 10, 11, 0, 20, 10}, 0},
      {F_Rectangle_In_Rectangle, {4, -5, 6, 15, 0, 0, 10, 10}, 2},  // a cross: no corner inside
      {F_Rectangle_In_Triangle, {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
      {F_Rectangle_In_Triangle, {1, 1, 8, 8, 0, 0, 10, 0, 0, 10}, 2},
      {F_Rectangle_In_Triangle, {-10, -10, 20, 20, 0, 0, 10, 0, 0, 10}, 0},  // triangle inside
      {F_Rectangle_In_Circle, {-3, -4, 3, 4, 0, 0, 5}, 1},  // every corner on the circle
      {F_Rectangle_In_Circle, {0, 0, 10, 10, 0, 0, 5}, 2},
      {F_Rectangle_In_Circle, {6, 6, 10, 10, 0, 0, 5}, 0},
      {F_Rectangle_In_Circle, {-1, -20, 1, 20, 0, 0, 5}, 2},  // crosses without a corner inside
  };
  for (const Case& c : cases) EXPECT_EQ(Geometry(c.f, c.args), c.want) << c.args[0] << "," << c.args[1];
}

class GameRows : public test_errors::ScriptErrors {
 protected:
  void SetUp() override {
    ScriptErrors::SetUp();
    InitGameFunctions();
    INITIALIZE_Path();
  }
  void TearDown() override {
    FINALIZE_Motion_Grid();
    Path_Quit();
    FINALIZE_Code_Function();
    ScriptErrors::TearDown();
  }
  static RValue Call(const char* name, std::vector<double> args) {
    std::vector<RValue> values;
    for (double a : args) values.push_back(Real(a));
    int id = -1;
    RValue r;
    RValue_SetUndefined(&r);
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    if (id >= 0) the_functions[id].function(r, nullptr, nullptr, static_cast<int>(values.size()), values.data());
    return r;
  }
};

TEST_F(GameRows, RegisteredInFamilyOrderWithCountsAndFlags) {
  struct Row {
    const char* name;
    int arguments;
    bool flag;
  } rows[] = {
      {"path_start", 4, false}, {"path_end", 0, false}, {"mp_linear_step", 4, false},
      {"mp_linear_path", 5, true}, {"mp_linear_step_object", 4, false}, {"mp_linear_path_object", 5, true},
      {"mp_potential_settings", 4, false}, {"mp_potential_step", 4, false}, {"mp_potential_path", 6, true},
      {"mp_potential_step_object", 4, false}, {"mp_potential_path_object", 6, true},
      {"mp_grid_create", 6, true}, {"mp_grid_destroy", 1, true}, {"mp_grid_clear_all", 1, true},
      {"mp_grid_clear_cell", 3, true}, {"mp_grid_clear_rectangle", 5, true}, {"mp_grid_add_cell", 3, true},
      {"mp_grid_get_cell", 3, true}, {"mp_grid_add_rectangle", 5, true}, {"mp_grid_add_instances", 3, true},
      {"mp_grid_path", 7, true}, {"mp_grid_draw", 1, true}, {"mp_grid_to_ds_grid", 2, true},
      {"room_goto", 1, false}, {"room_goto_previous", 0, false}, {"room_goto_next", 0, false},
      {"room_previous", 1, false}, {"room_next", 1, false}, {"room_restart", 0, false}, {"game_end", 0, false},
      {"game_restart", 0, false}, {"game_load", 1, false}, {"game_save", 1, false},
      {"game_save_buffer", 1, false}, {"game_load_buffer", 1, false}, {"transition_define", 2, true},
      {"transition_exists", 1, true}, {"sleep", 1, false}, {"point_in_rectangle", 6, true},
      {"point_in_triangle", 8, true}, {"point_in_circle", 5, true}, {"rectangle_in_rectangle", 8, true},
      {"rectangle_in_triangle", 10, true}, {"rectangle_in_circle", 7, true},
  };
  int previous = -1, flagged = 0;
  for (const Row& r : rows) {
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(r.name, &id)) << r.name;
    EXPECT_GT(id, previous) << r.name;
    previous = id;
    const char* name;
    TRoutine f;
    int arguments, flag;
    Code_Function_GET_the_function(id, &name, &f, &arguments, &flag);
    EXPECT_EQ(arguments, r.arguments) << r.name;
    EXPECT_EQ(flag != 0, r.flag) << r.name;
    flagged += flag != 0;
  }
  EXPECT_EQ(flagged, 24);
}

TEST_F(GameRows, TransitionsAnswerMinusOne) {
  EXPECT_EQ(Call("transition_exists", {0}).val, -1);
  EXPECT_EQ(Call("transition_define", {0, 0}).val, -1);
}

TEST_F(GameRows, GridRowsPlanIntoAPath) {
  int grid = static_cast<int>(Call("mp_grid_create", {0, 0, 4, 4, 16, 16}).val);
  ASSERT_GE(grid, 0);
  Call("mp_grid_add_rectangle", {double(grid), 16, 0, 31, 47});
  EXPECT_EQ(Call("mp_grid_get_cell", {double(grid), 1, 2}).val, -1);
  EXPECT_EQ(Call("mp_grid_get_cell", {double(grid), 1, 3}).val, 0);
  EXPECT_EQ(Call("mp_grid_get_cell", {double(grid), 9, 0}).val, -1);
  int path = Path_Add();
  EXPECT_EQ(Call("mp_grid_path", {double(grid), double(path), 8, 8, 40, 8, 0}).val, 1);
  const CPath* p = Path_Data(path);
  ASSERT_EQ(p->GetCount(), 9);  // start, down column 0, along row 3, up column 2, goal
  EXPECT_FLOAT_EQ(p->GetPoint(3).y, 56);
  Call("mp_grid_clear_cell", {double(grid), 1, 0});
  EXPECT_EQ(Call("mp_grid_path", {double(grid), double(path), 8, 8, 40, 8, 0}).val, 1);
  EXPECT_EQ(Path_Data(path)->GetCount(), 3);
  Call("mp_grid_clear_all", {double(grid)});
  Call("mp_grid_destroy", {double(grid)});
  EXPECT_EQ(Call("mp_grid_get_cell", {double(grid), 0, 0}).val, -1);
  EXPECT_EQ(Call("mp_grid_create", {0, 0, 4, 4, 0, 16}).val, -1);
  EXPECT_NE(LastError(), "");
}

// A grid within the cell limit whose cells memory cannot hold (1 GiB here,
// with 256 MB to spare) is refused with an error, and play goes on.
TEST_F(GameRows, AGridMemoryCannotHoldIsRefused) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory leaves no address-space cap";
  EXPECT_EQ(RunUnderAddressCap(size_t{256} << 20,
                               [&] {
                                 const bool refused = Call("mp_grid_create", {0, 0, 16384, 16384, 1, 1}).val == -1;
                                 return refused && LastError() == "mp_grid_create: out of memory for the grid's cells" &&
                                        Call("mp_grid_create", {0, 0, 4, 4, 16, 16}).val >= 0;
                               }),
            0);
}

TEST_F(GameRows, PathPlannersRefuseAMissingPath) {
  for (const char* name : {"mp_linear_path", "mp_grid_path", "mp_potential_path"}) {
    RValue r = Call(name, {0, 3, 0, 0, 1, 1, 1});
    EXPECT_EQ(RValue_Kind(&r), static_cast<uint32_t>(VALUE_UNDEFINED)) << name;
    EXPECT_EQ(LastError(), "Trying to assign to a non-existing path.") << name;
  }
}

}  // namespace
