// message_window_program_test.cpp -- the message box asked for by a
// bytecode game in a headless run: not shown (nobody could close it), logged,
// answered 0, and the game goes on to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

class MessageWindowProgram : public probe_game::ProgramTest {};

TEST_F(MessageWindowProgram, AHeadlessRunShowsNoMessageBoxAndGoesOn) {
  probe_game::Game game;
  game.calls = {{"message", "show_message_ext", {"'Bye now'", "'OK'", "''", "''"}}};
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  EXPECT_EQ(lines, (std::vector<std::string>{"status 0", "message 0"})) << log;
  EXPECT_NE(log.find("No message box in a headless run (Bye now)\n"), std::string::npos) << log;
}

}  // namespace
