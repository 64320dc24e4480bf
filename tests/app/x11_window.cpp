// x11_window.cpp -- the X window behind an SDL window.
#include "tests/app/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

unsigned long X11WindowOf(unsigned sdlWindowId) {
  SDL_Window* w = SDL_GetWindowFromID(sdlWindowId);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}
