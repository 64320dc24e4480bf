// window_builtins_test.cpp -- window and display built-ins answering from the
// platform layer over a headless window: sizes, position, full screen,
// caption, cursor, colour, the fixed display answers and the timing switches.
#include "engine/app/frame_loop.h"
#include "engine/draw/window_builtins.h"
#include "engine/room/run_state.h"

#include <gtest/gtest.h>

#include "engine/app/app_delegate.h"
#include "engine/core/timing.h"
#include "engine/draw/display_builtins.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/window_view.h"
#include "engine/platform/window_system.h"
#include "tests/draw/display_test_support.h"

using namespace display_test;

namespace {

// Runs the built-ins through the function table's calling form and compares each answer with the
// platform layer or with the global it should change. The window tests share a 320 by 240 view
// that is created and destroyed around each test, and the size hook must be in place before that
// view exists. TearDown clears the hooks before destroying the view, so the teardown cannot call
// back into the app delegate. The DisplayBuiltins tests use no fixture, because they touch only
// globals and the function table.
struct WindowBuiltins : ErrorRecorder {
  void SetUp() override {
    ErrorRecorder::SetUp();
    // A size change fits the view to the window, as start-up wires it.
    g_WindowBridgeHooks.updateRoomSize = AppDelegate_UpdateRoomSize;
    ASSERT_TRUE(GLView_Create(320, 240));
  }
  void TearDown() override {
    g_WindowBridgeHooks = WindowBridgeHooks{};
    GLView_Destroy();
    ErrorRecorder::TearDown();
  }
  static double Get(TRoutine f) { return Call(f, {}).val; }
};

TEST_F(WindowBuiltins, SizesComeFromThePlatformWindow) {
  int w = 0, h = 0;
  g_WindowSystem.getDrawableSize(&w, &h);
  EXPECT_EQ(Get(F_window_get_width), w);
  EXPECT_EQ(Get(F_window_get_height), h);
  // Without this, two zero sizes would also satisfy the comparisons above.
  EXPECT_GT(w, 0);

  // One bad side rejects the whole call: the height of 480 is valid, but the width of 0 must leave
  // the window as it was.
  Call(F_window_set_size, {Num(0), Num(480)});  // nothing: both must be above 0
  EXPECT_EQ(Get(F_window_get_width), w);
  Call(F_window_set_size, {Num(200), Num(150)});
  g_WindowSystem.getDrawableSize(&w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 150);
  EXPECT_EQ(Get(F_window_get_width), 200);
  EXPECT_EQ(Get(F_window_get_height), 150);

  WindowRect screen{0, 0, 0, 0};
  ASSERT_TRUE(g_WindowSystem.screenBounds(0, &screen));
  EXPECT_EQ(Get(F_display_get_width), screen.w);
  EXPECT_EQ(Get(F_display_get_height), screen.h);
}

TEST_F(WindowBuiltins, PositionRoundTripsThroughTheWindow) {
  // The answers are compared with what the platform reports and not with 40 and 30, so the test
  // still holds where the window is placed elsewhere.
  Call(F_window_set_position, {Num(40), Num(30)});
  EXPECT_EQ(Get(F_window_get_x), GetWindowX());
  EXPECT_EQ(Get(F_window_get_y), GetWindowY());
  int x = 0, y = 0;
  g_WindowSystem.getPosition(&x, &y);
  EXPECT_EQ(Get(F_window_get_x), x);
}

TEST_F(WindowBuiltins, FullScreenRoundTripsAndAsksForADeviceReset) {
  EXPECT_EQ(Get(F_window_get_fullscreen), 0);
  // Cleared first, so that a true value below can only come from the switch to full screen.
  g_DoReset = false;
  Call(F_window_set_fullscreen, {Num(1)});
  EXPECT_EQ(Get(F_window_get_fullscreen), 1);
  EXPECT_TRUE(g_DoReset);
  Call(F_window_set_fullscreen, {Num(0)});
  EXPECT_EQ(Get(F_window_get_fullscreen), 0);
}

TEST_F(WindowBuiltins, CaptionCursorAndColourAreKept) {
  Window_AddFunctions();  // routes the caption to the platform window
  Call(F_window_set_caption, {Str("Hello window")});
  EXPECT_EQ(TextOf(Call(F_window_get_caption, {})), "Hello window");

  g_CursorHidden = false;
  Call(F_window_set_cursor, {Num(-1)});
  EXPECT_EQ(Get(F_window_get_cursor), -1);
  EXPECT_TRUE(g_CursorHidden);
  Call(F_window_set_cursor, {Num(3)});
  EXPECT_EQ(Get(F_window_get_cursor), 3);
  EXPECT_FALSE(g_CursorHidden);
  // Any negative number tried here hides the cursor, not just -1; 3 in between shows it again.
  Call(F_window_set_cursor, {Num(-5)});
  EXPECT_TRUE(g_CursorHidden);

  // Looked up by name to cross the spellings: the value is set through "colour" and read through
  // "color", so both must reach the same stored number.
  int id = -1;
  ASSERT_TRUE(Code_Function_Find("window_set_colour", &id));
  Call(the_functions[id].function, {Num(0x123456)});
  ASSERT_TRUE(Code_Function_Find("window_get_color", &id));
  EXPECT_EQ(Call(the_functions[id].function, {}).val, 0x123456);
}

TEST_F(WindowBuiltins, VisibleRectsAreEightNumbersPerScreen) {
  QXRValue rects = Call(F_window_get_visible_rects, {Num(0), Num(0), Num(100), Num(50)});
  std::vector<double> row = Row0(rects);
  // One screen gives 8 numbers, two give 16. In the first group, index 2 and 3 hold the requested
  // width and height.
  ASSERT_EQ(row.size(), 8u * static_cast<size_t>(g_WindowSystem.screenCount()));
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[2], 100);
  EXPECT_EQ(row[3], 50);
}

