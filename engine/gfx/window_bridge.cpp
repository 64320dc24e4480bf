// window_bridge.cpp -- the window calls of the engine's window built-ins over
// the platform's window layer: size, position and centring, the mouse and
// its cursor, the screens' visible rectangles and full screen.
#include "engine/gfx/window_bridge.h"

#include <algorithm>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/window_view.h"
#include "engine/platform/window_system.h"

// Carries the window built-ins over to the function table of the platform layer and keeps the
// engine's own record of window size, cursor and full-screen state. Size changes go into the
// window, region and initial-screen sizes together, so these agree when SetWindowSize returns.
// Moves are skipped in full screen, and a full-screen change is only recorded here along with a
// request for a device reset.
bool g_CursorHidden = false;
int gMainWindowCursor = 0;
bool g_NeedsResizeAfterFullScreen = false;
bool wind_fullscreen = false;
int g_WindowWidth = 640, g_WindowHeight = 480;
int g_WindowClientX = 0, g_WindowClientY = 0;
char* DisplayedGameName = nullptr;
char* DisplayedCopyright = nullptr;
WindowBridgeHooks g_WindowBridgeHooks;

void ScreenOfWindow(WindowRect* r) {
  *r = {0, 0, 0, 0};
  g_WindowSystem.screenBounds(g_WindowSystem.windowScreen(), r);
}

void HideMouseCursor() {
  // The flag makes repeated hides or shows reach the platform only once, so the two calls stay
  // paired.
  if (g_CursorHidden) return;
  g_WindowSystem.showCursor(false);
  g_CursorHidden = true;
}

void ShowMouseCursor() {
  if (!g_CursorHidden) return;
  g_WindowSystem.showCursor(true);
  g_CursorHidden = false;
}

void SetWindowSize(int width, int height) {
  if (width == g_WindowWidth && height == g_WindowHeight) return;
  g_InitialScreenSizeX = g_WindowWidth = wind_regionwidth = width;
  g_InitialScreenSizeY = g_WindowHeight = wind_regionheight = height;
  if (g_WindowBridgeHooks.updateRoomSize) g_WindowBridgeHooks.updateRoomSize();
  int w = 0, h = 0;
  // The size reported after the hook has run wins over the requested one: asking for 800 by 600
  // and getting 800 by 580 stores 580. A reply of zero keeps the request.
  g_WindowSystem.getContentSize(&w, &h);
  if (w > 0 && h > 0) {
    g_InitialScreenSizeX = g_WindowWidth = wind_regionwidth = w;
    g_InitialScreenSizeY = g_WindowHeight = wind_regionheight = h;
  }
  if (g_WindowSystem.isFullScreen()) {
    g_NeedsResizeAfterFullScreen = true;
    dbg_csol->Output("Setting needs resize flag in setwindowsize\n");
  }
}

void SetWindowPosition(int x, int y) {
  if (g_WindowSystem.isFullScreen()) return;
  WindowRect first{0, 0, 0, 0};
  g_WindowSystem.screenBounds(0, &first);
  // Positions count from the first screen's corner, and y means the top of the title bar: with a
  // 28-pixel bar, y 100 places the content at 128.
  g_WindowSystem.setPosition(first.x + x, first.y + y + g_WindowSystem.titleBarHeight());
}

void Window_Center() {
  if (g_WindowSystem.isFullScreen()) return;
  WindowRect screen;
  ScreenOfWindow(&screen);
  int w = 0, h = 0;
  g_WindowSystem.getContentSize(&w, &h);
  h += g_WindowSystem.titleBarHeight();
  // The bar counts as part of the height: 640 by 480 content with a 28-pixel bar on a 1920 by 1080
  // screen goes to x 640 and y 286 + 28 = 314.
  g_WindowSystem.setPosition(screen.x + (screen.w - w) / 2, screen.y + (screen.h - h) / 2 + g_WindowSystem.titleBarHeight());
}

int GetWindowX() {
  int x = 0, y = 0;
  g_WindowSystem.getPosition(&x, &y);
  return x;
}

int GetWindowY() {
  int x = 0, y = 0;
  g_WindowSystem.getPosition(&x, &y);
  WindowRect screen;
  ScreenOfWindow(&screen);
  // Takes the title bar off again, so the answer is the top of the bar measured from the window's
  // own screen.
  return y - g_WindowSystem.titleBarHeight() - screen.y;
}

void SetMousePosition(int x, int y) {
  if (g_WindowSystem.hasInputFocus()) g_WindowSystem.warpMouse(x, y);
}

int Display_Get_Visible_Rects(double** out, double left, double top, double right, double bottom) {
  int n = g_WindowSystem.screenCount();
  *out = nullptr;
  if (n <= 0) return 0;
  double* r = static_cast<double*>(MEM_ALLOC_CLEAR(sizeof(double) * 8 * static_cast<size_t>(n)));
  WindowRect first{0, 0, 0, 0};
  g_WindowSystem.screenBounds(0, &first);
  for (int i = 0; i < n; ++i) {
    WindowRect s{0, 0, 0, 0};
    g_WindowSystem.screenBounds(i, &s);
    double sl = s.x - first.x, st = s.y - first.y, sr = sl + s.w, sb = st + s.h;
    double* e = r + 8 * i;
    double il = std::max(left, sl), it = std::max(top, st), ir = std::min(right, sr), ib = std::min(bottom, sb);
    // A screen the rectangle misses keeps the four zeros of the cleared array. For 1800 to 2000
    // across two 1920-wide screens side by side, the first gets 1800 to 1920 and the second 1920
    // to 2000.
    if (il < ir && it < ib) {
      e[0] = il;
      e[1] = it;
      e[2] = ir;
      e[3] = ib;
    }
    e[4] = sl;
    e[5] = st;
    e[6] = sr;
    e[7] = sb;
  }
  *out = r;
  return n;
}

// Only a change of the mode resets the device (a reset loses the surfaces).
void GR_Window_Set_FullScreen(bool on) {
  if (on == wind_fullscreen) return;
  wind_fullscreen = on;
  g_DoReset = true;
}

bool GR_Window_Get_FullScreen() { return wind_fullscreen; }

void GR_Window_Set_Size(int width, int height) {
  if (width > 0 && height > 0) SetWindowSize(width, height);
}

void GR_Window_Set_Cursor(int cursor) {
  gMainWindowCursor = cursor;
  // The id is stored even when it hides the cursor, so the getter returns what was set.
  if (cursor == -1 || cursor == -5) {
    HideMouseCursor();
  } else {
    ShowMouseCursor();
  }
}

int GR_Window_Get_Cursor() { return gMainWindowCursor; }
