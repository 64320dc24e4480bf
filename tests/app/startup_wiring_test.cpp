// startup_wiring_test.cpp -- what the real start-up (Init) wires: the
// "EMBI" reader, the built-in file table and the debug font the overlay
// loads from it. (Web images arriving over the running program's frames:
// running_program_test.cpp.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/startup.h"
#include "engine/core/console.h"
#include "engine/data/async_requests.h"
#include "engine/data/http_transport.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/rom_disk.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/general_font_table.h"
#include "engine/gfx/texture_table.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/app/frame_loop.h"
#include "engine/data/ini_document.h"
#include "engine/datafile/data_file.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/virtual_key_draw.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "engine/sprite/text.h"
#include "gfx/gfx_fixture.h"
#include "tests/app/fresh_shell.h"
#include "tests/app/shell_fakes.h"
#include "engine/gfx/window_bridge.h"
#include "engine/gfx/device_state.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/shader_manager.h"
#include "engine/gfx/surface_target.h"
#include "engine/platform/window_system.h"
#include "tests/builtins/builtin_call.h"

namespace {

class StartupWiring : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    shell_test::FreshShell();  // before the fixture opens its window and device
    GfxTest::SetUp();
    ASSERT_TRUE(Init());
    // The families the loader registers once the header is read (the HTTP
    // transport among them).
    testing::internal::CaptureStdout();
    InitOSLFunctions();
    testing::internal::GetCapturedStdout();
    AsyncRequests_Clear();
  }
  void TearDown() override {
    AsyncRequests_Clear();
    HttpTransport_Shutdown();
    FINALIZE_Background();
    // The text layer lets go of the debug font's sheet before the device
    // frees it, as the shutdown does: a later case would draw from it.
    FINALIZE_Graphics_Text();
    GfxTest::TearDown();
  }
};

TEST_F(StartupWiring, EmbeddedImagesHaveTheirReader) {
  const ChunkEntry* e = ChunkDispatch_Find(ChunkTag("EMBI"));
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->secondPass, nullptr);
  // Version 1, one image: its name and its page entry inside the image; a
  // second table whose entry lies past the end fails the chunk.
  std::vector<uint8_t> image(64, 0);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(image.data() + at, &v, 4); };
  put(0, 1), put(4, 1), put(8, 40), put(12, 16);
  std::memcpy(image.data() + 40, "pt_shape_disk", 14);
  DataChunk chunk;
  chunk.image = image.data();
  chunk.imageLength = static_cast<uint32_t>(image.size());
  chunk.offset = 0;
  chunk.length = 16;
  ASSERT_TRUE(e->secondPass(chunk));
  EmbeddedImage* found = EmbeddedImage_Find("disk", true);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->entry, reinterpret_cast<QXTPageEntry*>(image.data() + 16));
  put(12, 60);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(e->secondPass(chunk));
  testing::internal::GetCapturedStdout();
  EmbeddedImages_Free();
}

// The table the build drew: a flat image, the 14 particle shapes and the
// glyph sheet, whose glyphs lie inside their rectangles only.
TEST_F(StartupWiring, BuiltInFileTableHoldsTheShapesAndTheGlyphSheet) {
  ASSERT_EQ(RomDisk::Count(), 16u);
  EXPECT_EQ(RomDisk::Load(16), nullptr);
  EXPECT_EQ(RomDisk::Size(16), 0u);
  auto u32 = [](const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  };
  for (int n = 1; n <= 14; ++n) {
    const uint8_t* f = RomDisk::Load(n);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::memcmp(f, "RAW ", 4), 0);
    EXPECT_EQ(u32(f + 4), 64u);
    EXPECT_EQ(RomDisk::Size(n), 16u + 64 * 64 * 4);
    EXPECT_TRUE(RomDisk::MemoryInRomDisk(f + 100));
  }
  const uint8_t* sheet = RomDisk::Load(kRomDiskDebugFont);
  ASSERT_EQ(RomDisk::Size(kRomDiskDebugFont), 16u + 256 * 128 * 4);
  EXPECT_EQ(u32(sheet + 4), 256u);
  EXPECT_EQ(u32(sheet + 8), 128u);
  std::vector<bool> inGlyph(256 * 128, false);
  for (int code = kGeneralFontFirst; code <= kGeneralFontLast; ++code) {
    const unsigned char* r = GeneralFontTable + 4 * (code - kGeneralFontFirst);
    int inked = 0;
    for (int y = r[1]; y < r[1] + r[3]; ++y)
      for (int x = r[0]; x < r[0] + r[2]; ++x) {
        inGlyph[static_cast<size_t>(y * 256 + x)] = true;
        inked += sheet[16 + (y * 256 + x) * 4 + 3] > 128;
      }
    if (code == ' ') {
      EXPECT_EQ(inked, 0);
    } else {
      EXPECT_GT(inked, 0) << code;
    }
  }
  for (int i = 0; i < 256 * 128; ++i) {
    if (!inGlyph[static_cast<size_t>(i)]) {
      ASSERT_EQ(sheet[16 + i * 4 + 3], 0) << i;
    }
  }
}

