// view_convert_test.cpp -- window views: window to room and back through
// view areas (rotated or not) and cameras with ports of different size,
// letterbox bars, the view under the mouse, and the window settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/datafile/game_header.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/view_room.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/platform/window_system.h"
#include "tests/support/scoped_value.h"

namespace {

RoomViewInfo s_views[8];
int s_roomW = 0, s_roomH = 0;
bool s_room = false;
bool s_keepAspect = false;

class WindowViews : public ::testing::Test {
  // The seams as the case found them come back when it ends, so a later
  // case in the same process finds the program's.
  test_support::ScopedValue<RoomViewHooks> savedRoomViewHooks_{g_RoomViewHooks, RoomViewHooks{}};

 protected:
  void SetUp() override {
    INITIALIZE_Graphics_Window();
    g_isVireo = false;
    g_DeviceWidth = 400;
    g_DeviceHeight = 200;
    g_ApplicationWidth = 400;
    g_ApplicationHeight = 200;
    s_room = true;
    s_roomW = 800;
    s_roomH = 400;
    s_keepAspect = false;
    for (RoomViewInfo& v : s_views) v = {false, -1, -1};
    g_RoomViewHooks.roomView = [](int n, RoomViewInfo* info) {
      if (!s_room) return false;
      *info = s_views[n];
      return true;
    };
    g_RoomViewHooks.roomSize = [](int* w, int* h) {
      *w = s_roomW;
      *h = s_roomH;
      return s_room;
    };
    g_WindowViewHooks.keepAspectRatio = [] { return s_keepAspect; };
  }
  void TearDown() override {
    g_WindowViewHooks = {};
    g_CM.Clean();
  }
  void Show(int n, float px, float py, float pw, float ph, float vx, float vy, float vw, float vh, float angle,
            int camera = -1, int surface = -1) {
    GR_Window_View_Define(n, px, py, pw, ph, vx, vy, vw, vh, angle, surface, camera);
    s_views[n] = {true, surface, camera};
  }
};

struct ConvertCase {
  const char* name;
  int view;
  int wx, wy;  // window position
  int rx, ry;  // room position
};

TEST_F(WindowViews, WindowToRoomAndBackThroughViewAreas) {
  Show(0, 0, 0, 400, 200, 100, 50, 200, 100, 0);        // port twice the view
  Show(1, 200, 100, 100, 50, 0, 0, 200, 100, 0);        // port half the view
  Show(2, 0, 0, 100, 100, 0, 0, 100, 100, 90);          // rotated
  Show(3, 0, 0, 100, 100, 10, 10, 100, 100, 0.00005f);  // too little to rotate
  const ConvertCase cases[] = {
      {"doubling port", 0, 40, 20, 120, 60},
      {"doubling port, far corner", 0, 398, 198, 299, 149},
      {"halving port", 1, 250, 125, 100, 50},
      {"halving port origin", 1, 200, 100, 0, 0},
      {"rotated 90", 2, 75, 50, 50, 75},
      {"rotated 90, centre", 2, 50, 50, 50, 50},
      {"tiny angle", 3, 30, 40, 40, 50},
  };
  for (const ConvertCase& k : cases) {
    int rx = -999, ry = -999;
    GR_Window_View_Convert(k.view, k.wx, k.wy, rx, ry);
    EXPECT_EQ(rx, k.rx) << k.name;
    EXPECT_EQ(ry, k.ry) << k.name;
    int wx = -999, wy = -999;
    GR_Window_View_Convert_World(k.view, static_cast<float>(k.rx), static_cast<float>(k.ry), wx, wy);
    EXPECT_EQ(wx, k.wx) << k.name << " back";
    EXPECT_EQ(wy, k.wy) << k.name << " back";
  }
}

TEST_F(WindowViews, WindowToRoomAndBackThroughCameras) {
  g_isVireo = true;
  CCamera* big = g_CM.CreateCamera();
  big->SetViewX(100);
  big->SetViewY(50);
  big->SetViewWidth(200);
  big->SetViewHeight(100);
  big->Build2DView(200, 100);
  CCamera* small = g_CM.CreateCamera();
  small->SetViewWidth(200);
  small->SetViewHeight(100);
  small->Build2DView(100, 50);
  Show(0, 0, 0, 400, 200, 100, 50, 200, 100, 0, big->GetID());
  Show(1, 200, 100, 100, 50, 0, 0, 200, 100, 0, small->GetID());
  Show(2, 0, 0, 400, 200, 0, 0, 400, 200, 0);  // no camera: port space only
  const ConvertCase cases[] = {
      {"doubling port", 0, 40, 20, 120, 60},
      {"doubling port, centre", 0, 200, 100, 200, 100},
      {"halving port", 1, 250, 125, 100, 50},
      {"no camera", 2, 37, 21, 37, 21},
  };
  for (const ConvertCase& k : cases) {
    int rx = -999, ry = -999;
    GR_Window_View_Convert(k.view, k.wx, k.wy, rx, ry);
    EXPECT_EQ(rx, k.rx) << k.name;
    EXPECT_EQ(ry, k.ry) << k.name;
  }
  // Back to the window: the quarter pixel keeps truncation off the edge.
  int wx, wy;
  GR_Window_View_Convert_World(0, 120.25f, 60.25f, wx, wy);
  EXPECT_EQ(wx, 40);
  EXPECT_EQ(wy, 20);
  GR_Window_View_Convert_World(1, 100.25f, 50.25f, wx, wy);
  EXPECT_EQ(wx, 250);
  EXPECT_EQ(wy, 125);
  GR_Window_View_Convert_World(2, 12.5f, 13.5f, wx, wy);  // no camera: the rounded input
  EXPECT_EQ(wx, 12);
  EXPECT_EQ(wy, 14);
}

// The mouse through a camera's view: every whole window position gives the
// room position the view's rectangle and port say exactly, as mouse_x and
// mouse_y and through the one view, for a view the port's size, one zoomed
// in and one zoomed out.
TEST_F(WindowViews, EveryWindowPositionGivesItsExactRoomPositionThroughACamera) {
  g_isVireo = true;
  g_DeviceWidth = g_ApplicationWidth = 320;
  g_DeviceHeight = g_ApplicationHeight = 240;
  struct Case {
    const char* name;
    int x, y, w, h;  // the camera's view
  } cases[] = {{"port size", 0, 0, 320, 240}, {"zoomed in", 37, 21, 160, 120}, {"zoomed out", 5, 3, 640, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_CM.Clean();
    CCamera* camera = g_CM.CreateCamera();
    camera->SetViewX(static_cast<float>(c.x));
    camera->SetViewY(static_cast<float>(c.y));
    camera->SetViewWidth(static_cast<float>(c.w));
    camera->SetViewHeight(static_cast<float>(c.h));
    camera->Build2DView(c.x + c.w / 2.0f, c.y + c.h / 2.0f);
    Show(0, 0, 0, 320, 240, static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.w),
         static_cast<float>(c.h), 0, camera->GetID());
    int wrong = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        g_MousePosX[0] = x;
        g_MousePosY[0] = y;
        const int rx = c.x + x * c.w / 320, ry = c.y + y * c.h / 240;
        const int views[2] = {GR_Window_Views_Mouse_Get_X(0), GR_Window_Views_Mouse_Get_Y(0)};
        const int one[2] = {GR_Window_View_Mouse_Get_X(0), GR_Window_View_Mouse_Get_Y(0)};
        if ((views[0] != rx || views[1] != ry || one[0] != rx || one[1] != ry) && ++wrong <= 5)
          ADD_FAILURE() << "window " << x << "," << y << " gives " << views[0] << "," << views[1] << " and " << one[0]
                        << "," << one[1] << ", not " << rx << "," << ry;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(WindowViews, ViewsThatCannotConvertWriteNothing) {
  Show(0, 0, 0, 0, 200, 0, 0, 100, 100, 0);  // empty port
  int rx = 7, ry = 8;
  GR_Window_View_Convert(0, 50, 50, rx, ry);
  GR_Window_View_Convert(5, 50, 50, rx, ry);   // undefined
  GR_Window_View_Convert(32, 50, 50, rx, ry);  // out of range
  GR_Window_View_Convert(-1, 50, 50, rx, ry);
  EXPECT_EQ(rx, 7);
  EXPECT_EQ(ry, 8);
  int wx, wy;
  GR_Window_View_Convert_World(40, 2.5f, 3.5f, wx, wy);
  EXPECT_EQ(wx, 2);  // ties to even
  EXPECT_EQ(wy, 4);
  g_MousePosX[0] = 33;
  g_MousePosY[0] = 44;
  EXPECT_EQ(GR_Window_View_Mouse_Get_X(0), 33);  // the unconverted position
  EXPECT_EQ(GR_Window_View_Mouse_Get_Y(9), 44);
}

TEST_F(WindowViews, LetterboxBarsMapToTheApplicationSurfaceEdge) {
  s_keepAspect = true;
  g_ApplicationWidth = g_ApplicationHeight = 100;
  g_DeviceWidth = 300;
  g_DeviceHeight = 100;
  Show(0, 0, 0, 100, 100, 0, 0, 100, 100, 0);
  int l, t, r, b;
  Get_FullScreenOffset(l, t, r, b);
  EXPECT_EQ(l, 100);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(b, 100);
  int rx, ry;
  GR_Window_View_Convert(0, 100, 0, rx, ry);
  EXPECT_EQ(rx, 0);  // the left edge of the surface is port x 0
  GR_Window_Views_Convert(150, 30, rx, ry);
  EXPECT_EQ(rx, 50);
  EXPECT_EQ(ry, 30);
  EXPECT_EQ(GR_Window_Views_Get_ID(100, 0), 0);

  g_DeviceWidth = 100;
  g_DeviceHeight = 300;  // bars top and bottom
  Get_FullScreenOffset(l, t, r, b);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(t, 100);
  EXPECT_EQ(r, 100);
  EXPECT_EQ(b, 200);
  s_keepAspect = false;
  Get_FullScreenOffset(l, t, r, b);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(b, 300);
}

TEST_F(WindowViews, MouseGoesToTheHighestVisibleViewNotDrawingIntoASurface) {
  Show(0, 0, 0, 400, 200, 0, 0, 400, 200, 0);
  Show(1, 0, 0, 200, 100, 1000, 1000, 200, 100, 0);  // overlaps view 0's top-left
  Show(2, 0, 0, 400, 200, 5000, 5000, 400, 200, 0, -1, 3);
  EXPECT_EQ(GR_Window_Views_Get_ID(50, 50), 1);
  EXPECT_EQ(GR_Window_Views_Get_ID(300, 150), 0);
  g_MousePosX[2] = 50;
  g_MousePosY[2] = 60;
  EXPECT_EQ(GR_Window_Views_Mouse_Get_X(2), 1050);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(2), 1060);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_X(10), 0);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(-1), 0);
  // A hidden view is no candidate either.
  s_views[1].visible = false;
  EXPECT_EQ(GR_Window_Views_Get_ID(50, 50), 0);
  // Outside every view the conversion is the lowest candidate's.
  int rx, ry;
  GR_Window_View_UnDefine(1);
  Show(0, 0, 0, 100, 100, 0, 0, 100, 100, 0);
  GR_Window_Views_Convert(300, 150, rx, ry);
  EXPECT_EQ(GR_Window_Views_Get_ID(300, 150), -1);
  EXPECT_EQ(rx, 300);
  EXPECT_EQ(ry, 150);
}

