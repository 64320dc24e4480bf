// named_save_program_test.cpp -- variables a game makes by name survive the
// program's end: the program runs a bytecode game three times on one save
// area. The first run makes instance and global variables by name (numbers,
// texts, arrays), saves to a file and to a buffer it writes to a file, and
// ends; the second starts afresh, where none of those names exists, loads
// the file; the third loads the buffer. Both print what came back.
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

// Create: load what an earlier run saved (the file first, then the buffer,
// each deleted once asked for), or, when there is none, make the variables
// and save them both ways.
const BytecodeEntry kEntries[] = {
    {"osl_Object_obj_keeper_Create_0", 0, R"(
      push.s "named.sav"
      conv.s.v
      call &file_exists 1
      push.d 1
      set.d.v eq
      bf nofile
      push.s "named.sav"
      conv.s.v
      call &game_load 1
      popz.v
      push.s "named.sav"
      conv.s.v
      call &file_delete 1
      popz.v
      b done
    nofile:
      push.s "named.buf"
      conv.s.v
      call &file_exists 1
      push.d 1
      set.d.v eq
      bf fresh
      push.s "named.buf"
      conv.s.v
      call &buffer_load 1
      pop.i.v global.@buf
      push.v global.@buf
      call &game_load_buffer 1
      popz.v
      push.s "named.buf"
      conv.s.v
      call &file_delete 1
      popz.v
      b done
    fresh:
      push.d 7
      conv.d.v
      push.s "coins"
      conv.s.v
      push.v self.@id
      call &variable_instance_set 3
      popz.v
      push.s "keep me"
      conv.s.v
      push.s "motto"
      conv.s.v
      push.v self.@id
      call &variable_instance_set 3
      popz.v
      push.s "two"
      conv.s.v
      push.d 2
      conv.d.v
      call &array_create 2
      push.s "bag"
      conv.s.v
      push.v self.@id
      call &variable_instance_set 3
      popz.v
      push.d 5
      conv.d.v
      push.s "level"
      conv.s.v
      call &variable_global_set 2
      popz.v
      push.s "saved"
      conv.s.v
      push.s "title"
      conv.s.v
      call &variable_global_set 2
      popz.v
      push.d 1.5
      conv.d.v
      push.d 3
      conv.d.v
      call &array_create 2
      push.s "chest"
      conv.s.v
      call &variable_global_set 2
      popz.v
      push.s "named.sav"
      conv.s.v
      call &game_save 1
      popz.v
      push.d 1
      conv.d.v
      push.d 1
      conv.d.v
      push.d 1024
      conv.d.v
      call &buffer_create 3
      pop.i.v global.@buf
      push.v global.@buf
      call &game_save_buffer 1
      popz.v
      push.s "named.buf"
      conv.s.v
      push.v global.@buf
      call &buffer_save 2
      popz.v
    done:
    )"},
};

// The Step event's source: once the variables are there, each printed as
// "game: <label> <value>", then the game ends.
std::string StepSource() {
  struct Print {
    const char* label;
    const char* value;  // code that leaves the value on the stack
  };
  const Print prints[] = {
      {"coins", "push.s \"coins\"\nconv.s.v\npush.v self.@id\ncall &variable_instance_get 2\n"},
      {"motto", "push.s \"motto\"\nconv.s.v\npush.v self.@id\ncall &variable_instance_get 2\n"},
      {"bag", "push.d 1\nconv.d.v\npush.s \"bag\"\nconv.s.v\npush.v self.@id\ncall &variable_instance_get 2\n"
              "call &array_get 2\n"},
      {"level", "push.s \"level\"\nconv.s.v\ncall &variable_global_get 1\n"},
      {"title", "push.s \"title\"\nconv.s.v\ncall &variable_global_get 1\n"},
      {"chest", "push.d 2\nconv.d.v\npush.s \"chest\"\nconv.s.v\ncall &variable_global_get 1\ncall &array_get 2\n"},
  };
  std::string source =
      "push.s \"coins\"\nconv.s.v\npush.v self.@id\ncall &variable_instance_exists 2\n"
      "push.d 1\nset.d.v eq\nbf wait\n";
  for (const Print& p : prints)
    source += std::string("push.s \"game: ") + p.label + " \"\nconv.s.v\n" + p.value +
              "call &string 1\nadd.v.v\ncall &show_debug_message 1\npopz.v\n";
  return source + "call &game_end 0\npopz.v\nwait:\n";
}

std::vector<uint8_t> BuildGame() {
  BytecodeGameSpec spec;
  spec.header = SmallGameHeader(9, "named_save", 100001, {0});
  spec.variables = {{"buf", kBytecodeGlobal, 0}, {"hp", kBytecodeInstance, 0}, {"id", kBytecodeBuiltIn, kBytecodeBuiltIn}};
  spec.globals = 1;
  spec.instances = 1;
  spec.functions = {"file_exists",      "game_load",           "file_delete",         "buffer_load",
                    "game_load_buffer", "variable_instance_set", "array_create",     "variable_global_set",
                    "game_save",        "buffer_create",       "game_save_buffer",    "buffer_save",
                    "variable_instance_exists", "variable_instance_get", "string",   "show_debug_message",
                    "array_get",        "variable_global_get", "game_end"};
  const std::string step = StepSource();
  spec.entries.assign(std::begin(kEntries), std::end(kEntries));
  spec.entries.push_back({"osl_Object_obj_keeper_Step_0", 0, step.c_str()});
  ObjectRecord keeper;
  keeper.name = "obj_keeper";
  keeper.events = {{EVENT_CREATE, 0, 0}, {EVENT_STEP, STEP_NORMAL, 1}};
  spec.objects = {keeper};
  spec.rooms = {SmallGameRoom("rm_keep")};
  return BuildBytecodeGame(spec);
}

class NamedSaveProgram : public testsupport::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    if (HasFatalFailure()) return;
    game_ = (dir_ / "named_save.ios").string();
    ASSERT_TRUE(testsupport::WriteAll(game_, BuildGame()));
  }

  // One run of the program on the game, every run with the same save area;
  // answers the game's own lines ("game: ..."), the exit status first.
  std::vector<std::string> Run(const std::string& name) {
    std::filesystem::path log = dir_ / (name + ".txt");
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("TUFFET_FRAME_LIMIT", "100", 1);  // the game ends itself within three frames
    int status = testsupport::RunProgram({"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM_WITHOUT_GAME,
                                          "-headless", "-debugoutput", log.string(), "-game", game_},
                                         dir_ / (name + ".out"), dir_ / (name + ".err"));
    unsetenv("TUFFET_FRAME_LIMIT");
    std::vector<std::string> lines = {"status " + std::to_string(status)};
    std::istringstream text(testsupport::ReadAll(log));
    for (std::string line; std::getline(text, line);)
      if (line.rfind("game: ", 0) == 0) lines.push_back(line.substr(6));
    return lines;
  }

  std::string game_;
};

TEST_F(NamedSaveProgram, VariablesMadeByNameComeBackInTheNextRunFromAFileAndABuffer) {
  const std::vector<std::string> kept = {"status 0",   "coins 7",     "motto keep me", "bag two",
                                         "level 5",    "title saved", "chest 1.50"};
  EXPECT_EQ(Run("saving"), kept);  // the run that made them prints them too
  EXPECT_EQ(Run("file"), kept);
  EXPECT_EQ(Run("buffer"), kept);
  // Both saves were loaded once and deleted: the next run saves afresh.
  EXPECT_EQ(Run("again"), kept);
}

}  // namespace
