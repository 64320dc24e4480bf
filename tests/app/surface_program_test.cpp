// surface_program_test.cpp -- the surface built-ins as the program's own
// start-up offers them to a game: the target stack as resets and frees see
// it, pixels read back, the family's answers and messages for sizes and
// surfaces that do not exist, and clears of a surface through OpenGL and by
// drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/event.h"
#include "tests/app/probe_game.h"

namespace {

using probe_game::Answers;
using probe_game::Call;

using SurfaceProgram = probe_game::ProgramTest;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Each set pushes a frame, also for the surface already the target; a reset
// takes one back and answers 0 once none is left. Freeing the current target
// takes the frames that made it the target, so the resets after it find the
// frames below.
TEST_F(SurfaceProgram, TheTargetStackAsResetsAndFreesSeeIt) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {
      {"reset_empty", "surface_reset_target", {}},
      {"", "surface_create", {"8", "8"}, "a"},
      {"", "surface_create", {"8", "8"}, "b"},
      {"set_a", "surface_set_target", {"@a"}},
      {"set_a_again", "surface_set_target", {"@a"}},
      {"set_b", "surface_set_target", {"@b"}},
      {"", "surface_free", {"@b"}},
      {"b_exists", "surface_exists", {"@b"}},
      {"reset_1", "surface_reset_target", {}},
      {"reset_2", "surface_reset_target", {}},
      {"reset_3", "surface_reset_target", {}},
      {"", "surface_free", {"999"}},
      {"a_exists", "surface_exists", {"@a"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(Answers(lines), (std::vector<std::string>{"reset_empty 0", "set_a 1", "set_a_again 1", "set_b 1",
                                                      "b_exists 0", "reset_1 1", "reset_2 1", "reset_3 0",
                                                      "a_exists 1"}))
      << log;
  EXPECT_EQ(log.find("Unbalanced surface stack"), std::string::npos) << log;
}

// Setting the surface that is already the target pushes a frame that
// changes nothing, so its reset leaves the view port and the view as the
// script set them meanwhile: a rectangle drawn after it still goes through
// the view of 8 x 8 room pixels over the 16 x 16 surface.
TEST_F(SurfaceProgram, TheResetOfASetThatChangedNothingLeavesTheView) {
  probe_game::Game game;
    game.calls = {
      {"", "surface_create", {"16", "16"}, "s"},
      {"", "surface_set_target", {"@s"}},
      {"", "draw_clear", {"0"}},
      {"set_again", "surface_set_target", {"@s"}},
      {"", "camera_create_view", {"0", "0", "8", "8"}, "cam"},
      {"", "camera_apply", {"@cam"}},
      {"inner_reset", "surface_reset_target", {}},
      {"", "draw_set_colour", {"255"}},
      {"", "draw_rectangle", {"0", "0", "3", "3", "0"}},
      {"outer_reset", "surface_reset_target", {}},
      {"inside", "surface_getpixel", {"@s", "6", "6"}},
      {"outside", "surface_getpixel", {"@s", "9", "9"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(Answers(lines), (std::vector<std::string>{"set_again 1", "inner_reset 1", "outer_reset 1", "inside 255",
                                                      "outside 0"}))
      << log;
}

// A set of the surface that is already the main target binds nothing, so
// its reset takes back only the colour slots set since: a second colour
// target is let go and drawing stays in the main target, a script surface
// set twice or the application surface in the Draw event.
TEST_F(SurfaceProgram, TheResetOfASetThatChangedNothingLetsGoOnlyTheSlotsSetSince) {
  const struct {
    const char* name;
    const char* main;  // the global of the main target
    bool setFirst;     // the script sets the main target itself first
  } cases[] = {{"a script surface set twice", "s", true}, {"the application surface", "app", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    probe_game::Game game;
    game.layers = {probe_game::AssetLayer()};
    game.scripts = {{"scr_app", {}, "push.v self.@application_surface\nret.v\n"}};
    game.calls = {{"", "surface_create", {"8", "8"}, "s"}, {"", "surface_create", {"8", "8"}, "b"}};
    game.createEnds = false;
    std::vector<Call> draw = {{"", "script_execute", {"0"}, "app"}};
    const std::string main = std::string("@") + c.main;
    if (c.setFirst) draw.push_back({"", "surface_set_target", {main}});
    draw.insert(draw.end(), {{"", "draw_clear", {"0"}},
                             {"again", "surface_set_target", {main}},
                             {"second", "surface_set_target_ext", {"1", "@b"}},
                             {"reset", "surface_reset_target", {}},
                             {"", "draw_clear", {"255"}}});
    if (c.setFirst) draw.push_back({"outer", "surface_reset_target", {}});
    draw.insert(draw.end(), {{"main", "surface_getpixel", {main, "2", "2"}}, {"second_target", "surface_getpixel", {"@b", "2", "2"}}});
    game.events.push_back({EVENT_DRAW, DRAW_NORMAL, draw, true});
    std::string log;
    const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "status 0") << log;
    std::vector<std::string> expected = {"again 1", "second 1", "reset 1"};
    if (c.setFirst) expected.push_back("outer 1");
    expected.insert(expected.end(), {"main 255", "second_target 0"});
    EXPECT_EQ(Answers(lines), expected) << log;
    EXPECT_EQ(log.find("Unbalanced surface stack"), std::string::npos) << log;
  }
}

// ... and a colour slot changed since such a set gets back the surface it
// held: drawing after the reset reaches the main target and that surface,
// not the one set in between.
TEST_F(SurfaceProgram, TheResetOfASetThatChangedNothingGivesASlotBackItsSurface) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {
      {"", "surface_create", {"8", "8"}, "s"},          {"", "surface_create", {"8", "8"}, "b"},
      {"", "surface_create", {"8", "8"}, "c"},          {"", "surface_set_target", {"@s"}},
      {"", "surface_set_target_ext", {"1", "@b"}},      {"", "draw_clear", {"0"}},
      {"", "surface_set_target", {"@s"}},               {"", "surface_set_target_ext", {"1", "@c"}},
      {"", "draw_clear", {"65280"}},                    {"inner", "surface_reset_target", {}},
      {"", "draw_clear", {"255"}},                      {"outer", "surface_reset_target", {}},
      {"main", "surface_getpixel", {"@s", "2", "2"}},   {"given_back", "surface_getpixel", {"@b", "2", "2"}},
      {"let_go", "surface_getpixel", {"@c", "2", "2"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(Answers(lines), (std::vector<std::string>{"inner 1", "outer 1", "main 255", "given_back 255", "let_go 65280"}))
      << log;
}

// Freeing or resizing the current target takes one frame off the surface
// stack: a surface set twice is then reset once by the script, and the
// application surface below it is the target again, as it was before.
TEST_F(SurfaceProgram, FreeingOrResizingTheCurrentTargetTakesOneFrame) {
  for (const char* release : {"surface_free", "surface_resize"}) {
    SCOPED_TRACE(release);
    probe_game::Game game;
    game.layers = {probe_game::AssetLayer()};
    game.scripts = {{"scr_app", {}, "push.v self.@application_surface\nret.v\n"}};
    game.calls = {{"", "surface_create", {"8", "8"}, "s"}};
    game.createEnds = false;
    std::vector<Call> draw = {{"", "script_execute", {"0"}, "app"},
                              {"", "surface_set_target", {"@s"}},
                              {"", "surface_set_target", {"@s"}}};
    if (std::string(release) == "surface_free") draw.push_back({"", release, {"@s"}});
    else draw.push_back({"", release, {"@s", "4", "4"}});
    draw.insert(draw.end(), {{"reset", "surface_reset_target", {}},
                             {"", "draw_clear", {"255"}},
                             {"app_pixel", "surface_getpixel", {"@app", "2", "2"}}});
    game.events.push_back({EVENT_DRAW, DRAW_NORMAL, draw, true});
    std::string log;
    const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "status 0") << log;
    EXPECT_EQ(Answers(lines), (std::vector<std::string>{"reset 1", "app_pixel 255"})) << log;
  }
}

// A surface copied onto itself moves its rectangle, rows the right way up:
// its top half, red, over its green bottom half, and its left half over its
// right; what the rectangle does not cover stays as it was.
TEST_F(SurfaceProgram, ASurfaceCopiedOntoItselfMovesItsRectangle) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {
      {"", "surface_create", {"8", "8"}, "s"},
      {"", "surface_set_target", {"@s"}},
      {"", "draw_clear", {"65280"}},
      {"", "draw_set_colour", {"255"}},
      {"", "draw_rectangle", {"0", "0", "7", "3", "0"}},
      {"", "surface_reset_target", {}},
      {"", "surface_copy_part", {"@s", "0", "4", "@s", "0", "0", "8", "4"}},
      {"top", "surface_getpixel", {"@s", "1", "1"}},
      {"bottom", "surface_getpixel", {"@s", "1", "6"}},
      {"", "surface_set_target", {"@s"}},
      {"", "draw_clear", {"65280"}},
      {"", "draw_rectangle", {"0", "0", "3", "7", "0"}},
      {"", "surface_reset_target", {}},
      {"", "surface_copy", {"@s", "4", "2", "@s"}},
      {"left", "surface_getpixel", {"@s", "1", "1"}},
      {"right_above", "surface_getpixel", {"@s", "5", "1"}},
      {"right_moved", "surface_getpixel", {"@s", "5", "3"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(Answers(lines), (std::vector<std::string>{"top 255", "bottom 255", "left 255", "right_above 65280",
                                                      "right_moved 255"}))
      << log;
}

// An opaque red pixel reads back as 0xFF0000FF with its alpha and as 255
// without. Each call on a surface that does not exist says so once and sets
// no answer (surface_getpixel answers 0); sizes are refused with their own
// messages, and a stretched draw of no size draws nothing and says nothing.
TEST_F(SurfaceProgram, PixelsAnswersAndMessagesOfTheFamily) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {
      {"", "surface_create", {"4", "4"}, "s"},
      {"", "surface_set_target", {"@s"}},
      {"", "draw_clear", {"255"}},
      {"", "surface_reset_target", {}},
      {"pixel_ext", "surface_getpixel_ext", {"@s", "1", "1"}},
      {"pixel", "surface_getpixel", {"@s", "1", "1"}},
      {"", "draw_surface_stretched", {"@s", "0", "0", "0", "10"}},
      {"", "draw_surface_stretched", {"@s", "0", "0", "10", "-1"}},
      {"", "surface_getpixel_ext", {"999", "0", "0"}, "missing_ext"},
      {"missing_ext_kind", "typeof", {"@missing_ext"}},
      {"missing_pixel", "surface_getpixel", {"999", "0", "0"}},
      {"", "draw_surface", {"999", "0", "0"}},
      {"", "surface_copy", {"@s", "0", "0", "999"}},
      {"missing_width", "surface_get_width", {"999"}},
      {"", "surface_get_texture", {"999"}, "t"},
      {"missing_texture", "typeof", {"@t"}},
      {"resize_wide", "surface_resize", {"@s", "8193", "16"}},
      {"resize_zero", "surface_resize", {"@s", "0", "16"}},
      {"resize_missing", "surface_resize", {"999", "16", "16"}},
      {"resize", "surface_resize", {"@s", "16", "2"}},
      {"resized_width", "surface_get_width", {"@s"}},
      {"create_ext", "surface_create_ext", {"8", "8", "0"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(Answers(lines),
            (std::vector<std::string>{"pixel_ext " + std::to_string(0xFF0000FFu), "pixel 255", "missing_ext_kind undefined",
                                      "missing_pixel 0", "missing_width -1", "missing_texture ptr", "resize_wide 0",
                                      "resize_zero 0", "resize_missing 0", "resize 1", "resized_width 16",
                                      "create_ext -1"}))
      << log;
  EXPECT_EQ(Count(log, "Trying to use non-existing surface."), 4u) << log;
  EXPECT_EQ(Count(log, "Invalid surface dimensions"), 2u) << log;
  EXPECT_EQ(Count(log, "Surface does not exist"), 1u) << log;
  EXPECT_EQ(Count(log, "surface_create_ext() not supported"), 1u) << log;
}

// A resize of the application surface answers 1 at once and changes nothing
// until room drawing next draws, which applies the new size.
TEST_F(SurfaceProgram, TheApplicationSurfaceTakesItsNewSizeAtTheNextRoomDrawing) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.scripts = {{"scr_app", {}, "push.v self.@application_surface\nret.v\n"}};
  game.createEnds = false;
  game.calls = {{"", "alarm_set", {"0", "2"}}, {"", "alarm_set", {"1", "4"}}};
  game.events.push_back({EVENT_ALARM,
                         0,
                         {{"", "script_execute", {"0"}, "app"},
                          {"before", "surface_get_width", {"@app"}},
                          {"resize", "surface_resize", {"@app", "32", "16"}},
                          {"pending", "surface_get_width", {"@app"}},
                          {"exists", "surface_exists", {"@app"}}},
                         false});
  game.events.push_back({EVENT_ALARM,
                         1,
                         {{"after_width", "surface_get_width", {"@app"}}, {"after_height", "surface_get_height", {"@app"}}},
                         true});
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(Answers(lines), (std::vector<std::string>{"before 64", "resize 1", "pending 64", "exists 1",
                                                      "after_width 32", "after_height 16"}))
      << log;
}

// A clear covers the whole surface whatever world matrix is current, both
// through OpenGL and by drawing a quad (the "-intel" start option), and
// leaves the matrix as it found it: a rectangle drawn after it is moved.
TEST_F(SurfaceProgram, AClearCoversTheSurfaceWhateverTheWorldMatrix) {
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"-intel"}}) {
    SCOPED_TRACE(options.empty() ? "through OpenGL" : "by drawing");
    probe_game::Game game;
    game.layers = {probe_game::AssetLayer()};
    game.calls = {
        {"", "surface_create", {"8", "8"}, "s"},
        {"", "surface_set_target", {"@s"}},
        {"", "draw_clear", {"16711680"}},  // blue
        {"", "matrix_build", {"4", "4", "0", "0", "0", "0", "1", "1", "1"}, "m"},
        {"", "matrix_set", {"2", "@m"}},
        {"", "draw_clear", {"255"}},  // red
        {"", "draw_set_colour", {"65280"}},
        {"", "draw_rectangle", {"0", "0", "1", "1", "0"}},  // green, moved to (4, 4)
        {"", "surface_reset_target", {}},
        {"top_left", "surface_getpixel", {"@s", "0", "0"}},
        {"bottom_right", "surface_getpixel", {"@s", "7", "7"}},
        {"moved", "surface_getpixel", {"@s", "4", "4"}},
    };
    std::string log;
    const std::vector<std::string> lines = probe_game::RunWith(dir_, game, options, &log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "status 0") << log;
    EXPECT_EQ(Answers(lines), (std::vector<std::string>{"top_left 255", "bottom_right 255", "moved 65280"})) << log;
  }
}

}  // namespace
