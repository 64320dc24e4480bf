// surface_draw_test.cpp -- surfaces on the headless device: drawing into a
// surface and drawing it back lands exact pixels; creation, resizing,
// freeing, read-backs, writes and copies.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/gfx/gfx_error.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "engine/image/bitmap.h"
#include "engine/platform/gl_functions.h"
#include "gfx_fixture.h"

using gfxtest::GfxTest;

namespace {
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

class Surfaces : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    g_currSurfID = 0;  // surface ids as a program starts them
    GR_D3D_Set_Texture_Interpolation(false);
    ClearTo(0);
  }
  // A 16 x 16 surface: blue, with a red 4 x 4 square at (4, 4) and a green
  // pixel at (15, 0).
  int MakePatterned() {
    int id = GR_Surface_Create(16, 16, -1);
    EXPECT_GE(id, 0);
    EXPECT_TRUE(QXOSL_surface_set_target_ext(0, id));
    GR_Draw_Clear(kBlue | 0xFF000000u);
    QXOSL_draw_set_colour(kRed);
    QXOSL_draw_rectangle(4, 4, 7, 7, false);
    QXOSL_draw_set_colour(kGreen);
    QXOSL_draw_rectangle(15, 0, 15, 0, false);
    QXOSL_draw_set_colour(0xFFFFFF);
    EXPECT_TRUE(QXOSL_surface_reset_target());
    return id;
  }
  uint32_t At(const uint8_t* px, int w, int x, int y) {
    const uint8_t* p = px + (static_cast<size_t>(y) * w + x) * 4;
    return p[0] | (p[1] << 8) | (p[2] << 16);
  }
};

TEST_F(Surfaces, DrawnSurfaceLandsExactlyAtPositionAndScale) {
  int id = MakePatterned();
  ASSERT_TRUE(GR_Surface_Draw(id, 10, 20, 2, 2, 0, 0xFFFFFF, 1));
  // The red square covers surface pixels 4-7: window pixels 18-25 and 28-35.
  EXPECT_TRUE(IsColour(18, 28, 255, 0, 0));
  EXPECT_TRUE(IsColour(25, 35, 255, 0, 0));
  EXPECT_TRUE(IsColour(17, 28, 0, 0, 255));
  EXPECT_TRUE(IsColour(26, 35, 0, 0, 255));
  EXPECT_TRUE(IsColour(18, 27, 0, 0, 255));
  EXPECT_TRUE(IsColour(25, 36, 0, 0, 255));
  // The green corner pixel: surface (15, 0) is window (40-41, 20-21); the top
  // row stays on top.
  EXPECT_TRUE(IsColour(40, 20, 0, 255, 0));
  EXPECT_TRUE(IsColour(41, 21, 0, 255, 0));
  EXPECT_TRUE(IsColour(39, 20, 0, 0, 255));
  // Outside the drawn 32 x 32 area the window stays black.
  EXPECT_TRUE(IsColour(9, 20, 0, 0, 0));
  EXPECT_TRUE(IsColour(42, 52, 0, 0, 0));
  EXPECT_TRUE(IsColour(10, 52, 0, 0, 0));
  EXPECT_TRUE(IsColour(10, 51, 0, 0, 255));
}

TEST_F(Surfaces, StretchedAndPartDrawsScaleTheirSource) {
  int id = MakePatterned();
  ASSERT_TRUE(GR_Surface_DrawStretched(id, 0, 0, 32, 64, 0xFFFFFF, 1));
  EXPECT_TRUE(IsColour(8, 16, 255, 0, 0));   // surface (4, 4): x 2, y 4
  EXPECT_TRUE(IsColour(15, 31, 255, 0, 0));
  EXPECT_TRUE(IsColour(16, 31, 0, 0, 255));
  ClearTo(0);
  // The part (4, 4, 4, 4) is the red square alone, drawn at (40, 40) doubled.
  ASSERT_TRUE(QXOSL_draw_surface_part_ext(id, 4, 4, 4, 4, 40, 40, 2, 2, 0xFFFFFF, 1));
  EXPECT_TRUE(IsColour(40, 40, 255, 0, 0));
  EXPECT_TRUE(IsColour(47, 47, 255, 0, 0));
  EXPECT_TRUE(IsColour(48, 47, 0, 0, 0));
  EXPECT_TRUE(IsColour(39, 40, 0, 0, 0));
}

