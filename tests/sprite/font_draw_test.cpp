// font_draw_test.cpp -- a font's glyph quads drawn through the batch on the
// headless device land on the exact pixels their metrics give.
#include "font_draw_fixture.h"

using fonttest::FontDraw;
using gfxtest::g_drawCalls;

namespace {
const unsigned short kAB[] = {'A', 'B', 0};
}

TEST_F(FontDraw, GlyphQuadsLandOnTheirPixels) {
  font_->Draw_String(10, 20, kAB, 0x0000FF, 1.0f);
  EXPECT_EQ(Graphics::BatchVertexCount(), 12);  // two glyphs, one batch
  // "A": x 10..13, y 20..25. "B": pen 15, offset 1: x 16..18, y 20..26.
  EXPECT_TRUE(IsColour(10, 20, 255, 0, 0));
  EXPECT_TRUE(IsColour(13, 25, 255, 0, 0));
  EXPECT_TRUE(IsColour(16, 20, 255, 0, 0));
  EXPECT_TRUE(IsColour(18, 26, 255, 0, 0));
  for (auto [x, y] : {std::pair{9, 22}, {14, 22}, {15, 22}, {19, 22}, {12, 19}, {12, 26}, {17, 27}})
    EXPECT_FALSE(Lit(x, y)) << x << "," << y;
  EXPECT_EQ(g_drawCalls, 1);
}

TEST_F(FontDraw, FontScalesStretchQuadsAndAdvances) {
  font_->m_xScale = 2.0f;
  font_->m_yScale = 1.0f;
  font_->Draw_String(0, 0, kAB, 0xFFFFFF, 1.0f);
  // "A": x 0..7; pen 10, "B" offset 2: x 12..17.
  EXPECT_TRUE(Lit(7, 3));
  EXPECT_FALSE(Lit(8, 3));
  EXPECT_FALSE(Lit(11, 3));
  EXPECT_TRUE(Lit(12, 3));
  EXPECT_TRUE(Lit(17, 3));
  EXPECT_FALSE(Lit(18, 3));
}

TEST_F(FontDraw, TurnedStringRunsUpTheScreen) {
  // 90 degrees at (30, 40): "A" covers x 30..35, y 36..39; the pen moves up
  // by 5, so "B" (offset 1) starts at y 34 and covers y 31..33.
  font_->Draw_String_Transformed(30, 40, kAB, 1, 1, 90, 0xFFFFFF, 1.0f);
  EXPECT_TRUE(Lit(33, 38));
  EXPECT_TRUE(Lit(30, 36));
  EXPECT_FALSE(Lit(33, 40));
  EXPECT_FALSE(Lit(29, 38));
  EXPECT_FALSE(Lit(33, 35));
  EXPECT_TRUE(Lit(33, 32));
  EXPECT_FALSE(Lit(33, 30));
}

TEST_F(FontDraw, GradientRunsAcrossTheWholeString) {
  // Red on the left edge of "A", blue on the right edge of "B".
  font_->Draw_String_Color(10, 10, kAB, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 1.0f);
  gfxtest::Rgba left = Pixel(10, 12), right = Pixel(18, 12);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 60);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 100);
  EXPECT_FALSE(Lit(14, 12));
}

TEST_F(FontDraw, TransparentOrGlyphlessStringsDrawNothing) {
  // Alpha 0 draws nothing visible; a string without any glyph reserves no vertices.
  font_->Draw_String(10, 10, kAB, 0xFFFFFF, 0.0f);
  EXPECT_FALSE(Lit(11, 12));
  Graphics::Flush();
  const unsigned short none[] = {'Q', 'R', 0};
  font_->Draw_String(10, 10, none, 0xFFFFFF, 1.0f);
  EXPECT_EQ(Graphics::BatchVertexCount(), 0);
  font_->Draw_String(10, 10, nullptr, 0xFFFFFF, 1.0f);
  EXPECT_EQ(Graphics::BatchVertexCount(), 0);
}
