// bench_gl.h -- the headless drawing device the drawing benchmarks share,
// and a count of the draw calls (in order or indexed) that reach GL.
#pragma once

#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/gl_functions.h"

namespace bench_gl {

inline int g_draws = 0;
inline decltype(GLFunctions::DrawArrays) g_realDraw = nullptr;
inline decltype(GLFunctions::DrawElements) g_realDrawIndexed = nullptr;

inline void APIENTRY CountDraw(GLenum mode, GLint first, GLsizei count) {
  ++g_draws;
  g_realDraw(mode, first, count);
}
inline void APIENTRY CountDrawIndexed(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  ++g_draws;
  g_realDrawIndexed(mode, count, type, indices);
}

// The window every benchmark draws to: the largest target any of them needs.
// Drawing keeps one room pixel to one window pixel, so a scene smaller than
// the window draws the same pixels as in a window of its own size.
constexpr int kWindowWidth = 800, kWindowHeight = 600;

// Opens the context and device once for the whole program (opening it again
// would reset the texture table under another benchmark's textures) and
// counts draw calls in g_draws from then on. False when there is no device
// or the window is smaller than width x height.
inline bool Open(int width, int height) {
  if (width > kWindowWidth || height > kWindowHeight) return false;
  if (!GLContext_IsCurrent()) {
    if (!GLContext_Create(kWindowWidth, kWindowHeight, false) ||
        !GR_D3D_Init(nullptr, kWindowWidth, kWindowHeight, 0))
      return false;
    INITIALIZE_Graphics_Draw();
  }
  if (g_GL.DrawArrays != &CountDraw) {
    g_realDraw = g_GL.DrawArrays;
    g_GL.DrawArrays = &CountDraw;
    g_realDrawIndexed = g_GL.DrawElements;
    g_GL.DrawElements = &CountDrawIndexed;
  }
  return true;
}
inline bool Open(int size) { return Open(size, size); }

}  // namespace bench_gl
