// command_line_log_program_test.cpp -- what the program's start-up log says
// of its command line and the network: the arguments as given, the command
// line it keeps (with the package's "-game" part, also for the data file
// beside the program), and after a "-exit" relaunch the new command line it
// processes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/probe_game.h"
#include "tests/support/run_program.h"

namespace {

class CommandLineLogProgram : public probe_game::ProgramTest {
 protected:
  // Runs program with args (a debug output file first), the game ending in
  // its first step; answers the log and sets *status.
  std::string Run(const std::string& program, std::vector<std::string> args, int* status) {
    const std::filesystem::path log = dir_ / "log.txt";
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("TUFFET_FRAME_LIMIT", "20", 1);
    std::vector<std::string> command = {"/usr/bin/timeout", "-s", "KILL", "100", program, "-headless",
                                        "-debugoutput", log.string()};
    command.insert(command.end(), args.begin(), args.end());
    *status = testsupport::RunProgram(command, dir_ / "run.out", dir_ / "run.err");
    unsetenv("TUFFET_FRAME_LIMIT");
    return testsupport::ReadAll(log) + testsupport::ReadAll(dir_ / "run.err");
  }
  std::string Game(const char* name, const char* label) {
    probe_game::Game game;
    game.calls = {{label, "string", {"1"}}};
    const std::filesystem::path file = dir_ / name;
    EXPECT_TRUE(testsupport::WriteAll(file, probe_game::Build(game)));
    return file.string();
  }
};

TEST_F(CommandLineLogProgram, StartUpLogsTheArgumentsTheKeptCommandLineAndTheNetwork) {
  const std::string game = Game("probe.ios", "ran");
  const std::string log = (dir_ / "log.txt").string();
  int status = -1;
  const std::string text = Run(TUFFET_PROGRAM_WITHOUT_GAME, {"-game", game}, &status);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find(std::string("Command Line = ") + TUFFET_PROGRAM_WITHOUT_GAME + " -headless -debugoutput " +
                      log + " -game " + game + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("CommandLine: -headless -debugoutput " + log + " -game " + game + " -game \"" + game +
                      "\" -debugoutput \"" + log + "\" \n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(text.find("Reachable = have internet\n") != std::string::npos ||
              text.find("Reachable = no internet\n") != std::string::npos)
      << text;
  // The memory statistics once the first room has started and again when
  // the main loop begins.
  const size_t run = text.find("Run_Start\n");
  ASSERT_NE(run, std::string::npos) << text;
  size_t dumps = 0;
  for (size_t at = text.find("Total memory used = ", run); at != std::string::npos;
       at = text.find("Total memory used = ", at + 1))
    ++dumps;
  EXPECT_EQ(dumps, 2u) << text;
}

// Played from "game.ios" beside the program (a copy of it in the case's
// folder), the kept command line still names the game.
TEST_F(CommandLineLogProgram, TheDataFileBesideTheProgramJoinsTheKeptCommandLine) {
  const std::string game = Game("game.ios", "beside");
  const std::filesystem::path program = dir_ / "tuffet";
  std::filesystem::copy_file(TUFFET_PROGRAM_WITHOUT_GAME, program);
  const std::string log = (dir_ / "log.txt").string();
  int status = -1;
  const std::string text = Run(program.string(), {}, &status);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("game: beside 1"), std::string::npos) << text;
  EXPECT_NE(text.find("CommandLine: -headless -debugoutput " + log + " -game \"" + game + "\" -debugoutput \"" +
                      log + "\" \n"),
            std::string::npos)
      << text;
}

// "-exit": the game's end starts the exit game, whose start processes the
// kept command line that names it.
TEST_F(CommandLineLogProgram, TheExitGameStartsFromTheCommandLineThatNamesIt) {
  const std::string first = Game("first.ios", "first");
  const std::string next = Game("next.ios", "next");
  int status = -1;
  const std::string text = Run(TUFFET_PROGRAM_WITHOUT_GAME, {"-game", first, "-exit", next}, &status);
  EXPECT_EQ(status, 0) << text;
  const size_t a = text.find("game: first 1"), b = text.find("game: next 1");
  ASSERT_NE(a, std::string::npos) << text;
  ASSERT_NE(b, std::string::npos) << text;
  EXPECT_LT(a, b);
  const size_t processed = text.find("Processing command line -game \"" + next + "\"\n");
  EXPECT_NE(processed, std::string::npos) << text;
  EXPECT_LT(a, processed);
}

}  // namespace
