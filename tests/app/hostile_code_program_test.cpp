// hostile_code_program_test.cpp -- the program run on bytecode games that
// push it to its limits: a very long code entry, and code whose errors must
// be reported with their own text. Each game is one object whose Create
// event runs the code and prints "game: ..." lines; the program runs it
// headless under an address-space cap (not in the sanitizer build), and each
// case ends in a second or two with the status and the lines it names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/event.h"
#include "tests/support/address_cap.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/datafile/bytecode_game.h"

namespace {

using namespace datafile;

struct Game {
  std::string create;                   // the Create event's code
  std::vector<const char*> functions;   // every function and script the code calls
  uint32_t headerFlags = 0;             // added to the header's flags
  std::string user0;                    // User Event 0's code, when there is one
  std::string script;                   // the code of the script scr_probe, when there is one
};

// The header flag that sets the script objects up.
constexpr uint32_t kScriptObjects = 0x8000;

Game MakeGame(std::string create, std::vector<const char*> functions, uint32_t headerFlags = 0,
              std::string user0 = "", std::string script = "") {
  Game game;
  game.create = std::move(create);
  game.functions = std::move(functions);
  game.headerFlags = headerFlags;
  game.user0 = std::move(user0);
  game.script = std::move(script);
  return game;
}

std::vector<uint8_t> BuildGame(const Game& game) {
  BytecodeGameSpec spec;
  spec.header.majorVersion = 1;  // rooms without layers
  spec.header.gameId = 11;
  spec.header.projectName = "hostile_code";
  spec.header.width = spec.header.height = 64;
  spec.header.lastInstanceId = 100001;
  spec.header.roomOrder = {0};
  spec.header.screenFlags |= game.headerFlags;
  spec.variables = {{"hp", kBytecodeInstance, 0}};
  spec.instances = 1;
  spec.functions = game.functions;
  spec.entries = {{"osl_Object_obj_probe_Create_0", 0, game.create.c_str()}};
  ObjectRecord probe;
  probe.name = "obj_probe";
  probe.events = {{EVENT_CREATE, 0, 0}};
  if (!game.user0.empty()) {
    probe.events.push_back({EVENT_OTHER, 10, static_cast<uint32_t>(spec.entries.size())});
    spec.entries.push_back({"osl_Object_obj_probe_Other_10", 0, game.user0.c_str()});
  }
  if (!game.script.empty()) {
    spec.scripts = {{"scr_probe", static_cast<uint32_t>(spec.entries.size())}};
    spec.entries.push_back({"osl_Script_scr_probe", 0, game.script.c_str()});
  }
  spec.objects = {probe};
  RoomRecord room;
  room.name = "rm_probe";
  room.width = room.height = 64;
  room.instances = {{16, 24, 0, 100001}};
  spec.rooms = {room};
  return BuildBytecodeGame(spec);
}

// Code that prints "game: <text>".
std::string Say(const std::string& text) {
  return "push.s \"game: " + text + "\"\nconv.s.v\ncall &show_debug_message 1\npopz.v\n";
}

struct Outcome {
  int status = -1;
  std::string log;  // the debug output and standard error
};

class HostileCodeProgram : public testsupport::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    if (HasFatalFailure()) return;
  }

  // Runs the program without the game's code on the game, headless, with at
  // most capBytes of address space (no cap in the sanitizer build, whose
  // shadow memory takes more), for a few frames.
  Outcome Start(const Game& game, size_t capBytes) {
    const std::string file = (dir_ / "game.ios").string();
    EXPECT_TRUE(testsupport::WriteAll(file, BuildGame(game)));
    std::filesystem::path log = dir_ / "log.txt";
    std::filesystem::remove(log);  // the program appends to it
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("TUFFET_FRAME_LIMIT", "3", 1);
    Outcome run;
    std::vector<std::string> args = {"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM_WITHOUT_GAME,
                                     "-headless", "-debugoutput", log.string(), "-game", file};
    if (kAddressCapApplies) args.insert(args.begin(), {"/usr/bin/prlimit", "--as=" + std::to_string(capBytes)});
    run.status = testsupport::RunProgram(args, dir_ / "out.txt", dir_ / "err.txt");
    unsetenv("TUFFET_FRAME_LIMIT");
    run.log = testsupport::ReadAll(log) + testsupport::ReadAll(dir_ / "err.txt");
    return run;
  }

};

