// device_test.cpp -- view areas and their culling rectangles, the region,
// lights, clearing and view port changes on the headless device, and what
// a restart of the device leaves behind, and the presentation time a frame
// stores.
#include <cstring>
#include <string>
#include "engine/core/launch_options.h"
#include <vector>

#include "gfx_fixture.h"
#include "engine/gfx/debug_overlay.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_console.h"

using gfxtest::g_drawCalls;
using gfxtest::GfxTest;

TEST_F(GfxTest, ViewAreaCullingRectangles) {
  // Single-precision sin and cos of 90 degrees leave the turned box a hair
  // wider than 480, so its left edge truncates to 79.
  struct Case { float x, y, w, h, a; int l, t, r, b; };
  const Case cases[] = {
      {0, 0, 640, 480, 0, 0, 0, 640, 480},
      {100.5f, 50.5f, 640, 480, 0, 99, 49, 741, 531},
      {0, 0, 640, 480, 90, 79, -80, 560, 560},
  };
  for (const Case& c : cases) {
    GR_D3D_Set_View_Area(c.x, c.y, c.w, c.h, c.a);
    EXPECT_EQ(g_roomExtents[0], c.l) << c.x;
    EXPECT_EQ(g_roomExtents[1], c.t) << c.x;
    EXPECT_EQ(g_roomExtents[2], c.r) << c.x;
    EXPECT_EQ(g_roomExtents[3], c.b) << c.x;
  }
  GR_D3D_Set_View_Area(0, 0, 640, 480, 0);
  EXPECT_FLOAT_EQ(m_CurrentMatrix[MATRIX_PROJECTION].m[1][1], -2.0f / 480);
  EXPECT_FLOAT_EQ(m_CurrentMatrix[MATRIX_VIEW].m[3][0], -320);
  g_RenderTargetActive = -1;
  GR_D3D_Set_View_Area(0, 0, 640, 480, 0);
  EXPECT_FLOAT_EQ(m_CurrentMatrix[MATRIX_PROJECTION].m[1][1], 2.0f / 480);
  g_RenderTargetActive = 1;
}

TEST_F(GfxTest, SettingTheCurrentRegionDoesNothing) {
  GR_D3D_Set_View_Area(5, 5, 10, 10, 0);
  Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 3);
  GR_D3D_Set_Region(kSize, kSize);
  EXPECT_EQ(Graphics::BatchVertexCount(), 3);
  EXPECT_FLOAT_EQ(g_ViewAreaX, 5);
  Graphics::ResetVBuffers();
}

TEST_F(GfxTest, LightCountsFollowEnabledLights) {
  GR_3D_Light_Define_Direction(0, 0, 0, 1, 0xFFFFFF);
  GR_3D_Light_Define_Point(1, 0, 0, 0, 0, 0xFFFFFF);
  GR_3D_Light_Define_Point(2, 0, 0, 0, 50, 0xFFFFFF);
  EXPECT_FLOAT_EQ(g_LightRange[1], 0.001f);
  for (int i = 0; i < 3; ++i) GR_3D_Light_Enable(i, true);
  EXPECT_EQ(g_NumUsedDirectionalLights, 1);
  EXPECT_EQ(g_NumUsedPointLights, 2);
  EXPECT_EQ(g_MaxUsedLights, 2);
  EXPECT_EQ(g_HighestUsedLight, 2);
}

TEST_F(GfxTest, ClearFillsTheWholeTargetAndViewPortLimitsDrawing) {
  ClearTo(0x0000FF);
  EXPECT_TRUE(IsColour(0, 0, 255, 0, 0));
  EXPECT_TRUE(IsColour(63, 63, 255, 0, 0));
  // A view port on the right half with a view area of the whole room: the
  // room is squeezed into that half, and the left half is untouched.
  GR_D3D_Set_View_Port(32, 0, 32, 64);
  QXOSL_draw_set_colour(0x00FF00);
  QXOSL_draw_rectangle(0, 0, 63, 63, false);
  EXPECT_TRUE(IsColour(10, 30, 255, 0, 0));
  EXPECT_TRUE(IsColour(40, 30, 0, 255, 0));
  // Clearing with the partial view port clears only inside it.
  ClearTo(0xFF0000);
  EXPECT_TRUE(IsColour(10, 30, 255, 0, 0));
  EXPECT_TRUE(IsColour(40, 30, 0, 0, 255));
  // Back to the whole target: the clear covers everything.
  GR_D3D_Set_View_Port(0, 0, kSize, kSize);
  ClearTo(0x000000);
  EXPECT_TRUE(IsColour(10, 30, 0, 0, 0));
}

