// extension_start_program_test.cpp -- a bytecode game whose extension file
// names a script as its start function, started by the real program
// start-up as a game launched from another one (where a fatal error ends the
// game, not the process): a script that raises an error stops the game from
// starting, one that runs cleanly lets the first room begin.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/global_variables.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/object/event.h"
#include "engine/room/run_state.h"
#include "tests/app/running_program.h"
#include "tests/support/script_errors.h"
#include "tools/datafile/bytecode_game.h"

namespace {

using namespace datafile;

// global.started = 1 in the room's one instance's Create event; the start
// script either passes an array where sqrt takes a number or only sets
// global.ready.
std::vector<uint8_t> BuildGame(bool scriptFails) {
  BytecodeGameSpec spec;
  spec.header = SmallGameHeader(11, "extension_start", 100002, {0});
  spec.variables = {{"started", kBytecodeGlobal, 0}, {"ready", kBytecodeGlobal, 1}};
  spec.globals = 2;
  spec.functions = {"array_create", "sqrt"};
  const char* failing = R"(
      push.d 3
      conv.d.v
      call &array_create 1
      call &sqrt 1
      popz.v
      push.d 1
      pop.i.d global.@ready
      push.d 0
      conv.d.v
      ret.v
    )";
  const char* clean = R"(
      push.d 1
      pop.i.d global.@ready
      push.d 3
      conv.d.v
      call &array_create 1
      popz.v
      push.d 4
      conv.d.v
      call &sqrt 1
      popz.v
      push.d 0
      conv.d.v
      ret.v
    )";
  spec.entries = {{"osl_Script_scr_extension_start", 0, scriptFails ? failing : clean},
                  {"osl_Object_obj_room_Create_0", 0, R"(
      push.d 1
      pop.i.d global.@started
    )"}};
  spec.scripts = {{"scr_extension_start", 0}};
  ObjectRecord object;
  object.name = "obj_room";
  object.events = {{EVENT_CREATE, 0, 1}};
  spec.objects = {object};
  spec.rooms = {SmallGameRoom("rm_only")};
  // The library is not there: its functions are bound to nothing, and the
  // start function is the script of that name.
  ExtnFile file;
  file.fileName = "libnot_shipped.so";
  file.initName = "scr_extension_start";
  ExtnPackage package;
  package.folder = "extensions";
  package.name = package.className = "starter";
  package.files = {file};
  spec.extensions = {package};
  return BuildBytecodeGame(spec);
}

double Global(int slot) {
  RValue v;
  RValue_SetUndefined(&v);
  if (!Variable_Global_GetVar(100000 + slot, ARRAY_INDEX_NONE, &v)) return -1;
  double r = RValue_Kind(&v) == VALUE_REAL ? v.val : -1;
  FREE_RValue(&v);
  return r;
}

struct Case {
  const char* name;
  bool scriptFails;
  const char* error;  // the message the report ends with
  int endState;       // where the start-up comes to rest
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExtensionStart : public running_program::RunningProgram, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    test_errors::TakeLastErrorMessage();
    g_ErrorSettings = kept_;  // the program quits as it was started
    RunningProgram::TearDown();
  }
  ErrorSettings kept_ = g_ErrorSettings;
};

TEST_P(ExtensionStart, AStartScriptThatRaisesAnErrorKeepsTheGameFromStarting) {
  const Case& c = GetParam();
  Begin(BuildGame(c.scriptFails), nullptr);
  ASSERT_FALSE(HasFatalFailure());
  launched_ = true;
  g_ErrorSettings.noErrorWindow = true;
  g_ErrorSettings.launchedFromPlayer = true;
  for (int i = 0; i < 400 && g_AppDelegate.engineState != c.endState; ++i) Tick();
  ASSERT_EQ(g_AppDelegate.engineState, c.endState);
  Tick();
  const bool started = c.endState == kStateRunning;
  EXPECT_EQ(Global(0), started ? 1 : -1);  // the room's instance was created
  EXPECT_EQ(Run_Running, started);
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), c.error);
  if (!c.scriptFails) {
    EXPECT_EQ(Global(1), 1);  // the script ran to its end
  }
}

INSTANTIATE_TEST_SUITE_P(
    StartScripts, ExtensionStart,
    ::testing::Values(Case{"Failing", true, "sqrt argument 1 incorrect type (array) expecting a Number (QXGR)", kStateQuit},
                      Case{"Clean", false, "", kStateRunning}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
