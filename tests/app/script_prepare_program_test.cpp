// script_prepare_program_test.cpp -- the program run on a bytecode game with
// a script and global initialisation code: the initialisation runs once as
// the game starts, before the first room; when the header asks for the
// collection of script objects, the script's body runs once right after it,
// so the declarations it makes take effect; without the collection the
// script runs only when called.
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
  spec.entries = {{"gml_Object_obj_start_Create_0", 0, R"(
      push.s "game: create"
      conv.s.v
      call &show_debug_message 1
      popz.v
      call &game_end 0
      popz.v
    )"},
                  {"gml_Script_scr_declare", 0, R"(
      push.s "game: declared"
      conv.s.v
      call &show_debug_message 1
      popz.v
    )"},
                  {"gml_GlobalScript_init", 0, R"(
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

struct PrepareCase {
  bool collect;
  std::vector<std::string> lines;
};

class ScriptPrepareProgram : public testsupport::FolderTest, public testing::WithParamInterface<PrepareCase> {};

TEST_P(ScriptPrepareProgram, GlobalCodeRunsOnceAtTheStartAndScriptBodiesOnlyWithCollection) {
  const PrepareCase& c = GetParam();
  const std::filesystem::path game = dir_ / "prepare.ios", log = dir_ / "log.txt";
  ASSERT_TRUE(testsupport::WriteAll(game.string(), BuildGame(c.collect)));
  setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  setenv("TUFFET_FRAME_LIMIT", "100", 1);  // the game ends itself in its first step
  int status = testsupport::RunProgram({"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM_WITHOUT_GAME,
                                        "-headless", "-debugoutput", log.string(), "-game", game.string()},
                                       dir_ / "run.out", dir_ / "run.err");
  unsetenv("TUFFET_FRAME_LIMIT");
  EXPECT_EQ(status, 0) << testsupport::ReadAll(dir_ / "run.err");
  std::vector<std::string> lines;
  std::istringstream text(testsupport::ReadAll(log));
  for (std::string line; std::getline(text, line);)
    if (line.rfind("game: ", 0) == 0) lines.push_back(line.substr(6));
  EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Collection, ScriptPrepareProgram,
                         testing::Values(PrepareCase{true, {"global init", "declared", "create"}},
                                         PrepareCase{false, {"global init", "create"}}),
                         [](const testing::TestParamInfo<PrepareCase>& info) {
                           return info.param.collect ? "Collected" : "NotCollected";
                         });

}  // namespace
