// physics_step_program_test.cpp -- bytecode games that make a physics world
// and bodies, run it through the program's own step and print what the
// built-ins answer: how far one game step simulates at a high update speed,
// a revolute joint made with its limits the wrong way round, the Collision
// events of both instances when the first removes its fixture, a soft
// particle group with no shape, and a burst of a particle type that does not
// exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/object/event.h"
#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

class PhysicsStepProgram : public probe_game::ProgramTest {};

// How often text stands in log.
int Occurrences(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
  return n;
}

// The calls that give the calling instance a dynamic circle of radius 4.
std::vector<Call> CircleBody() {
  return {
      {"", "physics_fixture_create", {}, "fix"},
      {"", "physics_fixture_set_circle_shape", {"@fix", "4"}},
      {"", "physics_fixture_set_density", {"@fix", "1"}},
      {"", "physics_fixture_bind", {"@fix", "-1"}},
  };
}

// At an update speed 10,000 times the game's 60 steps a second, one game
// step is 10,000 library steps of 1 / 600,000 s: 1 / 60 s of falling at
// 1,000 m/s^2 moves the body about 0.139 m, 1.39 pixels at 0.1 m a pixel.
TEST_F(PhysicsStepProgram, OneGameStepSimulatesAsManySubStepsAsTheUpdateSpeedAsks) {
  probe_game::Game game;
  game.calls = {{"", "physics_world_create", {"0.1"}},
                {"", "physics_world_gravity", {"0", "1000"}},
                {"", "physics_world_update_speed", {"600000"}}};
  for (const Call& c : CircleBody()) game.calls.push_back(c);
  game.createEnds = false;
  game.events = {{EVENT_STEP, STEP_END, {{"y", "variable_instance_get", {"100001", "'y'"}}}, true}};
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_EQ(lines.size(), 2u) << log;
  EXPECT_EQ(lines[0], "status 0") << log;
  ASSERT_EQ(lines[1].rfind("y ", 0), 0u) << log;
  const double y = std::atof(lines[1].c_str() + 2);
  EXPECT_NEAR(y - 24, 1.39, 0.05) << log;
}

// The creator takes a revolute joint's limits as given, lower above upper
// too; writing such limits later is still refused before the library sees
// them.
TEST_F(PhysicsStepProgram, ARevoluteJointTakesItsLimitsAsGiven) {
  probe_game::Game game;
  game.places = {{16, 24}, {48, 24}};
  game.calls = {{"", "physics_world_create", {"0.1"}}, {"", "physics_world_gravity", {"0", "0"}}};
  for (const Call& c : CircleBody()) game.calls.push_back(c);
  game.createEnds = false;
  // Both instances run the Step event: each makes a joint of its own.
  game.events = {
      {EVENT_STEP,
       STEP_NORMAL,
       {{"", "physics_joint_revolute_create",
         {"100001", "100002", "32", "24", "45", "-45", "1", "0", "0", "0", "0"}, "joint"},
        {"made", "physics_joint_get_value", {"@joint", "15"}},
        {"lower", "physics_joint_get_value", {"@joint", "19"}},
        {"upper", "physics_joint_get_value", {"@joint", "20"}},
        {"", "physics_joint_set_value", {"@joint", "20", "-60"}},
        {"upper after", "physics_joint_get_value", {"@joint", "20"}}}},
      {EVENT_STEP, STEP_END, {}, true}};
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  const std::vector<std::string> one = {"made 0", "lower 45", "upper -45", "upper after -45"};
  std::vector<std::string> expected = {"status 0"};
  expected.insert(expected.end(), one.begin(), one.end());
  expected.insert(expected.end(), one.begin(), one.end());
  EXPECT_EQ(lines, expected) << log;
  EXPECT_EQ(log.find("A joint does not exist"), std::string::npos) << log;
  EXPECT_NE(log.find("lower <= upper"), std::string::npos) << log;
}

// Two overlapping instances of one object touch: the first one's Collision
// event removes its fixture, and the second one's event for the same contact
// still runs.
TEST_F(PhysicsStepProgram, BothCollisionEventsRunWhenTheFirstRemovesAFixture) {
  probe_game::Game game;
  game.places = {{16, 24}, {20, 24}};
  game.calls = {{"", "physics_world_create", {"0.1"}}, {"", "physics_world_gravity", {"0", "0"}}};
  for (const Call& c : CircleBody()) game.calls.push_back(c);
  game.createEnds = false;
  game.events = {{EVENT_COLLISION, 0, {{"removed", "physics_remove_fixture", {"-1", "0"}}}},
                 {EVENT_STEP, STEP_END, {}, true}};
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  const std::vector<std::string> expected = {"status 0", "removed 1", "removed 1"};
  EXPECT_EQ(lines, expected) << log;
}

// A soft particle group begun with no shape is made empty and answers its
// slot; the next one takes the next slot.
TEST_F(PhysicsStepProgram, AParticleGroupWithNoShapeIsMadeEmpty) {
  probe_game::Game game;
  const std::vector<std::string> begin = {"0", "0", "32", "32", "0", "0", "0", "0", "255", "1", "1", "0"};
  game.calls = {{"", "physics_world_create", {"0.1"}},
                {"", "physics_particle_group_begin", begin},
                {"first", "physics_particle_group_end", {}, "group"},
                {"count", "physics_particle_group_count", {"@group"}},
                {"second", "physics_particle_group_end", {}},
                {"particles", "physics_particle_count", {}}};
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  const std::vector<std::string> expected = {"status 0", "first 0", "count 0", "second 1", "particles 0"};
  EXPECT_EQ(lines, expected) << log;
  EXPECT_EQ(log.find("The group needs"), std::string::npos) << log;
}

// An emitter's burst of a type that does not exist says so once for each
// particle it was to make, and makes none.
TEST_F(PhysicsStepProgram, ABurstOfAMissingTypeSaysSoOnceAParticle) {
  probe_game::Game game;
  game.calls = {{"", "part_system_create", {}, "ps"},
                {"", "part_emitter_create", {"@ps"}, "em"},
                {"", "part_emitter_region", {"@ps", "@em", "0", "10", "0", "10", "0", "0"}},
                {"", "part_emitter_burst", {"@ps", "@em", "77", "3"}},
                {"count", "part_particles_count", {"@ps"}}};
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  const std::vector<std::string> expected = {"status 0", "count 0"};
  EXPECT_EQ(lines, expected) << log;
  EXPECT_EQ(Occurrences(log, "part_particles_create :: particle type does not exist!"), 3) << log;
}

}  // namespace
