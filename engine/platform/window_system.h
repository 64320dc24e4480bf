// window_system.h -- the main window as the application shell sees it: a
// table of calls (size, position, screens, full screen, cursor, swap
// interval, events) filled by the SDL layer and replaceable by tests.
#pragma once

struct WindowRect {
  int x, y, w, h;  // desktop coordinates, top-down from the first screen
};

// Window-system notifications the shell reacts to; every polled event also
// reaches the input view.
enum class WindowEvent {
  CloseRequested,  // the close button
  QuitRequested,   // the application is asked to end
  Resized,         // a, b: the new content size
  Moved,
  FocusGained,
  FocusLost,
  MouseEntered,
  MouseLeft,
};

struct WindowSystem {
  // Opens the hidden main window with the one GL context, made current.
  bool (*create)(int width, int height);
  void (*destroy)();
  bool (*exists)();
  void (*show)();
  void (*setTitle)(const char* text);
  void (*setContentSize)(int width, int height);
  void (*getContentSize)(int* width, int* height);
  void (*getDrawableSize)(int* width, int* height);
  void (*setPosition)(int x, int y);  // top-left corner of the content
  void (*getPosition)(int* x, int* y);
  int (*titleBarHeight)();  // height of the window's decoration above the content
  void (*setResizable)(bool on);
  bool (*setFullScreen)(bool on);  // full screen on the window's screen
  bool (*isFullScreen)();
  bool (*isMinimised)();
  int (*screenCount)();
  bool (*screenBounds)(int index, WindowRect* out);
  bool (*screenUsableBounds)(int index, WindowRect* out);  // without panels and docks
  int (*windowScreen)();                                   // index of the window's screen
  // Hertz of the window's screen; 0 when unknown (no screen yet, or the
  // screen does not say), below 0 when the screen's mode cannot be read.
  double (*refreshRate)();
  void (*showCursor)(bool on);
  void (*warpMouse)(int x, int y);  // in content coordinates
  bool (*hasInputFocus)();
  bool (*setSwapInterval)(int interval);
  void (*swap)();
  // Polls every pending event: each goes to the input view, and window
  // notifications also to the handler.
  void (*pumpEvents)(void (*handler)(WindowEvent event, int a, int b));
};

// The table in use; starts as the SDL window layer.
extern WindowSystem g_WindowSystem;
// The SDL window layer itself, to restore after a test replaced entries.
const WindowSystem& WindowSystem_SDL();
