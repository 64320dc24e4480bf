// surface_stack_test.cpp -- nesting of surface targets: what each set saves
// and each reset brings back (framebuffer, view port, view area, targets),
// the depth limit, the empty stack, extra colour targets and the view port
// rule of the window.
#include "engine/core/memory_manager.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "gfx_fixture.h"

using gfxtest::GfxTest;

namespace {

class SurfaceStack : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    ClearTo(0);
    GR_D3D_Set_View_Port(2, 3, 40, 30);
    GR_D3D_Set_View_Area(5, 6, 40, 30, 0);
  }
  Texture* TextureOfSurface(int id) { return GR_Texture_Get_Surface(GR_Surface_Get_Texture(id)); }
};

TEST_F(SurfaceStack, NestedTargetsRestoreInOrder) {
  int a = GR_Surface_Create(16, 8, -1), b = GR_Surface_Create(4, 4, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, a));
  EXPECT_EQ(g_RenderTargetActive, -1);
  EXPECT_EQ(g_CurrentFramebuffer, static_cast<unsigned>(TextureOfSurface(a)->framebuffer));
  EXPECT_EQ(g_ViewPortW, 16);
  EXPECT_EQ(g_ViewAreaH, 8);
  GR_Draw_Clear(0xFF0000FFu);  // a: red

  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, b));
  EXPECT_EQ(StackSP, 28);
  EXPECT_EQ(currenttargets[0], b);
  EXPECT_EQ(g_CurrentFramebuffer, static_cast<unsigned>(TextureOfSurface(b)->framebuffer));
  GR_Draw_Clear(0xFF00FF00u);  // b: green

  ASSERT_TRUE(QXOSL_surface_reset_target());
  EXPECT_EQ(currenttargets[0], a);
  EXPECT_EQ(g_RenderTargetActive, -1);
  EXPECT_EQ(g_CurrentFramebuffer, static_cast<unsigned>(TextureOfSurface(a)->framebuffer));
  EXPECT_EQ(g_ViewPortW, 16);
  EXPECT_EQ(g_ViewAreaW, 16);
  QXOSL_draw_rectangle(0, 0, 0, 0, false);  // a white pixel into a

  ASSERT_TRUE(QXOSL_surface_reset_target());
  EXPECT_EQ(currenttargets[0], -1);
  EXPECT_EQ(StackSP, 0);
  EXPECT_EQ(g_RenderTargetActive, 1);
  EXPECT_EQ(g_CurrentFramebuffer, 0u);
  EXPECT_EQ(g_ViewPortX, 2);
  EXPECT_EQ(g_ViewPortY, 3);
  EXPECT_EQ(g_ViewPortW, 40);
  EXPECT_EQ(g_ViewAreaX, 5);
  EXPECT_EQ(g_ViewAreaY, 6);

  // Each surface holds what was drawn while it was the target.
  GR_D3D_Set_View_Port(0, 0, kSize, kSize);
  GR_D3D_Set_View_Area(0, 0, kSize, kSize, 0);
  GR_Surface_DrawSimple(a, 0, 0);
  GR_Surface_DrawSimple(b, 40, 0);
  EXPECT_TRUE(IsColour(0, 0, 255, 255, 255));
  EXPECT_TRUE(IsColour(1, 0, 255, 0, 0));
  EXPECT_TRUE(IsColour(15, 7, 255, 0, 0));
  EXPECT_TRUE(IsColour(43, 3, 0, 255, 0));
  EXPECT_TRUE(IsColour(16, 0, 0, 0, 0));
}

TEST_F(SurfaceStack, InsideTheFrameTheGLViewPushesTheWindowComesBack) {
  // The GL view opens every frame with a render-buffer frame of its own.
  ASSERT_TRUE(pushRenderBufferStack());
  int a = GR_Surface_Create(8, 8, -1), b = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, a));
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, b));
  EXPECT_EQ(renderBufferStackTop(), 3);
  ASSERT_TRUE(QXOSL_surface_reset_target());
  EXPECT_EQ(g_RenderTargetActive, -1);
  ASSERT_TRUE(QXOSL_surface_reset_target());
  EXPECT_EQ(g_RenderTargetActive, 1);
  EXPECT_EQ(renderBufferStackTop(), 1);
  popRenderBufferStack();
  EXPECT_EQ(renderBufferStackTop(), 0);
  popRenderBufferStack();  // never below frame 0
  EXPECT_EQ(renderBufferStackTop(), 0);
}

