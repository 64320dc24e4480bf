// window_clear_test.cpp -- a whole clear of the window waits until the
// window is next used: whatever follows (nothing, a draw, a draw under a
// depth test, a copy over the whole window, a copy of a part, a clear of a
// part, another clear, drawing into a surface, presenting) gives exactly
// the pixels of clearing at once, and a copy over the whole window leaves
// only the depth and stencil part of the clear waiting.
#include <functional>
#include <vector>

#include "engine/gfx/render_states.h"
#include "engine/platform/gl_functions.h"
#include "engine/platform/window_clear.h"
#include "tests/room/room_frame_fixture.h"

namespace {

using frametest::RoomFrameTest;

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kYellow = 0x00FFFF, kWhite = 0xFFFFFF;
constexpr GLbitfield kAll = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
constexpr GLbitfield kDepthStencil = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

class WindowClear : public RoomFrameTest {
 protected:
  void TearDown() override {
    Graphics::g_BatchShortcuts.deferWindowClear = true;
    RoomFrameTest::TearDown();
  }

  void WholeView() {
    GR_D3D_Set_View_Port(0, 0, kWidth, kHeight);
    GR_D3D_Set_View_Area(0, 0, kWidth, kHeight, 0);
  }

  // A surface the size of the window, yellow with a white corner.
  int Surface(int w, int h) {
    int s = GR_Surface_Create(w, h, -1);
    EXPECT_TRUE(QXOSL_surface_set_target_ext(0, s));
    GR_Draw_Clear(0xFF000000u | kYellow);
    GR_Draw_Rectangle_Ext(0, 0, 5, 5, kWhite, kWhite, kWhite, kWhite, false);
    EXPECT_TRUE(QXOSL_surface_reset_target());
    return s;
  }

  // The window left red with a blue square and its depth at 0 (nearest, so
  // a draw under the depth test passes only once the clear to 1 is made),
  // then cleared whole to the colour (waiting or not), then what follows.
  std::vector<uint32_t> After(bool defer, uint32_t colour, const std::function<void()>& follows) {
    WholeView();
    Graphics::g_BatchShortcuts.deferWindowClear = false;
    Graphics::Clear(0xFF000000u | kRed, 1, 0, CLEAR_COLOUR);
    GR_Draw_Rectangle_Ext(10, 10, 30, 30, kBlue, kBlue, kBlue, kBlue, false);
    Graphics::Flush();
    g_GL.ClearDepth(0);
    g_GL.Disable(GL_SCISSOR_TEST);
    g_GL.Clear(GL_DEPTH_BUFFER_BIT);
    g_GL.Enable(GL_SCISSOR_TEST);
    Graphics::g_BatchShortcuts.deferWindowClear = defer;
    Graphics::Clear(0xFF000000u | colour, 1, 0, CLEAR_COLOUR | CLEAR_DEPTH_STENCIL);
    EXPECT_EQ(WindowClear_Waiting(), defer ? kAll : 0u);
    if (follows) follows();
    Graphics::Flush();
    g_States.SetRenderState(RS_ZENABLE, 0);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(Pixel(x, y));
    EXPECT_EQ(WindowClear_Waiting(), 0u) << "reading the window makes what waited";
    return pixels;
  }

