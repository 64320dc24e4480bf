// snapshot_action_test.cpp -- action_snapshot in a running game: an empty
// file name is refused with its non-fatal error and the game goes on; a
// named snapshot raises no error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/object/event.h"
#include "engine/room/run_state.h"
#include "tests/app/running_program.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/script_errors.h"
#include "tests/support/written_game.h"

namespace {

void osl_Nothing(CInstance*, CInstance*) {}
CompiledFunctionEntry g_rows[] = {{"osl_Nothing", CompiledFunction(&osl_Nothing)}};
void InitLLVM(SLLVMVars* record) { written_game::InitRows<g_rows>(record); }

class SnapshotAction : public running_program::RunningProgram {
 protected:
  void SetUp() override {
    Launch(written_game::OneInstanceGame(g_rows, "obj_camera", {{EVENT_STEP, 0, 0}}), InitLLVM);
    if (HasFatalFailure()) return;
    test_errors::TakeLastErrorMessage();
    kept_ = g_ErrorSettings;
    g_ErrorSettings.noErrorWindow = true;
    g_ErrorSettings.launchedFromPlayer = true;
  }
  void TearDown() override {
    test_errors::TakeLastErrorMessage();
    // The program quits as it was started, not as a player's child.
    g_ErrorSettings = kept_;
    RunningProgram::TearDown();
  }
  ErrorSettings kept_ = g_ErrorSettings;
};

TEST_F(SnapshotAction, AnEmptyFileNameIsRefusedAndTheGameGoesOn) {
  struct Case {
    const char* name;
    const char* error;
  } const cases[] = {
      {"", "Trying to save screen to empty image file name."},
      {"shot.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    builtin_test::Call(builtin_test::Fn("action_snapshot"), {test_qx::Str(c.name)});
    EXPECT_EQ(test_errors::TakeLastErrorMessage(), c.error);
    Tick();
    EXPECT_TRUE(Run_Running);
  }
}

}  // namespace
