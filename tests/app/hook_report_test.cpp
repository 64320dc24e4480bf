// hook_report_test.cpp -- the program itself, run on a written game with
// "-debugoutput", names every hook table entry its start-up left null (and
// every chunk without reader, every built-in on a stand-in) with its owner;
// every one of them is a row that gives its reason for being left null. An
// entry start-up should fill that stays null fails (its row names a file).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/hook_report.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/datafile/draw_fixture_game.h"

namespace {

// The report's row of a hook that start-up leaves null gives the reason.
constexpr char kLeftNull[] = "left null: ";

class HookReport : public testsupport::FolderTest {
 protected:
  // The debug output of the program run for two frames on a written game.
  std::string RunWithDebugOutput() {
    const std::vector<uint8_t> game = datafile::WriteDrawFixture(datafile::LayeredDrawFixture(), false);
    const std::filesystem::path file = dir_ / "game.ios", log = dir_ / "debug.txt";
    {
      std::ofstream out(file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(game.data()), static_cast<std::streamsize>(game.size()));
    }
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("TUFFET_FRAME_LIMIT", "2", 1);
    const int status = testsupport::RunProgram(
        {"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM, "-headless", "-game", file.string(), "-debugoutput",
         log.string()},
        dir_ / "out.txt", dir_ / "err.txt");
    EXPECT_EQ(status, 0) << testsupport::ReadAll(dir_ / "err.txt");
    return testsupport::ReadAll(log);
  }
};

TEST_F(HookReport, ProgramNamesWhatItsStartupLeftUnset) {
  std::istringstream text(RunWithDebugOutput());
  std::set<std::string> unset;
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("Not set: ", 0) != 0) continue;
    const size_t open = line.find(" (");
    ASSERT_NE(open, std::string::npos) << line;
    EXPECT_EQ(line.back(), ')') << line;
    EXPECT_GT(line.size(), open + 3) << "no owner: " << line;
    const std::string name = line.substr(9, open - 9);
    unset.insert(name);
    EXPECT_EQ(line.compare(open + 2, sizeof kLeftNull - 1, kLeftNull), 0) << "start-up left it unset: " << line;
  }
  EXPECT_FALSE(unset.empty()) << "no report in the debug output";
}

// The instances' world calls what lies above it through a few listener
// entries only, each filled at start-up and giving its reason beside the
// file that fills it.
TEST_F(HookReport, TheInstanceWorldTellsTheLayersAboveThroughAFewReasonedEntries) {
  constexpr char kPrefix[] = "Hook: g_InstanceWorldHooks.";
  std::istringstream text(RunWithDebugOutput());
  int entries = 0;
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("Not set: g_InstanceWorldHooks.", 0) == 0) ADD_FAILURE() << "start-up left it unset: " << line;
    if (line.rfind(kPrefix, 0) != 0) continue;
    ++entries;
    const size_t open = line.find(" (");
    ASSERT_NE(open, std::string::npos) << line;
    const size_t reason = line.find(".cpp: ", open);
    ASSERT_NE(reason, std::string::npos) << "no reason beside the file: " << line;
    EXPECT_GT(line.size(), reason + 12) << "no reason beside the file: " << line;
  }
  EXPECT_GE(entries, 1) << "no report in the debug output";
  EXPECT_LE(entries, 4);
}

}  // namespace
