// window_sdl.cpp -- the main window over SDL2: the window and context come
// from the GL context layer; this file adds sizing, screens, full screen,
// cursor, swap interval and the event pump.
#include <SDL2/SDL.h>

#include "engine/platform/debug_window.h"
#include "engine/platform/text_dialog.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/input_view.h"
#include "engine/platform/window_cover_screen.h"
#include "engine/platform/window_system.h"

namespace {

// Supplies the SDL2 functions behind the WindowSystem table through which the main window is used.
// Those that act on the window ask the GL context layer for it at each call and do nothing, or
// return a neutral value, while there is none. Whether it is full screen is read from SDL's flags;
// the file itself remembers only the windowed size and place, which SetFullScreen saves and
// restores and SetContentSize may change meanwhile. PumpEvents offers each event to the debug
// window and the text dialog first, then to the input view and the caller's handler.
SDL_Window* Window() { return static_cast<SDL_Window*>(GLContext_Window()); }

bool Create(int width, int height) { return GLContext_Create(width, height, false, true); }
void Destroy() {
  // Closed while the main window and its context still exist.
  DebugWindow_Close();
  GLContext_Destroy();
}
bool Exists() { return Window() != nullptr; }

void Show() {
  if (SDL_Window* w = Window()) SDL_ShowWindow(w);
}

void SetTitle(const char* text) {
  if (SDL_Window* w = Window()) SDL_SetWindowTitle(w, text ? text : "");
}

// The size the window takes back when it leaves full screen: SDL restores
// it only where the window manager does, so this layer does it itself.
int s_windowedWidth = 0, s_windowedHeight = 0;

bool IsFullScreen();

void SetContentSize(int width, int height) {
  SDL_Window* w = Window();
  if (!w) return;
  // In full screen the size is only noted: asking for 800 x 600 leaves the window covering its
  // screen, and SetFullScreen(false) applies it later.
  if (IsFullScreen()) {
    s_windowedWidth = width;
    s_windowedHeight = height;
    return;
  }
  SDL_SetWindowSize(w, width, height);
}

void GetContentSize(int* width, int* height) {
  *width = *height = 0;
  if (SDL_Window* w = Window()) SDL_GetWindowSize(w, width, height);
}

void GetDrawableSize(int* width, int* height) { GLContext_GetDrawableSize(width, height); }

void SetPosition(int x, int y) {
  if (SDL_Window* w = Window()) SDL_SetWindowPosition(w, x, y);
}

void GetPosition(int* x, int* y) {
  *x = *y = 0;
  if (SDL_Window* w = Window()) SDL_GetWindowPosition(w, x, y);
}

int TitleBarHeight() {
  int top = 0;
  if (SDL_Window* w = Window()) {
    // SDL reports failure where the desktop can't tell the border sizes; the height is then 0.
    if (SDL_GetWindowBordersSize(w, &top, nullptr, nullptr, nullptr) != 0) top = 0;
  }
  return top;
}

void SetResizable(bool on) {
  if (SDL_Window* w = Window()) SDL_SetWindowResizable(w, on ? SDL_TRUE : SDL_FALSE);
}

int s_windowedX = 0, s_windowedY = 0;

// Desktop full screen: the window covers its screen at the screen's mode;
// leaving it gives the window back its size and place.
bool SetFullScreen(bool on) {
  SDL_Window* w = Window();
  if (!w) return false;
  // Read before the switch, since SDL's flags change with it.
  const bool was = IsFullScreen();
  // Only a real change into full screen saves the geometry; a repeated call would otherwise store
  // the screen's size as the windowed one.
  if (on && !was) {
    SDL_GetWindowSize(w, &s_windowedWidth, &s_windowedHeight);
    SDL_GetWindowPosition(w, &s_windowedX, &s_windowedY);
  }
  if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  if (on) {
    // Does nothing where the window already has its screen's size.
    WindowX11_CoverScreen(w);
  } else if (was && s_windowedWidth > 0 && s_windowedHeight > 0) {
    SDL_SetWindowSize(w, s_windowedWidth, s_windowedHeight);
    SDL_SetWindowPosition(w, s_windowedX, s_windowedY);
  }
  return true;
}

bool IsFullScreen() {
  SDL_Window* w = Window();
  // SDL's desktop full-screen flag includes this bit, so both kinds of full screen are recognised.
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool IsMinimised() {
  SDL_Window* w = Window();
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) != 0;
}

int ScreenCount() {
  // SDL returns a negative number on error, which ends up as 0 screens.
  int n = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
  return n > 0 ? n : 0;
}

// Takes SDL's status, 0 for success; on failure out is left untouched. The rectangle comes by
// reference, so it is read after the SDL call among the arguments has filled it, whatever order
// they are evaluated in.
bool ToRect(int result, const SDL_Rect& r, WindowRect* out) {
  if (result != 0) return false;
  *out = {r.x, r.y, r.w, r.h};
  return true;
}

bool ScreenBounds(int index, WindowRect* out) {
  SDL_Rect r{};
  return ToRect(SDL_GetDisplayBounds(index, &r), r, out);
}

bool ScreenUsableBounds(int index, WindowRect* out) {
  SDL_Rect r{};
  return ToRect(SDL_GetDisplayUsableBounds(index, &r), r, out);
}

int WindowScreen() {
  SDL_Window* w = Window();
  int i = w ? SDL_GetWindowDisplayIndex(w) : 0;
  // No window or an SDL error falls back to screen 0.
  return i > 0 ? i : 0;
}

double RefreshRate() {
  if (ScreenCount() == 0) return 0;  // no screen known (yet)
  SDL_DisplayMode mode{};
  // Failure gives -1, apart from the 0 that means no screen or a rate SDL doesn't know.
  if (SDL_GetCurrentDisplayMode(WindowScreen(), &mode) != 0) return -1;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void ShowCursor(bool on) { SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE); }

void WarpMouse(int x, int y) {
  if (SDL_Window* w = Window()) SDL_WarpMouseInWindow(w, x, y);
}

bool HasInputFocus() {
  SDL_Window* w = Window();
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SetSwapInterval(int interval) { return Window() && SDL_GL_SetSwapInterval(interval) == 0; }
void Swap() { GLContext_Swap(); }

void PumpEvents(void (*handler)(WindowEvent, int, int)) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // An event taken by either window reaches neither the game's input nor the handler, so typing
    // in the dialog doesn't also steer the game. A dialog's answer runs inside this call.
    if (DebugWindow_HandleEvent(&e) || TextDialog_HandleEvent(&e)) continue;
    // Comes before the handler test, so input is followed even without a handler.
    InputView_HandleEvent(&e);
    if (!handler) continue;
    if (e.type == SDL_QUIT) {
      handler(WindowEvent::QuitRequested, 0, 0);
    } else if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: handler(WindowEvent::CloseRequested, 0, 0); break;
        // SDL sends this for every change of size, also those made by the program, whereas
        // SDL_WINDOWEVENT_RESIZED leaves those out.
        case SDL_WINDOWEVENT_SIZE_CHANGED: handler(WindowEvent::Resized, e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_MOVED: handler(WindowEvent::Moved, e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: handler(WindowEvent::FocusGained, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: handler(WindowEvent::FocusLost, 0, 0); break;
        case SDL_WINDOWEVENT_ENTER: handler(WindowEvent::MouseEntered, 0, 0); break;
        case SDL_WINDOWEVENT_LEAVE: handler(WindowEvent::MouseLeft, 0, 0); break;
        default: break;
      }
    }
  }
}

// Filled by position, so the order must match the members of WindowSystem. Swapping two entries of
// the same signature, such as IsFullScreen and IsMinimised, would still compile.
const WindowSystem kSDL = {Create,        Destroy,       Exists,       Show,           SetTitle,
                           SetContentSize, GetContentSize, GetDrawableSize, SetPosition, GetPosition,
                           TitleBarHeight, SetResizable,  SetFullScreen, IsFullScreen,  IsMinimised,
                           ScreenCount,   ScreenBounds,  ScreenUsableBounds, WindowScreen, RefreshRate,
                           ShowCursor,    WarpMouse,     HasInputFocus, SetSwapInterval, Swap,
                           PumpEvents};

}  // namespace

// A changeable copy: replacing entries here leaves the table WindowSystem_SDL returns as it was.
WindowSystem g_WindowSystem = kSDL;

const WindowSystem& WindowSystem_SDL() { return kSDL; }
