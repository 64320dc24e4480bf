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
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"

namespace {

void osl_Nothing(CInstance*, CInstance*) {}
CompiledFunctionEntry g_rows[] = {{"osl_Nothing", CompiledFunction(&osl_Nothing)}};
void InitLLVM(SLLVMVars* record) { written_game::InitRows<g_rows>(record); }

std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  written_game::WriteHeaderAndCode(w, written_game::FirstGenerationHeader(100001, {0}), g_rows);
  ObjectRecord object;
  object.name = "obj_camera";
  object.events = {{EVENT_STEP, 0, 0}};
  WriteObjects(w, {object}, 15);
  RoomRecord room;
  room.name = "rm_only";
  room.instances = {{0, 0, 0, 100001}};
  WriteRoomChunk(w, {room});
  return w.Finish();
}

class SnapshotAction : public running_program::RunningProgram {
 protected:
  void SetUp() override {
    Launch(BuildGame(), InitLLVM);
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
