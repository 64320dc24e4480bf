// window_test.cpp -- view 0, its port and the application surface following
// the window at a whole pixel scale, the pixel scale chosen by the window
// width, the full-screen switch through the window built-ins and the zoom
// correction, with the window's size reported by a stand-in.
#include <cmath>

#include "engine/platform/window_system.h"
#include "engine/room/run_state.h"
#include "game/kit/kit_scripts.h"
#include "tests/game/game_room.h"

namespace {

using namespace gametest;

int g_windowW = 800, g_windowH = 480;
void WindowSize(int* w, int* h) {
  *w = g_windowW;
  *h = g_windowH;
}

class Window : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    saved_ = g_WindowSystem.getDrawableSize;
    g_WindowSystem.getDrawableSize = WindowSize;
    game::Set(camera_, kSlot_camera, camera_);
    game::Set(camera_, kSlot_pixel_scale, 1);
    game::Set(camera_, kSlot_new_pixel_scale, 1);
    game::Set(camera_, kSlot_aspect_zoom, 1);
  }
  void TearDown() override {
    g_WindowSystem.getDrawableSize = saved_;
    GameRoom::TearDown();
  }
  CInstance* Camera() const { return Instance_Find(camera_); }
  void OnCamera(TCompiledScript script) { game::Script(script, Camera(), Camera(), {}); }
  static void SetWindow(int w, int h) {
    g_windowW = w;
    g_windowH = h;
  }
  double View(const LinkVariableRecord& var) { return game::ViewElement0(Camera(), var); }
  void SetView(double w, double h) {
    game::SetViewElement0(Camera(), g_VAR_view_wview, w);
    game::SetViewElement0(Camera(), g_VAR_view_hview, h);
  }
  void ExpectView(double w, double h) {
    EXPECT_EQ(View(g_VAR_view_wview), w);
    EXPECT_EQ(View(g_VAR_view_hview), h);
    EXPECT_EQ(View(g_VAR_view_wport), w);
    EXPECT_EQ(View(g_VAR_view_hport), h);
  }
  void (*saved_)(int*, int*) = nullptr;
};

TEST_F(Window, ThePixelScaleFollowsTheWindowWidth) {
  struct Case {
    int width;
    double scale;
  } cases[] = {{4001, 4}, {4000, 3}, {2801, 3}, {2800, 2}, {1651, 2}, {1650, 1}, {800, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "window width " << c.width);
    SetWindow(c.width, 1000);
    game::Set(camera_, kSlot_new_pixel_scale, 0);
    OnCamera(osl_Script_set_pixel_size);
    double w = std::floor(c.width / c.scale), h = std::floor(1000 / c.scale);
    EXPECT_EQ(game::Get(camera_, kSlot_pixel_scale), c.scale);
    EXPECT_EQ(game::Get(camera_, kSlot_new_pixel_scale), c.scale);
    ExpectView(w, h);
    EXPECT_EQ(game::Get(camera_, kSlot_width), w);
    EXPECT_EQ(game::Get(camera_, kSlot_height), h);
  }
}

TEST_F(Window, ViewPortAndApplicationSurfaceFollowTheWindowAtEachScale) {
  struct Case {
    int w, h;
  } windows[] = {{800, 480}, {1920, 1080}, {1921, 1081}, {1, 1}};
  for (const Case& c : windows) {
    for (int scale = 1; scale <= 4; ++scale) {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at scale " << scale);
      SetView(320, 200);
      SetWindow(c.w, c.h);
      game::Set(camera_, kSlot_pixel_scale, scale);
      OnCamera(osl_Script_resize_application_surface);
      double w = std::floor(static_cast<double>(c.w) / scale), h = std::floor(static_cast<double>(c.h) / scale);
      // A window too small for one view pixel leaves the view as it was.
      if (w < 1 || h < 1) {
        EXPECT_FALSE(g_NewApplicationSize);
        EXPECT_EQ(View(g_VAR_view_wview), 320);
        EXPECT_EQ(View(g_VAR_view_hview), 200);
        continue;
      }
      ExpectView(w, h);
      // The application surface takes the size at the next room drawing.
      EXPECT_TRUE(g_NewApplicationSize);
      EXPECT_EQ(g_NewApplicationWidth, w);
      EXPECT_EQ(g_NewApplicationHeight, h);
      g_NewApplicationSize = false;
    }
  }
}

