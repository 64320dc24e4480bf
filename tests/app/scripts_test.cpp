// scripts_test.cpp -- the scripts of scripts/: each tells its usage when
// asked and refuses an argument it does not know, and scripts/run runs the
// program in the folder it was started from.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/keyboard_mouse.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ReadAll;

const std::filesystem::path kScripts = TUFFET_SCRIPTS_DIR;

class Scripts : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  // Runs the command in the folder, under a time limit only a hang reaches.
  int Run(const std::filesystem::path& folder, std::vector<std::string> command) {
    std::vector<std::string> args = {"/usr/bin/timeout", "-s", "KILL", "120", "/bin/sh", "-c",
                                     "cd \"$0\" && exec \"$@\"", folder.string()};
    args.insert(args.end(), command.begin(), command.end());
    const int status = testsupport::RunProgram(args, dir_ / "out.txt", dir_ / "err.txt");
    out_ = ReadAll(dir_ / "out.txt");
    err_ = ReadAll(dir_ / "err.txt");
    return status;
  }
  testsupport::TempDir folder_{"tuffet_scripts"};
  const std::filesystem::path& dir_ = folder_.path;
  std::string out_, err_;
};

struct Script {
  const char* name;
  const char* reads;  // an environment variable its usage names
  bool refuses;       // false: every argument goes on to the program
};

const Script kAll[] = {
    {"run", "JOBS", false},           {"test", "JOBS", true},
    {"setup", "", true},              {"bench_drawing", "JOBS", true},
    {"fuzz", "JOBS", true},           {"window_test", "WINDOW_TEST_SCREEN", true},
};

TEST_F(Scripts, EachTellsItsUsageAndRefusesWhatItDoesNotKnow) {
  for (const Script& script : kAll) {
    SCOPED_TRACE(script.name);
    const std::string path = (kScripts / script.name).string();
    for (const char* ask : {"-h", "--help"}) {
      EXPECT_EQ(Run(dir_, {path, ask}), 0) << err_;
      EXPECT_EQ(out_.rfind(std::string("Usage: scripts/") + script.name, 0), 0u) << out_;
      EXPECT_NE(out_.find(script.reads), std::string::npos) << out_;
      EXPECT_EQ(err_, "");
    }
    if (!script.refuses) continue;
    // Before it builds, installs or runs anything.
    EXPECT_EQ(Run(dir_, {path, "--no-such-switch"}), 2) << out_;
    EXPECT_NE(err_.find("--no-such-switch"), std::string::npos) << err_;
    EXPECT_NE(err_.find(std::string("Usage: scripts/") + script.name), std::string::npos) << err_;
    EXPECT_EQ(out_, "");
  }
}

// A relative path on scripts/run's command line is the caller's: the
// recording lands in the folder it was started from, none in the project,
// and the program still finds its game beside itself. The program is the
// one this build made (NO_BUILD), so nothing is built again.
TEST_F(Scripts, RunResolvesThePathsItIsGivenInTheCallersFolder) {
  const std::filesystem::path program = TUFFET_PROGRAM;
  const std::string name = "tuffet_run_" + std::to_string(getpid()) + ".rec";
  const int status = Run(dir_, {"/usr/bin/env", "BUILD=" + program.parent_path().string(), "NO_BUILD=1",
                                "TUFFET_FRAME_LIMIT=5", "XDG_DATA_HOME=" + (dir_ / "data").string(),
                                (kScripts / "run").string(), "-headless", "-record", name});
  EXPECT_EQ(status, 0) << err_;
  std::error_code ec;
  EXPECT_EQ(std::filesystem::file_size(dir_ / name, ec), 5u * kInputFrameSize) << "in " << dir_;
  for (const std::filesystem::path& elsewhere : {kScripts.parent_path(), program.parent_path()}) {
    EXPECT_FALSE(std::filesystem::exists(elsewhere / name)) << elsewhere;
    std::filesystem::remove(elsewhere / name, ec);
  }
}

}  // namespace
