// save_format_program_test.cpp -- a saved game written by a version of the
// game with another number of globals: loading it is the fatal script error
// "Save game format has changed", which ends the program with status 1
// before the game steps on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

class SaveFormatProgram : public probe_game::ProgramTest {};

TEST_F(SaveFormatProgram, ASaveWithAnotherGlobalCountEndsTheProgramWithTheFormatError) {
  // The first version: no globals of its own; it saves in its first step.
  probe_game::Game saver;
  saver.calls = {{"", "game_save", {"'slot.dat'"}}};
  saver.createEnds = false;
  saver.events = {{EVENT_STEP, 0, {{"saved", "string", {"1"}}}, true}};
  std::string log;
  ASSERT_EQ(probe_game::Run(dir_, saver, &log), (std::vector<std::string>{"status 0", "saved 1"})) << log;

  // The next version keeps three globals, and loads that save. (The debug
  // output file is appended to: the first run's lines go first.)
  std::filesystem::remove(dir_ / "probe.txt");
  probe_game::Game loader;
  loader.calls = {{"", "string", {"1"}, "a"},
                  {"", "string", {"2"}, "b"},
                  {"", "string", {"3"}, "c"},
                  {"", "game_load", {"'slot.dat'"}}};
  loader.createEnds = false;
  loader.events = {{EVENT_STEP, 0, {{"stepped", "string", {"1"}}}, true}};
  EXPECT_EQ(probe_game::Run(dir_, loader, &log), (std::vector<std::string>{"status 1"})) << log;
  EXPECT_NE(log.find("FATAL ERROR in"), std::string::npos) << log;
  EXPECT_NE(log.find("Save game format has changed"), std::string::npos) << log;
}

}  // namespace
