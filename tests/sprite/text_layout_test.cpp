// text_layout_test.cpp -- splitting blocks into lines, measuring them and
// placing lines by alignment, against hand-worked tables. The font is a
// sprite font over a sprite of the sprite table, every glyph 10 pixels wide
// and 12 high, whose glyphs are read back from the quads drawn on the
// headless device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/utf8.h"
#include "engine/datafile/game_header.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite_table.h"
#include "engine/sprite/text.h"
#include "glyph_sprite.h"
#include "tests/gfx/gfx_fixture.h"

namespace {

class TextLayout : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    file_ = glyphtest::GlyphSpriteFile(40, 10, 12);
    ASSERT_TRUE(file_.Load());
    g_isVireo = true;
    Font_Init();
    // Frames map to "a" ... and the sprite is 10 wide; separation sets the advance.
    id_ = Font_AddSpriteExt(0, "abcdefghijklmnopqrstuvwxyz#\\\n", false, 0);
    GR_Text_Set_Font(id_);
    glyphs_.Install();
    glyphs_.Clear();
  }
  void TearDown() override {
    glyphs_.Remove();
    FINALIZE_Graphics_Text();
    FINALIZE_Font_Main();
    FINALIZE_Sprite_Main();
    GfxTest::TearDown();
  }
  std::vector<std::string> Lines(const char* text, int width) {
    SetFont();
    TStringList list;
    Split_TextBlock(text, width, &list);
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i) {
      std::string s;
      for (unsigned short* p = list.Line(i); *p; ++p) {
        char buf[4] = {};
        char* w = buf;
        utf8_add_char(&w, *p);
        s.append(buf, w);
      }
      out.push_back(s);
    }
    return out;
  }
  std::vector<glyphtest::Glyph> Drawn() { return glyphs_.Take(); }
  spritetest::SpriteFile file_;
  glyphtest::GlyphCapture glyphs_{10, 12};
  int id_ = -1;
};

using L = std::vector<std::string>;
}  // namespace

