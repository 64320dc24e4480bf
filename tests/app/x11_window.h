// x11_window.h -- the X window behind an SDL window, for tests that drive it
// through the X server (in a file of its own: the X headers' macros clash
// with engine names).
#pragma once

// 0 when the window does not exist or is not an X window.
unsigned long X11WindowOf(unsigned sdlWindowId);