TEST_F(SurfaceStack, SettingTheSameTargetAgainPushesAFrameButNoBind) {
  int a = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, a));
  int top = renderBufferStackTop();
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, a));
  EXPECT_EQ(StackSP, 28);
  EXPECT_EQ(renderBufferStackTop(), top);
  GR_D3D_Set_View_Port(1, 1, 3, 3);  // changed inside the inner frame
  ASSERT_TRUE(QXOSL_surface_reset_target());
  // Nothing was redirected: neither GL state nor the view port came back.
  EXPECT_EQ(renderBufferStackTop(), top);
  EXPECT_EQ(currenttargets[0], a);
  EXPECT_EQ(g_ViewPortW, 3);
  EXPECT_EQ(g_RenderTargetActive, -1);
  ASSERT_TRUE(QXOSL_surface_reset_target());
  EXPECT_EQ(g_RenderTargetActive, 1);
  EXPECT_EQ(g_ViewPortW, 40);
}

TEST_F(SurfaceStack, ThirtySeventhNestedSetFails) {
  int ids[37];
  for (int& id : ids) id = GR_Surface_Create(2, 2, -1);
  for (int i = 0; i < 36; ++i) ASSERT_TRUE(QXOSL_surface_set_target_ext(0, ids[i])) << i;
  EXPECT_FALSE(QXOSL_surface_set_target_ext(0, ids[36]));
  EXPECT_EQ(StackSP, 36 * 14);
  EXPECT_EQ(currenttargets[0], ids[35]);
  for (int i = 35; i >= 0; --i) {
    ASSERT_TRUE(QXOSL_surface_reset_target());
    EXPECT_EQ(currenttargets[0], i > 0 ? ids[i - 1] : -1);
  }
  EXPECT_EQ(renderBufferStackTop(), 0);
  EXPECT_EQ(g_RenderTargetActive, 1);
}

TEST_F(SurfaceStack, ResetOnEmptyStackLeavesTheTargetAlone) {
  EXPECT_FALSE(QXOSL_surface_reset_target());
  EXPECT_EQ(currenttargets[0], -1);
  int a = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, a));
  ASSERT_TRUE(QXOSL_surface_reset_target());
  EXPECT_FALSE(QXOSL_surface_reset_target());  // one reset too many
  EXPECT_EQ(StackSP, 0);
  EXPECT_EQ(g_RenderTargetActive, 1);
  // A target recorded without a frame of its own is not dropped by a stray reset.
  currenttargets[0] = a;
  EXPECT_FALSE(QXOSL_surface_reset_target());
  EXPECT_EQ(currenttargets[0], a);
  currenttargets[0] = -1;
}

TEST_F(SurfaceStack, RefusedTargets) {
  int a = GR_Surface_Create(8, 8, -1);
  EXPECT_FALSE(QXOSL_surface_set_target_ext(4, a));
  EXPECT_FALSE(QXOSL_surface_set_target_ext(-1, a));
  EXPECT_FALSE(QXOSL_surface_set_target_ext(0, 99));
  ASSERT_TRUE(GR_Texture_Free_Only(a));
  EXPECT_FALSE(QXOSL_surface_set_target_ext(0, a));  // no texture left
  EXPECT_EQ(StackSP, 0);
  // An extra colour target needs a surface as target 0 to attach to.
  int b = GR_Surface_Create(8, 8, -1);
  EXPECT_FALSE(QXOSL_surface_set_target_ext(1, b));
  EXPECT_EQ(currenttargets[1], -1);
}

TEST_F(SurfaceStack, ExtraColourTargetReceivesTheSameDrawing) {
  int a = GR_Surface_Create(8, 8, -1), b = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, a));
  if (g_maxColAttachments < 2) GTEST_SKIP() << "one colour attachment only";
  ASSERT_TRUE(QXOSL_surface_set_target_ext(1, b));
  EXPECT_EQ(StackSP, 14);  // slot 1 pushes no frame
  GR_Draw_Clear(0xFF00FF00u);
  ASSERT_TRUE(QXOSL_surface_reset_target());
  EXPECT_EQ(currenttargets[1], -1);
  EXPECT_EQ(g_RenderTargetActive, 1);
  uint8_t* px = Graphics::Surface_GrabRect(TextureOfSurface(b), 3, 3, 1, 1);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[1], 255);
  EXPECT_EQ(px[0], 0);
  MEM_FREE(px);
}

TEST_F(SurfaceStack, ViewPortCountsFromTheTopOnWindowAndSurface) {
  GLint vp[4];
  Graphics::SetViewPort(0, 0, 64, 10);
  g_GL.GetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[1], kSize - 10);  // the window's rows count from the bottom
  int a = GR_Surface_Create(32, 32, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, a));
  Graphics::SetViewPort(0, 0, 32, 10);
  g_GL.GetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[1], 0);  // a surface's row 0 is its top row
  ASSERT_TRUE(QXOSL_surface_reset_target());
}

TEST_F(SurfaceStack, CullSwitchIsSavedAndRestored) {
  bool cull = true;
  g_RoomDrawHooks.ignoreCull = &cull;
  int a = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, a));
  cull = false;
  ASSERT_TRUE(QXOSL_surface_reset_target());
  EXPECT_TRUE(cull);
  g_RoomDrawHooks.ignoreCull = nullptr;
}

}  // namespace
