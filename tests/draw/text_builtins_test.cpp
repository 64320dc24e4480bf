// The text drawing built-ins hand their arguments to the text layer in the
// right places: the drawn value as its text form, separation and wrap width,
// scales and angle, corner colours and alpha; measuring rows answer numbers
// and refuse values that are not text. The font is a sprite font over a
// sprite of the sprite table (every glyph 10 wide and 12 high, advance 10)
// whose glyphs are read back from the quads drawn on the headless device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ref_array.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/text_builtins.h"
#include "engine/gfx/draw.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite_table.h"
#include "engine/sprite/text.h"
#include "sprite_builtins_capture.h"
#include "tests/sprite/font_draw_fixture.h"
#include "tests/sprite/glyph_sprite.h"
#include "tests/support/script_errors.h"

using namespace drawtest;

namespace {

const char kMap[] = "0123456789.AB[],";
constexpr int kFrames = static_cast<int>(sizeof kMap - 1);

class TextBuiltins : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // Script errors return and are read back, as under test_errors::ScriptErrors.
    test_errors::ClearErrorState();
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
    file_ = glyphtest::GlyphSpriteFile(kFrames, 10, 12);
    ASSERT_TRUE(file_.Load());
    g_isVireo = true;
    Graphics_Text::halign = Graphics_Text::valign = 0;  // as a program starts
    Font_Init();
    font_ = Font_AddSpriteExt(0, kMap, false, 0);
    InitTextDrawFunctions();
    Call("draw_set_font", {N(font_)});
    QXOSL_draw_set_colour(0x112233);
    QXOSL_draw_set_alpha(1.0f);
    capture_.Install();
    capture_.Clear();
  }
  void TearDown() override {
    capture_.Remove();
    FINALIZE_Graphics_Text();
    FINALIZE_Font_Main();
    FINALIZE_Sprite_Main();
    LastError();
    GfxTest::TearDown();
  }
  std::string LastError() { return test_errors::TakeLastErrorMessage(); }
  // The glyphs drawn since the last look.
  std::vector<glyphtest::Glyph> Glyphs() { return capture_.Take(); }
  // The characters of glyphs, from their frames.
  static std::string Drawn(const std::vector<glyphtest::Glyph>& glyphs) {
    std::string s;
    for (const glyphtest::Glyph& g : glyphs) s += g.frame >= 0 && g.frame < kFrames ? kMap[g.frame] : '?';
    return s;
  }
  std::string Drawn() { return Drawn(Glyphs()); }
  spritetest::SpriteFile file_;
  glyphtest::GlyphCapture capture_{10, 12};
  int font_ = -1;
};

TEST_F(TextBuiltins, DrawnValuesAreTheirTextForms) {
  struct Case {
    QXRValue value;
    const char* text;
  };
  const Case cases[] = {{N(12.5), "12.50"}, {N(12), "12"}, {S("AB"), "AB"}, {N(-0.25), "-0.25"}};
  for (const Case& c : cases) {
    Call("draw_text", {N(0), N(0), c.value});
    // "-" has no glyph here and is skipped by the font.
    std::string want;
    for (const char* p = c.text; *p; ++p)
      if (*p != '-') want += *p;
    EXPECT_EQ(Drawn(), want) << c.text;
  }
  // An array is drawn as its text form, never refused.
  QXRValue array;
  CreateArray(&array, 2, 1.0, 2.0);
  Call("draw_text", {N(0), N(0), array});
  EXPECT_EQ(LastError(), "");
  const std::string drawn = Drawn();
  EXPECT_NE(drawn.find('1'), std::string::npos);
  EXPECT_NE(drawn.find('2'), std::string::npos);
}

TEST_F(TextBuiltins, PlainDrawUsesTheDrawColourAndAlpha) {
  QXOSL_draw_set_alpha(0.5f);
  Call("draw_text", {N(5), N(7), S("A")});
  const auto glyphs = Glyphs();
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(Drawn(glyphs), "A");
  EXPECT_FLOAT_EQ(glyphs[0].x, 5);
  EXPECT_FLOAT_EQ(glyphs[0].y, 7);
  EXPECT_EQ(glyphs[0].colour[0] & 0xFFFFFFu, 0x112233u);
  EXPECT_NEAR(glyphs[0].alpha, 0.5f, 0.01f);
}

