// interpreter_rules_program_test.cpp -- the program without the game's code
// run on bytecode games whose one Create event exercises an interpreter
// rule: what the event prints ("game: ..." lines), the error the program
// reports and the status it ends with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/event.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/datafile/bytecode_game.h"

namespace {

using namespace datafile;

// Code that prints "game: <text>".
std::string Say(const std::string& text) {
  return "push.s \"game: " + text + "\"\nconv.s.v\ncall &show_debug_message 1\npopz.v\n";
}

// Code that prints "game: <label> " and the value on top of the stack
// (taken off), through string().
std::string Show(const std::string& label) {
  return "call &string 1\npush.s \"game: " + label +
         " \"\nconv.s.v\ndup.v swap 1 1\nadd.v.v\ncall &show_debug_message 1\npopz.v\n";
}

// A game of one object whose Create event runs create, then ends the game.
std::vector<uint8_t> BuildGame(const std::string& create, std::vector<const char*> functions) {
  BytecodeGameSpec spec;
  spec.header = SmallGameHeader(12, "interpreter_rules", 100001, {0});
  spec.variables = {{"hp", kBytecodeInstance, 0}};
  spec.instances = 1;
  spec.functions = std::move(functions);
  spec.entries = {{"osl_Object_obj_probe_Create_0", 0, create.c_str()}};
  ObjectRecord probe;
  probe.name = "obj_probe";
  probe.events = {{EVENT_CREATE, 0, 0}};
  spec.objects = {probe};
  spec.rooms = {SmallGameRoom("rm_probe")};
  return BuildBytecodeGame(spec);
}

struct Outcome {
  int status = -1;
  std::string log;  // the debug output and standard error
};

class InterpreterRulesProgram : public testsupport::FolderTest {
 protected:
  Outcome Start(const std::string& create, std::vector<const char*> functions) {
    const std::string file = (dir_ / "game.ios").string();
    EXPECT_TRUE(testsupport::WriteAll(file, BuildGame(create, std::move(functions))));
    std::filesystem::path log = dir_ / "log.txt";
    std::filesystem::remove(log);  // the program appends to it
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("TUFFET_FRAME_LIMIT", "3", 1);
    Outcome run;
    run.status = testsupport::RunProgram({"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM_WITHOUT_GAME,
                                          "-headless", "-debugoutput", log.string(), "-game", file},
                                         dir_ / "out.txt", dir_ / "err.txt");
    unsetenv("TUFFET_FRAME_LIMIT");
    run.log = testsupport::ReadAll(log) + testsupport::ReadAll(dir_ / "err.txt");
    return run;
  }
};

// Each row's event prints "game: before", runs its code and prints what it
// answers; a row whose code raises a fatal error ends the program with a
// status other than 0 and the error's text, and never prints "game: after".
TEST_F(InterpreterRulesProgram, CodeRunsUpToItsOwnErrorOrAnswersWhatTheRuleSays) {
  struct Row {
    const char* what;
    std::string code;
    std::vector<const char*> functions;
    bool fatal;
    const char* line;  // a line of the log
  } rows[] = {
      // An int made a value is a real.
      {"an int made a value", "push.i 3\nconv.i.v\ncall &is_real 1\n" + Show("is_real"),
       {"is_real", "string"}, false, "game: is_real 1"},
      // No package binds extension function 7: its call answers undefined.
      {"an extension function no package binds", "push.d 2\nconv.d.v\ncall 500007 1\ncall &typeof 1\n" + Show("answer"),
       {"typeof", "string"}, false, "game: answer undefined"},
      {"a store to all", "push.d 1\npop.i.d all.@hp\n", {}, true,
       "Pop :: Execution Error - Variable references invalid object (-3).hp"},
      {"a store to noone", "push.d 1\npop.i.d noone.@hp\n", {}, true,
       "Pop :: Execution Error - Variable references invalid object (-4)."},
      {"a store to a target past unset", "push.d 1\npop.i.d -20.@hp\n", {}, true,
       "Pop :: Execution Error - Variable references invalid object (-20)."},
      {"a call of a script past the table", "call 100005 0\npopz.v\n", {}, true, "call to non-existent script"},
      {"a built-in variable past the table", "pushbltn global.9999\npopz.v\n", {}, true,
       "DoPushBuiltin :: variable index is out of range 9999 max is "},
      {"a pop of a float", "push.d 1\nword 0x45010000\nword 0xA0000000\npopz.d\n", {}, true,
       "Pop :: Execution Error - Instruction malformed"},
      {"a swap of ints", "pushi 1\npushi 2\ndup.i swap 1 1\npopz.i\npopz.i\n", {}, true,
       "Argument type 2 currently unhandled by DoDup swap mode"},
      // Self's own variable read before it is set names self's object and
      // the variable by the data file's name.
      {"an unset variable of self", "push.v self.@hp\npopz.v\n", {}, true, "Variable obj_probe.hp(100000, "},
  };
  for (const Row& r : rows) {
    std::vector<const char*> functions = {"show_debug_message", "game_end"};
    functions.insert(functions.end(), r.functions.begin(), r.functions.end());
    const Outcome run = Start(Say("before") + r.code + Say("after") + "call &game_end 0\npopz.v\n", functions);
    EXPECT_NE(run.log.find("game: before"), std::string::npos) << r.what << "\n" << run.log;
    EXPECT_NE(run.log.find(r.line), std::string::npos) << r.what << "\n" << run.log;
    EXPECT_EQ(run.log.find("Refused code"), std::string::npos) << r.what << "\n" << run.log;
    if (r.fatal) {
      EXPECT_NE(run.status, 0) << r.what << "\n" << run.log;
      EXPECT_EQ(run.log.find("game: after"), std::string::npos) << r.what << "\n" << run.log;
    } else {
      EXPECT_EQ(run.status, 0) << r.what << "\n" << run.log;
      EXPECT_NE(run.log.find("game: after"), std::string::npos) << r.what << "\n" << run.log;
    }
  }
}

}  // namespace
