// surface_grab_limits_test.cpp -- rectangles of a surface that a script
// asks the sprite, background and surface built-ins to grab, whatever their
// corners and sizes: reaching past the surface, past the int range's ends,
// larger than an image may be. Each grab is made (the part outside the
// surface transparent black) or refused with a line on the debug console
// before its pixels are asked for, and play goes on; a grab whose memory
// cannot be had is refused the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/data_file.h"
#include "engine/draw/resource_builtins.h"
#include "engine/draw/surface_builtins.h"
#include "engine/gfx/surface.h"
#include "engine/image/bitmap.h"
#include "engine/image/bitmap32.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "tests/builtins/builtin_call.h"
#include "tests/draw/display_test_support.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/support/address_cap.h"

namespace {

using builtin_test::Call;
using builtin_test::Fn;
using test_qx::Num;
using test_qx::Str;

double N(const char* name, std::initializer_list<QXRValue> args) { return Call(Fn(name), args).val; }

constexpr uint32_t kRed = 0xFF0000FFu;

class SurfaceGrabs : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    g_ErrorSettings.noErrorWindow = true;
    g_ErrorSettings.launchedFromPlayer = true;
    saved_ = dbg_csol;
    dbg_csol = &log_;
    g_fileVersion = 800;
    Sprite_Init();
    Background_Init();
    InitResourceFunctions();
    // A 64 x 64 surface of opaque red.
    surface_ = static_cast<int>(Call(F_surface_create, {Num(64), Num(64)}).val);
    ASSERT_GE(surface_, 0);
    ASSERT_EQ(Call(F_surface_set_target, {Num(surface_)}).val, 1);
    GR_Draw_Clear(kRed);
    ASSERT_EQ(Call(F_surface_reset_target, {}).val, 1);
  }
  void TearDown() override {
    dbg_csol = saved_;
    FINALIZE_Sprite_Main();
    Background_Init();
    FINALIZE_Code_Function();
    GfxTest::TearDown();
  }
  size_t LogSize() const { return log_.Text() != nullptr ? std::strlen(log_.Text()) : 0; }
  std::string LogSince(size_t mark) const { return std::string(log_.Text() != nullptr ? log_.Text() : "").substr(mark); }

  // The four grabs of one rectangle: a new sprite, a frame added to an empty
  // sprite, a new background and a saved PNG. Each is checked against what
  // it should make: nothing (with the refusal on the console), or a w x h
  // image whose pixel (0, 0) and (w - 1, h - 1) are as given.
  struct Grab {
    int x, y, w, h;
    const char* refusal;      // for the sprite and background grabs; null: made
    const char* saveRefusal;  // for surface_save_part; null: saved; "": not tried
    uint32_t first, last;     // pixels (0, 0) and (w - 1, h - 1) when made
  };
  void Check(const Grab& g) {
    SCOPED_TRACE(testing::Message() << g.x << ", " << g.y << ", " << g.w << " x " << g.h);
    const int64_t allocated = MemoryManager::m_Total;
    size_t mark = LogSize();
    const int s = static_cast<int>(N("sprite_create_from_surface", {Num(surface_), Num(g.x), Num(g.y), Num(g.w),
                                                                    Num(g.h), Num(0), Num(0), Num(0), Num(0)}));
    ASSERT_GE(s, 0);
    const int empty = static_cast<int>(
        N("sprite_create_from_surface", {Num(-1), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0), Num(0), Num(0)}));
    Call(Fn("sprite_add_from_surface"), {Num(empty), Num(surface_), Num(g.x), Num(g.y), Num(g.w), Num(g.h), Num(0), Num(0)});
    const int b = static_cast<int>(N("background_create_from_surface", {Num(surface_), Num(g.x), Num(g.y), Num(g.w),
                                                                        Num(g.h), Num(0), Num(0)}));
    ASSERT_GE(b, 0);
    const std::string log = LogSince(mark);
    if (g.refusal != nullptr) {
      EXPECT_EQ(N("sprite_get_number", {Num(s)}), 0);
      EXPECT_EQ(N("sprite_get_number", {Num(empty)}), 0);
      EXPECT_EQ(N("background_get_width", {Num(b)}), 0);
      EXPECT_NE(log.find(g.refusal), std::string::npos) << log;
      EXPECT_LT(MemoryManager::m_Total - allocated, int64_t{4} << 20);
    } else {
      for (int sprite : {s, empty}) {
        ASSERT_EQ(N("sprite_get_number", {Num(sprite)}), 1);
        EXPECT_EQ(N("sprite_get_width", {Num(sprite)}), g.w);
        EXPECT_EQ(N("sprite_get_height", {Num(sprite)}), g.h);
        const uint8_t* px = Sprite_Data(sprite)->m_ppBitmaps[0]->GetData()->data;
        uint32_t first, last;
        std::memcpy(&first, px, 4);
        std::memcpy(&last, px + (static_cast<size_t>(g.h) * g.w - 1) * 4, 4);
        // Without removeback a sprite's frame is opaque: outside is black.
        EXPECT_EQ(first, g.first | 0xFF000000u);
        EXPECT_EQ(last, g.last | 0xFF000000u);
      }
      EXPECT_EQ(N("background_get_width", {Num(b)}), g.w);
      EXPECT_EQ(N("background_get_height", {Num(b)}), g.h);
    }
    if (g.saveRefusal == nullptr || g.saveRefusal[0] != '\0') {
      mark = LogSize();
      const std::string name = "part" + std::to_string(++saves_) + ".png";
      Call(F_surface_save_part, {Num(surface_), Str(name.c_str()), Num(g.x), Num(g.y), Num(g.w), Num(g.h)});
      const display_test::Image saved = display_test::ReadSavedPNG(name.c_str());
      if (g.saveRefusal != nullptr) {
        EXPECT_FALSE(saved.Exists());
        EXPECT_NE(LogSince(mark).find(g.saveRefusal), std::string::npos) << LogSince(mark);
      } else {
        ASSERT_EQ(saved.w, g.w);
        EXPECT_EQ(saved.h, g.h);
        EXPECT_EQ(saved.Pixel(0, 0), g.first);
        EXPECT_EQ(saved.Pixel(g.w - 1, g.h - 1), g.last);
      }
    }
  }

  int surface_ = -1;
  int saves_ = 0;
  display_test::TemporarySaveArea area_;
  TErrStreamConsole log_;
  tagIConsole* saved_ = nullptr;
};

