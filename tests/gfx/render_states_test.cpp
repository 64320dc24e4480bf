// render_states_test.cpp -- the render-state cache: what becomes dirty, what
// reaches OpenGL, the save stack and the conversions.
#include <cstring>

#include "gfx_fixture.h"

using gfxtest::GfxTest;

namespace {
int g_blendCalls = 0;
decltype(GLFunctions::BlendFunc) g_realBlend = nullptr;
void APIENTRY CountingBlend(GLenum s, GLenum d) {
  ++g_blendCalls;
  g_realBlend(s, d);
}

// Puts a counter in front of BlendFunc. The base SetUp goes first because it creates the context
// and the real entry point has to be in the table before it is saved.
class RenderStates : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    g_realBlend = g_GL.BlendFunc;
    g_GL.BlendFunc = &CountingBlend;
    // Sends what the set-up left pending before the count is zeroed, so that each case starts with
    // nothing dirty and no calls counted.
    g_States.Flush();
    g_blendCalls = 0;
  }
};
}  // namespace

TEST_F(RenderStates, ValueSetBackToWhatOpenGLHasSendsNothing) {
  EXPECT_FALSE(g_States.AnyDirty());
  g_States.SetRenderState(RS_SRCBLEND, 2);
  EXPECT_TRUE(g_States.AnyDirty());
  // 5 is the value OpenGL already has, so going 2, then 5 clears the dirty mark again and the
  // flush makes no blend call.
  g_States.SetRenderState(RS_SRCBLEND, 5);
  EXPECT_FALSE(g_States.AnyDirty());
  g_States.Flush();
  EXPECT_EQ(g_blendCalls, 0);
  g_States.SetRenderState(RS_SRCBLEND, 2);
  g_States.Flush();
  EXPECT_EQ(g_blendCalls, 1);
  GLint src = 0;
  g_GL.GetIntegerv(GL_BLEND_SRC, &src);
  EXPECT_EQ(src, GL_ONE);
}

TEST_F(RenderStates, EverySamplerSlotHasItsOwnFlag) {
  ASSERT_EQ(g_SamplerSettings[0].magFilter, 0);  // interpolation off at start
  g_States.SetSamplerState(0, SS_MAGFILTER, 1);
  g_States.SetSamplerState(6, SS_MIPFILTER, 0);
  g_States.SetSamplerState(6, SS_MIPFILTER, 1);  // back to the sent value
  // Slot 6 is back at its sent value, but slot 0 still waits. Undoing one slot's change must not
  // clear the mark of another.
  EXPECT_TRUE(g_States.AnyDirty());
  g_States.Flush();
  EXPECT_EQ(g_SamplerSettings[0].magFilter, 1);
  EXPECT_EQ(g_SamplerSettings[6].mipFilter, 1);
  EXPECT_FALSE(g_States.AnyDirty());
}

// Below the bottom the bottom entry comes back, as often as asked; a cache
// that never saved a set has none there and keeps its states.
TEST_F(RenderStates, RestoringAnEmptyStackTakesTheBottomEntryBack) {
  g_States.Reset();
  GR_D3D_Set_Blend(1);
  g_States.Flush();
  // Nothing was saved since the reset, so the destination blend 2 from mode 1 stays and nothing
  // becomes dirty.
  g_States.RestoreStates();
  EXPECT_EQ(g_States.GetRenderState(RS_DESTBLEND), 2u);
  EXPECT_EQ(g_States.GetRenderState(RS_COLORWRITEENABLE), 15u);
  EXPECT_FALSE(g_States.AnyDirty());
  EXPECT_EQ(g_States.StackDepth(), 0);

  g_States.SetRenderState(RS_ALPHAREF, 40);
  g_States.SaveStates();
  g_States.RestoreStates();
  // The one saved set holds alpha reference 40 and destination blend 2. Each round changes them to
  // 7 and 4, and the restore at depth 0 must bring the saved pair back.
  for (int pop = 0; pop < 2; ++pop) {
    GR_D3D_Set_Blend(2);
    g_States.SetRenderState(RS_ALPHAREF, 7);
    g_States.RestoreStates();
    EXPECT_EQ(g_States.GetRenderState(RS_ALPHAREF), 40u) << pop;
    EXPECT_EQ(g_States.GetRenderState(RS_DESTBLEND), 2u) << pop;
    EXPECT_EQ(g_States.StackDepth(), 0);
  }
}

