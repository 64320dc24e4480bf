// camera_test.cpp -- camera matrices checked by number and by drawing a
// marker through them, the published view area, the follow step, the camera
// table and its saved-game records.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/data/buffer.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/view_room.h"
#include "gfx_fixture.h"
#include "tests/support/scoped_value.h"

using gfxtest::GfxTest;

namespace {

float El(const qxMatrix& m, int n) { return m.m[n / 4][n % 4]; }

// A room point through view x projection, as clip coordinates.
void Clip(const qxMatrix& vp, float x, float y, float* cx, float* cy) {
  float w = El(vp, 3) * x + El(vp, 7) * y + El(vp, 15);
  *cx = (El(vp, 0) * x + El(vp, 4) * y + El(vp, 12)) / w;
  *cy = (El(vp, 1) * x + El(vp, 5) * y + El(vp, 13)) / w;
}

int s_roomW = 0, s_roomH = 0;
float s_targetX = 0, s_targetY = 0;
bool s_targetExists = false;

class Cameras : public GfxTest {
  // The seams as the case found them come back when it ends, so a later
  // case in the same process finds the program's.
  test_support::ScopedValue<RoomViewHooks> savedRoomViewHooks_{g_RoomViewHooks, RoomViewHooks{}};

 protected:
  void SetUp() override {
    GfxTest::SetUp();
    g_CM.Clean();
    g_DefaultCameraID = -1;
    s_roomW = s_roomH = 0;
    s_targetExists = false;
    g_RoomViewHooks.roomSize = [](int* w, int* h) {
      if (s_roomW <= 0) return false;
      *w = s_roomW;
      *h = s_roomH;
      return true;
    };
    g_CameraHooks.followTarget = [](int, float* x, float* y) {
      *x = s_targetX;
      *y = s_targetY;
      return s_targetExists;
    };
    ClearTo(0);
    GR_D3D_Set_View_Port(0, 0, kSize, kSize);
  }
  void TearDown() override {
    g_CM.Clean();
    g_CameraHooks = {};
    GfxTest::TearDown();
  }
  CCamera* Make(float x, float y, float w, float h, float angle) {
    CCamera* c = g_CM.CreateCamera();
    c->SetViewX(x);
    c->SetViewY(y);
    c->SetViewWidth(w);
    c->SetViewHeight(h);
    c->SetViewAngle(angle);
    c->Build2DView(x + w / 2, y + h / 2);
    return c;
  }
};

TEST_F(Cameras, TwoDimensionalMatricesMapTheViewRectangle) {
  CCamera* c = Make(100, 50, 200, 100, 0);
  EXPECT_TRUE(c->Is2D());
  EXPECT_FALSE(c->IsViewDirty());
  qxMatrix view = c->GetViewMat(), proj = c->GetProjMat();
  EXPECT_FLOAT_EQ(El(view, 12), -200);
  EXPECT_FLOAT_EQ(El(view, 13), -100);
  EXPECT_FLOAT_EQ(El(view, 14), 16000);  // the eye sits at z = -16000
  EXPECT_FLOAT_EQ(El(proj, 0), 2.0f / 200);
  EXPECT_FLOAT_EQ(El(proj, 5), 2.0f / 100);
  qxVector3 eye = c->GetCamPos();
  EXPECT_NEAR(eye.x, 200, 1e-3);
  EXPECT_NEAR(eye.y, 100, 1e-3);
  EXPECT_NEAR(eye.z, -16000, 1e-1);
  qxVector3 dir = c->GetCamDir();
  EXPECT_NEAR(dir.z, 1, 1e-6);
  // The rectangle's corners land on the corners of clip space (y down in the
  // camera's own projection: the window mirrors it when applied).
  const float cases[][4] = {{100, 50, -1, -1}, {300, 50, 1, -1}, {300, 150, 1, 1}, {200, 100, 0, 0}};
  for (const auto& k : cases) {
    float cx, cy;
    Clip(c->GetViewProjMat(), k[0], k[1], &cx, &cy);
    EXPECT_NEAR(cx, k[2], 1e-4) << k[0] << "," << k[1];
    EXPECT_NEAR(cy, k[3], 1e-4) << k[0] << "," << k[1];
  }
  // The inverse view-projection takes clip space back to the room.
  qxMatrix inv = c->GetInvViewProjMat();
  EXPECT_NEAR(El(inv, 0) * 1 + El(inv, 4) * -1 + El(inv, 12), 300, 1e-2);
  EXPECT_NEAR(El(inv, 1) * 1 + El(inv, 5) * -1 + El(inv, 13), 50, 1e-2);
}

TEST_F(Cameras, AngleRotatesTheViewAsTheViewAreaDoes) {
  const float angles[] = {0, 30, 90, 200, 315};
  for (float a : angles) {
    CCamera* c = Make(10, 20, 64, 32, a);
    c->ApplyMatrices();
    // The published view area is the rectangle and angle the camera shows.
    EXPECT_NEAR(g_ViewAreaX, 10, 1e-2) << a;
    EXPECT_NEAR(g_ViewAreaY, 20, 1e-2) << a;
    EXPECT_NEAR(g_ViewAreaW, 64, 1e-2) << a;
    EXPECT_NEAR(g_ViewAreaH, 32, 1e-2) << a;
    EXPECT_NEAR(std::fmod(g_ViewAreaA + 360.0f, 360.0f), a, 1e-2) << a;
    qxMatrix camView = m_CurrentMatrix[MATRIX_VIEW], camProj = m_CurrentMatrix[MATRIX_PROJECTION];
    // Setting that view area directly gives the same matrices, so a view
    // area saved from a camera and restored later shows the same picture.
    GR_D3D_Set_View_Area(g_ViewAreaX, g_ViewAreaY, g_ViewAreaW, g_ViewAreaH, g_ViewAreaA);
    for (int n = 0; n < 16; ++n) {
      EXPECT_NEAR(El(m_CurrentMatrix[MATRIX_VIEW], n), El(camView, n), 2e-2) << a << " view " << n;
      EXPECT_NEAR(El(m_CurrentMatrix[MATRIX_PROJECTION], n), El(camProj, n), 1e-6) << a << " proj " << n;
    }
  }
}

TEST_F(Cameras, MarkerDrawnThroughCameraLandsOnItsPixels) {
  CCamera* c = Make(100, 100, 32, 32, 0);
  c->ApplyMatrices();
  QXOSL_draw_rectangle(108, 104, 111, 107, false);  // room pixels 108-111, 104-107
  // The 32 x 32 view fills the 64 x 64 window: every room pixel is 2 x 2.
  EXPECT_TRUE(IsColour(16, 8, 255, 255, 255));
  EXPECT_TRUE(IsColour(23, 15, 255, 255, 255));
  EXPECT_TRUE(IsColour(15, 8, 0, 0, 0));
  EXPECT_TRUE(IsColour(24, 15, 0, 0, 0));
  EXPECT_TRUE(IsColour(16, 7, 0, 0, 0));
  EXPECT_TRUE(IsColour(16, 16, 0, 0, 0));

  // Rotated by 90 degrees, the room's right of the centre shows above it.
  ClearTo(0);
  c->SetViewAngle(90);
  c->SetViewDirty();
  c->ApplyMatrices();
  QXOSL_draw_rectangle(124, 114, 125, 117, false);  // 8-9 right of centre (116, 116)
  // Room x 124-125 is 16-20 window pixels above the centre row 32, room
  // y 114-117 the columns 28-35.
  EXPECT_TRUE(IsColour(28, 12, 255, 255, 255));
  EXPECT_TRUE(IsColour(35, 15, 255, 255, 255));
  EXPECT_TRUE(IsColour(28, 16, 0, 0, 0));
  EXPECT_TRUE(IsColour(28, 11, 0, 0, 0));
  EXPECT_TRUE(IsColour(27, 12, 0, 0, 0));
  EXPECT_TRUE(IsColour(36, 15, 0, 0, 0));
  EXPECT_TRUE(IsColour(48, 32, 0, 0, 0));
}

TEST_F(Cameras, MarkerThroughCameraIntoSurfaceIsNotMirrored) {
  CCamera* c = Make(100, 100, 32, 32, 0);
  int s = GR_Surface_Create(32, 32, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, s));
  GR_Draw_Clear(0xFF000000u);
  c->ApplyMatrices();
  // A surface target gets the camera's projection as it is.
  EXPECT_FLOAT_EQ(El(m_CurrentMatrix[MATRIX_PROJECTION], 5), El(c->GetProjMat(), 5));
  QXOSL_draw_rectangle(108, 104, 111, 107, false);
  ASSERT_TRUE(QXOSL_surface_reset_target());
  // On the window the projection's y axis is mirrored.
  c->ApplyMatrices();
  EXPECT_FLOAT_EQ(El(m_CurrentMatrix[MATRIX_PROJECTION], 5), -El(c->GetProjMat(), 5));
  GR_D3D_Set_View_Area(0, 0, kSize, kSize, 0);
  GR_Surface_DrawSimple(s, 0, 0);
  EXPECT_TRUE(IsColour(8, 4, 255, 255, 255));
  EXPECT_TRUE(IsColour(11, 7, 255, 255, 255));
  EXPECT_TRUE(IsColour(8, 8, 0, 0, 0));
  EXPECT_TRUE(IsColour(8, 3, 0, 0, 0));
}

