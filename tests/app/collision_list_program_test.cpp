// collision_list_program_test.cpp -- the list forms of the collision and
// instance queries as a bytecode game sees them: the result list is looked
// up before any other argument, so a list id that names no list gives only
// its own non-fatal error, even when another argument would not read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

using CollisionListProgram = probe_game::ProgramTest;

TEST_F(CollisionListProgram, AListIdThatNamesNoListIsReportedBeforeTheOtherArgumentsAreRead) {
  // 777 names no list; 'yes' in a number's place would be a fatal argument
  // error if it were read.
  struct Row {
    const char* function;
    std::vector<std::string> arguments;
  } rows[] = {
      {"collision_point_list", {"0", "0", "-3", "'yes'", "0", "777", "0"}},
      {"collision_rectangle_list", {"0", "0", "9", "9", "-3", "'yes'", "0", "777", "0"}},
      {"collision_circle_list", {"0", "0", "4", "-3", "'yes'", "0", "777", "0"}},
      {"collision_ellipse_list", {"0", "0", "9", "9", "-3", "'yes'", "0", "777", "0"}},
      {"collision_line_list", {"0", "0", "9", "9", "-3", "'yes'", "0", "777", "0"}},
      {"instance_position_list", {"'yes'", "0", "-3", "777", "0"}},
      {"instance_place_list", {"'yes'", "0", "-3", "777", "0"}},
  };
  for (const Row& row : rows) {
    probe_game::Game game;
    game.calls = {{"", row.function, row.arguments, "r"}, {"result", "typeof", {"@r"}}, {"after", "string", {"1"}}};
    std::string log;
    const std::vector<std::string> lines = probe_game::Run(dir_ / row.function, game, &log);
    // The game goes on to its own end; the result stays undefined.
    EXPECT_EQ(lines, (std::vector<std::string>{"status 0", "result undefined", "after 1"})) << row.function << "\n"
                                                                                             << log;
    EXPECT_NE(log.find("Data structure with index does not exist."), std::string::npos) << row.function << "\n"
                                                                                         << log;
    EXPECT_EQ(log.find("FATAL ERROR"), std::string::npos) << row.function << "\n" << log;
  }
}

}  // namespace