// A port at the origin as high as a square target but half as wide is a part
// of the target: its clear leaves the other half alone.
TEST_F(GfxTest, ClearOfAPortMatchingOneSideOnlyStaysInThePort) {
  ClearTo(0x0000FF);
  GR_D3D_Set_View_Port(0, 0, kSize / 2, kSize);
  ClearTo(0x00FF00);
  EXPECT_TRUE(IsColour(10, 30, 0, 255, 0));
  EXPECT_TRUE(IsColour(kSize - 10, 30, 255, 0, 0));
  GR_D3D_Set_View_Port(0, 0, kSize, kSize / 2);
  ClearTo(0x000000);
  EXPECT_TRUE(IsColour(10, 10, 0, 0, 0));
  EXPECT_TRUE(IsColour(10, kSize - 10, 0, 255, 0));
}

TEST_F(GfxTest, ClearWithNoFlagsDoesNothingAndFlagFourOnlyFlushes) {
  Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 3);
  Graphics::Clear(0, 1, 0, 0);
  EXPECT_EQ(Graphics::BatchVertexCount(), 3);
  Graphics::Clear(0, 1, 0, 4);
  EXPECT_EQ(Graphics::BatchVertexCount(), 0);
}

TEST_F(GfxTest, ManualClearColourOnlyLeavesDepth) {
  g_bManualClear = true;
  g_GL.ClearDepth(0.25);
  g_GL.Clear(GL_DEPTH_BUFFER_BIT);
  qxMatrix odd;
  qxMatrix::SetZRotation(&odd, 33);
  Graphics::SetMatrix(MATRIX_WORLD, odd.Data());
  Graphics::Clear(0xFF00FF00, 1.0f, 0, 1);
  EXPECT_TRUE(IsColour(0, 0, 0, 255, 0));
  EXPECT_TRUE(IsColour(63, 63, 0, 255, 0));
  float depth = 0;
  g_GL.ReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_NEAR(depth, 0.25f, 1e-3f);
  EXPECT_FLOAT_EQ(m_CurrentMatrix[MATRIX_WORLD].m[0][0], odd.m[0][0]);
  g_bManualClear = false;
}

// The window option bit 0x10 asks for the application surface to keep its
// aspect ratio in the window; the device takes it when it opens.
TEST_F(GfxTest, OpeningTakesTheKeepAspectOptionFromTheWindowFlags) {
  EXPECT_FALSE(g_KeepAspectRatio);
  GR_D3D_End();
  ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0x10 | 0x8));
  EXPECT_TRUE(g_KeepAspectRatio);
  GR_D3D_End();
  ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0x8));
  EXPECT_FALSE(g_KeepAspectRatio);
}

// Opening the device reads what the driver offers and says so on the debug
// console: the largest texture and, when the driver has it, anisotropic
// filtering with its most samples.
TEST_F(GfxTest, OpeningReadsAndLogsWhatTheDriverOffers) {
  GR_D3D_End();
  MAX_TEXTURE_SIZE = 2048;
  g_SupportAniso = false;
  g_MaxAniso = 1;
  ChunkConsole log;
  tagIConsole* saved = dbg_csol;
  dbg_csol = &log;
  const bool opened = GR_D3D_Init(nullptr, kSize, kSize, 0);
  dbg_csol = saved;
  ASSERT_TRUE(opened);
  const std::string text = log.All();
  const std::string version = reinterpret_cast<const char*>(g_GL.GetString(GL_VERSION));
  const std::string vendor = reinterpret_cast<const char*>(g_GL.GetString(GL_VENDOR));
  const std::string glsl = reinterpret_cast<const char*>(g_GL.GetString(GL_SHADING_LANGUAGE_VERSION));
  for (const std::string& line : {"OpenGL: version string " + version + "\n", "OpenGL: vendor string " + vendor + "\n",
                                  "OpenGL GLSL: version string " + glsl + "\n", std::string("Extensions:\n")})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // A desktop context is no embedded one: nothing is switched on by version.
  EXPECT_EQ(text.find("VBOs supported"), std::string::npos);
  GLint most = 0;
  g_GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  EXPECT_EQ(MAX_TEXTURE_SIZE, most);
  const char* extensions = reinterpret_cast<const char*>(g_GL.GetString(GL_EXTENSIONS));
  if (extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_filter_anisotropic") != nullptr) {
    GLint aniso = 0;
    g_GL.GetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &aniso);
    EXPECT_TRUE(g_SupportAniso);
    EXPECT_EQ(g_MaxAniso, aniso);
    EXPECT_NE(text.find("Anisotropic filtering supported, max aniso " + std::to_string(aniso) + "\n"), std::string::npos);
  } else {
    EXPECT_FALSE(g_SupportAniso);
  }
}

