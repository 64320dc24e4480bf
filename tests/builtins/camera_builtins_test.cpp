// camera_builtins_test.cpp -- the camera and view built-ins as the start-up
// registers them: the rows in order with their counts, camera_create_view's
// optional arguments, getters and setters with dirty marking, matrix arrays
// and their errors, ids that name no camera, and the view functions through
// the view variables of the current room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/startup.h"
#include "engine/core/function_table.h"
#include "engine/gfx/camera.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/builtins/builtin_call.h"

namespace {

using builtin_test::Call;
using builtin_test::ErrorRecorder;
using builtin_test::Fn;
using builtin_test::Row0;
using test_qx::Num;

// Runs the camera and view functions through the global function table and compares their answers
// with the cameras held by g_CM and the views of the fixture's own room. Set-up empties the table
// and the camera manager, registers the functions and makes that room the current one; tear-down
// undoes this, because all of it is global and would reach the next test. Script errors are
// recorded by the base class instead of ending the process, so a test can go on after a refused
// call, and calls Clear where an older report could be mistaken for a new one.
struct CameraBuiltins : ErrorRecorder {
  void SetUp() override {
    ErrorRecorder::SetUp();
    // Rows left by an earlier test would shift the indices: the registration test expects the
    // first camera function at index 0 and 47 rows in all.
    FINALIZE_Code_Function();
    g_CM.Clean();
    g_DefaultCameraID = -1;
    // The first start-up phase registers the family.
    CCameraManager::SetupOSLFunctions();
    Run_Room = &room;
  }
  void TearDown() override {
    // The room is a member of the fixture and dies with it, so the global pointer is dropped here,
    // before it could dangle.
    Run_Room = nullptr;
    g_CM.Clean();
    g_DefaultCameraID = -1;
    FINALIZE_Code_Function();
    ErrorRecorder::TearDown();
  }
  // Gives the number in the result without checking its kind; where the kind matters, a test uses
  // Call and RValue_Kind. The name must be registered, since Fn gives null for an unknown one and
  // Call calls whatever it is handed.
  static double N(const char* name, std::initializer_list<QXRValue> args) { return Call(Fn(name), args).val; }
  CRoom room;
};

// The array starts empty and grows by one cell with each write, so n is its final length and
// Array(0) stays empty for a caller to fill. Cell i holds first + i: Array(16, 1) holds 1 to 16.
QXRValue Array(int n, double first = 0) {
  QXRValue a;
  CreateArray(&a, 0);
  for (int i = 0; i < n; ++i) {
    RValue v;
    RValue_SetReal(&v, first + i);
    SET_RValue_Array(&a, &v, i);
  }
  return a;
}

TEST_F(CameraBuiltins, RowsAreRegisteredInOrderWithTheirCountsAndFlagOne) {
  struct Expected {
    const char* name;
    int count;
  };
  // The order is part of the check, since row i here is compared with table entry i.
  // camera_create_view is listed with 4, the fewest arguments it takes, although it accepts up to
  // 10.
  const Expected rows[] = {
      {"camera_create", 0},           {"camera_create_view", 4},      {"camera_destroy", 1},
      {"camera_apply", 1},            {"camera_get_active", 0},       {"camera_get_default", 0},
      {"camera_set_default", 1},      {"camera_set_view_mat", 2},     {"camera_set_proj_mat", 2},
      {"camera_set_update_script", 2}, {"camera_set_begin_script", 2}, {"camera_set_end_script", 2},
      {"camera_set_view_pos", 3},     {"camera_set_view_size", 3},    {"camera_set_view_speed", 3},
      {"camera_set_view_border", 3},  {"camera_set_view_angle", 2},   {"camera_set_view_target", 2},
      {"camera_get_view_mat", 1},     {"camera_get_proj_mat", 1},     {"camera_get_update_script", 1},
      {"camera_get_begin_script", 1}, {"camera_get_end_script", 1},   {"camera_get_view_x", 1},
      {"camera_get_view_y", 1},       {"camera_get_view_width", 1},   {"camera_get_view_height", 1},
      {"camera_get_view_speed_x", 1}, {"camera_get_view_speed_y", 1}, {"camera_get_view_border_x", 1},
      {"camera_get_view_border_y", 1}, {"camera_get_view_angle", 1},  {"camera_get_view_target", 1},
      {"view_get_camera", 1},         {"view_get_visible", 1},        {"view_get_xport", 1},
      {"view_get_yport", 1},          {"view_get_wport", 1},          {"view_get_hport", 1},
      {"view_get_surface_id", 1},     {"view_set_camera", 2},         {"view_set_visible", 2},
      {"view_set_xport", 2},          {"view_set_yport", 2},          {"view_set_wport", 2},
      {"view_set_hport", 2},          {"view_set_surface_id", 2},
  };
  // Stops the test on a different count, because the loop below indexes the table by the rows
  // expected here.
  ASSERT_EQ(the_numb, 47);
  for (int i = 0; i < 47; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(the_functions[i].Name(), rows[i].name);
    EXPECT_EQ(the_functions[i].argumentCount, rows[i].count);
    EXPECT_TRUE(the_functions[i].flag);
  }
}

TEST_F(CameraBuiltins, CreateViewTakesFourToTenArgumentsWithDefaults) {
  struct Case {
    int argc;
    double angle, target, speedX, speedY, borderX, borderY;
  };
  // Each row passes one argument more than the row before, and what is not passed keeps its
  // default: angle 0, target and speeds -1, borders 0. With 7 arguments the horizontal speed is 4
  // while the vertical one is still -1.
  const Case cases[] = {
      {4, 0, -1, -1, -1, 0, 0},  {5, 30, -1, -1, -1, 0, 0},  {6, 30, 7, -1, -1, 0, 0},  {7, 30, 7, 4, -1, 0, 0},
      {8, 30, 7, 4, 5, 0, 0},    {9, 30, 7, 4, 5, 16, 0},    {10, 30, 7, 4, 5, 16, 24},
  };
  const std::vector<QXRValue> all = {Num(10), Num(20), Num(640), Num(480), Num(30),
                                     Num(7),  Num(4),  Num(5),   Num(16),  Num(24)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argc);
    std::vector<QXRValue> args(all.begin(), all.begin() + c.argc);
    QXRValue r;
    // Called through the pointer because Call takes an initializer list, whose length is fixed in
    // the source, while the count here changes from row to row.
    Fn("camera_create_view")(r, nullptr, nullptr, c.argc, args.data());
    const double id = r.val;
    ASSERT_GE(id, 0);
    CCamera* cam = g_CM.GetCamera(static_cast<int>(id));
    // The camera is dereferenced further down, so a null one has to end the test here.
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(N("camera_get_view_x", {Num(id)}), 10);
    EXPECT_EQ(N("camera_get_view_y", {Num(id)}), 20);
    EXPECT_EQ(N("camera_get_view_width", {Num(id)}), 640);
    EXPECT_EQ(N("camera_get_view_height", {Num(id)}), 480);
    EXPECT_EQ(N("camera_get_view_angle", {Num(id)}), c.angle);
    EXPECT_EQ(N("camera_get_view_target", {Num(id)}), c.target);
    EXPECT_EQ(N("camera_get_view_speed_x", {Num(id)}), c.speedX);
    EXPECT_EQ(N("camera_get_view_speed_y", {Num(id)}), c.speedY);
    EXPECT_EQ(N("camera_get_view_border_x", {Num(id)}), c.borderX);
    EXPECT_EQ(N("camera_get_view_border_y", {Num(id)}), c.borderY);
    EXPECT_FALSE(cam->IsViewDirty());
    EXPECT_TRUE(cam->Is2D());
  }
  // Checked before the refused call below, which leaves a report of its own.
  EXPECT_TRUE(LastError().empty());
  // Too few arguments: the message and no camera.
  const int before = g_CM.Count();
  EXPECT_EQ(N("camera_create_view", {Num(0), Num(0), Num(64)}), -1);
  EXPECT_TRUE(Reported("camera_create_view() - must have at least 4 arguments"));
  EXPECT_FALSE(LastWasFatal());
  // The cameras made in the loop are still held, so the count is compared with its earlier value,
  // not with 0.
  EXPECT_EQ(g_CM.Count(), before);
}

