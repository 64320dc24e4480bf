// debug_window_sdl.cpp -- the debug window over SDL2: a small window drawn
// by SDL's software renderer (the game's GL context stays current), five
// square buttons with a symbol each, pressed by a click released over the
// button it started on.
#include <SDL2/SDL.h>

#include "engine/platform/debug_window.h"
#include "engine/platform/gl_context.h"

namespace {

constexpr int kButton = 40, kGap = 8;
constexpr int kWidth = kDebugButtonCount * (kButton + kGap) + kGap, kHeight = kButton + 2 * kGap;

SDL_Window* s_window = nullptr;
SDL_Renderer* s_renderer = nullptr;
void (*s_onButton)(int) = nullptr;
int s_pressed = -1;  // button under the mouse when it went down

int ButtonAt(int x, int y) {
  for (int b = 0; b < kDebugButtonCount; ++b) {
    int bx, by, bw, bh;
    DebugWindow_ButtonRect(b, &bx, &by, &bw, &bh);
    if (x >= bx && x < bx + bw && y >= by && y < by + bh) return b;
  }
  return -1;
}

void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, SDL_Color c) {
  const SDL_Vertex v[3] = {{{x0, y0}, c, {0, 0}}, {{x1, y1}, c, {0, 0}}, {{x2, y2}, c, {0, 0}}};
  SDL_RenderGeometry(s_renderer, nullptr, v, 3, nullptr, 0);
}

void Box(int x, int y, int w, int h) {
  const SDL_Rect r{x, y, w, h};
  SDL_RenderFillRect(s_renderer, &r);
}

// Run: a green triangle; pause: two bars; step: a bar and a triangle; stop:
// a red square; close: a cross.
void DrawSymbol(int button, int x, int y) {
  const int m = kButton / 2;
  switch (button) {
    case kDebugButtonRun:
      Triangle(x + 12.0f, y + 10.0f, x + 30.0f, y + 20.0f, x + 12.0f, y + 30.0f, {40, 170, 60, 255});
      break;
    case kDebugButtonPause:
      SDL_SetRenderDrawColor(s_renderer, 40, 40, 40, 255);
      Box(x + 12, y + 10, 6, 20);
      Box(x + 22, y + 10, 6, 20);
      break;
    case kDebugButtonStep:
      SDL_SetRenderDrawColor(s_renderer, 40, 40, 40, 255);
      Box(x + 10, y + 10, 5, 20);
      Triangle(x + 18.0f, y + 10.0f, x + 32.0f, y + 20.0f, x + 18.0f, y + 30.0f, {40, 40, 40, 255});
      break;
    case kDebugButtonStop:
      SDL_SetRenderDrawColor(s_renderer, 200, 40, 40, 255);
      Box(x + 11, y + 11, 18, 18);
      break;
    case kDebugButtonClose:
      SDL_SetRenderDrawColor(s_renderer, 40, 40, 40, 255);
      for (int i = 0; i < 18; ++i) {
        Box(x + m - 9 + i, y + m - 9 + i, 3, 3);
        Box(x + m + 7 - i, y + m - 9 + i, 3, 3);
      }
      break;
    default: break;
  }
}

void Draw() {
  if (s_renderer == nullptr) return;
  SDL_SetRenderDrawColor(s_renderer, 96, 96, 96, 255);
  SDL_RenderClear(s_renderer);
  for (int b = 0; b < kDebugButtonCount; ++b) {
    int x, y, w, h;
    DebugWindow_ButtonRect(b, &x, &y, &w, &h);
    if (b == s_pressed) {
      SDL_SetRenderDrawColor(s_renderer, 160, 160, 200, 255);
    } else {
      SDL_SetRenderDrawColor(s_renderer, 210, 210, 210, 255);
    }
    Box(x, y, w, h);
    DrawSymbol(b, x, y);
  }
  SDL_RenderPresent(s_renderer);
  GLContext_MakeCurrent();  // the game's context stays current
}

}  // namespace

bool DebugWindow_Open(void (*onButton)(int button)) {
  s_onButton = onButton;
  if (s_window != nullptr) {
    SDL_ShowWindow(s_window);
    SDL_RaiseWindow(s_window);
    Draw();
    return true;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  // In the bottom right corner of the first screen, clear of the game's
  // middle.
  SDL_Rect screen{0, 0, kWidth, kHeight};
  SDL_GetDisplayUsableBounds(0, &screen);
  s_window = SDL_CreateWindow("Debug", screen.x + screen.w - kWidth - kGap, screen.y + screen.h - kHeight - kGap, kWidth,
                              kHeight, SDL_WINDOW_ALWAYS_ON_TOP);
  if (s_window == nullptr) return false;
  // Drawn in memory and copied to the window: no GL of its own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  s_renderer = SDL_CreateRenderer(s_window, -1, SDL_RENDERER_SOFTWARE);
  GLContext_MakeCurrent();
  if (s_renderer == nullptr) {
    SDL_DestroyWindow(s_window);
    s_window = nullptr;
    return false;
  }
  s_pressed = -1;
  SDL_RaiseWindow(s_window);
  Draw();
  return true;
}

void DebugWindow_Close() {
  if (s_renderer != nullptr) SDL_DestroyRenderer(s_renderer);
  if (s_window != nullptr) SDL_DestroyWindow(s_window);
  if (s_window != nullptr) GLContext_MakeCurrent();
  s_renderer = nullptr;
  s_window = nullptr;
  s_pressed = -1;
}

bool DebugWindow_IsOpen() { return s_window != nullptr; }

unsigned DebugWindow_Id() { return s_window != nullptr ? SDL_GetWindowID(s_window) : 0; }

void DebugWindow_ButtonRect(int button, int* x, int* y, int* w, int* h) {
  *x = kGap + button * (kButton + kGap);
  *y = kGap;
  *w = *h = kButton;
}

bool DebugWindow_HandleEvent(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  const unsigned id = DebugWindow_Id();
  if (id == 0) return false;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.windowID != id) return false;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        if (s_onButton) s_onButton(kDebugButtonClose);
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        Draw();
      }
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.windowID != id) return false;
      s_pressed = ButtonAt(e.button.x, e.button.y);
      Draw();
      return true;
    case SDL_MOUSEBUTTONUP: {
      if (e.button.windowID != id) return false;
      const int pressed = s_pressed;
      s_pressed = -1;
      Draw();
      // A click counts on the button it started on, released over it.
      if (pressed >= 0 && pressed == ButtonAt(e.button.x, e.button.y) && s_onButton) s_onButton(pressed);
      return true;
    }
    case SDL_MOUSEMOTION: return e.motion.windowID == id;
    case SDL_MOUSEWHEEL: return e.wheel.windowID == id;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID == id;
    case SDL_TEXTINPUT: return e.text.windowID == id;
    default: return false;
  }
}
