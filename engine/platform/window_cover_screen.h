// window_cover_screen.h -- the window's full screen where the desktop has
// no window manager to carry it out.
#pragma once

// On an X desktop whose window manager did not give the full-screen window
// its screen's size (none runs), moves and sizes the window over its screen;
// elsewhere nothing. window: the SDL window.
void WindowX11_CoverScreen(void* window);
