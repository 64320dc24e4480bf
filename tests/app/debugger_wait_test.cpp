// debugger_wait_test.cpp -- a game started to wait for the debugger: the
// main loop starts held and says so on the release console; without the
// wait it runs at once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/console.h"
#include "engine/debugger/debug_server.h"
#include "engine/object/event.h"
#include "engine/room/run_state.h"
#include "tests/app/running_program.h"
#include "tests/support/line_console.h"
#include "tests/support/written_game.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"

namespace {

int g_steps = 0;
void osl_Step(CInstance*, CInstance*) { ++g_steps; }
CompiledFunctionEntry g_rows[] = {{"osl_Step", CompiledFunction(&osl_Step)}};
void InitLLVM(SLLVMVars* record) { written_game::InitRows<g_rows>(record); }

std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  written_game::WriteHeaderAndCode(w, written_game::FirstGenerationHeader(100001, {0}), g_rows);
  ObjectRecord object;
  object.name = "obj_stepper";
  object.events = {{EVENT_STEP, 0, 0}};
  WriteObjects(w, {object}, 15);
  RoomRecord room;
  room.name = "rm_only";
  room.instances = {{0, 0, 0, 100001}};
  WriteRoomChunk(w, {room});
  return w.Finish();
}

class DebuggerWait : public running_program::RunningProgram, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    g_steps = 0;
    previous_ = rel_csol;
    rel_csol = &console_;
    g_bWaitForDebuggerConnect = GetParam();
    Launch(BuildGame(), InitLLVM);
  }
  void TearDown() override {
    g_bWaitForDebuggerConnect = false;
    RunningProgram::TearDown();
    rel_csol = previous_;
  }
  LineConsole console_;
  tagIConsole* previous_ = nullptr;
};

TEST_P(DebuggerWait, TheMainLoopStartsHeldOnlyWhenTheDebuggerIsWaitedFor) {
  const bool wait = GetParam();
  const int before = g_steps;
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(Run_Paused, wait);
  EXPECT_EQ(g_steps > before, !wait);
  EXPECT_EQ(console_.Printed("...Waiting for debugger to connect...\n"), wait);
}

INSTANTIATE_TEST_SUITE_P(WaitOrNot, DebuggerWait, ::testing::Values(true, false));

}  // namespace