  static void DepthTestedSquare() {
    g_States.SetRenderState(RS_ZENABLE, 1);
    GR_Draw_Rectangle_Ext(40, 40, 50, 50, kWhite, kWhite, kWhite, kWhite, false);
  }
};

TEST_F(WindowClear, WhateverFollowsAWaitingClearSeesTheClearMade) {
  const int whole = Surface(kWidth, kHeight), part = Surface(kWidth / 2, kHeight / 2);
  struct Case {
    const char* name;
    std::function<void()> follows;
    uint32_t probeColour;  // of the window at (60, 60) after the plain clear and what follows
    bool depthTested = false;  // a white square at (40, 40)-(50, 50) drawn under the depth test
  };
  const Case cases[] = {
      {"nothing", nullptr, kYellow},
      {"a rectangle drawn", [] { GR_Draw_Rectangle_Ext(2, 2, 8, 8, kWhite, kWhite, kWhite, kWhite, false); }, kYellow},
      {"a rectangle under the depth test", [] { DepthTestedSquare(); }, kYellow, true},
      {"the whole window copied from a surface",
       [&] {
         const int made = WindowClear_ColourClearsMade();
         RenderSurface_AspectAdjusted(whole, 0, 0, kWidth, kHeight, true, false, true);
         // The copy replaced the colour: its clear is dropped, not made.
         EXPECT_EQ(WindowClear_Waiting(), Graphics::g_BatchShortcuts.deferWindowClear ? kDepthStencil : 0u);
         EXPECT_EQ(WindowClear_ColourClearsMade(), made);
       },
       kYellow},
      {"the whole window copied, then a rectangle under the depth test",
       [&] {
         RenderSurface_AspectAdjusted(whole, 0, 0, kWidth, kHeight, true, false, true);
         DepthTestedSquare();
       },
       kYellow, true},
      {"the clear values changed, then a rectangle under the depth test",
       [] {
         g_GL.ClearColor(1, 0, 0, 1);
         g_GL.ClearDepth(0);
         g_GL.ClearStencil(5);
         DepthTestedSquare();
       },
       kYellow, true},
      {"a smaller surface drawn", [&] { QXOSL_draw_surface_part_ext(part, 0, 0, 32, 32, 0, 0, 1, 1, kWhite, 1); },
       kYellow},
      {"a part of the window cleared",
       [] {
         GR_D3D_Set_View_Port(0, 0, 16, 16);
         Graphics::Clear(0xFF000000u | kBlue, 1, 0, CLEAR_COLOUR);
         GR_D3D_Set_View_Port(0, 0, kWidth, kHeight);
       },
       kYellow},
      {"a second whole clear", [] { Graphics::Clear(0xFF000000u | kWhite, 1, 0, CLEAR_COLOUR); }, kWhite},
      {"a surface drawn into",
       [&] {
         ASSERT_TRUE(QXOSL_surface_set_target_ext(0, part));
         Graphics::Clear(0xFF000000u | kRed, 1, 0, CLEAR_COLOUR | CLEAR_DEPTH_STENCIL);
         GR_Draw_Rectangle_Ext(0, 0, 8, 8, kBlue, kBlue, kBlue, kBlue, false);
         ASSERT_TRUE(QXOSL_surface_reset_target());
         // A surface's clear is made at once; the window's still waits.
         EXPECT_EQ(WindowClear_Waiting(), Graphics::g_BatchShortcuts.deferWindowClear ? kAll : 0u);
       },
       kYellow},
      {"presenting",
       [] {
         WindowClear_BeforePresent();
         EXPECT_EQ(WindowClear_Waiting(), Graphics::g_BatchShortcuts.deferWindowClear ? kDepthStencil : 0u);
       },
       kYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> plain = After(false, kYellow, c.follows);
    const std::vector<uint32_t> waited = After(true, kYellow, c.follows);
    EXPECT_EQ(waited, plain);
    // The clear shows (nothing left of before), and so does what follows.
    EXPECT_EQ(plain[static_cast<size_t>(60 * kWidth + 60)], c.probeColour);
    EXPECT_NE(plain[static_cast<size_t>(20 * kWidth + 20)], kBlue);
    if (c.depthTested) {
      EXPECT_EQ(plain[static_cast<size_t>(45 * kWidth + 45)], kWhite);
    }
  }
}

// A frame of a room that clears the window and has the application surface
// copied over it clears only the window's depth and stencil, when the next
// frame needs them, and shows what the plain frame shows.
TEST_F(WindowClear, TheFrameCopyingTheApplicationSurfaceMakesNoColourClear) {
  DrawObject(0, {DRAW_NORMAL});
  Place(0);
  frametest::g_action = [](int) { GR_Draw_Rectangle_Ext(4, 4, 20, 12, kBlue, kBlue, kBlue, kBlue, false); };
  room.m_showColour = true;
  room.m_clearDisplayBuffer = true;
  auto frame = [&](bool defer) {
    Graphics::g_BatchShortcuts.deferWindowClear = defer;
    WindowClear_Resolve(kAll);  // what the set-up left waiting
    const int made = WindowClear_ColourClearsMade();
    Draw_Room();
    EXPECT_TRUE(g_bUsingAppSurface);
    EXPECT_EQ(WindowClear_Waiting(), defer ? kDepthStencil : 0u);
    EXPECT_EQ(WindowClear_ColourClearsMade(), made);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHeight; y += 4)
      for (int x = 0; x < kWidth; x += 4) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  const std::vector<uint32_t> plain = frame(false), waited = frame(true);
  EXPECT_EQ(waited, plain);
  EXPECT_EQ(plain[1 * (kWidth / 4) + 2], kBlue);
  EXPECT_EQ(plain[12 * (kWidth / 4) + 12], 0x00FF00u) << "the room's colour";
}

}  // namespace
