// bench_gl.h -- the headless drawing device the drawing benchmarks share,
// and a count of the draw calls that reach GL.
#pragma once

#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/gl_functions.h"

namespace bench_gl {

inline int g_draws = 0;
inline decltype(GLFunctions::DrawArrays) g_realDraw = nullptr;

inline void APIENTRY CountDraw(GLenum mode, GLint first, GLsizei count) {
  ++g_draws;
  g_realDraw(mode, first, count);
}

// Opens a size x size context and device once for the whole program (opening
// it again would reset the texture table under another benchmark's textures)
// and counts draw calls in g_draws from then on. False when there is no
// device.
inline bool Open(int size) {
  if (!GLContext_IsCurrent()) {
    if (!GLContext_Create(size, size, false) || !GR_D3D_Init(nullptr, size, size, 0)) return false;
    INITIALIZE_Graphics_Draw();
  }
  if (g_GL.DrawArrays != &CountDraw) {
    g_realDraw = g_GL.DrawArrays;
    g_GL.DrawArrays = &CountDraw;
  }
  return true;
}

}  // namespace bench_gl
