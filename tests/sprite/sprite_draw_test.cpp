// Sprites drawn through the batch on the headless device land at exact
// pixels with origin, scale, rotation, colour and frame choice, are culled
// by their radius, and report frames whose page is missing.
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/game_format.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/matrix.h"
#include "engine/gfx/texture_table.h"
#include "engine/sprite/sprite.h"
#include "sprite_test_file.h"
#include "tests/gfx/gfx_fixture.h"

using namespace spritetest;

namespace {

class SpriteDraw : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    file_.pages.push_back(datafile::PNGPage(TestPage(), 8, 8));
    file_.pages.push_back(datafile::RawPage(TestPage(), 8, 8));
    file_.entries.push_back(datafile::WholeImageEntry(0, 0, 4, 4, 0));  // quadrants
    file_.entries.push_back(datafile::WholeImageEntry(4, 0, 4, 4, 0));  // yellow
    file_.entries.push_back(datafile::WholeImageEntry(0, 0, 4, 4, 1));  // quadrants, raw page
    file_.entries.push_back(datafile::WholeImageEntry(0, 0, 4, 4, 0));  // its texture goes below
    file_.AddSprite(Record("spr_quads", 4, 4, 2, 2), {0, 1});
    file_.AddSprite(Record("spr_raw", 4, 4, 0, 0), {2});
    file_.AddSprite(Record("spr_big", 32, 32, 16, 16), {1});
    file_.AddSprite(Record("spr_lost", 4, 4, 0, 0), {3});
    saved_ = dbg_csol;
    dbg_csol = &log_;
    ASSERT_TRUE(file_.Load());
    dbg_csol = saved_;
    // A file naming a page it lacks is refused, so the lost sprite's entry
    // is sent to a texture that does not exist once the file is loaded.
    Sprite_Data(3)->m_ppTPE[0]->tp = 7;
    GR_D3D_Set_Texture_Interpolation(false);
    ClearTo(0);
  }
  void TearDown() override {
    dbg_csol = saved_;
    FINALIZE_Sprite_Main();
    GfxTest::TearDown();
  }
  SpriteFile file_;
  TErrStreamConsole log_;
  tagIConsole* saved_ = nullptr;
};

TEST_F(SpriteDraw, OriginPlacesTheImageAroundThePosition) {
  Sprite_Data(0)->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(IsColour(8, 8, 255, 0, 0));
  EXPECT_TRUE(IsColour(11, 8, 0, 255, 0));
  EXPECT_TRUE(IsColour(8, 11, 0, 0, 255));
  EXPECT_TRUE(IsColour(11, 11, 255, 255, 255));
  EXPECT_TRUE(IsColour(7, 8, 0, 0, 0));
  EXPECT_TRUE(IsColour(12, 8, 0, 0, 0));
  EXPECT_TRUE(IsColour(8, 7, 0, 0, 0));
  EXPECT_TRUE(IsColour(8, 12, 0, 0, 0));
}

