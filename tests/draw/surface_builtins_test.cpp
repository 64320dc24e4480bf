// surface_builtins_test.cpp -- the surface built-ins on a headless device:
// the 36-frame target stack, drawing into a surface and reading it back,
// resizing, the size checks, PNG files in the save area, screenshots, and
// surfaces surviving display requests.
#include "engine/draw/surface_builtins.h"
#include "engine/room/run_state.h"

#include <gtest/gtest.h>

#include "engine/draw/display_builtins.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/window_view.h"
#include "gfx/gfx_fixture.h"
#include "tests/draw/display_test_support.h"

using namespace display_test;

namespace {

struct SurfaceBuiltins : gfxtest::GfxTest {
  TemporarySaveArea saveArea;
  void SetUp() override {
    gfxtest::GfxTest::SetUp();
    g_ErrorSettings.noErrorWindow = true;
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorHooks.gameEnd = [] {};
  }
  void TearDown() override {
    ErrorRecorder::Clear();
    gfxtest::GfxTest::TearDown();
  }
  static int Create(int w, int h) { return static_cast<int>(Call(F_surface_create, {Num(w), Num(h)}).val); }
  static bool Reported(const char* message) { return ErrorRecorder::Reported(message); }
};

TEST_F(SurfaceBuiltins, TargetStackHoldsThirtySixFrames) {
  int s = Create(8, 8);
  ASSERT_GE(s, 0);
  for (int i = 0; i < 36; ++i) ASSERT_EQ(Call(F_surface_set_target, {Num(s)}).val, 1) << i;
  EXPECT_EQ(Call(F_surface_set_target, {Num(s)}).val, 0);
  EXPECT_EQ(StackSP, 36 * kSurfaceFrameSize);
  for (int i = 0; i < 36; ++i) ASSERT_EQ(Call(F_surface_reset_target, {}).val, 1) << i;
  EXPECT_EQ(Call(F_surface_reset_target, {}).val, 0);
  EXPECT_EQ(currenttargets[0], -1);
  EXPECT_EQ(g_RenderTargetActive, 1);
}

TEST_F(SurfaceBuiltins, DrawingIntoASurfaceReadsBackPerPixel) {
  int s = Create(16, 8);
  ASSERT_EQ(Call(F_surface_set_target, {Num(s)}).val, 1);
  GR_Draw_Clear(0xFF0000FFu);  // opaque red
  ASSERT_EQ(Call(F_surface_reset_target, {}).val, 1);
  EXPECT_EQ(Call(F_surface_getpixel_ext, {Num(s), Num(3), Num(5)}).val, 4278190335.0);
  EXPECT_EQ(Call(F_surface_getpixel, {Num(s), Num(3), Num(5)}).val, 255);
  EXPECT_EQ(Call(F_surface_getpixel_ext, {Num(s), Num(16), Num(0)}).val, 0);  // outside
  EXPECT_EQ(Call(F_surface_get_width, {Num(s)}).val, 16);
  EXPECT_EQ(Call(F_surface_get_height, {Num(s)}).val, 8);

  // Copying draws the source into the destination and leaves no frame behind.
  int d = Create(16, 16);
  Call(F_surface_copy, {Num(d), Num(4), Num(4), Num(s)});
  EXPECT_EQ(StackSP, 0);
  EXPECT_EQ(Call(F_surface_getpixel, {Num(d), Num(5), Num(5)}).val, 255);
  EXPECT_EQ(Call(F_surface_getpixel, {Num(d), Num(2), Num(2)}).val, 0);

  // A copy replaces what the destination held, alpha included, whatever the
  // blending the caller has on: a see-through source is not laid over it.
  ASSERT_EQ(Call(F_surface_set_target, {Num(s)}).val, 1);
  GR_Draw_Clear(0x40302010u);
  ASSERT_EQ(Call(F_surface_reset_target, {}).val, 1);
  g_States.SetRenderState(RS_ALPHABLENDENABLE, 1);
  Call(F_surface_copy_part, {Num(d), Num(0), Num(0), Num(s), Num(0), Num(0), Num(8), Num(8)});
  EXPECT_EQ(Call(F_surface_getpixel_ext, {Num(d), Num(5), Num(5)}).val, 0x40302010u);
  EXPECT_EQ(g_States.GetRenderState(RS_ALPHABLENDENABLE), 1) << "the caller's states come back";
}

TEST_F(SurfaceBuiltins, ResizeChecksItsSizesAndKeepsTheId) {
  int s = Create(8, 8);
  struct Case {
    int w, h;
  } bad[] = {{8193, 16}, {0, 16}, {16, -1}};
  for (const Case& c : bad) {
    ErrorRecorder::Clear();
    EXPECT_EQ(Call(F_surface_resize, {Num(s), Num(c.w), Num(c.h)}).val, 0);
    EXPECT_TRUE(Reported("Invalid surface dimensions"));
  }
  EXPECT_EQ(Call(F_surface_resize, {Num(s), Num(32), Num(4)}).val, 1);
  EXPECT_EQ(Call(F_surface_get_width, {Num(s)}).val, 32);
  EXPECT_EQ(Call(F_surface_exists, {Num(s)}).val, 1);

  ErrorRecorder::Clear();
  EXPECT_EQ(Call(F_surface_resize, {Num(s + 100), Num(4), Num(4)}).val, 0);
  EXPECT_TRUE(Reported("Surface does not exist"));

  // The application surface only records the size for the room drawing.
  g_ApplicationSurface = s;
  EXPECT_EQ(Call(F_surface_resize, {Num(s), Num(64), Num(48)}).val, 1);
  EXPECT_TRUE(g_NewApplicationSize);
  EXPECT_EQ(g_NewApplicationWidth, 64);
  EXPECT_EQ(GR_Surface_Get(s)->width, 32);  // untouched until the room drawing applies it
  Call(F_surface_free, {Num(s)});
  EXPECT_EQ(Call(F_surface_exists, {Num(s)}).val, 1);  // never freed this way
  g_ApplicationSurface = kNoApplicationSurface;
}

// A zero side is the fatal error; a negative one is no error here, the
// renderer just makes nothing of it.
TEST_F(SurfaceBuiltins, ZeroAndNegativeSizesMakeNoSurface) {
  struct Case {
    int w, h;
    const char* message;  // null: no error
  } cases[] = {{0, 64, "Can't create a surface with either a width or height of 0"}, {-4, 8, nullptr}, {8, -1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    ErrorRecorder::Clear();
    int before = g_currSurfID;
    EXPECT_EQ(Create(c.w, c.h), -1);
    if (c.message != nullptr) {
      EXPECT_TRUE(ErrorRecorder::LastWasFatal());
      EXPECT_TRUE(Reported(c.message)) << c.message;
    } else {
      EXPECT_FALSE(ErrorRecorder::LastWasFatal());
      EXPECT_FALSE(Reported("Can't create a surface"));
    }
    EXPECT_EQ(g_currSurfID, before);  // no id was taken
  }
}

TEST_F(SurfaceBuiltins, DisplayRequestsLeaveSurfacesAlone) {
  g_DisplayWidth = 1280;
  g_DisplayHeight = 720;
  int s = Create(8, 8);
  // This platform cannot switch display modes: other modes fail, the
  // current one succeeds, and neither resets the device.
  EXPECT_EQ(Call(F_display_set_all, {Num(800), Num(600), Num(60), Num(32)}).val, 0);
  EXPECT_EQ(Call(F_display_test_all, {Num(800), Num(600), Num(60), Num(32)}).val, 0);
  EXPECT_EQ(Call(F_display_set_all, {Num(g_DisplayWidth), Num(g_DisplayHeight), Num(60), Num(32)}).val, 1);
  EXPECT_EQ(Call(F_surface_exists, {Num(s)}).val, 1);
  EXPECT_EQ(Call(F_surface_set_target, {Num(s)}).val, 1);
  Call(F_surface_reset_target, {});
}

// display_set_size answers 1 whatever the size and resets the renderer at
// once: a surface made before it no longer exists, one made after it works.
TEST_F(SurfaceBuiltins, DisplaySetSizeResetsTheRendererAndFreesSurfaces) {
  int before = Create(8, 8);
  ASSERT_EQ(Call(F_surface_exists, {Num(before)}).val, 1);
  EXPECT_EQ(Call(F_display_set_size, {Num(800), Num(600)}).val, 1);
  EXPECT_EQ(Call(F_surface_exists, {Num(before)}).val, 0);
  int after = Create(8, 8);
  EXPECT_EQ(Call(F_surface_exists, {Num(after)}).val, 1);
  EXPECT_EQ(Call(F_surface_set_target, {Num(after)}).val, 1);
  Call(F_surface_reset_target, {});
}

TEST_F(SurfaceBuiltins, MissingSurfacesAreReportedAndNothingIsDrawn) {
  Call(F_draw_surface, {Num(99), Num(0), Num(0)});
  EXPECT_TRUE(Reported("Trying to use non-existing surface."));
  ErrorRecorder::Clear();
  QXRValue r = Call(F_surface_getpixel_ext, {Num(99), Num(0), Num(0)});
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  EXPECT_TRUE(Reported("Trying to use non-existing surface."));
  EXPECT_EQ(Call(F_surface_getpixel, {Num(99), Num(0), Num(0)}).val, 0);
  ErrorRecorder::Clear();
  Call(F_surface_save, {Num(99), Str("missing.png")});
  EXPECT_TRUE(Reported("Trying to use non-existing surface."));
  EXPECT_FALSE(ReadSavedPNG("missing.png").Exists());
  EXPECT_EQ(Call(F_surface_exists, {Num(99)}).val, 0);
  EXPECT_EQ(Call(F_surface_get_width, {Num(99)}).val, -1);
}

TEST_F(SurfaceBuiltins, FreeingTheCurrentTargetTakesOneFrame) {
  int a = Create(8, 8), b = Create(8, 8);
  Call(F_surface_set_target, {Num(a)});
  Call(F_surface_set_target, {Num(b)});
  Call(F_surface_free, {Num(b)});
  EXPECT_EQ(currenttargets[0], a);
  EXPECT_EQ(Call(F_surface_reset_target, {}).val, 1);
  EXPECT_EQ(Call(F_surface_reset_target, {}).val, 0);
}

TEST_F(SurfaceBuiltins, SurfacesAndScreensSaveAsPNGInTheSaveArea) {
  int s = Create(4, 2);
  Call(F_surface_set_target, {Num(s)});
  GR_Draw_Clear(0x80FF0000u);  // blue at half alpha
  Call(F_surface_reset_target, {});
  Call(F_surface_save, {Num(s), Str("shots/surface.png")});
  Image saved = ReadSavedPNG("shots/surface.png");
  ASSERT_EQ(saved.w, 4);
  ASSERT_EQ(saved.h, 2);
  EXPECT_EQ(saved.Pixel(3, 1) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_NEAR(static_cast<int>(saved.Pixel(3, 1) >> 24), 0x80, 1);

  Call(F_surface_save_part, {Num(s), Str("part.png"), Num(2), Num(0), Num(4), Num(2)});
  Image part = ReadSavedPNG("part.png");
  ASSERT_EQ(part.w, 4);
  EXPECT_EQ(part.Pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(part.Pixel(3, 0), 0u);  // outside the surface: transparent black

  // The back buffer is saved fully opaque whatever its alpha.
  GR_Draw_Clear(0x0000FF00u);
  Call(F_screen_save, {Str("screen.png")});
  Image screen = ReadSavedPNG("screen.png");
  ASSERT_EQ(screen.w, kSize);
  ASSERT_EQ(screen.h, kSize);
  for (int y = 0; y < kSize; y += 7)
    for (int x = 0; x < kSize; x += 7) ASSERT_EQ(screen.Pixel(x, y), 0xFF00FF00u) << x << "," << y;

  Call(F_screen_save_part, {Str("left.png"), Num(-10), Num(0), Num(100), Num(50)});
  Image left = ReadSavedPNG("left.png");
  EXPECT_EQ(left.w, kSize);  // 90 wide, cut at the window's right edge
  EXPECT_EQ(left.h, 50);
  Call(F_screen_save_part, {Str("empty.png"), Num(0), Num(0), Num(0), Num(10)});
  EXPECT_FALSE(ReadSavedPNG("empty.png").Exists());
}

TEST_F(SurfaceBuiltins, PixelOfTheScreenThroughTheView) {
  GR_Draw_Clear(0xFF00FFFFu);  // yellow
  QXOSL_draw_set_colour(0x0000FF);
  QXOSL_draw_rectangle(10, 10, 12, 12, false);
  Graphics::Flush();
  EXPECT_EQ(Call(F_draw_getpixel, {Num(11), Num(11)}).val, 0x0000FF);
  EXPECT_EQ(Call(F_draw_getpixel_ext, {Num(11), Num(11)}).val, 0xFF0000FFu);
  EXPECT_EQ(Call(F_draw_getpixel, {Num(40), Num(40)}).val, 0x00FFFF);
}

TEST_F(SurfaceBuiltins, FamilyRowsAndSwitches) {
  int first = the_numb;
  InitSurfaceFunctions();
  EXPECT_EQ(the_numb - first, 29);
  EXPECT_STREQ(the_functions[first].Name(), "surface_create");
  EXPECT_STREQ(the_functions[first + 28].Name(), "surface_copy_part");
  EXPECT_TRUE(the_functions[first + 28].flag);

  int id = -1;
  ASSERT_TRUE(Code_Function_Find("surface_depth_disable", &id));
  Call(the_functions[id].function, {Num(1)});
  EXPECT_FALSE(g_createsurfacedepthbuffers);
  QXRValue t = Call(F_surface_get_texture, {Num(Create(4, 4))});
  EXPECT_EQ(RValue_Kind(&t), VALUE_PTR);
  EXPECT_GE(t.v64, 0);
  QXRValue none = Call(F_surface_get_texture, {Num(1234)});
  EXPECT_EQ(none.v64, -1);
}

}  // namespace