TEST_F(CameraBuiltins, CreateMakesDefaultCamerasAndRefusesArguments) {
  const double id = N("camera_create", {});
  ASSERT_GE(id, 0);
  EXPECT_EQ(N("camera_get_view_width", {Num(id)}), 0);
  EXPECT_EQ(N("camera_get_view_target", {Num(id)}), -1);
  EXPECT_EQ(N("camera_get_begin_script", {Num(id)}), -1);
  EXPECT_EQ(N("camera_create", {Num(1)}), -1);
  EXPECT_TRUE(Reported("camera_create() - doesn't take any arguments"));
  // Only the first call made a camera; the refused one must not leave a second behind.
  EXPECT_EQ(g_CM.Count(), 1);
  // Destroy answers -1 and the id names nothing afterwards.
  EXPECT_EQ(N("camera_destroy", {Num(id)}), -1);
  EXPECT_EQ(g_CM.GetCamera(static_cast<int>(id)), nullptr);
  EXPECT_EQ(N("camera_get_view_x", {Num(id)}), -1);
}

TEST_F(CameraBuiltins, OnlyPositionSizeAndAngleMarkTheCameraDirty) {
  struct Case {
    const char* setter;
    std::vector<double> values;
    const char* getterA;
    // Null for a setter of one value. A row that names a second getter needs two entries in
    // values, because values[1] is then read.
    const char* getterB;
    bool dirty;
  };
  const Case cases[] = {
      {"camera_set_view_pos", {12, 34}, "camera_get_view_x", "camera_get_view_y", true},
      {"camera_set_view_size", {320, 200}, "camera_get_view_width", "camera_get_view_height", true},
      {"camera_set_view_angle", {45}, "camera_get_view_angle", nullptr, true},
      {"camera_set_view_speed", {3, 4}, "camera_get_view_speed_x", "camera_get_view_speed_y", false},
      {"camera_set_view_border", {8, 9}, "camera_get_view_border_x", "camera_get_view_border_y", false},
      {"camera_set_view_target", {100001}, "camera_get_view_target", nullptr, false},
      {"camera_set_update_script", {5}, "camera_get_update_script", nullptr, false},
      {"camera_set_begin_script", {6}, "camera_get_begin_script", nullptr, false},
      {"camera_set_end_script", {7}, "camera_get_end_script", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setter);
    // Each row gets a camera of its own: on a shared one, the flag set by the position row would
    // still be up when the speed row expects it down.
    const double id = N("camera_create_view", {Num(0), Num(0), Num(64), Num(64)});
    CCamera* cam = g_CM.GetCamera(static_cast<int>(id));
    ASSERT_FALSE(cam->IsViewDirty());
    std::vector<QXRValue> args = {Num(id)};
    for (double v : c.values) args.push_back(Num(v));
    QXRValue r;
    Fn(c.setter)(r, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    // Setters answer -1 on success too, so this value does not tell a refused call from an
    // accepted one; the report does.
    EXPECT_EQ(r.val, -1);
    EXPECT_EQ(cam->IsViewDirty(), c.dirty);
    EXPECT_EQ(N(c.getterA, {Num(id)}), c.values[0]);
    if (c.getterB) {
      EXPECT_EQ(N(c.getterB, {Num(id)}), c.values[1]);
    }
    // A wrong count changes nothing and names the function.
    Clear();
    QXRValue r2;
    // A count of 1 announces the id alone, though args still holds the values, so it is the count
    // that must cause the refusal.
    Fn(c.setter)(r2, nullptr, nullptr, 1, args.data());
    EXPECT_TRUE(Reported(std::string(c.setter) + "() - wrong number of arguments"));
    EXPECT_FALSE(LastWasFatal());
    EXPECT_EQ(N(c.getterA, {Num(id)}), c.values[0]);
    Clear();
  }
}

TEST_F(CameraBuiltins, IdsThatNameNoCameraReadMinusOneAndChangeNothing) {
  for (const char* getter : {"camera_get_view_x", "camera_get_view_angle", "camera_get_update_script",
                             "camera_get_view_target", "camera_get_view_mat", "camera_get_proj_mat"}) {
    SCOPED_TRACE(getter);
    QXRValue r = Call(Fn(getter), {Num(42)});
    // For an existing camera the two matrix getters give an array, so the kind is checked as well:
    // an unknown id must turn their answer into a plain number.
    EXPECT_EQ(RValue_Kind(&r), VALUE_REAL);
    EXPECT_EQ(r.val, -1);
  }
  EXPECT_EQ(N("camera_set_view_pos", {Num(42), Num(1), Num(2)}), -1);
  EXPECT_EQ(N("camera_get_active", {}), -1);
  EXPECT_EQ(N("camera_get_default", {}), -1);
  // An id without a camera is answered quietly, unlike a wrong argument count, which is reported.
  EXPECT_TRUE(LastError().empty());
  // camera_set_default only takes an existing camera.
  const double id = N("camera_create", {});
  Call(Fn("camera_set_default"), {Num(id)});
  EXPECT_EQ(N("camera_get_default", {}), id);
  Call(Fn("camera_set_default"), {Num(99)});
  EXPECT_EQ(N("camera_get_default", {}), id);
}

TEST_F(CameraBuiltins, MatricesTravelAsSixteenEntryArrays) {
  const double id = N("camera_create_view", {Num(0), Num(0), Num(640), Num(480)});
  // The eye of a 2D camera sits 16000 in front of the room.
  const std::vector<double> view = Row0(Call(Fn("camera_get_view_mat"), {Num(id)}));
  ASSERT_EQ(view.size(), 16u);
  // Entry 14 is row 3, column 2 (14 / 4 and 14 % 4), the depth offset of the view: a point at
  // depth 0 lies 16000 in front of the eye.
  EXPECT_NEAR(view[14], 16000, 1e-2);
  EXPECT_EQ(Row0(Call(Fn("camera_get_proj_mat"), {Num(id)})).size(), 16u);

  // Setting a matrix keeps the rectangle and the dirty flag.
  CCamera* cam = g_CM.GetCamera(static_cast<int>(id));
  // Sixteen different values make a misplaced entry visible: element 6 holds 7, whereas a
  // transposed copy would have 10 in its place.
  QXRValue m = Array(16, 1);
  EXPECT_EQ(N("camera_set_view_mat", {Num(id), m}), -1);
  const std::vector<double> got = Row0(Call(Fn("camera_get_view_mat"), {Num(id)}));
  for (int n = 0; n < 16; ++n) EXPECT_EQ(got[static_cast<size_t>(n)], 1 + n);
  EXPECT_EQ(cam->GetViewMat().m[1][2], 7);  // element 6: row 1, column 2
  EXPECT_FALSE(cam->IsViewDirty());
  EXPECT_EQ(N("camera_get_view_width", {Num(id)}), 640);
  qxMatrix identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1;
  QXRValue ortho = Array(0);
  for (int n = 0; n < 16; ++n) {
    RValue v;
    // Entries go in row by row: n = 5 takes row 1, column 1, which is 1, and n = 6 takes row 1,
    // column 2, which is 0.
    RValue_SetReal(&v, identity.m[n / 4][n % 4]);
    SET_RValue_Array(&ortho, &v, n);
  }
  EXPECT_EQ(N("camera_set_proj_mat", {Num(id), ortho}), -1);
  EXPECT_EQ(cam->GetProjMat().m[3][3], 1);
  EXPECT_TRUE(LastError().empty());

  // A later position change rebuilds from the rectangle.
  Call(Fn("camera_set_view_pos"), {Num(id), Num(0), Num(0)});
  EXPECT_TRUE(cam->IsViewDirty());

  struct Bad {
    const char* fn;
    QXRValue array;
    const char* message;
  };
  // Lengths 15 and 17 sit on either side of the only accepted one, and a plain number has a
  // message different from that of an array of the wrong length.
  const Bad bad[] = {
      {"camera_set_view_mat", Num(3), "camera_set_view_mat() - array invalid (has it been created properly?)"},
      {"camera_set_view_mat", Array(15), "camera_set_view_mat() - must be 16 entries in array"},
      {"camera_set_view_mat", Array(17), "camera_set_view_mat() - must be 16 entries in array"},
      {"camera_set_proj_mat", Num(3), "camera_set_proj_mat() - array invalid (has it been created properly?)"},
      {"camera_set_proj_mat", Array(4), "camera_set_proj_mat() - must be 16 entries in array"},
  };
  // Taken after the accepted writes, so the refused ones have a known matrix to spoil. A 15-entry
  // array must be turned down before its first cell is copied, or part of the matrix would change.
  const qxMatrix before = cam->GetViewMat();
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.message);
    Clear();
    EXPECT_EQ(N(b.fn, {Num(id), b.array}), -1);
    EXPECT_TRUE(Reported(b.message));
    EXPECT_FALSE(LastWasFatal());
  }
  const qxMatrix after = cam->GetViewMat();
  EXPECT_EQ(memcmp(&before, &after, sizeof before), 0);
  Clear();
  EXPECT_EQ(N("camera_get_view_mat", {}), -1);
  EXPECT_TRUE(Reported("camera_get_view_mat() - wrong number of arguments"));
}

