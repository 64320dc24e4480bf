// room_frame_test.cpp -- one frame of the running room: the order of the
// draw-event passes with views off, with two visible views and with none,
// the Pre-Draw clear happening once, the unbalanced surface stack ending the
// frame after Post-Draw, views drawing into their own surface or their port,
// and the room colour reaching the window through the application surface.
#include "engine/core/memory_manager.h"
#include "tests/room/room_frame_fixture.h"

namespace {

using frametest::g_action;
using frametest::g_passes;
using frametest::Pass;
using frametest::RoomFrameTest;

constexpr uint32_t kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000;

CViewZU Port(int x, int y, int w, int h) {
  CViewZU v;
  v.visible = true;
  v.xview = 0;
  v.yview = 0;
  v.wview = static_cast<float>(w);
  v.hview = static_cast<float>(h);
  v.xport = x;
  v.yport = y;
  v.wport = w;
  v.hport = h;
  return v;
}

struct PassCase {
  const char* name;
  bool secondGeneration;  // layers; else a room without layers
  bool views;
  std::vector<int> visible;  // views made visible
  std::vector<Pass> expected;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class PassOrder : public RoomFrameTest, public ::testing::WithParamInterface<PassCase> {
 protected:
  void SetUp() override { Open(kWidth, kHeight, GetParam().secondGeneration); }
};

TEST_P(PassOrder, EachPassRunsInItsPlace) {
  const PassCase& c = GetParam();
  DrawObject(0, {DRAW_PRE, DRAW_BEGIN, DRAW_NORMAL, DRAW_END, DRAW_POST, DRAW_GUI_BEGIN, DRAW_GUI, DRAW_GUI_END});
  Place(0);
  room.m_showColour = false;
  room.m_enableViews = c.views;
  for (int v : c.visible) room.m_views[v] = Port(0, 0, 32, 32);
  Draw_Room();
  std::vector<Pass> got;
  for (Pass p : g_passes) got.push_back({p.subtype, p.view, 0});
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(Current_View, 0);
  EXPECT_EQ(StackSP, 0);
}

const std::vector<Pass> kOnce = {{DRAW_PRE, 0, 0}, {DRAW_BEGIN, 0, 0}, {DRAW_NORMAL, 0, 0}, {DRAW_END, 0, 0},
                                 {DRAW_POST, 0, 0}, {DRAW_GUI_BEGIN, 0, 0}, {DRAW_GUI, 0, 0}, {DRAW_GUI_END, 0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Frame, PassOrder,
    ::testing::Values(
        PassCase{"ViewsOff", true, false, {}, kOnce},
        PassCase{"ViewsOffWithoutLayers", false, false, {}, kOnce},
        PassCase{"TwoVisibleViews",
                 true,
                 true,
                 {1, 3},
                 {{DRAW_PRE, 0, 0}, {DRAW_BEGIN, 1, 0}, {DRAW_NORMAL, 1, 0}, {DRAW_END, 1, 0}, {DRAW_BEGIN, 3, 0},
                  {DRAW_NORMAL, 3, 0}, {DRAW_END, 3, 0}, {DRAW_POST, 0, 0}, {DRAW_GUI_BEGIN, 0, 0}, {DRAW_GUI, 0, 0},
                  {DRAW_GUI_END, 0, 0}}},
        PassCase{"TwoVisibleViewsWithoutLayers",
                 false,
                 true,
                 {1, 3},
                 {{DRAW_PRE, 0, 0}, {DRAW_BEGIN, 1, 0}, {DRAW_NORMAL, 1, 0}, {DRAW_END, 1, 0}, {DRAW_BEGIN, 3, 0},
                  {DRAW_NORMAL, 3, 0}, {DRAW_END, 3, 0}, {DRAW_POST, 0, 0}, {DRAW_GUI_BEGIN, 0, 0}, {DRAW_GUI, 0, 0},
                  {DRAW_GUI_END, 0, 0}}},
        PassCase{"NoVisibleView",
                 true,
                 true,
                 {},
                 {{DRAW_PRE, 0, 0}, {DRAW_POST, 0, 0}, {DRAW_GUI_BEGIN, 0, 0}, {DRAW_GUI, 0, 0}, {DRAW_GUI_END, 0, 0}}}),
    [](const ::testing::TestParamInfo<PassCase>& i) { return i.param.name; });

TEST_F(RoomFrameTest, NoVisibleViewKeepsDisplayScaleOne) {
  room.m_enableViews = true;
  g_DisplayScaleX = g_DisplayScaleY = 3;
  UpdateViews();
  EXPECT_EQ(g_DisplayScaleX, 1.0f);
  EXPECT_EQ(g_DisplayScaleY, 1.0f);
  room.m_views[0] = Port(0, 0, 32, 16);
  g_ApplicationWidth = 64;
  g_ApplicationHeight = 64;
  UpdateViews();
  EXPECT_EQ(g_DisplayScaleX, 2.0f);
  EXPECT_EQ(g_DisplayScaleY, 4.0f);
  EXPECT_TRUE(g_WindowViews[0].defined);
  EXPECT_FALSE(g_WindowViews[1].defined);
}

// The window is cleared with the window colour once: right before the first
// Pre-Draw event that runs, or before Post-Draw when none runs.
TEST_F(RoomFrameTest, PreDrawClearsOnceBeforeTheFirstEvent) {
  DrawObject(0, {DRAW_PRE, DRAW_END, DRAW_POST});
  Place(0);
  Place(0);
  room.m_showColour = false;
  room.m_clearDisplayBuffer = true;
  int start = g_col;
  Draw_Room();
  ASSERT_EQ(g_passes.size(), 6u);
  EXPECT_EQ(g_passes[0], (Pass{DRAW_PRE, 0, start + 1}));
  EXPECT_EQ(g_passes[1], (Pass{DRAW_PRE, 0, start + 1}));
  // No further clear between the room's drawing and Post-Draw.
  EXPECT_EQ(g_passes[3].subtype, DRAW_END);
  EXPECT_EQ(g_passes[4].subtype, DRAW_POST);
  EXPECT_EQ(g_passes[4].clears, g_passes[3].clears);
}

TEST_F(RoomFrameTest, WithoutPreDrawEventTheClearComesBeforePostDraw) {
  DrawObject(0, {DRAW_END, DRAW_POST});
  Place(0);
  room.m_showColour = false;
  room.m_clearDisplayBuffer = true;
  Draw_Room();
  ASSERT_EQ(g_passes.size(), 2u);
  EXPECT_EQ(g_passes[1].clears, g_passes[0].clears + 1);

  // Without the application surface the flag clears nothing.
  g_passes.clear();
  g_AppSurfaceEnabled = false;
  Draw_Room();
  ASSERT_EQ(g_passes.size(), 2u);
  EXPECT_EQ(g_passes[1].clears, g_passes[0].clears);
}

TEST_F(RoomFrameTest, UnbalancedSurfaceStackEndsTheFrameAfterPostDraw) {
  DrawObject(0, {DRAW_END, DRAW_POST, DRAW_GUI});
  Place(0);
  int leftOver = GR_Surface_Create(8, 8, -1);
  g_action = [leftOver](int subtype) {
    if (subtype == DRAW_END) QXOSL_surface_set_target_ext(0, leftOver);
  };
  GR_D3D_Set_View_Port(0, 0, kWidth, kHeight);
  Graphics::Clear(0xFF000000u | kBlue, 1, 0, 3);
  Draw_Room();
  EXPECT_EQ(Subtypes(), (std::vector<int>{DRAW_END, DRAW_POST}));  // no GUI pass
  ASSERT_NE(Display_Error_Message, nullptr);
  EXPECT_STREQ(Display_Error_Message->m_thing,
               "Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
  Display_Error_Message->dec();
  Display_Error_Message = nullptr;
  // The application surface (green room) never reached the window.
  while (StackSP > 0) QXOSL_surface_reset_target();
  EXPECT_EQ(Pixel(10, 10), kBlue);
}

TEST_F(RoomFrameTest, RoomColourReachesTheWindowThroughTheApplicationSurface) {
  Draw_Room();
  EXPECT_TRUE(GR_Surface_Exists(g_ApplicationSurface));
  EXPECT_EQ(GR_Surface_Get_Width(g_ApplicationSurface), kWidth);
  EXPECT_EQ(Pixel(1, 1), kGreen);
  EXPECT_EQ(Pixel(62, 62), kGreen);

  // Switched off, the surface is freed and the room draws into the window.
  g_AppSurfaceEnabled = false;
  room.m_colour = kRed;
  Draw_Room();
  EXPECT_EQ(g_ApplicationSurface, kNoApplicationSurface);
  EXPECT_FALSE(g_bUsingAppSurface);
  EXPECT_EQ(Pixel(30, 30), kRed);

  // Switched on again it comes back at the size it had; a pending resize
  // takes effect at the next frame and the picture still fills the window.
  g_AppSurfaceEnabled = true;
  room.m_colour = kBlue;
  Draw_Room();
  ASSERT_TRUE(GR_Surface_Exists(g_ApplicationSurface));
  EXPECT_EQ(GR_Surface_Get_Width(g_ApplicationSurface), kWidth);
  EXPECT_EQ(Pixel(30, 30), kBlue);
  g_NewApplicationSize = true;
  g_NewApplicationWidth = 16;
  g_NewApplicationHeight = 8;
  room.m_colour = kGreen;
  Draw_Room();
  EXPECT_FALSE(g_NewApplicationSize);
  EXPECT_EQ(g_ApplicationWidth, 16);
  EXPECT_EQ(GR_Surface_Get_Height(g_ApplicationSurface), 8);
  EXPECT_EQ(Pixel(1, 1), kGreen);
  EXPECT_EQ(Pixel(62, 62), kGreen);
}

// Each view is drawn through its own camera, made active for the view and
// cleared after it; Post-Draw draws through the default camera again (the
// application surface's reset points it at the window).
TEST_F(RoomFrameTest, EachViewDrawsThroughItsCamera) {
  DrawObject(0, {DRAW_BEGIN, DRAW_POST});
  Place(0);
  room.m_enableViews = true;
  int ids[2];
  for (int v = 0; v < 2; ++v) {
    CCamera* c = g_CM.CreateCamera();
    c->SetViewX(100.0f * (v + 1));
    c->SetViewWidth(32);
    c->SetViewHeight(32);
    c->Build2DView(100.0f * (v + 1) + 16, 16);
    ids[v] = c->GetID();
    room.m_views[v] = Port(32 * v, 0, 32, 32);
    room.m_views[v].cameraId = ids[v];
  }
  std::vector<int> active;
  std::vector<float> areaX;
  g_action = [&](int) {
    CCamera* c = g_CM.GetActiveCamera();
    active.push_back(c ? c->GetID() : -1);
    areaX.push_back(g_ViewAreaX);
  };
  Draw_Room();
  EXPECT_EQ(Subtypes(), (std::vector<int>{DRAW_BEGIN, DRAW_BEGIN, DRAW_POST}));
  EXPECT_EQ(active, (std::vector<int>{ids[0], ids[1], g_DefaultCameraID}));
  ASSERT_EQ(areaX.size(), 3u);
  EXPECT_NEAR(areaX[0], 100, 1e-3);
  EXPECT_NEAR(areaX[1], 200, 1e-3);
}

// Views clear the background with the window colour, then each draws the
// room into its port; a view whose surface is gone draws into its port, one
// with a surface draws there instead.
TEST_F(RoomFrameTest, ViewsDrawIntoTheirPortOrTheirSurface) {
  room.m_enableViews = true;
  room.m_clearScreen = true;
  GR_Window_Set_Color(kRed);
  int gone = GR_Surface_Create(8, 8, -1);
  GR_Surface_Free(gone, false);
  int own = GR_Surface_Create(16, 16, -1);
  room.m_views[0] = Port(0, 0, 32, 32);  // top left, surface deleted
  room.m_views[0].surfaceId = gone;
  room.m_views[1] = Port(32, 32, 32, 32);  // bottom right, into its own surface
  room.m_views[1].surfaceId = own;
  Draw_Room();
  EXPECT_EQ(Pixel(5, 5), kGreen);
  EXPECT_EQ(Pixel(50, 50), kRed);
  EXPECT_EQ(Pixel(50, 5), kRed);
  EXPECT_EQ(Pixel(5, 50), kRed);
  uint8_t* px = Graphics::Surface_GrabRect(GR_Texture_Get_Surface(GR_Surface_Get_Texture(own)), 4, 4, 1, 1);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[1], 255);
  EXPECT_EQ(px[2], 0);
  MEM_FREE(px);
  EXPECT_EQ(StackSP, 0);
}

// A view surface that has lost its texture cannot take drawing: the view
// draws into its port and the surface stack stays balanced.
TEST_F(RoomFrameTest, ViewSurfaceWithoutTextureDrawsIntoThePort) {
  DrawObject(0, {DRAW_GUI});
  Place(0);
  room.m_enableViews = true;
  room.m_clearScreen = true;
  GR_Window_Set_Color(kRed);
  int husk = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(GR_Texture_Free_Only(husk));
  room.m_views[0] = Port(0, 0, 32, 32);
  room.m_views[0].surfaceId = husk;
  room.m_views[1] = Port(63, 63, 1, 1);  // the ports span the whole surface: scale 1
  Draw_Room();
  EXPECT_EQ(Pixel(5, 5), kGreen);
  EXPECT_EQ(Pixel(50, 50), kRed);
  EXPECT_EQ(Subtypes(), (std::vector<int>{DRAW_GUI}));
  EXPECT_EQ(StackSP, 0);
}

// Without a size for the application surface (or a device to make it on)
// the frame draws straight into the window; the next frame tries again.
TEST_F(RoomFrameTest, WithoutAnApplicationSizeTheFrameDrawsIntoTheWindow) {
  g_ApplicationWidth = g_ApplicationHeight = -1;
  Draw_Room();
  EXPECT_FALSE(g_bUsingAppSurface);
  EXPECT_EQ(g_ApplicationWidth, kWidth);
  EXPECT_EQ(Pixel(30, 30), kGreen);
  EXPECT_EQ(StackSP, 0);
  g_OldApplicationWidth = g_OldApplicationHeight = 32;
  room.m_colour = kBlue;
  Draw_Room();
  EXPECT_TRUE(g_bUsingAppSurface);
  EXPECT_EQ(GR_Surface_Get_Width(g_ApplicationSurface), 32);
  EXPECT_EQ(Pixel(60, 60), kBlue);
}

// Keep aspect: a 4:3 picture in a 16:9 window is as high as the window, with
// bars of equal width left and right.
class Letterbox : public RoomFrameTest {
 protected:
  void SetUp() override { Open(64, 36, false); }
};

TEST_F(Letterbox, KeepAspectCentresBetweenSideBars) {
  int s = GR_Surface_Create(48, 36, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, s));
  GR_Draw_Clear(0xFF000000u | kGreen);
  ASSERT_TRUE(QXOSL_surface_reset_target());
  GR_D3D_Set_View_Port(0, 0, 64, 36);
  GR_D3D_Set_View_Area(0, 0, 64, 36, 0);
  Graphics::Clear(0xFF000000u | kBlue, 1, 0, 3);
  RenderSurface_AspectAdjusted(s, 0, 0, 64, 36, true, false, true);
  for (int y : {1, 18, 34}) {
    EXPECT_EQ(Pixel(7, y), kBlue) << y;
    EXPECT_EQ(Pixel(8, y), kGreen) << y;
    EXPECT_EQ(Pixel(55, y), kGreen) << y;
    EXPECT_EQ(Pixel(56, y), kBlue) << y;
  }
  // Without keep aspect it fills the area.
  RenderSurface_AspectAdjusted(s, 0, 0, 64, 36, false, false, true);
  EXPECT_EQ(Pixel(1, 18), kGreen);
  EXPECT_EQ(Pixel(62, 18), kGreen);
}

TEST_F(RoomFrameTest, WindowRegionFollowsTheRoomOrItsVisiblePorts) {
  room.m_width = 300;
  room.m_height = 200;
  Draw_Room_SetSize();
  EXPECT_EQ(wind_regionwidth, 300);
  EXPECT_EQ(wind_regionheight, 200);
  room.m_enableViews = true;
  Draw_Room_SetSize();  // no visible view: at least 8 x 8
  EXPECT_EQ(wind_regionwidth, 8);
  EXPECT_EQ(wind_regionheight, 8);
  room.m_views[2] = Port(10, 20, 100, 50);
  room.m_views[5] = Port(200, 0, 40, 30);
  Draw_Room_SetSize();
  EXPECT_EQ(wind_regionwidth, 240);
  EXPECT_EQ(wind_regionheight, 70);
}

}  // namespace
