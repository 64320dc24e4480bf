// debug_overlay_test.cpp -- frame timing blocks (the 1024 cap, closing the
// innermost block), the frame-rate statistics after 100 frames, the hidden
// click sequences, text measuring, and the timing bars drawn on a device;
// block times come from a fake clock.
#include "engine/gfx/debug_overlay.h"

#include <gtest/gtest.h>

#include <climits>

#include "gfx/gfx_fixture.h"
#include "support/fake_clock.h"

namespace {

using testing_clock::FakeClock;

TEST(DebugOverlay, AFrameKeepsItsFirst1024Blocks) {
  GraphicsPerf::BeginFrame();  // "Total" is the first block
  for (int i = 0; i < 1100; ++i) {
    GraphicsPerf::Push(0xFF00FF00u, "Step");
    GraphicsPerf::Pop();
  }
  EXPECT_EQ(GraphicsPerf::BlockCount(), kPerfMaxBlocks);
  EXPECT_STREQ(GraphicsPerf::Block(0).name, "Total");
  EXPECT_STREQ(GraphicsPerf::Block(1023).name, "Step");
  GraphicsPerf::Push(0xFFFFFFFFu, "Late");  // changes nothing but the open count
  EXPECT_EQ(GraphicsPerf::OpenBlocks(), 2);
  EXPECT_EQ(GraphicsPerf::BlockCount(), kPerfMaxBlocks);
  GraphicsPerf::Pop();
  EXPECT_EQ(GraphicsPerf::OpenBlocks(), 1);
  GraphicsPerf::EndFrame();
  EXPECT_EQ(GraphicsPerf::OpenBlocks(), 0);
}

TEST(DebugOverlay, EndOfFrameClosesOnlyTheInnermostBlock) {
  FakeClock clock(1000000, 0);  // time moves only as the test says
  GraphicsPerf::BeginFrame();
  GraphicsPerf::Push(0xFF0000FFu, "Outer");
  GraphicsPerf::Push(0xFF00FF00u, "Inner");
  clock.Advance(2000);
  GraphicsPerf::EndFrame();
  const TimingBlock& outer = GraphicsPerf::Block(1);
  const TimingBlock& inner = GraphicsPerf::Block(2);
  EXPECT_GT(inner.end, inner.start);
  EXPECT_EQ(outer.end, outer.start);
  EXPECT_EQ(GraphicsPerf::OpenBlocks(), 0);
}

TEST(DebugOverlay, NestingBeyondTheStackIsNotTimedButBalances) {
  GraphicsPerf::BeginFrame();
  for (int i = 0; i < kPerfStackDepth + 5; ++i) GraphicsPerf::Push(0xFF000000u, "Deep");
  EXPECT_EQ(GraphicsPerf::BlockCount(), kPerfStackDepth);
  for (int i = 0; i < kPerfStackDepth + 5; ++i) GraphicsPerf::Pop();
  EXPECT_EQ(GraphicsPerf::OpenBlocks(), 1);  // "Total" stays open
  EXPECT_GE(GraphicsPerf::Block(1).end, GraphicsPerf::Block(1).start);
  GraphicsPerf::EndFrame();
}

TEST(DebugOverlay, FrameRateStatisticsStartAfterFrame101) {
  FakeClock clock(1000000, 0);  // time moves only as the test says
  // The statistics as a program starts, whatever frames earlier cases ran.
  GraphicsPerf::ms_frameCount = 0;
  GraphicsPerf::ms_minFPS = INT_MAX;
  GraphicsPerf::ms_maxFPS = INT_MIN;
  GraphicsPerf::ms_avgFPS = 30;
  for (int frame = 0; frame < 101; ++frame) {
    GraphicsPerf::BeginFrame();
    GraphicsPerf::EndFrame();
  }
  EXPECT_EQ(GraphicsPerf::ms_minFPS, INT_MAX);
  EXPECT_EQ(GraphicsPerf::ms_maxFPS, INT_MIN);
  EXPECT_EQ(GraphicsPerf::ms_avgFPS, 30);
  EXPECT_EQ(GraphicsPerf::ms_frameCount, 101);

  GraphicsPerf::ms_TimingOverflow = 5000;  // the swap counts in the rate
  GraphicsPerf::BeginFrame();
  clock.Advance(1000);
  GraphicsPerf::EndFrame();
  EXPECT_LE(GraphicsPerf::ms_minFPS, 1000000 / 6000);
  EXPECT_GT(GraphicsPerf::ms_minFPS, 0);
  EXPECT_EQ(GraphicsPerf::ms_minFPS, GraphicsPerf::ms_maxFPS);
  EXPECT_EQ(GraphicsPerf::ms_avgFPS, (GraphicsPerf::ms_minFPS + 30) / 2);
  EXPECT_GT(g_curRoomFPS, static_cast<float>(GraphicsPerf::ms_minFPS + 1));  // without the swap
}

TEST(DebugOverlay, HiddenSequencesMatchWithinTheirTolerance) {
  const PerfSequenceStep steps[3] = {{0, 0, 0}, {9, 9, 1}, {5, 0, 2}};
  auto click = [&](float x, float y) { return Perf_CheckSequence(steps, 3, x, y, 100, 100); };
  g_PerfDebugCount = 0;
  EXPECT_FALSE(click(5, 5));     // cell (0, 0)
  EXPECT_FALSE(click(85, 99));   // (8, 9): one column off, allowed
  EXPECT_TRUE(click(72, 15));    // (7, 1): within 2
  EXPECT_EQ(g_PerfDebugCount, 0);

  EXPECT_FALSE(click(5, 5));
  EXPECT_FALSE(click(50, 50));   // no match: back to the start
  EXPECT_EQ(g_PerfDebugCount, 0);
  EXPECT_FALSE(click(5, 5));
  EXPECT_FALSE(click(150, 50));  // outside the grid changes nothing
  EXPECT_EQ(g_PerfDebugCount, 1);
}

TEST(DebugOverlay, TextIsMeasuredWithTabsToMultiplesOf64) {
  GraphicsPerf::Init();
  EXPECT_EQ(GraphicsPerf::ms_heightFont, 15);
  int a = GraphicsPerf::strwidth("A", 1);
  EXPECT_GT(a, 0);
  EXPECT_EQ(GraphicsPerf::Print(65, 0, 1, 1, 0xFFFFFFFFu, "\tA", 2), 128 + a - 65);
  EXPECT_EQ(GraphicsPerf::Print(0, 0, 1, 1, 0xFFFFFFFFu, "AAAA", 2), 2 * a);  // at most 2 characters
  EXPECT_EQ(GraphicsPerf::strwidth("A B", 3), 2 * a + GraphicsPerf::strwidth(" ", 1));
}

class DebugOverlayBars : public gfxtest::GfxTest {};

TEST_F(DebugOverlayBars, TimingBarsShowEachBlockOverTheFrame) {
  FakeClock clock(1000000, 0);  // time moves only as the test says
  ClearTo(0);
  GraphicsPerf::ms_DisplayFlags = kPerfShowTimings;
  GraphicsPerf::BeginFrame();
  GraphicsPerf::Push(0xFF0000FFu, "Update");  // red
  clock.Advance(12000);
  GraphicsPerf::Pop();
  clock.Advance(12000);
  GraphicsPerf::EndFrame();
  Graphics::Flush();
  // Where each block lies: its times over the 1/15 s the window width shows.
  auto column = [](int64_t t) {
    return static_cast<int>(static_cast<float>(t - GraphicsPerf::ms_Time) * kSize / GraphicsPerf::ms_Resolution);
  };
  const TimingBlock& total = GraphicsPerf::Block(0);
  const TimingBlock& update = GraphicsPerf::Block(1);
  int updateEnd = column(update.end), totalEnd = column(total.end);
  ASSERT_GT(updateEnd, 2);
  ASSERT_GT(totalEnd, updateEnd + 2);
  EXPECT_TRUE(IsColour(updateEnd / 2, 15, 255, 0, 0, 8));                  // the update block
  if (totalEnd < kSize) {
    EXPECT_TRUE(IsColour((updateEnd + totalEnd) / 2 + 1, 15, 128, 0, 0, 8));  // rest of "Total"
  }
  if (totalEnd + 2 < kSize) {
    EXPECT_TRUE(IsColour(totalEnd + 2, 15, 0, 0, 0, 8));  // after the frame
  }
  EXPECT_TRUE(IsColour(updateEnd / 2, 40, 0, 0, 0, 8));                    // below the bars
}

TEST_F(DebugOverlayBars, PausedGameShowsNoBars) {
  FakeClock clock(1000000, 0);  // time moves only as the test says
  ClearTo(0);
  g_DebugOverlayHooks.gamePaused = [] { return true; };
  GraphicsPerf::ms_DisplayFlags = kPerfShowTimings;
  GraphicsPerf::BeginFrame();
  clock.Advance(20000);
  GraphicsPerf::EndFrame();
  Graphics::Flush();
  EXPECT_TRUE(IsColour(5, 15, 0, 0, 0, 8));
  g_DebugOverlayHooks.gamePaused = nullptr;
}

// The overlay's sheet filled white, so that every glyph quad shows where it
// lies.
int LoadWhiteSheet() {
  static uint32_t pixels[256 * 128];
  for (uint32_t& p : pixels) p = 0xFFFFFFFFu;
  g_pDebugFont = Graphics::CreateTextureFromData(pixels, 256, 128, nullptr, TF_RGBA8);
  return GR_Texture_Add(g_pDebugFont, 256, 128);
}

class DebugOverlayText : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    g_DebugOverlayHooks.loadDebugFont = LoadWhiteSheet;
    GfxTest::SetUp();
  }
  void TearDown() override {
    GfxTest::TearDown();
    g_DebugOverlayHooks.loadDebugFont = nullptr;
  }
};

