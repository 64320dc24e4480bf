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

namespace {

// Counts Step events across the whole process, so SetUp zeroes it for each parameter.
int g_steps = 0;
void osl_Step(CInstance*, CInstance*) { ++g_steps; }
CompiledFunctionEntry g_rows[] = {{"osl_Step", CompiledFunction(&osl_Step)}};
void InitLLVM(SLLVMVars* record) { written_game::InitRows<g_rows>(record); }

class DebuggerWait : public running_program::RunningProgram, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    g_steps = 0;
    previous_ = rel_csol;
    rel_csol = &console_;
    // Set before Launch, so that start-up already sees the choice, just as the console is swapped
    // first to catch anything printed then.
    g_bWaitForDebuggerConnect = GetParam();
    // The last 0 in the event is the row in g_rows, which makes osl_Step the Step event's code.
    Launch(written_game::OneInstanceGame(g_rows, "obj_stepper", {{EVENT_STEP, 0, 0}}), InitLLVM);
  }
  void TearDown() override {
    g_bWaitForDebuggerConnect = false;
    // The base teardown runs while console_ is still installed. The old pointer must be back
    // before the fixture, which owns console_, is destroyed.
    RunningProgram::TearDown();
    rel_csol = previous_;
  }
  LineConsole console_;
  tagIConsole* previous_ = nullptr;
};

TEST_P(DebuggerWait, TheMainLoopStartsHeldOnlyWhenTheDebuggerIsWaitedFor) {
  const bool wait = GetParam();
  // Taken after Launch, so a step run during start-up would not count as one made by the three
  // ticks.
  const int before = g_steps;
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(Run_Paused, wait);
  EXPECT_EQ(g_steps > before, !wait);
  EXPECT_EQ(console_.Printed("...Waiting for debugger to connect...\n"), wait);
}

INSTANTIATE_TEST_SUITE_P(WaitOrNot, DebuggerWait, ::testing::Values(true, false));

}  // namespace
