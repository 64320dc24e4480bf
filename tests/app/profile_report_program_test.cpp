// profile_report_program_test.cpp -- the program runs the game with
// "-profiledump" for a few frames and writes the text report at the end: the
// frame count, and a line for each engine stage the frames passed (the step
// passes, the motion, the room drawing and the sprites it draws, the sound
// tick, the frame's start and end), each under the stage's own name; a
// report the disk does not take is said.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

// Each case runs the program headless in a folder of its own (its save
// folder there too); Run gives the frame count and the switches after
// "-headless" and expects the run to end with status 0.
class ProfileReportProgram : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tuffet_profile_report_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Run(const char* frames, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM, "-headless"};
    args.insert(args.end(), more.begin(), more.end());
    setenv("TUFFET_FRAME_LIMIT", frames, 1);
    const int status = testsupport::RunProgram(args, dir_ / "out.txt", dir_ / "err.txt");
    unsetenv("TUFFET_FRAME_LIMIT");
    EXPECT_EQ(status, 0) << testsupport::ReadAll(dir_ / "err.txt");
  }
  std::filesystem::path dir_;
};

TEST_F(ProfileReportProgram, TheReportNamesEveryStageTheGamesFramesPass) {
  const std::filesystem::path report = dir_ / "profile.txt";
  Run("20", {"-profiledump", report.string(), "0"});
  const std::string text = testsupport::ReadAll(report);
  EXPECT_NE(text.find("\nFrame Count:                   20\n"), std::string::npos) << text;
  for (const char* stage : {"[DoAStep]", "[HandleStep]", "[HandleInstanceMovement]", "[HandleMouse]", "[HandleOther]",
                            "[HandleCollision]", "[UpdateActiveLists]", "[DrawRoom]", "[DrawTheRoom]", "[SpriteDraw]",
                            "[SoundTick]", "[Start_Frame]", "[End_Frame]"})
    EXPECT_NE(text.find(std::string("\n") + stage + " "), std::string::npos) << stage << "\n" << text;
}

// With audio off the frames pass no sound tick, so the report has no line
// for it while every other stage is there.
TEST_F(ProfileReportProgram, WithAudioOffTheFramesHaveNoSoundTick) {
  const std::filesystem::path report = dir_ / "profile.txt";
  Run("20", {"-noaudio", "-profiledump", report.string(), "0"});
  const std::string text = testsupport::ReadAll(report);
  EXPECT_NE(text.find("\nFrame Count:                   20\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n[DoAStep] "), std::string::npos) << text;
  EXPECT_EQ(text.find("[SoundTick]"), std::string::npos) << text;
}

// A report the disk does not take is said on the debug console (here its
// "-debugoutput" file), as a file that does not open is.
TEST_F(ProfileReportProgram, AReportThatCannotBeWrittenIsSaid) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  const std::filesystem::path log = dir_ / "log.txt";
  Run("3", {"-profiledump", "/dev/full", "0", "-debugoutput", log.string()});
  const std::string text = testsupport::ReadAll(log);
  EXPECT_NE(text.find("Dumping profile data to /dev/full\n...FAILED to write file\n"), std::string::npos) << text;
}

}  // namespace