TEST_F(StartupWiring, DebugOverlayLoadsItsFontFromTheTable) {
  ASSERT_NE(g_DebugOverlayHooks.loadDebugFont, nullptr);
  Texture* before = g_pDebugFont;
  g_pDebugFont = nullptr;
  int index = g_DebugOverlayHooks.loadDebugFont();
  ASSERT_GE(index, 0);
  EXPECT_EQ(GR_Texture_Entry(index)->width, 256);
  EXPECT_EQ(GR_Texture_Entry(index)->height, 128);
  EXPECT_EQ(GR_Texture_Get_Surface(index), g_pDebugFont);
  GR_Texture_Free(index);
  g_pDebugFont = before;
}

// The overlay's frame-rate line in the debug font, read back from the
// device: above the timing bars (rows 0 to 7) only the text's glyphs light
// pixels.
TEST_F(StartupWiring, DebugOverlayPrintsItsFrameRateLine) {
  auto litAboveTheBars = [this] {
    ClearTo(0);
    GraphicsPerf::ms_DisplayFlags = kPerfShowTimings;
    GraphicsPerf::BeginFrame();
    GraphicsPerf::EndFrame();
    GraphicsPerf::ms_DisplayFlags = 0;
    int lit = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < kSize; ++x) lit += Pixel(x, y).r > 200;
    return lit;
  };
  g_pDebugFont = nullptr;  // the previous case's device took its texture along
  GraphicsPerf::Init();
  EXPECT_EQ(GraphicsPerf::ms_heightFont, 15);
  EXPECT_GT(litAboveTheBars(), 20);
}

// The options file's virtual buttons reach the slots through the loader's
// options hook, also though the input start clears the slots afterwards;
// the frame loop's hook draws the shown ones.
TEST_F(StartupWiring, OptionsFileVirtualButtonsAreReadAndShownOnesDrawn) {
  IniFile ini;
  ini.SetText(
      "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=3\nTEXTURE=keys.png\n"
      "[IO_BUTTON_0]\nX=8\nY=16\nW=16\nH=8\nKEY=VK_SPACE\n"
      "[IO_BUTTON_1]\nX=40\nY=40\nW=10\nH=10\nBUTTON=MB_LEFT\n"
      "[IO_BUTTON_2]\nKEY=A\n");
  ASSERT_NE(g_DataFileHooks.applyOptions, nullptr);
  g_DataFileHooks.applyOptions(&ini);
  IO_Init();  // the second start phase
  ASSERT_NE(g_pVirtualKeys, nullptr);
  EXPECT_EQ(g_pVirtualKeys[0].flags, 1);
  EXPECT_EQ(g_pVirtualKeys[0].key, 32);
  EXPECT_EQ(g_pVirtualKeys[0].right, 24);
  EXPECT_EQ(g_pVirtualKeys[0].bottom, 24);
  EXPECT_EQ(g_pVirtualKeys[1].key, 0);
  EXPECT_EQ(g_pVirtualKeys[1].button, 1);
  EXPECT_EQ(g_pVirtualKeys[2].key, 'A');
  EXPECT_EQ(g_pVirtualKeys[3].flags, 0);
  EXPECT_STREQ(g_VirtualKeyTexture, "keys.png");

  ClearTo(0);
  IO_Render();  // none shown: nothing drawn
  EXPECT_TRUE(IsColour(10, 20, 0, 0, 0));
  g_pVirtualKeys[0].flags |= 2;
  IO_Render();
  EXPECT_TRUE(IsColour(10, 20, 255, 255, 255));
  EXPECT_TRUE(IsColour(23, 17, 255, 255, 255));
  EXPECT_TRUE(IsColour(30, 20, 0, 0, 0));
  EXPECT_TRUE(IsColour(45, 45, 0, 0, 0));  // active, not shown
  IniFile empty;
  IO_Setup(&empty);
  IO_Init();
  EXPECT_EQ(g_pVirtualKeys[0].flags, 0);
}

