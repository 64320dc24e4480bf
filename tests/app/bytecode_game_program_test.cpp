// bytecode_game_program_test.cpp -- the program, with the game's compiled
// code linked in, run on a data file of another game: the file's own
// bytecode runs, and the run prints what the program built without the
// game's code prints for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/datafile/bytecode_game.h"

namespace {

using testsupport::ReadAll;

struct ProgramRun {
  int status = -1;
  std::string err;
  std::vector<std::string> lines;  // the debug output from the room's start on
};

class BytecodeGameProgram : public testsupport::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    if (HasFatalFailure()) return;
    game_ = (dir_ / "bytecode_game.ios").string();
    ASSERT_TRUE(testsupport::WriteAll(game_, datafile::BuildBytecodeGame()));
  }

  // Runs a program headless on the game (a time limit only a hang reaches),
  // its debug output written to a file of its own.
  ProgramRun Start(const char* program, const std::string& name) {
    std::filesystem::path log = dir_ / (name + ".txt");
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    // The game ends itself after five frames; a run that goes wrong stops here.
    setenv("TUFFET_FRAME_LIMIT", "100", 1);
    ProgramRun run;
    run.status = testsupport::RunProgram(
        {"/usr/bin/timeout", "-s", "KILL", "100", program, "-headless", "-debugoutput", log.string(), "-game", game_},
        dir_ / (name + ".out"), dir_ / (name + ".err"));
    unsetenv("TUFFET_FRAME_LIMIT");
    run.err = ReadAll(dir_ / (name + ".err"));
    std::istringstream text(ReadAll(log));
    bool started = false;
    for (std::string line; std::getline(text, line);) {
      started = started || line == "Run_Start";
      // The memory statistics differ between two programs by their own sizes.
      if (started && line.rfind("Total memory used = ", 0) != 0) run.lines.push_back(line);
    }
    return run;
  }

  std::string game_;
};

std::vector<std::string> GameLines(const std::vector<std::string>& lines) {
  std::vector<std::string> game;
  for (const std::string& line : lines)
    if (line.rfind("game: ", 0) == 0) game.push_back(line.substr(6));
  return game;
}

TEST_F(BytecodeGameProgram, RunsTheFilesOwnCodeAndPrintsWhatTheProgramWithoutTheGamesCodePrints) {
  ProgramRun linked = Start(TUFFET_PROGRAM, "linked");
  ProgramRun alone = Start(TUFFET_PROGRAM_WITHOUT_GAME, "alone");
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(alone.status, 0) << alone.err;
  // The Create event by name (variables of the file's own slots), three
  // steps each with its draw but the last, which changes the room, then the
  // second room's Create and the Step that ends the game.
  const std::vector<std::string> expected = {
      "create in rm_first", "appels by name 7", "radius by name 3", "x 16",       "step 1",
      "radius 7",           "draw 1",           "step 2",           "radius 15",  "draw 2",
      "step 3",             "radius 31",        "tally 7",          "arrived in rm_second",
      "rooms 2",            "controllers left 0", "score 7",        "drawn 2",
  };
  EXPECT_EQ(GameLines(alone.lines), expected);
  EXPECT_EQ(GameLines(linked.lines), expected);
  // Everything else the run prints is the same too.
  EXPECT_EQ(linked.lines, alone.lines);
}

}  // namespace
