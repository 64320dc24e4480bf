// shell_window_test.cpp -- the shell's window logic without a window:
// fitting, resize limits, full screen, the vertical-blank wait and closing.
#include <gtest/gtest.h>

#include "engine/app/app_delegate.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/core/launch_options.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/window_bridge.h"
#include "engine/room/run_state.h"
#include "tests/app/shell_fakes.h"

namespace {

class ShellWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallFakes();
    flags = g_InitialScreenFlags;
  }
  // Windowed again, as the next case's game starts: a switch to full screen
  // it asks for must not find full screen already on.
  void TearDown() override {
    RemoveFakes();
    wind_fullscreen = false;
    g_TransitioningToFullScreen = false;
    g_NeedsResizeAfterFullScreen = false;
    g_InitialScreenFlags = flags;
  }
  int flags = 0;
};

TEST_F(ShellWindow, FittingScalesDownKeepingTheAspectAndNeverGrows) {
  struct Case {
    int w, h, availW, availH, outW, outH;
  } cases[] = {
      {4000, 1000, 1440, 900 - 22, 1440, 360},  // too wide
      {800, 2000, 1440, 878, 351, 878},         // too tall
      {3000, 3000, 1440, 878, 878, 878},        // both: width first, then height
      {640, 480, 1440, 878, 640, 480},          // fits: unchanged
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    FitContentSize(c.w, c.h, c.availW, c.availH, &w, &h);
    EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
  }
  g_InitialScreenSizeX = 4000;
  g_InitialScreenSizeY = 1000;
  AppDelegate_SetContentSize();
  EXPECT_EQ(g_fake.w, 1440);
  EXPECT_EQ(g_fake.h, 360);
}

TEST_F(ShellWindow, ResizeLimitsApplyOnlyToResizableWindows) {
  PassedInitialSetup = true;
  g_WindowWidth = 640;
  g_WindowHeight = 480;
  g_InitialScreenFlags = 0;  // not resizable: the size stays
  int w = 900, h = 700;
  AppDelegate_WindowWillResize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);

  g_InitialScreenFlags = 0x40;
  g_WindowMinWidth = 300;
  g_WindowMaxWidth = -1;  // no upper limit
  g_WindowMinHeight = 200;
  g_WindowMaxHeight = 500;
  w = 100, h = 900;
  AppDelegate_WindowWillResize(&w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 500);
  w = 5000, h = 300;
  AppDelegate_WindowWillResize(&w, &h);
  EXPECT_EQ(w, 5000);
  EXPECT_EQ(h, 300);
}

TEST_F(ShellWindow, FullScreenTogglesOnlyWhenAllowedAndFollowsTheWindow) {
  g_InitialScreenFlags = 0;
  AppDelegate_SafeToggleFullScreen();
  EXPECT_EQ(g_fake.fullScreenCalls, 0);

  g_InitialScreenFlags = 0x80;
  AppDelegate_SafeToggleFullScreen();
  EXPECT_TRUE(g_fake.full);
  EXPECT_TRUE(wind_fullscreen);
  EXPECT_FALSE(g_TransitioningToFullScreen);

  // A size change in full screen is applied when full screen ends.
  g_InitialScreenSizeX = 400;
  g_InitialScreenSizeY = 300;
  g_WindowWidth = g_WindowHeight = 0;
  SetWindowSize(1000, 500);
  EXPECT_TRUE(g_NeedsResizeAfterFullScreen);
  g_fake.w = g_fake.h = 0;
  AppDelegate_ToggleFullScreen();
  EXPECT_FALSE(g_fake.full);
  EXPECT_FALSE(wind_fullscreen);
  EXPECT_FALSE(g_NeedsResizeAfterFullScreen);
  EXPECT_EQ(g_fake.w, 1000);
  EXPECT_EQ(g_fake.h, 500);

  // The built-in's wish and the window disagree: the reset brings them in line.
  wind_fullscreen = true;
  GraphicsResetM();
  EXPECT_TRUE(g_fake.full);
  int calls = g_fake.fullScreenCalls;
  GraphicsResetM();
  EXPECT_EQ(g_fake.fullScreenCalls, calls);

  // A refused switch ends the transition and leaves the mark alone.
  g_fake.fullScreenWorks = false;
  AppDelegate_ToggleFullScreen();
  EXPECT_FALSE(g_TransitioningToFullScreen);
  EXPECT_TRUE(wind_fullscreen);
}