TEST_F(CameraBuiltins, ViewFunctionsGoThroughTheViewVariables) {
  const double id = N("camera_create", {});
  struct Case {
    const char* set;
    const char* get;
    double value;
    double stored;  // what the getter reads back (setters round)
  };
  // The two fractions show the rounding: 320.6 becomes 321, which truncation would not give, and
  // the tie 10.5 becomes 10, where rounding halves up would give 11.
  const Case cases[] = {
      {"view_set_camera", "view_get_camera", id, id},         {"view_set_visible", "view_get_visible", 1, 1},
      {"view_set_xport", "view_get_xport", 10.5, 10},         {"view_set_yport", "view_get_yport", 20, 20},
      {"view_set_wport", "view_get_wport", 320.6, 321},       {"view_set_hport", "view_get_hport", 240, 240},
      {"view_set_surface_id", "view_get_surface_id", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    Call(Fn(c.set), {Num(5), Num(c.value)});
    EXPECT_EQ(N(c.get, {Num(5)}), c.stored);
  }
  // The room is read directly, because a setter and getter that both used the wrong view would
  // still agree with each other.
  EXPECT_EQ(room.m_views[5].cameraId, id);
  EXPECT_TRUE(room.m_views[5].visible);
  EXPECT_EQ(room.m_views[5].xport, 10);
  EXPECT_EQ(room.m_views[5].surfaceId, 3);
  // The neighbouring view was never written and must still hold -1, which shows that the index
  // given to the setters was respected.
  EXPECT_EQ(room.m_views[4].cameraId, -1);
  EXPECT_EQ(N("view_get_surface_id", {Num(4)}), -1);
}

}  // namespace