TEST_F(TextBuiltins, ExtFormsTakeSeparationAndWrapWidth) {
  // Wrapped at 25: "AB" fits, "1" goes to the next line 30 pixels lower.
  Call("draw_text_ext", {N(0), N(0), S("AB 1"), N(30), N(25)});
  auto glyphs = Glyphs();
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_FLOAT_EQ(glyphs[2].x, 0);
  EXPECT_FLOAT_EQ(glyphs[2].y, 30);
  // Separation -1 is the font's line height (12); width -1 does not wrap.
  Call("draw_text_ext", {N(0), N(0), S("AB 1\nA"), N(-1), N(-1)});
  glyphs = Glyphs();
  ASSERT_EQ(glyphs.size(), 4u);
  EXPECT_FLOAT_EQ(glyphs[2].x, 30);
  EXPECT_FLOAT_EQ(glyphs[3].y, 12);
  // Measures: widest line, and height font + sep x (lines - 1).
  EXPECT_DOUBLE_EQ(Call("string_width", {S("AB\nA")}).val, 20);
  EXPECT_DOUBLE_EQ(Call("string_height", {S("AB\nA")}).val, 24);
  EXPECT_DOUBLE_EQ(Call("string_height", {S("")}).val, 0);
  EXPECT_DOUBLE_EQ(Call("string_width", {S("A\r\nBBB")}).val, 30);
  EXPECT_DOUBLE_EQ(Call("string_width_ext", {S("AB 1"), N(30), N(25)}).val, 20);
  EXPECT_DOUBLE_EQ(Call("string_height_ext", {S("AB 1"), N(30), N(25)}).val, 12 + 30);
  // A number is measured as its text.
  EXPECT_DOUBLE_EQ(Call("string_width", {N(1.5)}).val, 40);
}

TEST_F(TextBuiltins, MeasuringRefusesValuesThatAreNotText) {
  QXRValue array;
  CreateArray(&array, 1, 1.0);
  g_pfnRunningFunctionName = [] { return g_pFunction != nullptr ? g_pFunction->Name() : "?"; };
  Call("string_width", {array});
  g_pfnRunningFunctionName = nullptr;
  EXPECT_EQ(LastError(), "string_width argument 1 incorrect type (array) expecting a String (QXGS)");
}

TEST_F(TextBuiltins, TransformedFormsPassScalesAndAngle) {
  Call("draw_text_transformed", {N(50), N(60), S("A"), N(2), N(3), N(30)});
  auto glyphs = Glyphs();
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_NEAR(glyphs[0].xscale, 2, 1e-4);
  EXPECT_NEAR(glyphs[0].yscale, 3, 1e-4);
  EXPECT_NEAR(glyphs[0].angle, 30, 1e-3);
  EXPECT_NEAR(glyphs[0].x, 50, 1e-4);
  EXPECT_NEAR(glyphs[0].y, 60, 1e-4);
  // Two lines at separation 10 and y scale 2, turned 90 degrees: the second
  // line starts 20 pixels to the right (the line step runs along +x).
  Call("draw_text_ext_transformed", {N(50), N(60), S("A\nB"), N(10), N(-1), N(1), N(2), N(90)});
  glyphs = Glyphs();
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(Drawn(glyphs), "AB");
  EXPECT_NEAR(glyphs[1].x, 70, 1e-4);
  EXPECT_NEAR(glyphs[1].y, 60, 1e-4);
}