// What a game draws with keeps drawing the same after a full-screen switch
// through the real window system and back: its textures, its program, its
// frozen vertex buffer and its render states; the surfaces made before the
// switch are gone (the reset frees them) and new ones draw as the old did.
TEST_F(StartupWiring, AFullScreenSwitchKeepsWhatTheSceneDrawsWith) {
  using builtin_test::Call;
  using builtin_test::Fn;
  using test_qx::Num;
  const int flags = g_InitialScreenFlags;
  g_InitialScreenFlags |= 0x80;
  // A 2 x 2 texture of four colours, drawn stretched.
  const uint32_t px[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu};
  const int texture = GR_Texture_Create_And_Fill(2, 2, px, sizeof px);
  ASSERT_GE(texture, 0);
  const char* vs =
      "attribute vec3 in_Position; attribute vec4 in_Colour; attribute vec2 in_TextureCoord;\n"
      "uniform mat4 zu_Matrices[5]; varying vec4 v_c; varying vec2 v_t;\n"
      "void main() { gl_Position = zu_Matrices[4] * vec4(in_Position, 1.0); v_c = in_Colour; v_t = in_TextureCoord; }\n";
  // Red and blue swapped: only the program draws it so.
  const char* fs = "uniform sampler2D gm_BaseTexture; varying vec4 v_c; varying vec2 v_t;\n"
                   "void main() { gl_FragColor = texture2D(gm_BaseTexture, v_t).bgra * v_c; }\n";
  const int program = Shader_Add(vs, fs, nullptr, nullptr, 0, nullptr);
  ASSERT_GE(program, 0);
  Call(Fn("vertex_format_begin"), {});
  Call(Fn("vertex_format_add_position"), {});
  Call(Fn("vertex_format_add_colour"), {});
  const QXRValue format = Call(Fn("vertex_format_end"), {});
  const QXRValue buffer = Call(Fn("vertex_create_buffer"), {});
  Call(Fn("vertex_begin"), {buffer, format});
  for (auto [x, y] : {std::pair{40, 8}, {60, 8}, {40, 28}}) {
    Call(Fn("vertex_position"), {buffer, Num(x), Num(y)});
    Call(Fn("vertex_colour"), {buffer, Num(0x00C0FF), Num(1)});
  }
  Call(Fn("vertex_end"), {buffer});
  Call(Fn("vertex_freeze"), {buffer});
  auto surface = [] {
    const int s = GR_Surface_Create(8, 8, -1);
    EXPECT_TRUE(QXOSL_surface_set_target_ext(0, s));
    Graphics::Clear(0xFF20A040u, 1.0f, 0, 1);
    QXOSL_surface_reset_target();
    return s;
  };
  auto frame = [&](int s) {
    ClearTo(0);
    GR_Texture_Draw(texture, 0, 0, 0, 0, 16, 16, 0, 0xFFFFFF, 1.0f);
    Shader_SetM(program);
    GR_Texture_Draw(texture, 0, 0, 0, 20, 16, 16, 0, 0xFFFFFF, 1.0f);
    Graphics::Flush();
    Shader_SetM(-1);
    Call(Fn("vertex_submit"), {buffer, Num(4), Num(-1)});
    GR_Surface_Draw(s, 40, 40, 1, 1, 0, 0xFFFFFF, 1.0f);
    std::vector<uint32_t> out;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) out.push_back(GR_D3D_GetPixel(x, y) | 0xFF000000u);
    return out;
  };
  int s = surface();
  const std::vector<uint32_t> before = frame(s);
  EXPECT_TRUE(IsColour(4, 4, 255, 0, 0));       // the texture's first texel
  EXPECT_TRUE(IsColour(4, 24, 0, 0, 255));      // the same through the program
  EXPECT_TRUE(IsColour(44, 12, 255, 192, 0));   // the vertex buffer's triangle
  EXPECT_TRUE(IsColour(44, 44, 64, 160, 32));   // the surface
  testing::internal::CaptureStdout();
  for (bool full : {true, false}) {
    SCOPED_TRACE(full ? "full screen" : "windowed");
    GR_Window_Set_FullScreen(full);
    ASSERT_EQ(g_DoReset, 1);
    FrameLoop_ResetDevice(true);
    g_DoReset = 0;
    EXPECT_EQ(g_WindowSystem.isFullScreen(), full);
    EXPECT_EQ(wind_fullscreen, full);
    EXPECT_FALSE(GR_Surface_Exists(s));
    s = surface();
    EXPECT_EQ(frame(s), before);
  }
  testing::internal::GetCapturedStdout();
  GR_Surface_Free(s, true);
  Call(Fn("vertex_delete_buffer"), {buffer});
  GR_Texture_Free(texture);
  g_InitialScreenFlags = flags;
}

// window_set_fullscreen asks for a device reset; the frame loop's reset
// (as it runs at the start of the next frame) switches the window through
// the window system and frees the surfaces, and back again.
TEST_F(StartupWiring, FullScreenSwitchGoesThroughTheDeviceReset) {
  InstallFakes();
  const int flags = g_InitialScreenFlags;
  g_InitialScreenFlags |= 0x80;  // the game allows switching
  int surface = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(GR_Surface_Exists(surface));
  GR_Window_Set_FullScreen(true);
  EXPECT_EQ(g_DoReset, 1);
  testing::internal::CaptureStdout();
  FrameLoop_ResetDevice(false);  // earlier counts only update the size
  EXPECT_FALSE(g_fake.full);
  FrameLoop_ResetDevice(true);
  g_DoReset = 0;
  EXPECT_TRUE(g_fake.full);
  EXPECT_TRUE(wind_fullscreen);
  EXPECT_FALSE(GR_Surface_Exists(surface));
  GR_Window_Set_FullScreen(false);
  FrameLoop_ResetDevice(true);
  g_DoReset = 0;
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Calling GraphicsResetM"), std::string::npos);
  EXPECT_FALSE(g_fake.full);
  EXPECT_FALSE(wind_fullscreen);
  EXPECT_EQ(g_fake.fullScreenCalls, 2);
  g_InitialScreenFlags = flags;
  RemoveFakes();
}

}  // namespace
