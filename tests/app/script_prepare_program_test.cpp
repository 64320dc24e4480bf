// script_prepare_program_test.cpp -- the program run on a bytecode game with
// a script and global initialisation code: the initialisation runs once as
// the game starts, before the first room; when the header asks for the
// collection of script objects, the script's body runs once right after it,
// so the declarations it makes take effect; without the collection the
// script runs only when called. And a plain object the collection frees
// has its "dispose" called.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/object/event.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/datafile/bytecode_game.h"

namespace {

using namespace datafile;

constexpr uint32_t kCollectObjects = 0x8000;

// One placed instance whose Create event prints a line and ends the game;
// the script scr_declare (code entry 1) prints a line of its own and is
// called by nothing; the global initialisation code (entry 2) prints one
// too.
std::vector<uint8_t> BuildGame(bool collect) {
  BytecodeGameSpec spec;
  spec.header = SmallGameHeader(12, "script_prepare", 100001, {0});
  spec.header.majorVersion = 2;  // second-generation data, where scripts are declared
  if (collect) spec.header.screenFlags |= kCollectObjects;
  spec.variables = {{"id", kBytecodeBuiltIn, kBytecodeBuiltIn}};
  spec.functions = {"show_debug_message", "game_end"};
  spec.entries = {{"osl_Object_obj_start_Create_0", 0, R"(
      push.s "game: create"
      conv.s.v
      call &show_debug_message 1
      popz.v
      call &game_end 0
      popz.v
    )"},
                  {"osl_Script_scr_declare", 0, R"(
      push.s "game: declared"
      conv.s.v
      call &show_debug_message 1
      popz.v
    )"},
                  {"osl_GlobalScript_init", 0, R"(
      push.s "game: global init"
      conv.s.v
      call &show_debug_message 1
      popz.v
    )"}};
  spec.scripts = {{"scr_declare", 1}};
  spec.globalScripts = {2};
  ObjectRecord start;
  start.name = "obj_start";
  start.events = {{EVENT_CREATE, 0, 0}};
  spec.objects = {start};
  spec.rooms = {SmallGameRoom("rm_start")};
  return BuildBytecodeGame(spec);
}

// Runs the program headless on a game in dir; answers the lines the game
// printed ("game: " taken off), after checking the run ended well.
std::vector<std::string> RunGame(const std::filesystem::path& dir, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path game = dir / "game.ios", log = dir / "log.txt";
  EXPECT_TRUE(testsupport::WriteAll(game.string(), bytes));
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("TUFFET_FRAME_LIMIT", "100", 1);  // the games end themselves in their first steps
  int status = testsupport::RunProgram({"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM_WITHOUT_GAME,
                                        "-headless", "-debugoutput", log.string(), "-game", game.string()},
                                       dir / "run.out", dir / "run.err");
  unsetenv("TUFFET_FRAME_LIMIT");
  EXPECT_EQ(status, 0) << testsupport::ReadAll(dir / "run.err");
  std::vector<std::string> lines;
  std::istringstream text(testsupport::ReadAll(log));
  for (std::string line; std::getline(text, line);)
    if (line.rfind("game: ", 0) == 0) lines.push_back(line.substr(6));
  return lines;
}

struct PrepareCase {
  bool collect;
  std::vector<std::string> lines;
};

class ScriptPrepareProgram : public testsupport::FolderTest, public testing::WithParamInterface<PrepareCase> {};

TEST_P(ScriptPrepareProgram, GlobalCodeRunsOnceAtTheStartAndScriptBodiesOnlyWithCollection) {
  const PrepareCase& c = GetParam();
  EXPECT_EQ(RunGame(dir_, BuildGame(c.collect)), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Collection, ScriptPrepareProgram,
                         testing::Values(PrepareCase{true, {"global init", "declared", "create"}},
                                         PrepareCase{false, {"global init", "create"}}),
                         [](const testing::TestParamInfo<PrepareCase>& info) {
                           return info.param.collect ? "Collected" : "NotCollected";
                         });

// Three plain objects made in a Create event: one dropped whose "dispose"
// is the script scr_dispose, one dropped whose "dispose" is a number, one
// kept in a global whose "dispose" is scr_kept. The first Step ends the
// game.
std::vector<uint8_t> BuildDisposeGame() {
  BytecodeGameSpec spec;
  spec.header = SmallGameHeader(13, "dispose", 100001, {0});
  spec.header.majorVersion = 2;
  spec.header.screenFlags |= kCollectObjects;
  spec.variables = {{"keep", kBytecodeGlobal, 0}, {"id", kBytecodeBuiltIn, kBytecodeBuiltIn}};
  spec.globals = 1;
  spec.functions = {"show_debug_message", "game_end", "@@script_ref@@", "@@NewObject@@"};
  auto print = [](const char* text) {
    return std::string("push.s \"game: ") + text + "\"\nconv.s.v\ncall &show_debug_message 1\npopz.v\n";
  };
  // An object {dispose: the value the code leaves on the stack}.
  auto object = [](const std::string& value) {
    return value + "push.s \"dispose\"\nconv.s.v\ncall &@@NewObject@@ 2\n";
  };
  auto scriptRef = [](int script) {
    return "push.i " + std::to_string(100000 + script) + "\nconv.i.v\ncall &@@script_ref@@ 1\n";
  };
  static const std::string create = print("create") + object(scriptRef(0)) + "popz.v\n" +
                                    object("push.d 5\nconv.d.v\n") + "popz.v\n" + object(scriptRef(1)) +
                                    "pop.v.v global.@keep\n";
  static const std::string step = print("step") + "call &game_end 0\npopz.v\n";
  static const std::string disposed = print("disposed"), kept = print("kept disposed");
  spec.entries = {{"osl_Object_obj_start_Create_0", 0, create.c_str()},
                  {"osl_Object_obj_start_Step_0", 0, step.c_str()},
                  {"osl_Script_scr_dispose", 0, disposed.c_str()},
                  {"osl_Script_scr_kept", 0, kept.c_str()}};
  spec.scripts = {{"scr_dispose", 2}, {"scr_kept", 3}};
  ObjectRecord start;
  start.name = "obj_start";
  start.events = {{EVENT_CREATE, 0, 0}, {EVENT_STEP, 0, 1}};
  spec.objects = {start};
  spec.rooms = {SmallGameRoom("rm_start")};
  return BuildBytecodeGame(spec);
}

class DisposeProgram : public testsupport::FolderTest {};

// The collection at the start of the first step frees the two dropped
// objects: the one with a callable "dispose" has it called once, the other
// is freed without a call; the kept object is freed only at the end, where
// nothing is disposed. (Both scripts run once at start-up, as every
// script's body does with collection.)
TEST_F(DisposeProgram, ACollectedObjectsDisposeRunsOnceAndNeverAtTheEnd) {
  EXPECT_EQ(RunGame(dir_, BuildDisposeGame()),
            (std::vector<std::string>{"disposed", "kept disposed", "create", "disposed", "step"}));
}

}  // namespace