TEST_F(TextLayout, LinesSplitAtBreaksAndWrapAtSpaces) {
  struct Case {
    const char* text;
    int width;
    L lines;
  };
  const Case cases[] = {
      {"a\nb", -1, {"a", "b"}},
      {"a\rb", -1, {"a", "b"}},
      {"a\r\nb", -1, {"a", "b"}},
      {"a\n\rb", -1, {"a", "b"}},
      {"a\n", -1, {"a"}},
      {"a\n\nb", -1, {"a", "", "b"}},
      {"", -1, {}},
      {"ab cd ef", 35, {"ab", "cd", "ef"}},
      {"ab cd ef", 100, {"ab cd ef"}},
      {"abcdefgh cd", 35, {"abcdefgh", "cd"}},  // a long word stands alone, unbroken
      {"ab   cd", 35, {"ab", "cd"}},            // trailing spaces dropped, leading ones skipped
      {"  ab", 100, {"ab"}},
      {"a\nb", 100, {"a\nb"}},                  // LF is an ordinary character when wrapping
      {"a\rb", 100, {"a", "b"}},
      {"ab", 0, {}},                            // width 0 gives no lines
      {"ab", 5, {}},                            // not even the first character fits
      {"abc", 30, {"abc"}},                     // exactly the width fits
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text << " / " << c.width;
}

TEST_F(TextLayout, FirstGenerationHashBreaksLinesWithoutTouchingTheText) {
  char text[] = "a#b\\#c";
  g_isVireo = false;
  EXPECT_EQ(Lines(text, -1), (L{"a", "b#c"}));
  EXPECT_STREQ(text, "a#b\\#c");  // the caller's text is left as it was
  g_isVireo = true;
  EXPECT_EQ(Lines(text, -1), (L{"a#b\\#c"}));
}

TEST_F(TextLayout, MeasuresUseUnscaledAdvances) {
  Font_Data(id_)->m_xScale = 2.0f;
  EXPECT_EQ(GR_Text_Width("ab\ncde", -1, -1), 30);
  EXPECT_EQ(GR_Text_Width("ab cd ef", -1, 35), 20);
  EXPECT_EQ(GR_Text_Height("ab\ncde", -1, -1), 24);
  EXPECT_EQ(GR_Text_Height("ab\ncde\nf", 20, -1), 12 + 40);
  EXPECT_EQ(GR_Text_Height("", -1, -1), 0);
  EXPECT_EQ(GR_Text_Width(nullptr, -1, -1), 0);
  EXPECT_EQ(GR_Text_Height(nullptr, -1, -1), 0);
}

TEST_F(TextLayout, AlignmentPlacesLinesByIntegerHalves) {
  // One 7-pixel glyph: separation -3.
  int narrow = Font_AddSpriteExt(0, "a", false, -3);
  GR_Text_Set_Font(narrow);
  struct Case {
    int halign, valign;
    float x, y;  // where the first glyph lands for a draw at (100, 100), sep 20, three lines
  };
  const Case cases[] = {{0, 0, 100, 100}, {1, 0, 97, 100}, {2, 0, 93, 100}, {0, 1, 100, 70}, {0, 2, 100, 40}};
  for (const Case& c : cases) {
    GR_Text_Set_HAlign(c.halign);
    GR_Text_Set_VAlign(c.valign);
    GR_Text_Draw(100, 100, "a\na\na", 20, -1);
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FLOAT_EQ(drawn[0].x, c.x) << c.halign << c.valign;
    EXPECT_FLOAT_EQ(drawn[0].y, c.y) << c.halign << c.valign;
    EXPECT_FLOAT_EQ(drawn[2].y, c.y + 40);
  }
  // The transformed draw halves in floating point and scales: -3.5 x 2.
  GR_Text_Set_HAlign(1);
  GR_Text_Set_VAlign(0);
  GR_Text_Draw_Transformed(100, 100, "a", -1, -1, 2, 1, 0);
  const auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_FLOAT_EQ(drawn[0].x, 93);
  EXPECT_FLOAT_EQ(drawn[0].xscale, 2);
}

TEST_F(TextLayout, SpacesAdvanceButAreNeverDrawnAndEmptyLinesStillStep) {
  GR_Text_Set_HAlign(0);
  GR_Text_Set_VAlign(0);
  GR_Text_Draw(0, 0, "a b\n\nc", -1, -1);
  const auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_FLOAT_EQ(drawn[0].x, 0);
  EXPECT_FLOAT_EQ(drawn[1].x, 20);  // the space's advance: the widest glyph
  EXPECT_EQ(drawn[1].frame, 1);
  EXPECT_FLOAT_EQ(drawn[2].y, 24);  // two line steps of the font's height
}

TEST_F(TextLayout, InvalidFontIdsFallBackToTheDefaultFont) {
  GR_Text_Set_Font(57);
  EXPECT_EQ(Graphics_Text::fontid, -1);
  ASSERT_NE(Graphics_Text::deffont, nullptr);
  EXPECT_STREQ(Graphics_Text::deffont->GetName(), "debug");
  EXPECT_FLOAT_EQ(Graphics_Text::deffont->m_edgeOutset, 0.5f);
  // The default font measures with its table: "A" is GeneralFontTable's entry 33.
  EXPECT_EQ(GR_Text_Width("A", -1, -1), GeneralFontTable[4 * 33 + 2]);
  // A deleted font falls back without changing the stored id.
  GR_Text_Set_Font(id_);
  Font_Delete(id_);
  EXPECT_EQ(GR_Text_Height("a", -1, -1), Graphics_Text::deffont->m_height);
  EXPECT_EQ(Graphics_Text::fontid, id_);
  GR_Text_ResetToDefault();
  EXPECT_EQ(Graphics_Text::fontid, -1);
}
