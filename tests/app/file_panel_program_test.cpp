// file_panel_program_test.cpp -- the file panels as a bytecode game asks for
// them from the running program: the panel is the desktop's helper program
// found on the search path (a stand-in script here that names a file or
// cancels), and the system log tells the filter's parse and each answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

class FilePanelProgram : public probe_game::ProgramTest {
 protected:
  // A helper on the search path whose answer is the text given (a cancel
  // when empty).
  void Helper(const std::string& chosen) {
    const std::filesystem::path bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path script = bin / "zenity";
    {
      std::ofstream out(script);
      out << "#!/bin/sh\n" << (chosen.empty() ? "exit 1\n" : "echo '" + chosen + "'\n");
    }
    chmod(script.c_str(), 0755);
    const char* path = getenv("PATH");
    saved_ = path ? path : "";
    setenv("PATH", (bin.string() + ":" + saved_).c_str(), 1);
  }
  void TearDown() override {
    if (!saved_.empty()) setenv("PATH", saved_.c_str(), 1);
    probe_game::ProgramTest::TearDown();
  }
  std::string saved_;
};

TEST_F(FilePanelProgram, ThePanelsTellTheirFilterAndTheirAnswerOnTheSystemLog) {
  Helper("/home/player/level one.lvl");
  probe_game::Game game;
  game.calls = {{"open", "get_open_filename", {"'Levels|*.lvl;*.lv2|All|*.*'", "''"}},
                {"save", "get_save_filename_ext", {"'*.sav'", "'a.sav'", "''", "'Save'"}}};
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  EXPECT_EQ(lines, (std::vector<std::string>{"status 0", "open /home/player/level one.lvl",
                                             "save /home/player/level one.lvl"}))
      << log;
  const std::string rule = "-------------------------------\n";
  for (const std::string& expected :
       {rule + "filters - original Levels|*.lvl;*.lv2|All|*.*\nfilter extension=lvl\nfilter extension=lv2\n" +
            "filter extension=*\n" + rule + "QXGetOpenFileName return = /home/player/level one.lvl\n",
        rule + "filters - original *.sav\nfilter extension=sav\n" + rule +
            "QXGetSaveFileName return = /home/player/level one.lvl\n"})
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n---\n" << log;
}

TEST_F(FilePanelProgram, ACancelledPanelAnswersAnEmptyTextAndLogsNull) {
  Helper("");
  probe_game::Game game;
  game.calls = {{"open", "get_open_filename", {"'*.txt'", "''"}}};
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  EXPECT_EQ(lines, (std::vector<std::string>{"status 0", "open "})) << log;
  EXPECT_NE(log.find("QXGetOpenFileName return = (null)\n"), std::string::npos) << log;
}

}  // namespace