TEST_F(SpriteDraw, ScaleAndColourMultiplyAroundTheOrigin) {
  // Origin (2, 2) scaled by 2 at (20, 20): x and y 16..23, tinted magenta.
  Sprite_Data(0)->Draw(0, 20, 20, 2, 2, 0, 0xFF00FF, 1);
  EXPECT_TRUE(IsColour(16, 16, 255, 0, 0));
  EXPECT_TRUE(IsColour(19, 19, 255, 0, 0));
  EXPECT_TRUE(IsColour(20, 16, 0, 0, 0));  // green x magenta
  EXPECT_TRUE(IsColour(16, 23, 0, 0, 255));
  EXPECT_TRUE(IsColour(23, 23, 255, 0, 255));
  EXPECT_TRUE(IsColour(15, 16, 0, 0, 0));
  EXPECT_TRUE(IsColour(24, 23, 0, 0, 0));
  // A negative scale mirrors about the origin.
  ClearTo(0);
  Sprite_Data(0)->Draw(0, 20, 20, -1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(IsColour(21, 18, 255, 0, 0));
  EXPECT_TRUE(IsColour(18, 18, 0, 255, 0));
}

TEST_F(SpriteDraw, RotationTurnsCounterClockwiseAboutTheOrigin) {
  // 90 degrees at (40, 40): the image's right goes up, its bottom goes right.
  Sprite_Data(0)->Draw(0, 40, 40, 1, 1, 90, 0xFFFFFF, 1);
  EXPECT_TRUE(IsColour(38, 40, 255, 0, 0));
  EXPECT_TRUE(IsColour(39, 41, 255, 0, 0));
  EXPECT_TRUE(IsColour(38, 38, 0, 255, 0));
  EXPECT_TRUE(IsColour(40, 41, 0, 0, 255));
  EXPECT_TRUE(IsColour(41, 38, 255, 255, 255));
  EXPECT_TRUE(IsColour(42, 40, 0, 0, 0));
  EXPECT_TRUE(IsColour(38, 42, 0, 0, 0));
}

TEST_F(SpriteDraw, FramesWrapAndRawPagesDrawAlike) {
  Sprite_Data(0)->DrawSimple(-1, 50, 10);  // frame 1 of 2: yellow, origin applied
  EXPECT_TRUE(IsColour(48, 8, 255, 255, 0));
  EXPECT_TRUE(IsColour(51, 11, 255, 255, 0));
  EXPECT_TRUE(IsColour(52, 11, 0, 0, 0));
  Sprite_Data(0)->Draw(5, 50, 30, 1, 1, 0, 0xFFFFFF, 1);  // frame 1 again
  EXPECT_TRUE(IsColour(49, 29, 255, 255, 0));
  Sprite_Data(1)->Draw(0, 2, 40, 1, 1, 0, 0xFFFFFF, 0.5f);
  EXPECT_TRUE(IsColour(2, 40, 128, 0, 0, 3));
  EXPECT_TRUE(IsColour(5, 43, 128, 128, 128, 3));
}

TEST_F(SpriteDraw, StretchedIgnoresTheOrigin) {
  Sprite_Data(0)->DrawStretched(0, 10, 10, 8, 4, 0xFFFFFF, 1);
  EXPECT_TRUE(IsColour(10, 10, 255, 0, 0));
  EXPECT_TRUE(IsColour(13, 11, 255, 0, 0));
  EXPECT_TRUE(IsColour(14, 11, 0, 255, 0));
  EXPECT_TRUE(IsColour(17, 13, 255, 255, 255));
  EXPECT_TRUE(IsColour(18, 13, 0, 0, 0));
  EXPECT_TRUE(IsColour(9, 10, 0, 0, 0));
}

TEST_F(SpriteDraw, CullingUsesTheScaledRadius) {
  UpdateTransRoomExtents();
  const float right = static_cast<float>(g_transRoomExtents[2]);
  const float middle = static_cast<float>(g_transRoomExtents[1] + g_transRoomExtents[3]) / 2;
  CSprite* big = Sprite_Data(2);
  ASSERT_EQ(big->m_cullRadius, 23);
  struct Case {
    float dx, xscale;
    bool drawn;
  } cases[] = {{20, 1, true}, {23, 1, true}, {24, 1, false}, {45, -2, true}, {47, -2, false}, {47, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    int before = Graphics::BatchVertexCount();
    big->Draw(0, right + c.dx, middle, c.xscale, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Graphics::BatchVertexCount() > before, c.drawn);
    Graphics::Flush();
  }
  // Switched off, and in legacy 3D mode, nothing is culled.
  CSprite::ms_ignoreCull = true;
  int before = Graphics::BatchVertexCount();
  big->DrawSimple(0, right + 100, middle);
  EXPECT_GT(Graphics::BatchVertexCount(), before);
  CSprite::ms_ignoreCull = false;
  GR_3DMode = true;
  before = Graphics::BatchVertexCount();
  big->DrawSimple(0, right + 100, middle);
  big->Draw(0, right + 100, middle, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Graphics::BatchVertexCount(), before + 12);
  GR_3DMode = false;
  before = Graphics::BatchVertexCount();
  big->DrawSimple(0, right + 100, middle);
  EXPECT_EQ(Graphics::BatchVertexCount(), before);
}

// In second-generation data a sprite beyond the culling rectangle is still
// drawn while the active camera draws in 3D; under a 2D camera, or with no
// camera, it is culled.
TEST_F(SpriteDraw, CulledSpritesAreDrawnUnderAnActive3DCamera) {
  UpdateTransRoomExtents();
  const float beyond = static_cast<float>(g_transRoomExtents[2]) + 200;
  const float middle = static_cast<float>(g_transRoomExtents[1] + g_transRoomExtents[3]) / 2;
  CSprite* big = Sprite_Data(2);
  const bool vireo = g_isVireo;
  g_isVireo = true;
  qxMatrix view, perspective, ortho;
  const qxVector3 eye{0, 0, -100}, at{0, 0, 0}, up{0, 1, 0};
  qxMatrix::LookAtLH(&view, &eye, &at, &up);
  qxMatrix::PerspectiveLH(&perspective, 64, 64, 1, 1000);
  qxMatrix::OrthoLH(&ortho, 64, 64, 1, 1000);
  struct Case {
    const char* camera;
    const qxMatrix* proj;  // null: no active camera
    bool drawn;
  } cases[] = {{"3D", &perspective, true}, {"2D", &ortho, false}, {"none", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.camera);
    int id = -1;
    if (c.proj != nullptr) {
      CCamera* camera = g_CM.CreateCamera();
      camera->SetViewMat(view);
      camera->SetProjMat(*c.proj);
      id = camera->GetID();
    }
    g_CM.SetActiveCamera(id);
    int before = Graphics::BatchVertexCount();
    big->Draw(0, beyond, middle, 1, 1, 0, 0xFFFFFF, 1);
    big->DrawSimple(0, beyond, middle);
    EXPECT_EQ(Graphics::BatchVertexCount() > before, c.drawn);
    Graphics::Flush();
    g_CM.SetActiveCamera(-1);
    if (id >= 0) g_CM.DestroyCamera(id);
  }
  g_isVireo = vireo;
}

TEST_F(SpriteDraw, FrameOnAMissingPageIsReportedOncePerCall) {
  dbg_csol = &log_;
  Sprite_Data(3)->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  Sprite_Data(3)->DrawPart(0, 0, 0, 2, 2, 10, 10, 1, 1, 0xFFFFFF, 1);
  dbg_csol = saved_;
  const char* text = log_.Text();
  const char* first = std::strstr(text, "Error attempting to draw sprite spr_lost\n");
  ASSERT_NE(first, nullptr);
  const char* second = std::strstr(first + 1, "Error attempting to draw sprite spr_lost\n");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::strstr(second + 1, "Error attempting to draw sprite"), nullptr);
  EXPECT_TRUE(IsColour(10, 10, 0, 0, 0));
}

}  // namespace