constexpr const char* kAdded = "pixels refused: an image may hold at most 16777216 pixels, 65535 on a side";
constexpr const char* kLargest = "pixels refused: an image may hold at most 268435456 pixels, 65535 on a side";

}  // namespace

// Corners and sizes near the int range's ends never wrap into a rectangle
// that seems to fit; a rectangle larger than an added image (the sprite and
// background grabs) or than any image (a saved part) is refused before its
// pixels are made. The cases run in a child whose address space may grow by
// 3 GiB (Release build): a grab let through at its full size fails there.
TEST_F(SurfaceGrabs, RectanglesAreClippedOrRefusedWhateverTheirNumbers) {
  const Grab grabs[] = {
      {56, 56, 16, 16, nullptr, nullptr, kRed, 0},
      {-8, -8, 16, 16, nullptr, nullptr, 0, kRed},
      {2147483600, 0, 100, 100, nullptr, nullptr, 0, 0},
      {-2147483600, -2147483600, 100, 100, nullptr, nullptr, 0, 0},
      {INT_MAX, INT_MAX, 1, 1, nullptr, nullptr, 0, 0},
      {0, 0, 100000, 100000, "Image of 100000 x 100000 pixels refused", "Image of 100000 x 100000 pixels refused", 0, 0},
      {0, 0, 20000, 20000, kAdded, kLargest, 0, 0},
      {0, 0, 4097, 4096, kAdded, "", 0, 0},
      {INT_MIN, 5, INT_MAX, 1, "Image of 2147483647 x 1 pixels refused", "Image of 2147483647 x 1", 0, 0},
      {60, 60, INT_MAX, INT_MAX, "Image of 2147483647 x 2147483647", "Image of 2147483647 x 2147483647", 0, 0},
  };
  auto body = [&] {
    for (const Grab& g : grabs) Check(g);
    // A rectangle reaching outside is told of; play goes on with the next grab.
    const size_t mark = LogSize();
    Check({2147483600, 7, 100, 1, nullptr, "", 0, 0});
    EXPECT_NE(LogSince(mark).find("Trying to grab data from outside surface bounds: x = 2147483600, y = 7, w = 100, h = 1"),
              std::string::npos);
    Check({0, 0, 64, 64, nullptr, nullptr, kRed, kRed});
    return !HasFailure();
  };
  EXPECT_TRUE(HoldsUnderAddressCapWhereItApplies(size_t{3} << 30, body));
}

