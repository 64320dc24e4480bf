// physics_builtins_program_test.cpp -- the body built-ins as a bytecode game
// sees them in the program: the answers and reports of a caller without a
// body or a world, fixture indices that count on after a removal, values of
// an index that names no fixture, and the overlap test of the caller with
// itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

using PhysicsBuiltinsProgram = probe_game::ProgramTest;

TEST_F(PhysicsBuiltinsProgram, BodyBuiltinsAnswerWithAndWithoutABody) {
  probe_game::Game game;
  game.calls = {
      // No world yet and no body.
      {"friction without body", "physics_get_friction", {"0"}},
      {"remove without world", "physics_remove_fixture", {"-1", "0"}},
      {"", "physics_world_create", {"0.1"}},
      {"remove without body", "physics_remove_fixture", {"-1", "0"}},
      {"", "physics_fixture_create", {}, "f"},
      {"", "physics_fixture_set_box_shape", {"@f", "8", "8"}},
      {"bind first", "physics_fixture_bind", {"@f", "-1"}},
      {"bind second", "physics_fixture_bind", {"@f", "-1"}},
      {"remove first", "physics_remove_fixture", {"-1", "0"}},
      {"remove again", "physics_remove_fixture", {"-1", "0"}},
      {"bind third", "physics_fixture_bind", {"@f", "-1"}},
      {"friction of 2", "physics_get_friction", {"2"}},
      {"friction of 5", "physics_get_friction", {"5"}},
      {"density of 5", "physics_get_density", {"5"}},
      // The controller sits at (16, 24): placed there it overlaps itself,
      // placed far away it does not.
      {"overlap here", "physics_test_overlap", {"16", "24", "0", "-1"}},
      {"overlap far", "physics_test_overlap", {"500", "500", "0", "-1"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  const std::vector<std::string> expected = {
      "status 0",
      "friction without body -1",
      "remove without world -1",
      "remove without body -1",
      "bind first 0",
      "bind second 1",
      "remove first 1",
      "remove again 0",
      "bind third 2",
      "friction of 2 0.20",
      "friction of 5 0",
      "density of 5 0",
      "overlap here 1",
      "overlap far 0",
  };
  EXPECT_EQ(lines, expected) << log;
  EXPECT_NE(log.find("The instance does not have an associated physics representation"), std::string::npos) << log;
  EXPECT_NE(log.find("Cannot bind a fixture if no physics world exists for the current room"), std::string::npos)
      << log;
}

}  // namespace
