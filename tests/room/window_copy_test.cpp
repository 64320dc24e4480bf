// window_copy_test.cpp -- a surface drawn into the window one texel to one
// pixel is copied by a framebuffer blit, and gives exactly the pixels the
// textured quad gives; wherever something could change a texel on the way
// (a colour mask, blending, a shifted or scaled view, a surface of another
// size) the quad draws it. And the drawing of a view's Draw Begin pass is
// handed to the driver before its instances draw.
#include <functional>
#include <optional>
#include <vector>

#include "engine/gfx/render_states.h"
#include "engine/platform/gl_functions.h"
#include "tests/room/room_frame_fixture.h"
#include "tests/support/gl_flush_counter.h"

namespace {

using frametest::g_action;
using frametest::RoomFrameTest;

int g_blits = 0;
decltype(GLFunctions::BlitFramebuffer) g_realBlit = nullptr;
void APIENTRY CountingBlit(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h, GLbitfield m,
                           GLenum n) {
  ++g_blits;
  g_realBlit(a, b, c, d, e, f, g, h, m, n);
}

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

class WindowCopy : public RoomFrameTest {
 protected:
  void SetUp() override {
    RoomFrameTest::SetUp();
    ASSERT_NE(g_GL.BlitFramebuffer, nullptr) << "the headless driver offers framebuffer blits";
    g_realBlit = g_GL.BlitFramebuffer;
    g_GL.BlitFramebuffer = &CountingBlit;
    flushes_.emplace();
    g_blits = 0;
  }
  void TearDown() override {
    g_GL.BlitFramebuffer = g_realBlit;
    flushes_.reset();
    Graphics::g_BatchShortcuts.blitWholeSurface = true;
    RoomFrameTest::TearDown();
  }
  std::optional<gltest::FlushCounter> flushes_;

  // A surface of w x h: blue, its top rows red and a green block at the
  // bottom right, so a flipped or shifted copy shows.
  int Pattern(int w, int h) {
    int s = GR_Surface_Create(w, h, -1);
    EXPECT_TRUE(QXOSL_surface_set_target_ext(0, s));
    GR_Draw_Clear(0xFF000000u | kBlue);
    GR_Draw_Rectangle_Ext(0, 0, static_cast<float>(w - 1), 3, kRed, kRed, kRed, kRed, false);
    GR_Draw_Rectangle_Ext(static_cast<float>(w - 8), static_cast<float>(h - 6), static_cast<float>(w - 1),
                          static_cast<float>(h - 1), kGreen, kGreen, kGreen, kGreen, false);
    EXPECT_TRUE(QXOSL_surface_reset_target());
    return s;
  }

  // The window after the surface is drawn into it as the frame does, over
  // black, with the states set (or left as they are).
  std::vector<uint32_t> Drawn(int surface, bool shortcut, bool setStates,
                              const std::function<void()>& before = nullptr) {
    Graphics::g_BatchShortcuts.blitWholeSurface = shortcut;
    GR_D3D_Set_View_Port(0, 0, kWidth, kHeight);
    GR_D3D_Set_View_Area(0, 0, kWidth, kHeight, 0);
    Graphics::Clear(0xFF000000u, 1, 0, 3);
    if (before) before();
    RenderSurface_AspectAdjusted(surface, 0, 0, kWidth, kHeight, true, false, setStates);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(Pixel(x, y));
    GR_D3D_Set_Colour_Write_Enable(true, true, true, true);
    return pixels;
  }
};

TEST_F(WindowCopy, AWholeWindowSurfaceIsCopiedWithTheQuadsPixels) {
  int s = Pattern(kWidth, kHeight);
  std::vector<uint32_t> copied = Drawn(s, true, true);
  EXPECT_EQ(g_blits, 1);
  std::vector<uint32_t> drawn = Drawn(s, false, true);
  EXPECT_EQ(g_blits, 1);
  EXPECT_EQ(copied, drawn);
  // Upright: red on top, green at the bottom right.
  EXPECT_EQ(copied[0], kRed);
  EXPECT_EQ(copied[static_cast<size_t>(10 * kWidth + 10)], kBlue);
  EXPECT_EQ(copied[static_cast<size_t>(kHeight * kWidth - 1)], kGreen);
}

struct DrawnCase {
  const char* name;
  int width, height;  // of the surface
  bool setStates;
  std::function<void()> before;
};

TEST_F(WindowCopy, WhereATexelCouldChangeTheQuadDrawsIt) {
  const DrawnCase cases[] = {
      {"colour mask", kWidth, kHeight, false, [] { GR_D3D_Set_Colour_Write_Enable(true, false, true, true); }},
      {"blending on", kWidth, kHeight, false,
       [] { g_States.SetRenderState(RS_ALPHABLENDENABLE, 1); }},
      {"view shifted", kWidth, kHeight, true, [] { GR_D3D_Set_View_Area(8, 4, kWidth, kHeight, 0); }},
      {"view scaled", kWidth, kHeight, true, [] { GR_D3D_Set_View_Area(0, 0, kWidth * 2, kHeight * 2, 0); }},
      {"view turned", kWidth, kHeight, true, [] { GR_D3D_Set_View_Area(0, 0, kWidth, kHeight, 90); }},
      {"smaller surface", kWidth / 2, kHeight, true, nullptr},
  };
  for (const DrawnCase& c : cases) {
    SCOPED_TRACE(c.name);
    int s = Pattern(c.width, c.height);
    g_blits = 0;
    std::vector<uint32_t> on = Drawn(s, true, c.setStates, c.before);
    g_States.SetRenderState(RS_ALPHABLENDENABLE, 0);
    std::vector<uint32_t> off = Drawn(s, false, c.setStates, c.before);
    g_States.SetRenderState(RS_ALPHABLENDENABLE, 0);
    EXPECT_EQ(g_blits, 0);
    EXPECT_EQ(on, off);
    GR_Surface_Free(s, true);
  }
}

TEST_F(WindowCopy, TheDrawBeginPassIsHandedToTheDriverBeforeTheInstancesDraw) {
  DrawObject(0, {DRAW_BEGIN, DRAW_NORMAL});
  Place(0);
  int flushesAtDraw = -1, flushesAtBegin = -1;
  g_action = [&](int subtype) {
    if (subtype == DRAW_BEGIN) {
      flushesAtBegin = flushes_->Count();
      GR_Draw_Rectangle_Ext(0, 0, 20, 20, kRed, kRed, kRed, kRed, false);
    } else if (subtype == DRAW_NORMAL) {
      flushesAtDraw = flushes_->Count();
    }
  };
  Draw_Room();
  ASSERT_GE(flushesAtBegin, 0);
  EXPECT_EQ(flushesAtDraw, flushesAtBegin + 1);
  EXPECT_EQ(Pixel(5, 5), kRed);

  // With the hand-overs off the driver is left to take the work itself.
  Graphics::g_BatchShortcuts.submitLargeWork = false;
  Draw_Room();
  Graphics::g_BatchShortcuts.submitLargeWork = true;
  EXPECT_EQ(flushesAtDraw, flushesAtBegin);
}

}  // namespace