TEST_F(Cameras, PerspectiveAndDegenerateProjections) {
  s_roomW = 500;
  s_roomH = 300;
  CCamera* c = Make(0, 0, 100, 50, 0);
  c->Build3DView(50, 25);
  EXPECT_FALSE(c->Is2D());
  EXPECT_FALSE(c->IsOrthoProj());
  c->ApplyMatrices();
  EXPECT_EQ(g_ViewAreaX, 0);
  EXPECT_EQ(g_ViewAreaW, 500);
  EXPECT_EQ(g_ViewAreaH, 300);
  EXPECT_EQ(g_ViewAreaA, 0);
  // A dirty perspective camera rebuilds as perspective.
  c->SetViewDirty();
  c->ApplyMatrices();
  EXPECT_FALSE(c->IsOrthoProj());

  CCamera* flat = Make(0, 0, 0, 50, 0);  // no width: identity projection
  qxMatrix p = flat->GetProjMat();
  for (int n = 0; n < 16; ++n) EXPECT_EQ(El(p, n), n % 5 == 0 ? 1.0f : 0.0f) << n;
}

struct FollowCase {
  const char* name;
  float viewX, viewW, border, speed, targetX;
  int roomW;
  float expectX;
};

TEST_F(Cameras, FollowStepKeepsBordersRoomAndSpeed) {
  const FollowCase cases[] = {
      {"inside: stays", 0, 100, 10, -1, 50, 1000, 0},
      {"border 0, leaves right: edge", 0, 100, 0, -1, 150, 1000, 50},
      {"leaves left past border", 200, 100, 20, -1, 205, 1000, 185},
      {"wide border centres", 0, 100, 50, -1, 400, 1000, 350},
      {"speed 0 never moves", 0, 100, 0, 0, 500, 1000, 0},
      {"speed limits the step", 0, 100, 0, 7, 500, 1000, 7},
      {"room clamps before speed", 0, 100, 50, -1, 990, 1000, 900},
      {"view wider than room", 0, 300, 0, -1, 150, 200, -100},
      {"outside the room comes back at speed", -100, 100, 0, 25, 10, 1000, -75},
  };
  for (const FollowCase& k : cases) {
    CCamera* c = Make(k.viewX, 0, k.viewW, 100, 0);
    c->SetViewSpeedX(k.speed);
    c->SetViewSpeedY(-1);
    c->SetViewBorderX(k.border);
    c->SetTargetInstance(100001);
    s_roomW = k.roomW;
    s_roomH = 1000;
    s_targetX = k.targetX + 0.75f;  // positions are floored
    s_targetY = 50;
    s_targetExists = true;
    c->CameraUpdate();
    EXPECT_FLOAT_EQ(c->GetViewX(), k.expectX) << k.name;
    EXPECT_FALSE(c->IsViewDirty()) << k.name;
    // The matrices follow the new rectangle.
    float cx, cy;
    Clip(c->GetViewProjMat(), k.expectX, 0, &cx, &cy);
    EXPECT_NEAR(cx, -1, 1e-4) << k.name;
  }
}

