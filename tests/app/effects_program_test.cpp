// effects_program_test.cpp -- the built-in effects as a bytecode game sees
// them in the program: the two effect systems made on first use (below
// first), how many particles each kind and size makes, a kind out of range
// that makes nothing, an effect system the script destroyed made again, and
// the clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

using EffectsProgram = probe_game::ProgramTest;

TEST_F(EffectsProgram, EffectsFillTheirOwnSystemsAndComeBackWhenDestroyed) {
  probe_game::Game game;
  game.calls = {
      // Kind 12 makes no particles, but the systems are there: 0 below, 1 above.
      {"", "effect_create_above", {"12", "10", "10", "1", "255"}},
      {"below exists", "part_system_exists", {"0"}},
      {"above after kind 12", "part_particles_count", {"1"}},
      {"", "effect_create_above", {"6", "10", "10", "5", "255"}},
      {"above after star", "part_particles_count", {"1"}},
      // A firework of size 5 is a medium one (150); a small smoke adds 6.
      {"", "effect_create_below", {"3", "10", "10", "5", "255"}},
      {"below after firework", "part_particles_count", {"0"}},
      {"", "effect_create_below", {"4", "10", "10", "0", "255"}},
      {"below after smoke", "part_particles_count", {"0"}},
      // A small explosion: 20 and one smoke particle.
      {"", "effect_create_above", {"0", "10", "10", "0", "255"}},
      {"above after explosion", "part_particles_count", {"1"}},
      {"", "part_system_destroy", {"1"}},
      {"", "effect_create_above", {"1", "10", "10", "2", "255"}},
      {"above made again", "part_particles_count", {"1"}},
      {"", "effect_clear", {}},
      {"below after clear", "part_particles_count", {"0"}},
      {"above after clear", "part_particles_count", {"1"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  const std::vector<std::string> expected = {
      "status 0",
      "below exists 1",
      "above after kind 12 0",
      "above after star 1",
      "below after firework 150",
      "below after smoke 156",
      "above after explosion 22",
      "above made again 1",
      "below after clear 0",
      "above after clear 0",
  };
  EXPECT_EQ(lines, expected) << log;
}

}  // namespace