// The largest grab an added image allows, when its memory cannot be had: the
// sprite stays empty, the console says why, and a small grab after it works.
TEST_F(SurfaceGrabs, AGrabWhoseMemoryCannotBeHadIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap";
#else
  const int status = RunUnderAddressCap(size_t{40} << 20, [&] {
    const size_t mark = LogSize();
    const int s = static_cast<int>(N("sprite_create_from_surface", {Num(surface_), Num(0), Num(0), Num(4096),
                                                                    Num(4096), Num(0), Num(0), Num(0), Num(0)}));
    EXPECT_GE(s, 0);
    EXPECT_EQ(N("sprite_get_number", {Num(s)}), 0);
    EXPECT_NE(LogSince(mark).find("Image of 4096 x 4096 pixels refused: out of memory"), std::string::npos)
        << LogSince(mark);
    const int small = static_cast<int>(N("sprite_create_from_surface", {Num(surface_), Num(0), Num(0), Num(8), Num(8),
                                                                        Num(0), Num(0), Num(0), Num(0)}));
    EXPECT_EQ(N("sprite_get_number", {Num(small)}), 1);
    return !HasFailure();
  });
  EXPECT_EQ(status, 0);
#endif
}

// The screen forms clip the rectangle to the visible room rectangle's size
// (here the 64 x 64 window's) first, in sums that do not wrap: a size that
// is negative however far the corner lies captures nothing, a corner past
// the far edge captures nothing, and a negative corner moves to 0 keeping
// the size, up to the far edge.
TEST_F(SurfaceGrabs, ScreenGrabsClipWithoutWrapping) {
  struct Row {
    int x, y, w, h;
    int madeW, madeH;  // 0: nothing captured
  } rows[] = {
      {-8, -8, 16, 16, 16, 16},
      {INT_MIN, 0, -1, 8, 0, 0},
      {INT_MIN + 1, 0, INT_MIN, 8, 0, 0},
      {0, INT_MIN, 8, -2, 0, 0},
      {INT_MAX, 0, INT_MAX, 8, 0, 0},
      {-2147483600, 0, INT_MAX, 4, 64, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << ", " << r.y << ", " << r.w << " x " << r.h);
    const int s = static_cast<int>(
        N("sprite_create_from_screen", {Num(r.x), Num(r.y), Num(r.w), Num(r.h), Num(0), Num(0), Num(0), Num(0)}));
    const int b = static_cast<int>(
        N("background_create_from_screen", {Num(r.x), Num(r.y), Num(r.w), Num(r.h), Num(0), Num(0)}));
    ASSERT_GE(s, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(N("sprite_get_number", {Num(s)}), r.madeW > 0 ? 1 : 0);
    EXPECT_EQ(N("background_get_width", {Num(b)}), r.madeW);
    if (r.madeW > 0) {
      EXPECT_EQ(N("sprite_get_width", {Num(s)}), r.madeW);
      EXPECT_EQ(N("sprite_get_height", {Num(s)}), r.madeH);
      EXPECT_EQ(N("background_get_height", {Num(b)}), r.madeH);
    }
  }
}

// A grab whose read fails (the device is not open) still gives a bitmap
// of the clipped size, empty: every pixel transparent black.
TEST_F(SurfaceGrabs, AFailedScreenReadGivesAnEmptyBitmap) {
  Graphics::Clear(0xFF0000FFu, 1.0f, 0, CLEAR_COLOUR);
  Graphics::Flush();
  g_GraphicsInitialised = false;
  IBitmap* shot = GR_D3D_Screenshot_Part(-4, 0, 8, 6);
  g_GraphicsInitialised = true;
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->GetWidth(), 8);
  EXPECT_EQ(shot->GetHeight(), 6);
  for (int y = 0; y < 6; ++y) {
    void* row = nullptr;
    int stride = 0;
    shot->LockBits(y, &row, &stride);
    const auto* px = static_cast<const uint8_t*>(row);
    EXPECT_EQ(std::count(px, px + 8 * 4, 0), 8 * 4) << "row " << y;
  }
  delete shot;
}