TEST_F(ShellWindow, FullScreenPresentationHidesDockAndMenuBar) {
  g_InitialScreenFlags = 0;
  EXPECT_EQ(AppDelegate_FullScreenPresentationOptions(0x3), 0x3u);
  g_InitialScreenFlags = 0x1;
  g_FS_Flags_AllowDockAndMenuPopup = false;
  EXPECT_EQ(AppDelegate_FullScreenPresentationOptions(0x1003), 0x140Au);
  g_FS_Flags_AllowDockAndMenuPopup = true;
  EXPECT_EQ(AppDelegate_FullScreenPresentationOptions(0x1003), 0x1405u);
}

// Clock readings a wait made beyond its sleeps (every fake reading moves
// time on by 10): a wait that spins reads the clock thousands of times.
int64_t ReadingsBesideSleeps(int64_t before) {
  int64_t slept = 0;
  for (int64_t us : g_fakeSleeps) slept += us;
  return (g_fakeNow - before - slept) / 10;
}

TEST_F(ShellWindow, VBlankWaitSleepsAllButTheLastBlankAndSleepsThroughThatToo) {
  AppDelegate_SetupDisplayLink();  // 60 Hz on the fake clock
  ASSERT_TRUE(g_AppDelegate.displayLink);
  g_CurrVSync = g_LastVSync = 0;
  g_AppDelegate.displayLinkLast = g_fakeNow;
  int64_t start = g_fakeNow;
  WaitForVBlank(3);
  ASSERT_GE(g_fakeSleeps.size(), 1u);
  EXPECT_EQ(g_fakeSleeps[0], 2 * 16666 - 2000);
  EXPECT_GE(g_CurrVSync, 3);
  EXPECT_EQ(g_LastVSync, g_CurrVSync);
  EXPECT_LE(g_fakeNow - start, 3 * 16666 + 100);
  EXPECT_LT(ReadingsBesideSleeps(start), 20);

  // Right after a blank, one blank more: back at the next blank, asleep
  // until it is due instead of reading the clock all the while.
  g_fakeSleeps.clear();
  int64_t before = g_fakeNow;
  int64_t blank = g_CurrVSync;
  WaitForVBlank(1);
  EXPECT_EQ(g_CurrVSync, blank + 1);
  EXPECT_LE(g_fakeNow - before, 16666 + 100);
  EXPECT_LT(ReadingsBesideSleeps(before), 20);
}

// A rate nobody knows (no screen yet, as at launch) leaves the blanks to
// the clock without a word; only a screen that cannot be read is reported.
TEST_F(ShellWindow, TheDisplayLinkReportsOnlyAScreenThatCannotBeRead) {
  for (double rate : {0.0, -1.0, 60.0}) {
    SCOPED_TRACE(rate);
    g_fake.refresh = rate;
    testing::internal::CaptureStdout();
    AppDelegate_SetupDisplayLink();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_AppDelegate.displayLink, rate > 0);
    EXPECT_EQ(said.find("DisplayLink created with error:-1") != std::string::npos, rate < 0) << said;
  }
}