TEST(DisplayBuiltins, TimingSwitchesAndFixedAnswers) {
  g_ForceSleepTiming = false;
  Call(F_display_set_timing_method, {Num(0)});
  // The numbers do not round-trip: setting 0 reads back as 1, and setting 1 reads back as 0. The 2
  // in between must keep the earlier answer.
  EXPECT_EQ(Call(F_display_get_timing_method, {}).val, 1);
  Call(F_display_set_timing_method, {Num(2)});  // changes nothing
  EXPECT_EQ(Call(F_display_get_timing_method, {}).val, 1);
  Call(F_display_set_timing_method, {Num(1)});
  EXPECT_EQ(Call(F_display_get_timing_method, {}).val, 0);

  // Reads the starting margin, so nothing earlier in the process may have set another one.
  EXPECT_EQ(Call(F_display_get_sleep_margin, {}).val, 10);
  Call(F_display_set_sleep_margin, {Num(4)});
  EXPECT_EQ(g_SleepMargin, 4);
  EXPECT_EQ(Call(F_display_get_sleep_margin, {}).val, 4);

  Call(F_draw_enable_drawevent, {Num(0)});
  EXPECT_FALSE(Draw_Automatic);
  Call(F_draw_enable_drawevent, {Num(1)});
  EXPECT_TRUE(Draw_Automatic);

  g_DoReset = false;
  Call(F_display_reset, {Num(0x104), Num(0)});
  EXPECT_TRUE(g_DoReset);
  EXPECT_FALSE(g_Sync);
}

TEST(DisplayBuiltins, FamilyRowsKeepTheirPositions) {
  // Offsets are taken from the table's current end, since other families may already be
  // registered. The 71 rows occupy offsets 0 to 70, and a row inserted in the middle shifts every
  // later offset checked here.
  int first = the_numb;
  InitDisplayFunctions();
  EXPECT_EQ(the_numb - first, 71);
  EXPECT_STREQ(the_functions[first].Name(), "display_get_width");
  EXPECT_STREQ(the_functions[first + 14].Name(), "draw_enable_drawevent");
  EXPECT_STREQ(the_functions[first + 24].Name(), "window_set_visible");
  EXPECT_STREQ(the_functions[first + 66].Name(), "window_views_mouse_set");
  EXPECT_STREQ(the_functions[first + 67].Name(), "screen_save");
  EXPECT_STREQ(the_functions[first + 70].Name(), "draw_getpixel_ext");
  EXPECT_TRUE(the_functions[first + 5].flag);  // display_set_size
  EXPECT_EQ(the_functions[first + 40].function, the_functions[first + 41].function);  // colour spellings
}

}  // namespace