// N values pushed, then N popped: the shape a long array literal compiles
// to. The check of such an entry takes memory in proportion to its length.
std::string LongEntry(int n) {
  std::string code = "push.d 1\npop.i.d self.@hp\n";
  code.reserve(code.size() + static_cast<size_t>(n) * 24);
  for (int i = 0; i < n; ++i) code += "push.v self.@hp\n";
  for (int i = 0; i < n; ++i) code += "popz.v\n";
  return code + Say("checked") + "call &game_end 0\npopz.v\n";
}

TEST_F(HostileCodeProgram, LongCodeEntriesAreCheckedInMemoryInProportionToTheirLength) {
  for (int n : {1000, 40000, 100000}) {
    Game game;
    game.create = LongEntry(n);
    game.functions = {"show_debug_message", "game_end"};
    const Outcome run = Start(game, size_t(2) << 30);
    EXPECT_EQ(run.status, 0) << n << "\n" << run.log;
    EXPECT_NE(run.log.find("game: checked"), std::string::npos) << n << "\n" << run.log;
    EXPECT_EQ(run.log.find("Refused code"), std::string::npos) << n << "\n" << run.log;
  }
}

// Errors of a game's code, each reported with its own text: a fatal one
// ends the program with status 1.
TEST_F(HostileCodeProgram, ErrorsAreReportedWithTheirOwnTextAndFatalOnesEndTheProgram) {
  const std::string recurse = "call &scr_probe 0\nret.v\n";
  struct Row {
    const char* what;
    Game game;
    int status;
    const char* report;  // a line of the report
  } rows[] = {
      {"an uncaught RangeError, no script objects",
       MakeGame("call &scr_probe 0\npopz.v\n", {"scr_probe"}, 0, "", recurse),
       1,
       // The error's call stack is empty: so is the report's second line.
       "Unable to find a handler for exception RangeError: Maximum call stack size exceeded\n\n"},
      {"an uncaught RangeError, script objects",
       MakeGame("call &scr_probe 0\npopz.v\n", {"scr_probe"}, kScriptObjects, "", recurse),
       1,
       // The error's call stack is empty: so is the report's second line.
       "Unable to find a handler for exception RangeError: Maximum call stack size exceeded\n\n"},
      {"string() of an array that holds itself",
       MakeGame("push.d 0\nconv.d.v\npush.d 1\nconv.d.v\ncall &array_create 2\npop.i.v self.@hp\n"
                "push.v self.@hp\npushi 0\npop.v.v self.@hp[]\n"
                "push.v self.@hp\ncall &string 1\ncall &show_debug_message 1\npopz.v\n" +
                    Say("printed") + "call &game_end 0\npopz.v\n",
                {"array_create", "string", "show_debug_message", "game_end"}),
       0,
       "game: printed"},
      {"event_user raising itself",
       MakeGame("push.d 0\nconv.d.v\ncall &event_user 1\npopz.v\n" + Say("went on"),
                {"event_user", "show_debug_message"}, 0, "push.d 0\nconv.d.v\ncall &event_user 1\npopz.v\n"),
       1,
       "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting"},
  };
  for (const Row& r : rows) {
    const Outcome run = Start(r.game, size_t(3) << 30);
    EXPECT_EQ(run.status, r.status) << r.what << "\n" << run.log;
    EXPECT_NE(run.log.find(r.report), std::string::npos) << r.what << "\n" << run.log;
    EXPECT_EQ(run.log.find("without text"), std::string::npos) << r.what << "\n" << run.log;
    if (r.status != 0) {
      EXPECT_EQ(run.log.find("game: went on"), std::string::npos) << r.what << "\n" << run.log;
    }
  }
}

}  // namespace
