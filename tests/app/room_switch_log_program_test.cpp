// room_switch_log_program_test.cpp -- a room switch in the running program
// writes no line of its own to the program's output or its debug log, and
// neither does loading a room whose record lists more than eight views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

class RoomSwitchLogProgram : public probe_game::ProgramTest {};

TEST_F(RoomSwitchLogProgram, ARoomSwitchLeavesTheLogAlone) {
  // The Create event of the room's instance asks for the room again, so
  // the game switches to it at every step until the frame limit closes it.
  probe_game::Game game;
  game.calls = {{"created", "string", {"1"}}, {"", "room_goto", {"0"}}};
  game.createEnds = false;
  game.events = {{EVENT_STEP, 0, {}, true}};  // held back by the pending switch
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_GE(lines.size(), 3u) << log;
  EXPECT_EQ(lines[0], "status 0") << log;
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], "created 1") << log;
  EXPECT_EQ(log.find("SwitchRoom"), std::string::npos) << log;
}

TEST_F(RoomSwitchLogProgram, ViewsPastTheEighthArePassedOverSilently) {
  probe_game::Game game;
  game.views.resize(10);
  for (size_t i = 0; i < game.views.size(); ++i) {
    game.views[i].visible = true;
    game.views[i].portX = static_cast<int32_t>(i);
    game.views[i].portW = game.views[i].portH = 64;
    game.views[i].viewW = game.views[i].viewH = 64;
  }
  game.calls = {{"port 7", "view_get_xport", {"7"}}};
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_EQ(lines.size(), 2u) << log;
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(lines[1], "port 7 7") << log;
  EXPECT_EQ(log.find("only the first 8"), std::string::npos) << log;
}

}  // namespace