TEST_F(WindowViews, WithoutViewsPositionsScaleToTheRoom) {
  int rx, ry;
  GR_Window_Views_Convert(100, 50, rx, ry);  // room 800 x 400 in a 400 x 200 window
  EXPECT_EQ(rx, 200);
  EXPECT_EQ(ry, 100);
  g_MousePosX[0] = 10;
  g_MousePosY[0] = 20;
  EXPECT_EQ(GR_Window_Views_Mouse_Get_X(0), 20);
  s_room = false;  // no room: the raw position
  EXPECT_EQ(GR_Window_Views_Mouse_Get_X(0), 10);
  EXPECT_EQ(GR_Window_Views_Get_ID(10, 20), -1);
  GR_Window_Views_Convert(100, 50, rx, ry);
  EXPECT_EQ(rx, 100);
  EXPECT_EQ(GR_Window_Mouse_Get_Y(), 20);
}

TEST_F(WindowViews, DefineCountsAndIgnoresBadIndices) {
  GR_Window_View_Define(0, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1, -1);
  GR_Window_View_Define(0, 0, 0, 2, 2, 0, 0, 2, 2, 0, -1, -1);
  GR_Window_View_Define(31, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1, -1);
  GR_Window_View_Define(32, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1, -1);
  GR_Window_View_Define(-3, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1, -1);
  EXPECT_EQ(g_WindowViewCount, 2);
  EXPECT_EQ(g_WindowViews[0].portW, 2);
  GR_Window_View_UnDefine(0);
  GR_Window_View_UnDefine(0);
  GR_Window_View_UnDefine(40);
  EXPECT_EQ(g_WindowViewCount, 1);
}

