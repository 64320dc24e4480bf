// profile_report_program_test.cpp -- the program runs the game with
// "-profiledump" for a few frames and writes the text report at the end: the
// frame count, and a line for each engine stage the frames passed (the step
// passes, the motion, the room drawing and the sprites it draws, the sound
// tick, the frame's start and end), each under the stage's own name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/run_program.h"

namespace {

TEST(ProfileReportProgram, TheReportNamesEveryStageTheGamesFramesPass) {
  char pattern[] = "/tmp/tuffet_profile_report_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern, report = dir / "profile.txt";
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("TUFFET_FRAME_LIMIT", "20", 1);
  const int status = testsupport::RunProgram({"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM, "-headless",
                                              "-profiledump", report.string(), "0"},
                                             dir / "out.txt", dir / "err.txt");
  unsetenv("TUFFET_FRAME_LIMIT");
  EXPECT_EQ(status, 0) << testsupport::ReadAll(dir / "err.txt");
  const std::string text = testsupport::ReadAll(report);
  EXPECT_NE(text.find("\nFrame Count:                   20\n"), std::string::npos) << text;
  for (const char* stage : {"[DoAStep]", "[HandleStep]", "[HandleInstanceMovement]", "[HandleMouse]", "[HandleOther]",
                            "[HandleCollision]", "[UpdateActiveLists]", "[DrawRoom]", "[DrawTheRoom]", "[SpriteDraw]",
                            "[SoundTick]", "[Start_Frame]", "[End_Frame]"})
    EXPECT_NE(text.find(std::string("\n") + stage + " "), std::string::npos) << stage << "\n" << text;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// A report the disk does not take is said on the debug console (here its
// "-debugoutput" file), as a file that does not open is.
TEST(ProfileReportProgram, AReportThatCannotBeWrittenIsSaid) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  char pattern[] = "/tmp/tuffet_profile_report_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern, log = dir / "log.txt";
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("TUFFET_FRAME_LIMIT", "3", 1);
  const int status = testsupport::RunProgram({"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM, "-headless",
                                              "-profiledump", "/dev/full", "0", "-debugoutput", log.string()},
                                             dir / "out.txt", dir / "err.txt");
  unsetenv("TUFFET_FRAME_LIMIT");
  EXPECT_EQ(status, 0) << testsupport::ReadAll(dir / "err.txt");
  const std::string text = testsupport::ReadAll(log);
  EXPECT_NE(text.find("Dumping profile data to /dev/full\n...FAILED to write file\n"), std::string::npos) << text;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