// A background a script makes of a colour or a gradient takes the size it
// asks for within an added image's limit (a side below 1 counts as 1); past
// it the background is added but stays empty, and the console says why, before
// any pixel is made. A side past the largest texture makes the clipped red
// image the loaders make. The cases run under the same 3 GiB cap as the grabs.
TEST_F(SurfaceGrabs, BackgroundsMadeOfAColourOrAGradientAreMadeOrRefusedBySize) {
  const int limit = Graphics::GetMaxTextureSize();
  ASSERT_GT(limit, 0);
  struct Made {
    const char* builtin;
    int w, h;
    const char* refusal;  // null: made
    int madeW, madeH;
  };
  const int wide = limit < 65535 ? limit + 1 : 65535;
  const Made cases[] = {
      {"background_create_colour", 0, -5, nullptr, 1, 1},
      {"background_create_gradient", 64, 32, nullptr, 64, 32},
      {"background_create_colour", 4096, 4096, nullptr, 4096, 4096},
      {"background_create_colour", 16000, 16000, "Image of 16000 x 16000 pixels refused", 0, 0},
      {"background_create_gradient", 4097, 4096, kAdded, 0, 0},
      {"background_create_gradient", INT_MAX, INT_MAX, "Image of 2147483647 x 2147483647 pixels refused", 0, 0},
      {"background_create_colour", wide, 16, wide > limit ? "exceeds maximum texture size" : nullptr,
       std::min(wide, limit), 16},
  };
  auto body = [&] {
    for (const Made& m : cases) {
      SCOPED_TRACE(testing::Message() << m.builtin << " " << m.w << " x " << m.h);
      const int64_t allocated = MemoryManager::m_Total;
      const size_t mark = LogSize();
      const bool gradient = std::string(m.builtin) == "background_create_gradient";
      const int b = static_cast<int>(gradient ? N(m.builtin, {Num(m.w), Num(m.h), Num(0xFF), Num(0xFF00), Num(3)})
                                              : N(m.builtin, {Num(m.w), Num(m.h), Num(0xFF)}));
      EXPECT_GE(b, 0);
      EXPECT_EQ(N("background_exists", {Num(b)}), 1);
      EXPECT_EQ(N("background_get_width", {Num(b)}), m.madeW);
      EXPECT_EQ(N("background_get_height", {Num(b)}), m.madeH);
      if (m.refusal != nullptr) {
        EXPECT_NE(LogSince(mark).find(m.refusal), std::string::npos) << LogSince(mark);
      }
      if (m.madeW == 0) {
        EXPECT_LT(MemoryManager::m_Total - allocated, int64_t{4} << 20);
      }
      Call(Fn("background_delete"), {Num(b)});
    }
    return !HasFailure();
  };
  EXPECT_TRUE(HoldsUnderAddressCapWhereItApplies(size_t{3} << 30, body));
}
