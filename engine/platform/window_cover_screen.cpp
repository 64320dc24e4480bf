// window_cover_screen.cpp -- a full-screen window laid over its screen by
// hand where no window manager answers the request (kept apart from the
// window layer: the X headers define names that layer uses).
#include "engine/platform/window_cover_screen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

// On an X desktop without a window manager nobody answers SDL's full-screen
// request: SDL reports the screen's size while the window and its drawing
// buffer keep the old one. The window is then laid over its screen here (an
// X server without a manager applies that at once; with a manager the window
// already covers the screen and nothing is done).
void WindowX11_CoverScreen(void* window) {
  SDL_Window* w = static_cast<SDL_Window*>(window);
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &screen) != 0) return;
  // The X library SDL itself has loaded.
  static void* x11 = SDL_LoadObject("libX11.so.6");
  if (x11 == nullptr) return;
  using GetGeometry = int (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
  using MoveResize = int (*)(Display*, ::Window, int, int, unsigned, unsigned);
  using Sync = int (*)(Display*, Bool);
  auto getGeometry = reinterpret_cast<GetGeometry>(SDL_LoadFunction(x11, "XGetGeometry"));
  auto moveResize = reinterpret_cast<MoveResize>(SDL_LoadFunction(x11, "XMoveResizeWindow"));
  auto sync = reinterpret_cast<Sync>(SDL_LoadFunction(x11, "XSync"));
  if (!getGeometry || !moveResize || !sync) return;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  Display* display = info.info.x11.display;
  if (!getGeometry(display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth)) return;
  if (static_cast<int>(width) == screen.w && static_cast<int>(height) == screen.h) return;
  moveResize(display, info.info.x11.window, screen.x, screen.y, static_cast<unsigned>(screen.w),
             static_cast<unsigned>(screen.h));
  sync(display, False);
#else
  (void)w;
#endif
}

