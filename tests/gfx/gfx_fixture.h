// gfx_fixture.h -- a headless device of 64 x 64 pixels for renderer tests,
// with a count of the OpenGL draw calls (in order or indexed) made through
// the entry-point table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/shader_manager.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/gl_functions.h"

namespace gfxtest {

inline int g_drawCalls = 0;
inline decltype(GLFunctions::DrawArrays) g_realDrawArrays = nullptr;
inline decltype(GLFunctions::DrawElements) g_realDrawElements = nullptr;
inline void APIENTRY CountingDrawArrays(GLenum mode, GLint first, GLsizei count) {
  ++g_drawCalls;
  g_realDrawArrays(mode, first, count);
}
inline void APIENTRY CountingDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  ++g_drawCalls;
  g_realDrawElements(mode, count, type, indices);
}

struct Rgba {
  int r, g, b, a;
};

class GfxTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    ASSERT_TRUE(GLContext_Create(kSize, kSize, false));
    g_realDrawArrays = g_GL.DrawArrays;
    g_GL.DrawArrays = &CountingDrawArrays;
    g_realDrawElements = g_GL.DrawElements;
    g_GL.DrawElements = &CountingDrawElements;
    ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));
    // Every light off, as a program starts: earlier cases may have lit some.
    for (int light = 0; light < 8; ++light) GR_3D_Light_Enable(light, false);
    INITIALIZE_Graphics_Draw();
    QXOSL_draw_set_alpha(1.0f);
    QXOSL_draw_set_colour(0xFFFFFF);
    Graphics::Flush();
    g_drawCalls = 0;
  }

  void TearDown() override {
    Shader_FreeAll();
    GR_D3D_End();
    TPageEntries_Clear();
    EmbeddedImages_Free();
    Texture_FreePages();
    GLContext_Destroy();
  }

  // Black background, drawing state as the frame starts.
  void ClearTo(uint32_t colour) { Graphics::Clear(colour | 0xFF000000u, 1.0f, 0, 3); }

  // Pixel at (x, y) counted from the top-left, after drawing what the batch holds.
  Rgba Pixel(int x, int y) {
    Graphics::Flush();
    uint32_t p = GR_D3D_GetPixel(x, y);
    return {static_cast<int>(p & 255), static_cast<int>((p >> 8) & 255), static_cast<int>((p >> 16) & 255),
            static_cast<int>(p >> 24)};
  }
  bool IsColour(int x, int y, int r, int g, int b, int tolerance = 2) {
    Rgba p = Pixel(x, y);
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
  }
};

}  // namespace gfxtest