// Glyphs sit at the nearest whole pixel, left of 0 as well: the outline's
// copies at x - 1 and y - 1 of a line printed at (0, 0) start at -1.
TEST_F(DebugOverlayText, GlyphsAreRoundedToTheNearestPixelOnBothSidesOfZero) {
  const int a = GraphicsPerf::strwidth("A", 1);
  ASSERT_GT(a, 2);
  ASSERT_LT(a + 12, kSize);
  struct Case {
    float x;
    int firstLit;  // the first lit column; the glyph covers a columns from it
  } cases[] = {{-1.0f, -1}, {-0.6f, -1}, {-0.4f, 0}, {10.4f, 10}, {10.5f, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    ClearTo(0);
    GraphicsPerf::BeginDebugDraw();
    GraphicsPerf::Print(c.x, 20, 1, 1, 0xFFFFFFFFu, "A", 1);
    GraphicsPerf::EndDebugDraw();
    const int row = 20 + GraphicsPerf::ms_heightFont / 2;
    if (c.firstLit > 0) {
      EXPECT_TRUE(IsColour(c.firstLit - 1, row, 0, 0, 0, 8));
    }
    EXPECT_TRUE(IsColour(c.firstLit + a - 1, row, 255, 255, 255, 8));
    EXPECT_TRUE(IsColour(c.firstLit + a, row, 0, 0, 0, 8));
  }
}

}  // namespace