TEST_F(ShellWindow, VBlankWaitWithoutACounterWaitsFramesByTheClock) {
  g_fake.refresh = 0;  // no rate for a display link
  AppDelegate_SetupDisplayLink();
  EXPECT_FALSE(g_AppDelegate.displayLink);
  g_DisplayRefresh = 60;
  // The first wait has no blank before it to count from.
  g_CurrVSync = g_LastVSync = 7;
  int64_t first = g_fakeNow;
  WaitForVBlank(1);
  EXPECT_LT(g_fakeNow - first, 1000);
  for (int count : {1, 2, 4}) {
    int64_t before = g_fakeNow;
    g_fakeSleeps.clear();
    WaitForVBlank(count);
    int64_t waited = g_fakeNow - before;
    EXPECT_LT(ReadingsBesideSleeps(before), 20) << count;
    EXPECT_LE(waited, count * 16666 + 100) << count;
    EXPECT_GE(waited, count * 16666 - 100) << count;
    EXPECT_EQ(g_LastVSync, 7);
  }
  // The frames keep their rate: time the game spent between two waits
  // comes off the next wait.
  int64_t blank = g_fakeNow;
  g_fakeNow += 10000;  // a step and a draw of 10 ms
  WaitForVBlank(1);
  EXPECT_LE(g_fakeNow - blank, 16666 + 100);
  EXPECT_GE(g_fakeNow - blank, 16666);
  // A frame a little late does not wait and the next one catches up; one
  // more than a frame late starts the count again without waiting.
  blank = g_fakeNow;
  g_fakeNow += 20000;
  WaitForVBlank(1);
  EXPECT_LE(g_fakeNow - blank, 20100);
  WaitForVBlank(1);
  EXPECT_LE(g_fakeNow - blank, 2 * 16666 + 100);
  g_fakeNow += 40000;
  int64_t late = g_fakeNow;
  WaitForVBlank(1);
  EXPECT_LT(g_fakeNow - late, 1000);
  WaitForVBlank(1);
  EXPECT_GE(g_fakeNow - late, 16666);
  EXPECT_LE(g_fakeNow - late, 16666 + 100);
  // Not even a rate: still about one frame.
  g_DisplayRefresh = 0;
  int64_t before = g_fakeNow;
  WaitForVBlank(1);
  EXPECT_LE(g_fakeNow - before, 20000);
}

TEST_F(ShellWindow, ClosingWhileLaunchedFromThePlayerEndsOnlyTheGame) {
  g_AppDelegate.engineState = kStateRunning;
  Run_Running = true;
  g_bLaunchedFromPlayer = true;
  AppDelegate_HandleWindowEvent(WindowEvent::CloseRequested, 0, 0);
  EXPECT_FALSE(Run_Running);
  EXPECT_EQ(g_AppDelegate.engineState, kStateEndRequested);
  EXPECT_FALSE(g_AppDelegate.terminated);
  g_bLaunchedFromPlayer = false;
}

TEST_F(ShellWindow, ClosingBeforeAnyGameStartedQuitsAtOnce) {
  g_AppDelegate.engineState = kStateDownloading;
  AppDelegate_HandleWindowEvent(WindowEvent::CloseRequested, 0, 0);
  EXPECT_EQ(g_AppDelegate.engineState, kStateQuit);
}

TEST_F(ShellWindow, CursorHidesOnceAndFollowsTheGameCursor) {
  g_CursorHidden = false;
  GR_Window_Set_Cursor(-5);
  EXPECT_FALSE(g_fake.cursor);
  EXPECT_TRUE(g_CursorHidden);
  GR_Window_Set_Cursor(0);
  EXPECT_TRUE(g_fake.cursor);
  g_fake.w = 640;
  g_fake.h = 480;
  g_WindowWidth = 640;
  g_WindowHeight = 480;
  GR_Window_Set_Size(0, 600);  // ignored
  EXPECT_EQ(g_fake.h, 480);
}

TEST_F(ShellWindow, NamesLoseTheirQuotesAndLongOnesAreCut) {
  char out[8];
  RemoveBeginingAndEndQuotes("\"game\"", out, sizeof out);
  EXPECT_STREQ(out, "game");
  RemoveBeginingAndEndQuotes("plain name", out, sizeof out);
  EXPECT_STREQ(out, "plain n");
  // The cut never splits a character: "aaaaa" then a two-byte letter.
  RemoveBeginingAndEndQuotes("aaaaaa\xc3\xa9", out, sizeof out);
  EXPECT_STREQ(out, "aaaaaa");
  std::string huge(5000, 'x');
  PropagateGameName(huge.c_str());
  EXPECT_EQ(strlen(DisplayedGameName), 519u);
}

}  // namespace
