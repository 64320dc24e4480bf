// shorter_calls_program_test.cpp -- built-ins called by a bytecode game in
// the shorter forms they take: a layer made from a depth alone, a tile
// element asked for by its id alone, the shader reset without the argument
// it does not read. They run like the full forms instead of the whole
// event's code being refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

class ShorterCallsProgram : public probe_game::ProgramTest {
 protected:
  // A room with one named asset layer, "assets", at depth 300.
  static probe_game::Game Game(std::vector<Call> calls) {
    probe_game::Game game;
    game.layers = {probe_game::AssetLayer()};
    game.calls = std::move(calls);
    return game;
  }
};

TEST_F(ShorterCallsProgram, ShorterFormsRunLikeTheFullOnes) {
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(
      dir_, Game({
                {"", "layer_create", {"100"}, "plain"},
                {"nameless", "layer_get_depth", {"@plain"}},
                {"", "layer_create", {"200", "'top'"}},
                {"", "layer_get_id", {"'TOP'"}, "named"},
                {"named", "layer_get_depth", {"@named"}},
                {"tile", "layer_tile_create", {"'assets'", "1", "2", "0", "0", "0", "8", "8"}, "tile"},
                {"sprite", "layer_sprite_create", {"'assets'", "1", "2", "0"}, "sprite"},
                {"tile by id", "layer_tile_exists", {"@tile"}},
                {"sprite by id", "layer_tile_exists", {"@sprite"}},
                {"missing by id", "layer_tile_exists", {"99999"}},
                {"tile on its layer", "layer_tile_exists", {"'assets'", "@tile"}},
                {"tile on another layer", "layer_tile_exists", {"@plain", "@tile"}},
                {"", "shader_set", {"-1"}},
                {"", "shader_reset", {}},
                {"no shader", "shader_current", {}},
            }),
      &log);
  const std::vector<std::string> expected = {
      "status 0",       "nameless 100",    "named 200",           "tile 1",
      "sprite 2",       "tile by id 1",    "sprite by id 0",      "missing by id 0",
      "tile on its layer 1", "tile on another layer 0", "no shader -1"};
  EXPECT_EQ(lines, expected) << log;
  EXPECT_EQ(log.find("refused"), std::string::npos) << log;
}

}  // namespace
