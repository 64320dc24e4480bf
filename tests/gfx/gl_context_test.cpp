// gl_context_test.cpp -- the headless OpenGL context opens, loads its entry
// points and reads back a cleared pixel.
#include <gtest/gtest.h>

#include "engine/platform/gl_context.h"
#include "engine/platform/gl_functions.h"

TEST(GLContext, HeadlessContextClearsAndReadsBack) {
  ASSERT_TRUE(GLContext_Create(32, 32, false));
  int w = 0, h = 0;
  GLContext_GetDrawableSize(&w, &h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  g_GL.ClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  g_GL.Clear(GL_COLOR_BUFFER_BIT);
  unsigned char px[4] = {};
  g_GL.ReadPixels(5, 7, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 255);
  EXPECT_NEAR(px[1], 128, 1);
  EXPECT_EQ(px[2], 0);
  EXPECT_EQ(px[3], 255);
  GLContext_Destroy();
  EXPECT_EQ(g_GL.DrawArrays, nullptr);
}
