// truetype_font_program_test.cpp -- fonts a game adds from a TrueType file
// beside it, as the program's own start-up offers them: the glyph texture's
// side follows the range the font is added for (the whole map when the range
// runs backwards), text measured and drawn with the font comes from the
// glyph cache, also when a frame uses more characters than it has cells, and
// a font added with anti-aliasing off draws its pixels in full or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/object/event.h"
#include "tests/app/probe_game.h"

namespace {

using probe_game::Answers;
using probe_game::Call;

using TrueTypeFontProgram = probe_game::ProgramTest;

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The font's answer under label, or "" when it gave none.
std::string AnswerOf(const std::vector<std::string>& answers, const std::string& label) {
  for (const std::string& a : answers)
    if (a.rfind(label + " ", 0) == 0) return a.substr(label.size() + 1);
  return "";
}

TEST_F(TrueTypeFontProgram, TheGlyphTextureFollowsTheRangeAndTextComesFromTheCache) {
  if (!std::filesystem::exists(kSystemFont)) GTEST_SKIP() << "no " << kSystemFont << " on this machine";
  std::filesystem::create_directories(dir_);
  std::filesystem::copy_file(kSystemFont, dir_ / "face.ttf");
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.windowWidth = game.windowHeight = 64;
  game.calls = {
      {"", "font_add", {"'face.ttf'", "12", "0", "0", "32", "127"}, "ascii"},
      {"", "font_add", {"'face.ttf'", "12", "0", "0", "100", "50"}, "whole"},
      {"", "font_get_texture", {"@ascii"}, "ta"},
      {"", "font_get_texture", {"@whole"}, "tw"},
      {"", "texture_get_texel_width", {"@ta"}, "ua"},
      {"", "texture_get_texel_width", {"@tw"}, "uw"},
      {"ascii_side", "power", {"@ua", "-1"}},
      {"whole_side", "power", {"@uw", "-1"}},
      {"", "font_set_dynamic_texture_size", {"64"}},
      {"", "font_add", {"'face.ttf'", "12", "0", "0", "32", "127"}, "small"},
      {"", "font_get_texture", {"@small"}, "ts"},
      {"", "texture_get_texel_width", {"@ts"}, "us"},
      {"small_side", "power", {"@us", "-1"}},
      {"", "draw_set_font", {"@ascii"}},
      {"width_i", "string_width", {"'I'"}},
      {"width_ii", "string_width", {"'II'"}},
  };
  game.createEnds = false;
  // With the small font every printable character of the range in one frame,
  // more than its cache holds, then bars drawn on their own at the window's
  // corner from cells used again.
  std::string all;
  for (char c = 33; c < 127; ++c)
    if (c != '\'' && c != '"' && c != '\\') all += c;
  game.events.push_back({EVENT_DRAW,
                         DRAW_NORMAL,
                         {{"", "draw_set_font", {"@small"}},
                          {"", "draw_set_colour", {"16777215"}},
                          {"", "draw_text", {"0", "40", "'" + all + "'"}},
                          {"", "draw_text", {"0", "0", "'IIIIIIII'"}},
                          {"lit", "draw_getpixel", {"1", "8"}}},
                         true});
  std::string log;
  const std::vector<std::string> answers = probe_game::RunForAnswers(dir_, game, &log);
  // The whole map of the face wants more cells than the largest texture
  // gives, which keeps its 1024 texels a side; 96 characters take a smaller
  // one.
  EXPECT_EQ(AnswerOf(answers, "whole_side"), "1024") << log;
  const std::string ascii = AnswerOf(answers, "ascii_side");
  ASSERT_FALSE(ascii.empty()) << log;
  EXPECT_LT(std::stoi(ascii), 1024) << log;
  EXPECT_GE(std::stoi(ascii), 64) << log;
  const int i1 = std::stoi("0" + AnswerOf(answers, "width_i"));
  const int i2 = std::stoi("0" + AnswerOf(answers, "width_ii"));
  EXPECT_GT(i1, 0) << log;
  EXPECT_EQ(i2, 2 * i1) << log;
  EXPECT_EQ(AnswerOf(answers, "small_side"), "64") << log;
  EXPECT_GT(std::stol("0" + AnswerOf(answers, "lit")), 0) << log;
}

// A font added while anti-aliasing is off draws each pixel of its glyphs in
// full or not at all: across a row through a line of bars, every pixel is
// the draw colour or the black below it, and some are each.
TEST_F(TrueTypeFontProgram, WithoutAntialiasingGlyphPixelsAreFullOrNone) {
  if (!std::filesystem::exists(kSystemFont)) GTEST_SKIP() << "no " << kSystemFont << " on this machine";
  std::filesystem::create_directories(dir_);
  std::filesystem::copy_file(kSystemFont, dir_ / "face.ttf");
  for (const bool antialias : {false, true}) {
    SCOPED_TRACE(antialias ? "anti-aliased" : "not anti-aliased");
    probe_game::Game game;
    game.layers = {probe_game::AssetLayer()};
    game.calls = {{"", "font_add_enable_aa", {antialias ? "1" : "0"}},
                  {"", "font_add", {"'face.ttf'", "12", "0", "0", "32", "127"}, "f"}};
    game.createEnds = false;
    std::vector<Call> draw = {{"", "draw_clear", {"0"}},
                              {"", "draw_set_font", {"@f"}},
                              {"", "draw_set_colour", {"16777215"}},
                              {"", "draw_text", {"0", "0", "'IXIXIXIX'"}}};
    for (int x = 0; x < 48; ++x) draw.push_back({"p" + std::to_string(x), "draw_getpixel", {std::to_string(x), "8"}});
    game.events.push_back({EVENT_DRAW, DRAW_NORMAL, draw, true});
    std::string log;
    int full = 0, none = 0, between = 0;
    for (const std::string& a : probe_game::RunForAnswers(dir_, game, &log)) {
      const long v = std::stol(a.substr(a.find(' ') + 1));
      if (v == 0xFFFFFF) ++full;
      else if (v == 0) ++none;
      else ++between;
    }
    EXPECT_EQ(full + none + between, 48) << log;
    EXPECT_GT(full, 0);
    EXPECT_GT(none, 0);
    if (antialias) EXPECT_GT(between, 0);
    else EXPECT_EQ(between, 0);
  }
}

// A font whose glyph cache holds a few cells draws a line of more distinct
// characters than that exactly as a font whose cache holds them all: each
// cell reused within the frame is drawn from before it is rewritten.
TEST_F(TrueTypeFontProgram, ASmallGlyphCacheDrawsALineAsALargeOneDoes) {
  if (!std::filesystem::exists(kSystemFont)) GTEST_SKIP() << "no " << kSystemFont << " on this machine";
  std::filesystem::create_directories(dir_);
  std::filesystem::copy_file(kSystemFont, dir_ / "face.ttf");
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.windowWidth = game.roomWidth = 96;  // pixels read back one for one
  game.calls = {{"", "font_add", {"'face.ttf'", "12", "0", "0", "32", "127"}, "large"},
                {"", "font_set_dynamic_texture_size", {"64"}},
                {"", "font_add", {"'face.ttf'", "12", "0", "0", "32", "127"}, "small"}};
  game.createEnds = false;
  std::vector<Call> draw = {{"", "draw_clear", {"0"}}, {"", "draw_set_colour", {"16777215"}},
                            {"", "gpu_set_tex_filter", {"0"}}};
  const char* line = "'AbCdEfGhIjK'";
  draw.insert(draw.end(), {{"", "draw_set_font", {"@small"}},
                           {"", "draw_text", {"0", "0", line}},
                           {"", "draw_set_font", {"@large"}},
                           {"", "draw_text", {"0", "20", line}}});
  for (int x = 0; x < 96; ++x)
    for (int y : {6, 10})
      draw.push_back({"", "draw_getpixel", {std::to_string(x), std::to_string(y)}, "a"}),
          draw.push_back({"", "draw_getpixel", {std::to_string(x), std::to_string(y + 20)}, "b"}),
          draw.push_back({"p" + std::to_string(x) + "_" + std::to_string(y), "string", {"@a"}}),
          draw.push_back({"q" + std::to_string(x) + "_" + std::to_string(y), "string", {"@b"}});
  game.events.push_back({EVENT_DRAW, DRAW_NORMAL, draw, true});
  std::string log;
  const std::vector<std::string> answers = probe_game::RunForAnswers(dir_, game, &log);
  ASSERT_EQ(answers.size(), 4u * 96u) << log;
  int lit = 0;
  for (size_t i = 0; i + 1 < answers.size(); i += 2) {
    const std::string small = answers[i].substr(answers[i].find(' ') + 1);
    const std::string large = answers[i + 1].substr(answers[i + 1].find(' ') + 1);
    EXPECT_EQ(small, large) << answers[i];
    if (small != "0") ++lit;
  }
  EXPECT_GT(lit, 20);
}

}  // namespace