TEST_F(GfxTest, ASecondStartMakesItsSolidWhiteTextureAnew) {
  // Starting the device again empties the texture table; the white texture
  // every untextured shape draws with must be an entry of the new table.
  ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));
  ASSERT_GE(g_SolidWhiteTexture, 0);
  EXPECT_EQ(g_SolidWhiteTexturePtr, GR_Texture_Entry(g_SolidWhiteTexture));
  ASSERT_NE(g_SolidWhiteTexturePtr, nullptr);
  EXPECT_NE(g_SolidWhiteTexturePtr->texture, nullptr);
}

// A game's end takes the device down and then frees the data file its page
// textures point into; whatever was gathered for drawing in between belongs
// to that game. The next start, and the one after it, begin with nothing
// left to draw: no draw call of the old vertices reaches the new device and
// no texture of the old game is read (its blob is gone).
TEST_F(GfxTest, EachRestartOfTheDeviceDropsWhatWasGatheredWhileItWasDown) {
  for (int restart = 0; restart < 2; ++restart) {
    std::vector<uint8_t> blob(16 + 4 * 4, 0xFF);  // a 2 x 2 RAW page of white
    std::memcpy(blob.data(), "RAW ", 4);
    const uint32_t header[3] = {2, 2, 0};
    std::memcpy(blob.data() + 4, header, sizeof header);
    Texture* page = Graphics::CreateTextureFromFile(blob.data(), static_cast<uint32_t>(blob.size()), nullptr, 0, false);
    GR_D3D_End();
    // With no device a quad only gathers its vertices.
    Vertex24* v = Graphics::AllocQuads(page, 1);
    ASSERT_NE(v, nullptr) << restart;
    for (int i = 0; i < 6; ++i) v[i] = {static_cast<float>(i % 2) * 8, static_cast<float>(i / 3) * 8, 0, 0xFF0000FFu, 0, 0};
    blob = {};
    g_drawCalls = 0;
    ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0)) << restart;
    Graphics::Flush();
    EXPECT_EQ(g_drawCalls, 0) << restart;
    Graphics::FreeTexture(page);
  }
}

// A start over a running device (no end in between) ends the running one
// first: the textures its table held are given back, not dropped with the
// table, so starting again and again holds no more than one start does.
TEST_F(GfxTest, AStartOverARunningDeviceGivesBackWhatItHeld) {
  auto live = [] {
    int n = 0;
    for (Texture* t = Texture::ms_pFirst; t != nullptr; t = t->next) ++n;
    return n;
  };
  ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));
  const int afterStart = live();
  for (int restart = 0; restart < 3; ++restart) {
    const std::vector<uint32_t> pixels(4 * 4, 0xFFFFFFFFu);
    for (int i = 0; i < 5; ++i)
      ASSERT_GE(GR_Texture_Create_And_Fill(4, 4, pixels.data(), static_cast<uint32_t>(pixels.size() * 4)), 0);
    EXPECT_EQ(live(), afterStart + 5) << restart;
    ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0)) << restart;
    EXPECT_EQ(live(), afterStart) << restart;
  }
}

// A frame that is presented stores how long the presentation took, by the
// engine clock, for the overlay's next frame; one that is not leaves it.
TEST_F(GfxTest, APresentedFrameStoresThePresentationTime) {
  testing_clock::FakeClock clock(1000000, 7);  // every reading moves the clock on by 7
  GraphicsPerf::ms_TimingOverflow = 123;
  ASSERT_TRUE(GR_D3D_Start_Frame());
  ASSERT_TRUE(GR_D3D_Finish_Frame(false));
  EXPECT_EQ(GraphicsPerf::ms_TimingOverflow, 123);
  ASSERT_TRUE(GR_D3D_Start_Frame());
  ASSERT_TRUE(GR_D3D_Finish_Frame(true));
  EXPECT_EQ(GraphicsPerf::ms_TimingOverflow, 7);
  GraphicsPerf::ms_TimingOverflow = 0;
}
