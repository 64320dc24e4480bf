// window_clear_program_test.cpp -- the clear of the window a room asks for
// while the application surface is in use, in the program: made before the
// first Pre-Draw event, or before Post-Draw when no Pre-Draw event ran, it
// leaves the window colour opaque either way, in both data generations.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

using WindowClearProgram = probe_game::ProgramTest;

TEST_F(WindowClearProgram, TheWindowColourIsClearedOpaqueBeforePreDrawOrPostDraw) {
  struct Case {
    const char* name;
    int generation;
    bool preDraw;  // the controller has a Pre-Draw event
  };
  const Case cases[] = {
      {"first generation, before Pre-Draw", 1, true},
      {"first generation, before Post-Draw", 1, false},
      {"second generation, before Pre-Draw", 2, true},
      {"second generation, before Post-Draw", 2, false},
  };
  const Call pixel("pixel", "draw_getpixel_ext", {"0", "0"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe_game::Game game;
    game.header.majorVersion = static_cast<uint32_t>(c.generation);
    if (c.generation == 2) game.layers = {probe_game::AssetLayer()};
    // Red window colour; the game ends in Post-Draw, where the window still
    // holds the clear (the application surface is drawn into it after).
    game.calls = {{"surface", "application_surface_is_enabled", {}}, {"", "window_set_colour", {"255"}}};
    game.createEnds = false;
    if (c.preDraw) game.events.push_back({EVENT_DRAW, DRAW_PRE, {{"", "window_get_colour", {}}}, false});
    game.events.push_back({EVENT_DRAW, DRAW_POST, {pixel}, true});
    std::string log;
    const std::vector<std::string> lines = probe_game::Run(dir_ / std::to_string(&c - cases), game, &log);
    const std::vector<std::string> expected = {"status 0", "surface 1", "pixel " + std::to_string(0xFF0000FFu)};
    EXPECT_EQ(lines, expected) << log;
  }
}

}  // namespace
