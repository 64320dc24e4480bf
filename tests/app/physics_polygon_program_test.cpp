// physics_polygon_program_test.cpp -- the program runs a bytecode game that
// makes a physics world and a fixture and adds one point the fixture
// refuses. A point that makes the polygon concave or anticlockwise is a
// fatal script error naming the fixture, and the run ends there; a point
// given to a circle is the built-in's own report, and the game goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/object/event.h"
#include "tests/support/run_program.h"
#include "tools/datafile/bytecode_game.h"

namespace {

using namespace datafile;

// The Create event: a world, a fixture of the shape, the points (y then x
// then the fixture: the first argument goes on top), then "game: on" and
// the game's end.
std::string CreateSource(bool polygon) {
  std::string s =
      "push.d 0.1\nconv.d.v\ncall &physics_world_create 1\npopz.v\n"
      "call &physics_fixture_create 0\npop.i.v global.@fix\n";
  s += polygon ? "push.v global.@fix\ncall &physics_fixture_set_polygon_shape 1\npopz.v\n"
               : "push.d 8\nconv.d.v\npush.v global.@fix\ncall &physics_fixture_set_circle_shape 2\npopz.v\n";
  const int points[][2] = {{0, 0}, {0, 10}, {10, 10}};  // anticlockwise on screen
  for (const auto& p : points) {
    s += "push.d " + std::to_string(p[1]) + "\nconv.d.v\npush.d " + std::to_string(p[0]) +
         "\nconv.d.v\npush.v global.@fix\ncall &physics_fixture_add_point 3\npopz.v\n";
    if (!polygon) break;  // a circle refuses the first
  }
  return s + "push.s \"game: on\"\nconv.s.v\ncall &show_debug_message 1\npopz.v\ncall &game_end 0\npopz.v\n";
}

std::vector<uint8_t> BuildGame(bool polygon) {
  BytecodeGameSpec spec;
  spec.header = SmallGameHeader(11, "polygon_points", 100001, {0});
  spec.variables = {{"fix", kBytecodeGlobal, 0}};
  spec.globals = 1;
  spec.functions = {"physics_world_create",        "physics_fixture_create",
                    polygon ? "physics_fixture_set_polygon_shape" : "physics_fixture_set_circle_shape",
                    "physics_fixture_add_point",   "show_debug_message",
                    "game_end"};
  const std::string create = CreateSource(polygon);
  spec.entries.push_back({"osl_Object_obj_shaper_Create_0", 0, create.c_str()});
  ObjectRecord shaper;
  shaper.name = "obj_shaper";
  shaper.events = {{EVENT_CREATE, 0, 0}};
  spec.objects = {shaper};
  spec.rooms = {SmallGameRoom("rm_shape")};
  return BuildBytecodeGame(spec);
}

TEST(PhysicsPolygonProgram, ARefusedPointIsFatalOnlyWhenThePolygonCheckRefusesIt) {
  char pattern[] = "/tmp/tuffet_polygon_points_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  struct Case {
    bool polygon;
    bool fatal;
    const char* report;
  } cases[] = {
      {true, true, "ERROR: The polygon shape for fixture 1 is concave or ordered anti-clockwise"},
      {false, false, "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points"},
  };
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("TUFFET_FRAME_LIMIT", "100", 1);  // the game ends itself in its first step
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    const std::string name = c.polygon ? "polygon" : "circle";
    const std::filesystem::path game = dir / (name + ".ios"), log = dir / (name + ".txt");
    ASSERT_TRUE(testsupport::WriteAll(game, BuildGame(c.polygon)));
    const int status = testsupport::RunProgram({"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM_WITHOUT_GAME,
                                                "-headless", "-debugoutput", log.string(), "-game", game.string()},
                                               dir / (name + ".out"), dir / (name + ".err"));
    const std::string text = testsupport::ReadAll(log) + testsupport::ReadAll(dir / (name + ".err"));
    EXPECT_NE(text.find(c.report), std::string::npos) << text;
    EXPECT_EQ(text.find("FATAL ERROR") != std::string::npos, c.fatal) << text;
    EXPECT_EQ(text.find("game: on") != std::string::npos, !c.fatal) << text;
    EXPECT_EQ(status != 0, c.fatal) << text;
  }
  unsetenv("TUFFET_FRAME_LIMIT");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
