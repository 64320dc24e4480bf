// default_camera_test.cpp -- the default camera's cache of set-ups (a hit
// within the math epsilon, least recently used replacement, no slot taken
// from a later frame), the default camera publishing the requested area, and
// the GUI transform between window pixels and GUI coordinates.
#include <gtest/gtest.h>

#include "engine/core/qx_rvalue.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/surface.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/room/default_camera.h"
#include "engine/room/gui_view.h"

namespace {

CCamera At(float x, float y = 0, float w = 100, float h = 50, float angle = 0) {
  CCamera c;
  c.SetViewX(x);
  c.SetViewY(y);
  c.SetViewWidth(w);
  c.SetViewHeight(h);
  c.SetViewAngle(angle);
  return c;
}

int UsedSlots() {
  int n = 0;
  for (const CachedDefaultCamera& s : CachedDefaultCameras) n += s.lastUsed != -1;
  return n;
}

// The cache cases start with every slot free and no camera, as a program
// starts, whatever an earlier case in the process left.
class FreshCache : public ::testing::Test {
 protected:
  void SetUp() override {
    for (CachedDefaultCamera& s : CachedDefaultCameras) s = CachedDefaultCamera{};
    g_CM.Clean();
  }
};
class DefaultCameraCache : public FreshCache {};
class DefaultCamera : public FreshCache {};

TEST_F(DefaultCameraCache, HitsWithinTheEpsilonOnEveryField) {
  g_OSLMathEpsilon = 0.01;
  GraphicsPerf::ms_frameCount = 5;
  CCamera c = At(10, 20, 100, 50, 30);
  CacheCamera(&c);
  EXPECT_NE(FindCachedCamera(10.004f, 20, 100, 50, 30), nullptr);
  EXPECT_NE(FindCachedCamera(10, 19.996f, 100.005f, 50, 29.995f), nullptr);
  EXPECT_EQ(FindCachedCamera(10.05f, 20, 100, 50, 30), nullptr);
  EXPECT_EQ(FindCachedCamera(10, 20, 100, 50.05f, 30), nullptr);
  EXPECT_EQ(FindCachedCamera(10, 20, 100, 50, 31), nullptr);
  // A hit stamps its slot with the current frame.
  GraphicsPerf::ms_frameCount = 9;
  ASSERT_NE(FindCachedCamera(10, 20, 100, 50, 30), nullptr);
  EXPECT_EQ(CachedDefaultCameras[0].lastUsed, 9);
}

TEST_F(DefaultCameraCache, ReplacesTheLeastRecentlyUsedSlot) {
  for (int i = 0; i < kCachedDefaultCameras; ++i) {
    GraphicsPerf::ms_frameCount = 100 + i;
    CCamera c = At(static_cast<float>(i));
    CacheCamera(&c);
  }
  EXPECT_EQ(UsedSlots(), kCachedDefaultCameras);
  GraphicsPerf::ms_frameCount = 200;
  ASSERT_NE(FindCachedCamera(0, 0, 100, 50, 0), nullptr);  // slot 0 used again
  CCamera fresh = At(500);
  CacheCamera(&fresh);  // slot 1 (frame 101) is now the oldest
  EXPECT_FLOAT_EQ(CachedDefaultCameras[1].camera.GetViewX(), 500);
  EXPECT_EQ(CachedDefaultCameras[1].lastUsed, 200);
  EXPECT_NE(FindCachedCamera(0, 0, 100, 50, 0), nullptr);
  EXPECT_EQ(FindCachedCamera(1, 0, 100, 50, 0), nullptr);

  // Every slot stamped after the current frame: nothing is replaced.
  GraphicsPerf::ms_frameCount = 50;
  CCamera late = At(900);
  CacheCamera(&late);
  EXPECT_EQ(FindCachedCamera(900, 0, 100, 50, 0), nullptr);
}

TEST_F(DefaultCamera, PublishesTheAreaAndReusesItsSetUp) {
  g_CM.Clean();
  CreateDefaultCamera();
  EXPECT_EQ(g_DefaultCameraID, 0);
  GraphicsPerf::ms_frameCount = 1;
  UpdateDefaultCamera(10, 20, 320, 240, 0);
  EXPECT_EQ(g_CM.GetActiveCamera(), g_CM.GetCamera(g_DefaultCameraID));
  EXPECT_NEAR(g_ViewAreaX, 10, 1e-3);
  EXPECT_NEAR(g_ViewAreaY, 20, 1e-3);
  EXPECT_NEAR(g_ViewAreaW, 320, 1e-3);
  EXPECT_NEAR(g_ViewAreaH, 240, 1e-3);
  EXPECT_EQ(UsedSlots(), 1);
  UpdateDefaultCamera(0, 0, 64, 64, 0);
  UpdateDefaultCamera(10, 20, 320, 240, 0);  // from the cache
  EXPECT_EQ(UsedSlots(), 2);
  EXPECT_NEAR(g_ViewAreaX, 10, 1e-3);
  EXPECT_NEAR(g_ViewAreaW, 320, 1e-3);

  // No default camera: nothing happens.
  g_CM.Clean();
  g_ViewAreaW = 7;
  UpdateDefaultCamera(0, 0, 99, 99, 0);
  EXPECT_EQ(g_ViewAreaW, 7);
}

// Window pixels to GUI coordinates through the inverse the input step uses.
void ToGUI(float x, float y, float* gx, float* gy) {
  const float* t = g_ScreenToGUITransform;
  *gx = t[0] * x + t[4] * y + t[12];
  *gy = t[1] * x + t[5] * y + t[13];
}

TEST(GUITransform, MapsTheWindowOntoTheGUISize) {
  g_DeviceWidth = 640;
  g_DeviceHeight = 480;
  g_ApplicationSurface = 3;
  g_ApplicationWidth = 320;
  g_ApplicationHeight = 240;
  Calc_GUI_Scale();
  float gx, gy;
  ToGUI(640, 480, &gx, &gy);  // the GUI is the application surface's size
  EXPECT_FLOAT_EQ(gx, 320);
  EXPECT_FLOAT_EQ(gy, 240);
  ToGUI(0, 0, &gx, &gy);
  EXPECT_FLOAT_EQ(gx, 0);
  EXPECT_FLOAT_EQ(gy, 0);
  EXPECT_EQ(g_roomExtents[0], 0);
  EXPECT_EQ(g_roomExtents[2], 320);
  EXPECT_EQ(g_roomExtents[3], 240);

  g_GUI_Width = 1280;
  g_GUI_Height = 960;
  Calc_GUI_Scale();
  ToGUI(320, 240, &gx, &gy);
  EXPECT_FLOAT_EQ(gx, 640);
  EXPECT_FLOAT_EQ(gy, 480);

  // Maximised: explicit scale, offset from the window's top-left.
  g_GUI_Maximise = true;
  g_GUI_X_Scale = g_GUI_Y_Scale = 2;
  g_GUI_Xoffset = 40;
  g_GUI_Yoffset = kNoGUIOffset;
  Calc_GUI_Scale();
  ToGUI(140, 100, &gx, &gy);
  EXPECT_FLOAT_EQ(gx, 50);
  EXPECT_FLOAT_EQ(gy, 50);

  // No application surface: the GUI defaults to the window's size.
  GUIView_Reset();
  g_ApplicationSurface = kNoApplicationSurface;
  Calc_GUI_Scale();
  ToGUI(600, 400, &gx, &gy);
  EXPECT_FLOAT_EQ(gx, 600);
  EXPECT_FLOAT_EQ(gy, 400);
}

}  // namespace