TEST_F(RenderStates, SaveStackKeepsThirtyTwoSetsAndRestoresTheLast) {
  for (int i = 0; i < 32; ++i) {
    g_States.SetRenderState(RS_ALPHAREF, static_cast<uint32_t>(i));
    g_States.SaveStates();
  }
  g_States.SetRenderState(RS_ALPHAREF, 99);
  // The sets hold 0 to 31. The set with 99 is dropped rather than replacing the top, so the
  // restores give 31, then 30.
  g_States.SaveStates();  // full: not stored
  EXPECT_EQ(g_States.StackDepth(), 32);
  g_States.RestoreStates();
  EXPECT_EQ(g_States.GetRenderState(RS_ALPHAREF), 31u);
  g_States.RestoreStates();
  EXPECT_EQ(g_States.GetRenderState(RS_ALPHAREF), 30u);
}

TEST_F(RenderStates, BlendModesSetColourAndAlphaPairs) {
  struct Case { int mode; uint32_t src, dest; };
  // Mode 7 has no pair of its own here and gives the same 5 and 6 as mode 0.
  const Case cases[] = {{0, 5, 6}, {1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {7, 5, 6}};
  for (const Case& c : cases) {
    GR_D3D_Set_Blend(c.mode);
    EXPECT_EQ(g_States.GetRenderState(RS_SRCBLEND), c.src) << c.mode;
    EXPECT_EQ(g_States.GetRenderState(RS_DESTBLEND), c.dest) << c.mode;
    EXPECT_EQ(g_States.GetRenderState(RS_SRCBLENDALPHA), c.src) << c.mode;
    EXPECT_EQ(g_States.GetRenderState(RS_DESTBLENDALPHA), c.dest) << c.mode;
  }
}

TEST_F(RenderStates, FogColourAndCullFrontFaceReachOpenGL) {
  // Red is the low byte: 0x00, 0x80 and 0xFF become 0, 128/255 and 1. Alpha comes out as 1
  // although the top byte is 0.
  g_States.SetRenderState(RS_FOGCOLOR, 0x00FF8000);
  g_States.Flush();
  EXPECT_FLOAT_EQ(g_FogCol[0], 0.0f);
  EXPECT_FLOAT_EQ(g_FogCol[1], 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(g_FogCol[2], 1.0f);
  EXPECT_FLOAT_EQ(g_FogCol[3], 1.0f);

  GLint face = 0;
  Graphics::SetRenderState(RS_CULLMODE, 2);
  g_GL.GetIntegerv(GL_FRONT_FACE, &face);
  EXPECT_EQ(face, GL_CCW);
  g_RenderTargetActive = -1;
  // The cull value is the same as before, but the winding depends on g_RenderTargetActive, so the
  // call has to reach OpenGL again.
  Graphics::SetRenderState(RS_CULLMODE, 2);
  g_GL.GetIntegerv(GL_FRONT_FACE, &face);
  EXPECT_EQ(face, GL_CW);
  g_RenderTargetActive = 1;
  Graphics::SetRenderState(RS_CULLMODE, 3);
  EXPECT_EQ(ConvertCull(3), -1);
}

TEST(RenderStateCache, FreshCacheWritesItsDefaults) {
  RenderStateManager cache;
  uint32_t words[35];
  // States count from 1, so state n lies in word n - 1. The fog end is stored as the bits of a
  // float, hence the memcpy below.
  EXPECT_EQ(cache.WriteStatesToBuffer(words), 35);
  EXPECT_EQ(words[RS_SRCBLEND - 1], 5u);
  EXPECT_EQ(words[RS_COLORWRITEENABLE - 1], 15u);
  EXPECT_EQ(words[RS_STENCILMASK - 1], 0xFFFFFFFFu);
  float fogEnd;
  std::memcpy(&fogEnd, &words[RS_FOGEND - 1], 4);
  EXPECT_FLOAT_EQ(fogEnd, 1.0f);
  EXPECT_TRUE(cache.AnyDirty());  // the first flush sends everything
}