TEST_F(Window, AChangedWindowIsFollowedAndTheZoomKeepsTheSceneItsApparentSize) {
  game::Set(camera_, kSlot_pixel_scale, 2);
  SetWindow(1920, 1080);
  OnCamera(osl_Script_resize_application_surface);
  ExpectView(960, 540);
  game::Set(camera_, kSlot_old_w, 960);
  game::Set(camera_, kSlot_old_h, 540);
  // Unchanged window: nothing moves, the zoom factor is exactly 1.
  OnCamera(osl_Script_check_window_resize);
  OnCamera(osl_Script_set_aspect_zoom);
  OnCamera(osl_Script_set_aspect_zoom);
  EXPECT_EQ(game::Get(camera_, kSlot_aspect_zoom), 1);
  // 1280 x 720 at scale 2: the view becomes 640 x 360, the zoom 2/3.
  SetWindow(1280, 720);
  OnCamera(osl_Script_check_window_resize);
  ExpectView(640, 360);
  OnCamera(osl_Script_set_aspect_zoom);
  EXPECT_NEAR(game::Get(camera_, kSlot_aspect_zoom), 2.0 / 3, 1e-6);  // single-precision distances
  EXPECT_EQ(game::Get(camera_, kSlot_old_w), 640);
  EXPECT_EQ(game::Get(camera_, kSlot_old_h), 360);
  // A window reported 0 wide or 1 high at scale 2 leaves the view alone.
  for (auto [w, h] : {std::pair{0, 720}, {1280, 1}}) {
    SetWindow(w, h);
    OnCamera(osl_Script_check_window_resize);
    ExpectView(640, 360);
  }
}

TEST_F(Window, ATooSmallWindowNeverGivesTheZoomANonFiniteValue) {
  // Scale 4 for a window 4001 wide but 2 high: one view pixel is 4 window
  // pixels, so the window has no whole view row.
  SetView(960, 540);
  game::Set(camera_, kSlot_old_w, 960);
  game::Set(camera_, kSlot_old_h, 540);
  SetWindow(4001, 2);
  OnCamera(osl_Script_set_pixel_size);
  EXPECT_EQ(game::Get(camera_, kSlot_pixel_scale), 4);
  ExpectView(960, 540);
  OnCamera(osl_Script_set_aspect_zoom);
  EXPECT_EQ(game::Get(camera_, kSlot_aspect_zoom), 1);
  // A remembered size of nothing: the zoom stays and the size is remembered.
  game::Set(camera_, kSlot_old_w, 0);
  game::Set(camera_, kSlot_old_h, 0);
  OnCamera(osl_Script_set_aspect_zoom);
  EXPECT_EQ(game::Get(camera_, kSlot_aspect_zoom), 1);
  EXPECT_EQ(game::Get(camera_, kSlot_old_w), 960);
  OnCamera(osl_Script_set_aspect_zoom);
  EXPECT_EQ(game::Get(camera_, kSlot_aspect_zoom), 1);
}

TEST_F(Window, FullScreenTogglesThroughTheWindowBuiltInsAndAsksForAScaleNextStep) {
  auto fullScreen = [&] { return game::Builtin(Camera(), Camera(), g_FUNC_window_get_fullscreen, {}); };
  auto alarm0 = [&] {
    QXRValue v;
    Variable_GetValue_Direct(Camera(), g_VAR_alarm.id, 0, &v);
    return game::Real(v);
  };
  double start = fullScreen();
  SetView(400, 300);
  // Called from another instance, it runs as that instance's camera.
  game::Script(osl_Script_toggle_fullscreen, Self(), Self(), {});
  EXPECT_NE(fullScreen(), start);
  EXPECT_EQ(game::Get(camera_, kSlot_old_w), 400);
  EXPECT_EQ(game::Get(camera_, kSlot_old_h), 300);
  EXPECT_EQ(alarm0(), 1);
  SetView(640, 360);
  OnCamera(osl_Script_toggle_fullscreen);
  EXPECT_EQ(fullScreen(), start);
  EXPECT_EQ(game::Get(camera_, kSlot_old_w), 640);
  EXPECT_EQ(game::Get(camera_, kSlot_old_h), 360);
}

}  // namespace