TEST_F(Cameras, FollowWithoutTargetOnlyRebuildsWhenDirty) {
  CCamera* c = Make(0, 0, 100, 100, 0);
  c->SetTargetInstance(100001);
  s_targetExists = false;  // gone, marked or deactivated
  c->SetViewX(40);
  c->SetViewDirty();
  c->CameraUpdate();
  EXPECT_FLOAT_EQ(c->GetViewX(), 40);
  EXPECT_FALSE(c->IsViewDirty());
  float cx, cy;
  Clip(c->GetViewProjMat(), 40, 0, &cx, &cy);
  EXPECT_NEAR(cx, -1, 1e-4);
}

TEST_F(Cameras, TableIdsLookupsAndDestruction) {
  CCamera* a = g_CM.CreateCamera();
  CCamera* b = g_CM.CreateCamera();
  CCamera* c = g_CM.CreateCamera();
  CCamera* d = g_CM.CreateCamera();
  EXPECT_EQ(a->GetID(), 0);
  EXPECT_EQ(d->GetID(), 3);
  EXPECT_EQ(g_CM.GetCamera(-1), nullptr);
  EXPECT_EQ(g_CM.GetCamera(2), c);
  EXPECT_EQ(g_CM.GetCamera(7), nullptr);
  g_CM.SetActiveCamera(3);
  EXPECT_EQ(g_CM.GetActiveCamera(), d);
  g_CM.DestroyCamera(3);
  EXPECT_EQ(g_CM.GetActiveCamera(), nullptr);
  EXPECT_EQ(g_CM.GetCamera(3), nullptr);
  EXPECT_EQ(g_CM.CreateCamera()->GetID(), 4);  // ids are never reused
  g_CM.DestroyCamera(-1);
  g_CM.DestroyCamera(99);
  EXPECT_EQ(g_CM.Count(), 4);
  EXPECT_EQ(g_CM.GetCamera(1), b);

  // The room camera list: default camera and the views' cameras; a destroyed
  // camera is gone from it at once.
  static int viewCamera = 1;
  g_RoomViewHooks.roomView = [](int view, RoomViewInfo* info) {
    *info = {true, -1, view == 0 ? viewCamera : -1};
    return true;
  };
  g_DefaultCameraID = 0;
  g_CM.BuildRoomCameraList();
  EXPECT_EQ(g_CM.GetCamera(1), b);
  g_CM.DestroyCamera(1);
  EXPECT_EQ(g_CM.GetCamera(1), nullptr);
  EXPECT_EQ(g_CM.GetCamera(0), a);
}

