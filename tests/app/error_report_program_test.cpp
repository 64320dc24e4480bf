// error_report_program_test.cpp -- the program run on a game whose bytecode
// raises a script error: the report the log receives names the code entry
// that was running, as well as the event and the object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/object/event.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/datafile/bytecode_game.h"

namespace {

using namespace datafile;

// A placed instance whose Create event prints a line and then passes an
// array where sqrt takes a number.
std::vector<uint8_t> BuildGame() {
  BytecodeGameSpec spec;
  spec.header.majorVersion = 2;
  spec.header.gameId = 9;
  spec.header.projectName = "error_report";
  spec.header.width = spec.header.height = 64;
  spec.header.lastInstanceId = 100001;
  spec.header.roomOrder = {0};
  spec.variables = {{"id", kBytecodeBuiltIn, kBytecodeBuiltIn}};
  spec.functions = {"show_debug_message", "array_create", "sqrt"};
  spec.entries = {{"osl_Object_obj_faulty_Create_0", 0, R"(
      push.s "game: before"
      conv.s.v
      call &show_debug_message 1
      popz.v
      push.d 3
      conv.d.v
      call &array_create 1
      call &sqrt 1
      popz.v
    )"}};
  ObjectRecord faulty;
  faulty.name = "obj_faulty";
  faulty.events = {{EVENT_CREATE, 0, 0}};
  spec.objects = {faulty};
  RoomRecord room;
  room.name = "rm_fault";
  room.width = room.height = 64;
  room.instances = {{16, 24, 0, 100001}};
  spec.rooms = {room};
  return BuildBytecodeGame(spec);
}

class ErrorReportProgram : public testsupport::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    if (HasFatalFailure()) return;
    game_ = (dir_ / "error_report.ios").string();
    ASSERT_TRUE(testsupport::WriteAll(game_, BuildGame()));
  }

  std::string game_;
};

TEST_F(ErrorReportProgram, TheReportOfAnErrorInBytecodeNamesTheRunningCodeEntry) {
  std::filesystem::path log = dir_ / "log.txt";
  setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  setenv("TUFFET_FRAME_LIMIT", "100", 1);  // the error ends the run in its first step
  int status = testsupport::RunProgram({"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM_WITHOUT_GAME,
                                        "-headless", "-debugoutput", log.string(), "-game", game_},
                                       dir_ / "run.out", dir_ / "run.err");
  unsetenv("TUFFET_FRAME_LIMIT");
  EXPECT_EQ(status, 1) << testsupport::ReadAll(dir_ / "run.err");
  const std::string hashes(92, '#');
  const std::string report = "ERROR!!! :: " + hashes +
                             "\nFATAL ERROR in\naction number 0\nof Create Event\nfor object obj_faulty:\n\n\n"
                             "sqrt argument 1 incorrect type (array) expecting a Number (QXGR)\n"
                             "at osl_Object_obj_faulty_Create_0\n" +
                             hashes + "\n" + std::string(92, '-') + "\n";
  const std::string text = testsupport::ReadAll(log);
  EXPECT_NE(text.find("game: before"), std::string::npos);
  EXPECT_NE(text.find(report), std::string::npos) << text.substr(text.find("ERROR!!!") == std::string::npos
                                                                     ? 0
                                                                     : text.find("ERROR!!!"));
}

}  // namespace