TEST_F(TextBuiltins, ColourFormsTakeFourCornersAndAlphaInEitherSpelling) {
  const uint32_t c1 = 0x0000FF, c2 = 0x00FF00, c3 = 0xFF0000, c4 = 0xFFFFFF;
  struct Case {
    const char* name;
    std::vector<double> before;  // arguments before the colours (text "A" third)
  } cases[] = {
      {"draw_text_color", {}},
      {"draw_text_colour", {}},
      {"draw_text_transformed_color", {1, 1, 0}},
      {"draw_text_transformed_colour", {1, 1, 0}},
      {"draw_text_ext_color", {-1, -1}},
      {"draw_text_ext_colour", {-1, -1}},
      {"draw_text_ext_transformed_color", {-1, -1, 1, 1, 0}},
      {"draw_text_ext_transformed_colour", {-1, -1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(c.name, &id));
    std::vector<QXRValue> args = {N(3), N(4), S("A")};
    for (double d : c.before) args.push_back(N(d));
    for (uint32_t k : {c1, c2, c3, c4}) args.push_back(N(k));
    args.push_back(N(0.75));
    EXPECT_EQ(the_functions[id].argumentCount, static_cast<int>(args.size()));
    QXRValue result;
    g_pFunction = &the_functions[id];
    the_functions[id].function(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 1u);
    // One glyph spanning the whole line takes the corner colours unchanged.
    EXPECT_EQ(glyphs[0].colour[0] & 0xFFFFFFu, c1);
    EXPECT_EQ(glyphs[0].colour[1] & 0xFFFFFFu, c2);
    EXPECT_EQ(glyphs[0].colour[2] & 0xFFFFFFu, c3);
    EXPECT_EQ(glyphs[0].colour[3] & 0xFFFFFFu, c4);
    EXPECT_NEAR(glyphs[0].alpha, 0.75f, 0.5f / 255);  // the corner colours' alpha byte
    EXPECT_FLOAT_EQ(glyphs[0].x, 3);
    EXPECT_FLOAT_EQ(glyphs[0].y, 4);
  }
}

TEST_F(TextBuiltins, AlignmentAndFontSettersFallBackToDefaults) {
  Call("draw_set_halign", {N(1)});
  Call("draw_text", {N(100), N(0), S("AB1")});  // 30 wide: -15
  const auto glyphs = Glyphs();
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_FLOAT_EQ(glyphs[0].x, 85);
  Call("draw_set_halign", {N(7)});
  EXPECT_EQ(Graphics_Text::halign, 0);
  Call("draw_set_valign", {N(2)});
  EXPECT_EQ(Graphics_Text::valign, 2);
  Call("draw_set_valign", {N(-1)});
  EXPECT_EQ(Graphics_Text::valign, 0);
  Call("draw_set_font", {N(57)});
  EXPECT_EQ(Graphics_Text::fontid, -1);
  QXOSL_draw_set_font(font_);
  EXPECT_EQ(Graphics_Text::fontid, font_);
}

TEST_F(TextBuiltins, DirectEntriesDrawTheirText) {
  QXOSL_draw_text(1, 2, "AB");
  QXOSL_draw_text_transformed(1, 2, "A", 2, 2, 0);
  QXOSL_draw_text_color(1, 2, "A", 1, 2, 3, 4, 1);
  QXOSL_draw_text_ext_color(1, 2, "A", -1, -1, 1, 2, 3, 4, 1);
  QXOSL_draw_text_transformed_color(1, 2, "A", 1, 1, 0, 1, 2, 3, 4, 1);
  QXOSL_draw_text_ext_transformed_color(1, 2, "A", -1, -1, 1, 1, 0, 1, 2, 3, 4, 1);
  QXOSL_draw_text(1, 2, nullptr);
  const auto glyphs = Glyphs();
  EXPECT_EQ(Drawn(glyphs), "ABAAAAA");
  ASSERT_EQ(glyphs.size(), 7u);
  EXPECT_FLOAT_EQ(glyphs[2].xscale, 2);
  EXPECT_EQ(glyphs[3].colour[3], 4u);
}

// On the device with a data-file font: "A" is a solid 4 x 6 glyph.
class TextBuiltinsPixels : public fonttest::FontDraw {};

TEST_F(TextBuiltinsPixels, DrawnTextLandsOnItsPixelsInTheDrawColour) {
  InitTextDrawFunctions();
  Call("draw_set_font", {N(0)});
  QXOSL_draw_set_colour(0x00FF00);
  Call("draw_set_halign", {N(2)});
  // Right-aligned by its advance of 5: columns 25..28, rows 10..15.
  Call("draw_text", {N(30), N(10), S("A")});
  EXPECT_TRUE(IsColour(25, 10, 0, 255, 0));
  EXPECT_TRUE(IsColour(28, 15, 0, 255, 0));
  EXPECT_TRUE(IsColour(24, 10, 0, 0, 0));
  EXPECT_TRUE(IsColour(29, 10, 0, 0, 0));
  EXPECT_TRUE(IsColour(25, 16, 0, 0, 0));
}

}  // namespace