TEST_F(Cameras, CloneTakesSettingsAndMatrices) {
  CCamera* src = Make(10, 20, 64, 48, 30);
  src->SetViewSpeedX(3);
  src->SetViewBorderY(7);
  src->SetTargetInstance(12);
  src->SetBeginScript(5);
  src->SetUpdateScript(6);
  CCamera* c = g_CM.CloneCamera(src->GetID());
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->GetID(), src->GetID());
  EXPECT_EQ(c->GetViewWidth(), 64);
  EXPECT_EQ(c->GetViewAngle(), 30);
  EXPECT_EQ(c->GetViewSpeedX(), 3);
  EXPECT_EQ(c->GetViewBorderY(), 7);
  EXPECT_EQ(c->GetTargetInstance(), 12);
  EXPECT_EQ(c->GetBeginScript(), 5);
  EXPECT_EQ(c->GetUpdateScript(), 6);
  EXPECT_FALSE(c->IsViewDirty());
  for (int n = 0; n < 16; ++n) EXPECT_FLOAT_EQ(El(c->GetInvViewProjMat(), n), El(src->GetInvViewProjMat(), n));
  EXPECT_EQ(g_CM.CloneCamera(77), nullptr);

  QXRoomView record = {1, 0, 0, 320, 240, 0, 0, 640, 480, 32, 16, 4, 5, 3};
  CCamera* v = g_CM.CreateCameraFromView(&record);
  EXPECT_EQ(v->GetViewWidth(), 320);
  EXPECT_EQ(v->GetViewBorderX(), 32);
  EXPECT_EQ(v->GetViewSpeedY(), 5);
  EXPECT_EQ(v->GetTargetInstance(), 3);
  EXPECT_FLOAT_EQ(El(v->GetViewMat(), 12), -160);
  EXPECT_EQ(g_CM.CreateCameraFromView(nullptr), nullptr);
}