TEST_F(Surfaces, MissingSurfaceDrawsNothingAndReportsPart) {
  std::vector<std::string> errors;
  static std::vector<std::string>* sink = nullptr;
  sink = &errors;
  GfxError_SetHook([](const char* m, bool) { sink->push_back(m); });
  EXPECT_FALSE(GR_Surface_DrawSimple(5, 0, 0));
  EXPECT_FALSE(GR_Surface_Draw(5, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  EXPECT_FALSE(GR_Surface_DrawTiled(5, 0, 0, 1, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1));
  EXPECT_FALSE(QXOSL_draw_surface_part_ext(5, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1));
  GfxError_SetHook(nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Trying to use non-existing surface.");
  EXPECT_EQ(Graphics::BatchVertexCount(), 0);
}

TEST_F(Surfaces, SizesBelowOnePixelAreRefused) {
  const int sizes[][2] = {{0, 16}, {16, 0}, {-4, 16}, {16, -1}, {0, 0}};
  for (const auto& s : sizes) EXPECT_EQ(GR_Surface_Create(s[0], s[1], -1), -1) << s[0] << " x " << s[1];
  // Nothing was made, and no id was used up.
  EXPECT_EQ(GR_Surface_Create(8, 8, -1), 0);
  for (const auto& s : sizes) {
    EXPECT_FALSE(GR_Surface_Resize(0, s[0], s[1]));
    EXPECT_EQ(GR_Surface_Create(s[0], s[1], 0), -1);
  }
  // The surface kept its size and texture.
  EXPECT_EQ(GR_Surface_Get_Width(0), 8);
  EXPECT_EQ(GR_Surface_Get_Height(0), 8);
  EXPECT_TRUE(GR_Texture_Exists(GR_Surface_Get_Texture(0)));
}

TEST_F(Surfaces, IdsSkipTakenOnesAndShareBucketsSafely) {
  EXPECT_EQ(GR_Surface_Create(4, 4, -1), 0);
  EXPECT_EQ(GR_Surface_Create(4, 4, -1), 1);
  g_currSurfID = 0;  // ids that name a surface are skipped
  EXPECT_EQ(GR_Surface_Create(4, 4, -1), 2);
  g_currSurfID = 128;  // bucket 0 again, beside id 0
  EXPECT_EQ(GR_Surface_Create(6, 4, -1), 128);
  EXPECT_EQ(GR_Surface_Get_Width(0), 4);
  EXPECT_EQ(GR_Surface_Get_Width(128), 6);
  GR_Surface_Free(0, false);
  EXPECT_FALSE(GR_Surface_Exists(0));
  EXPECT_TRUE(GR_Surface_Exists(128));
  EXPECT_EQ(GR_Surface_Get_Width(0), -1);
  EXPECT_EQ(GR_Surface_Create(4, 4, 7), -1);  // an id given must name a surface
}

TEST_F(Surfaces, ApplicationSurfaceKeepsItsSizeInStep) {
  int id = GR_Surface_Create(20, 10, -1);
  g_ApplicationSurface = id;
  ASSERT_TRUE(GR_Surface_Resize(id, 32, 24));
  EXPECT_EQ(g_ApplicationWidth, 32);
  EXPECT_EQ(g_ApplicationHeight, 24);
  EXPECT_EQ(GR_Surface_Get_Width(id), 32);
  GR_Surface_Free(id, false);  // only freed when forced
  EXPECT_TRUE(GR_Surface_Exists(id));
  ASSERT_TRUE(GR_Texture_Free_Only(id));
  EXPECT_EQ(g_ApplicationWidth, 1);
  EXPECT_EQ(GR_Surface_Get_Texture(id), -1);
  GR_Surface_Free(id, true);
  EXPECT_FALSE(GR_Surface_Exists(id));
  GR_Surface_FreeAll();
  EXPECT_EQ(g_ApplicationSurface, kNoApplicationSurface);
}

TEST_F(Surfaces, ResizeKeepsIdAndFreesTheOldTexture) {
  int id = GR_Surface_Create(8, 8, -1);
  int before = GR_Surface_Get_Texture(id);
  ASSERT_TRUE(GR_Surface_Resize(id, 12, 6));
  EXPECT_EQ(GR_Surface_Get_Width(id), 12);
  EXPECT_EQ(GR_Surface_Get_Height(id), 6);
  // The freed row is reused for the new texture: nothing was left behind.
  EXPECT_EQ(GR_Surface_Get_Texture(id), before);
  EXPECT_EQ(GR_Surface_Create(8, 8, id), id);  // re-creation in place
  EXPECT_EQ(GR_Surface_Get_Texture(id), before);
}

TEST_F(Surfaces, ReadBackWriteAndScreenshotOutsideBounds) {
  int id = MakePatterned();
  Texture* t = GR_Texture_Get_Surface(GR_Surface_Get_Texture(id));
  uint8_t* px = Graphics::Surface_GrabRect(t, 0, 0, 16, 16);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(At(px, 16, 4, 4), kRed);
  EXPECT_EQ(At(px, 16, 7, 7), kRed);
  EXPECT_EQ(At(px, 16, 8, 7), kBlue);
  EXPECT_EQ(At(px, 16, 15, 0), kGreen);
  MEM_FREE(px);

  // Writing clipped rows: a 4 x 4 white block at (-2, 14) lands on (0-1, 14-15).
  std::vector<uint8_t> white(4 * 4 * 4, 255);
  Graphics::Surface_SetRect(white.data(), t, -2, 14, 4, 4);
  px = Graphics::Texture_GrabRect(t, 0, 12, 4, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(At(px, 4, 0, 2), 0xFFFFFFu);
  EXPECT_EQ(At(px, 4, 1, 3), 0xFFFFFFu);
  EXPECT_EQ(At(px, 4, 2, 2), kBlue);
  EXPECT_EQ(At(px, 4, 0, 1), kBlue);
  MEM_FREE(px);

  IBitmap* shot = GR_Surface_Screenshot_Part(id, -10, -10, 20, 20);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->GetWidth(), 20);
  EXPECT_EQ(shot->GetHeight(), 20);
  void* row = nullptr;
  int stride = 0;
  shot->LockBits(9, &row, &stride);
  const uint8_t* r9 = static_cast<const uint8_t*>(row);
  EXPECT_EQ(r9[9 * 4 + 3], 0);  // outside: transparent black
  EXPECT_EQ(r9[9 * 4 + 2], 0);
  shot->LockBits(14, &row, &stride);
  const uint8_t* r14 = static_cast<const uint8_t*>(row);
  EXPECT_EQ(r14[14 * 4 + 0], 255);  // surface (4, 4) is red
  EXPECT_EQ(r14[14 * 4 + 2], 0);
  EXPECT_EQ(r14[14 * 4 + 3], 255);
  delete shot;
  EXPECT_EQ(GR_Surface_Screenshot_Part(99, 0, 0, 4, 4), nullptr);
}

TEST_F(Surfaces, CopyPlacesTheSourceRectangle) {
  int src = MakePatterned();
  int dst = GR_Surface_Create(16, 16, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, dst));
  GR_Draw_Clear(0xFF000000u);
  ASSERT_TRUE(QXOSL_surface_reset_target());
  g_States.SetRenderState(RS_ALPHABLENDENABLE, 0);
  Texture* d = GR_Texture_Get_Surface(GR_Surface_Get_Texture(dst));
  Texture* s = GR_Texture_Get_Surface(GR_Surface_Get_Texture(src));
  Graphics::SurfaceCopy(d, 1, 2, s, 4, 4, 4, 4);
  uint8_t* px = Graphics::Surface_GrabRect(d, 0, 0, 16, 16);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(At(px, 16, 1, 2), kRed);
  EXPECT_EQ(At(px, 16, 4, 5), kRed);
  EXPECT_EQ(At(px, 16, 5, 5), 0u);
  EXPECT_EQ(At(px, 16, 0, 2), 0u);
  EXPECT_EQ(At(px, 16, 1, 6), 0u);
  MEM_FREE(px);
  // The window is still the target, with its view port.
  EXPECT_EQ(g_CurrentFramebuffer, 0u);
  EXPECT_EQ(g_RenderTargetActive, 1);
}

// The driver's copy between images, where it applies, lands the pixels a
// drawn copy does, alpha included; a rectangle reaching past either surface
// is left to the drawn copy, which clips it.
TEST_F(Surfaces, CopyingByTheDriverGivesThePixelsOfADrawnCopy) {
  struct Case {
    int x, y, sx, sy, w, h;
    bool byDriver;
  } cases[] = {{1, 2, 4, 4, 4, 4, true},     {0, 0, 0, 0, 16, 16, true}, {10, 9, 2, 3, 6, 7, true},
               {12, 12, 4, 4, 8, 8, false},  {-2, 3, 0, 0, 6, 6, false}, {2, 2, 12, 0, 6, 4, false}};
  int src = MakePatterned();
  Texture* s = GR_Texture_Get_Surface(GR_Surface_Get_Texture(src));
  g_States.SetRenderState(RS_ALPHABLENDENABLE, 0);
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels[2];
    int batches[2] = {};
    for (int driver = 0; driver < 2; ++driver) {
      Graphics::g_BatchShortcuts.copySurfaceTexels = driver != 0;
      int dst = GR_Surface_Create(16, 16, -1);
      ASSERT_TRUE(QXOSL_surface_set_target_ext(0, dst));
      GR_Draw_Clear(0x40302010u);
      ASSERT_TRUE(QXOSL_surface_reset_target());
      Texture* d = GR_Texture_Get_Surface(GR_Surface_Get_Texture(dst));
      const int before = Graphics::BatchCount();
      Graphics::SurfaceCopy(d, c.x, c.y, s, c.sx, c.sy, c.w, c.h);
      batches[driver] = Graphics::BatchCount() - before;
      uint8_t* px = Graphics::Surface_GrabRect(d, 0, 0, 16, 16);
      ASSERT_NE(px, nullptr);
      pixels[driver].assign(px, px + 16 * 16 * 4);
      MEM_FREE(px);
      GR_Surface_Free(dst, false);
    }
    Graphics::g_BatchShortcuts.copySurfaceTexels = true;
    const std::string at = "copy of (" + std::to_string(c.sx) + ", " + std::to_string(c.sy) + ") to (" +
                           std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
    EXPECT_EQ(pixels[1], pixels[0]) << at;
    EXPECT_EQ(batches[0], 1) << at;
    if (g_GL.CopyImageSubData != nullptr) {
      EXPECT_EQ(batches[1], c.byDriver ? 0 : 1) << at;
    }
  }
  // Blending on leaves the copy to the drawing: the states decide what lands.
  g_States.SetRenderState(RS_ALPHABLENDENABLE, 1);
  int dst = GR_Surface_Create(16, 16, -1);
  Texture* d = GR_Texture_Get_Surface(GR_Surface_Get_Texture(dst));
  const int before = Graphics::BatchCount();
  Graphics::SurfaceCopy(d, 0, 0, s, 0, 0, 4, 4);
  EXPECT_EQ(Graphics::BatchCount() - before, 1);
}

TEST_F(Surfaces, FreeingTheCurrentTargetResetsItFirst) {
  int id = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, id));
  ASSERT_EQ(g_RenderTargetActive, -1);
  GR_Surface_Free(id, false);
  EXPECT_EQ(currenttargets[0], -1);
  EXPECT_EQ(StackSP, 0);
  EXPECT_EQ(g_RenderTargetActive, 1);
  EXPECT_EQ(g_CurrentFramebuffer, 0u);
  // Drawing reaches the window again.
  QXOSL_draw_rectangle(0, 0, 3, 3, false);
  EXPECT_TRUE(IsColour(1, 1, 255, 255, 255));
}

}  // namespace