TEST_F(WindowViews, ColourCaptionAndLimits) {
  GR_Window_Set_Color(0x123456);
  EXPECT_EQ(GR_Window_Get_Color(), 0x123456u);
  EXPECT_EQ(g_OutsideViewColour, 0xFF123456u);
  // The window system that records the title and the rectangle it is given.
  static std::string title;
  static int placed[4];
  WindowSystem recording = g_WindowSystem;
  recording.setTitle = [](const char* t) { title = t; };
  recording.setPosition = [](int x, int y) { placed[0] = x, placed[1] = y; };
  recording.setContentSize = [](int w, int h) { placed[2] = w, placed[3] = h; };
  test_support::ScopedValue<WindowSystem> window(g_WindowSystem, recording);
  const int savedVersion = g_IDE_Version;
  g_IDE_Version = 1;
  GR_Window_Set_Caption("ignored", false);
  EXPECT_EQ(GR_Window_Get_Caption(), nullptr);
  GR_Window_Set_Caption("forced", true);
  EXPECT_STREQ(GR_Window_Get_Caption(), "forced");
  EXPECT_EQ(title, "forced");
  g_IDE_Version = 2;
  GR_Window_Set_Caption(nullptr, false);
  EXPECT_STREQ(GR_Window_Get_Caption(), "");
  EXPECT_EQ(title, "");
  g_IDE_Version = savedVersion;
  GR_Window_Set_Min_Width(320);
  GR_Window_Set_Max_Height(900);
  EXPECT_EQ(g_WindowMinWidth, 320);
  EXPECT_EQ(g_WindowMaxHeight, 900);
  EXPECT_EQ(GR_Window_Get_Region_Width(), 640);
  EXPECT_FALSE(g_DontMoveWindow);
  GR_Window_Set_Rectangle(1, 2, 3, 4);
  EXPECT_TRUE(g_DontMoveWindow);
  EXPECT_EQ(std::vector<int>(placed, placed + 4), (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