TEST_F(Cameras, SaveAndLoadKeepIdsMatricesAndFlags) {
  CCamera* a = Make(1, 2, 30, 40, 15);
  a->SetViewSpeedX(-1);
  a->SetTargetInstance(100005);
  a->SetEndScript(9);
  CCamera* b = Make(5, 6, 70, 80, 0);
  b->SetViewDirty();
  g_CM.DestroyCamera(g_CM.CreateCamera()->GetID());  // next id 3
  Buffer_Standard buffer(16, buffer_grow, 1);
  g_CM.Serialize(&buffer);
  EXPECT_EQ(buffer.m_Cursor, 4 + 2 * (4 + 448));

  qxMatrix ivp = a->GetInvViewProjMat();
  g_CM.Clean();  // next id back to 0: a new camera would repeat a saved id
  g_CM.CreateCamera();
  buffer.Seek(buffer_seek_start, 0);
  ASSERT_TRUE(g_CM.DeSerialize(&buffer));
  ASSERT_EQ(g_CM.Count(), 2);
  CCamera* la = g_CM.GetCamera(0);
  CCamera* lb = g_CM.GetCamera(1);
  ASSERT_NE(la, nullptr);
  ASSERT_NE(lb, nullptr);
  EXPECT_EQ(la->GetViewAngle(), 15);
  EXPECT_EQ(la->GetTargetInstance(), 100005);
  EXPECT_EQ(la->GetEndScript(), 9);
  EXPECT_EQ(la->GetViewSpeedX(), -1);
  EXPECT_TRUE(la->Is2D());
  EXPECT_TRUE(lb->IsViewDirty());
  for (int n = 0; n < 16; ++n) EXPECT_EQ(El(la->GetInvViewProjMat(), n), El(ivp, n)) << n;
  // New cameras are numbered past the loaded ones.
  EXPECT_EQ(g_CM.CreateCamera()->GetID(), 2);
}

TEST_F(Cameras, LoadedIdsNeverRepeat) {
  // Three saved cameras with ids 4, 4 and -1: duplicates and the unnumbered
  // one get fresh ids, in ascending order.
  Buffer_Standard out(16, buffer_grow, 1);
  CCamera c;
  RValue n;
  n.v64 = 0;
  n.flags = 0;
  n.kind = VALUE_INT32;
  n.v32 = 3;
  out.Write(buffer_s32, &n);
  const int ids[] = {4, 4, -1};
  for (int id : ids) {
    n.v32 = 1;
    out.Write(buffer_s32, &n);
    c.SetID(id);
    c.Serialize(&out);
  }
  out.Seek(buffer_seek_start, 0);
  ASSERT_TRUE(g_CM.DeSerialize(&out));
  ASSERT_EQ(g_CM.Count(), 3);
  std::vector<int> loaded;
  for (int i = 0; i < 3; ++i) loaded.push_back(g_CM.At(i)->GetID());
  EXPECT_EQ(loaded, (std::vector<int>{4, 5, 6}));
  for (int id : loaded) EXPECT_NE(g_CM.GetCamera(id), nullptr) << id;
  EXPECT_EQ(g_CM.CreateCamera()->GetID(), 7);

  // A record cut short loads what came before it and nothing else.
  Buffer_Standard cut(16, buffer_grow, 1);
  g_CM.Serialize(&cut);
  Buffer_Standard shortBuffer(4 + 2 * (4 + 448) + 100, buffer_fixed, 1);
  std::memcpy(shortBuffer.m_pData, cut.m_pData, static_cast<size_t>(shortBuffer.m_Size));
  EXPECT_FALSE(g_CM.DeSerialize(&shortBuffer));
  EXPECT_EQ(g_CM.Count(), 2);
}

}  // namespace
