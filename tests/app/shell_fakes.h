// shell_fakes.h -- a test clock and a window system without a window for
// the application shell's tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/app_delegate.h"
#include "engine/platform/window_system.h"
#include "tests/app/fresh_shell.h"

// Stands in for the shell's clock and window system: InstallFakes points both at functions that
// read and write g_fake, g_fakeNow and g_fakeSleeps. A test sets fields of g_fake after
// InstallFakes, runs shell code, then reads back what that code asked for.
struct FakeWindow {
  int w = 0, h = 0, x = 0, y = 0;
  bool full = false, resizable = false, shown = false, cursor = true, fullScreenWorks = true;
  WindowRect screen{0, 0, 1440, 900};
  WindowRect usable{0, 0, 1440, 900};
  int titleBar = 22;
  double refresh = 60;
  int fullScreenCalls = 0;
};

// Inline variables, so every source file of one test program shares the same state.
inline FakeWindow g_fake;
inline int64_t g_fakeNow = 0;
inline std::vector<int64_t> g_fakeSleeps;

// Returns the time after the step: the first reading after InstallFakes is 1000010. A loop polling
// the clock therefore ends without sleeping.
inline int64_t FakeNow() { return g_fakeNow += 10; }  // every reading moves time on
inline void FakeSleep(int64_t us) {
  g_fakeSleeps.push_back(us);
  g_fakeNow += us;
}

inline void InstallFakes() {
  shell_test::FreshShell();
  g_fake = FakeWindow{};
  g_fakeNow = 1000000;
  g_fakeSleeps.clear();
  g_ShellClock = {FakeNow, FakeSleep};
  WindowSystem& s = g_WindowSystem;
  s.show = [] { g_fake.shown = true; };
  s.setTitle = [](const char*) {};
  s.setContentSize = [](int w, int h) { g_fake.w = w, g_fake.h = h; };
  s.getContentSize = [](int* w, int* h) { *w = g_fake.w, *h = g_fake.h; };
  s.setPosition = [](int x, int y) { g_fake.x = x, g_fake.y = y; };
  s.getPosition = [](int* x, int* y) { *x = g_fake.x, *y = g_fake.y; };
  s.titleBarHeight = [] { return g_fake.titleBar; };
  s.setResizable = [](bool on) { g_fake.resizable = on; };
  s.setFullScreen = [](bool on) {
    // Counted before the outcome is known, so refused switches count too.
    ++g_fake.fullScreenCalls;
    if (g_fake.fullScreenWorks) g_fake.full = on;
    return g_fake.fullScreenWorks;
  };
  s.isFullScreen = [] { return g_fake.full; };
  s.isMinimised = [] { return false; };
  s.screenCount = [] { return 1; };
  // Only screen 0 exists; for another index *r stays untouched and the answer is false.
  s.screenBounds = [](int i, WindowRect* r) { return i == 0 && (*r = g_fake.screen, true); };
  s.screenUsableBounds = [](int i, WindowRect* r) { return i == 0 && (*r = g_fake.usable, true); };
  s.windowScreen = [] { return 0; };
  s.refreshRate = [] { return g_fake.refresh; };
  s.showCursor = [](bool on) { g_fake.cursor = on; };
  s.setSwapInterval = [](int) { return true; };
}

// Restores the window system only; g_ShellClock keeps the fake clock.
inline void RemoveFakes() { g_WindowSystem = WindowSystem_SDL(); }
