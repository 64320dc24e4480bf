// game_builtins_game_test.cpp -- the game family's room and game control
// built-ins, and path_start / path_end, called by name from the compiled
// Step event of a written fixture game with three rooms and one path, run
// headless frame after frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/game_chunks.h"
#include "engine/app/room_switch.h"
#include "engine/app/startup.h"
#include "engine/builtins/game_family.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/global_variables.h"
#include "engine/core/link_record.h"
#include "engine/core/timing.h"
#include "engine/datafile/data_file.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/path.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/support/value_helpers.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/path_writer.h"
#include "tools/datafile/room_writer.h"
#include "tests/app/fresh_shell.h"

namespace {

using test_values::Real;

// Writes a small game into memory, loads it and runs it frame by frame, so that built-ins are
// called from inside a real Step event. A test puts its script in g_step, which osl_Step runs each
// time the controller object steps, and picks its action by g_frame. Rooms entered show up in
// g_record through the Create event. The fixture resets the shell before it loads the image; a
// test then calls Run_Start, RunFrames and Run_EndGame in that order.
std::vector<std::string> g_record;
// RunFrames writes this through a pointer; the first step sees 1.
int g_frame = 0;
std::function<void(CInstance* self)> g_step;

void osl_Create(CInstance*, CInstance*) { g_record.push_back(std::string("Create ") + Room_Name(Current_Room)); }
void osl_Step(CInstance* self, CInstance*) {
  if (g_step) g_step(self);
}

// The order matters: the object's events in BuildGame name their code by row, 0 for Create and 1
// for Step.
CompiledFunctionEntry g_rows[] = {
    {"osl_Create", CompiledFunction(&osl_Create)},
    {"osl_Step", CompiledFunction(&osl_Step)},
};

std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  const HeaderSpec header = written_game::FirstGenerationHeader(100003, {0, 1, 2});
  written_game::WriteHeaderAndCode(w, header, g_rows);
  std::vector<ObjectRecord> objects(1);
  objects[0].name = "obj_ctl";
  objects[0].events = {{EVENT_CREATE, 0, 0}, {EVENT_STEP, STEP_NORMAL, 1}};
  WriteObjects(w, objects, header.version);
  std::vector<RoomRecord> rooms(3);
  const char* names[] = {"rm_a", "rm_b", "rm_c"};
  for (int i = 0; i < 3; ++i) {
    rooms[i].name = names[i];
    // One controller per room, with ids 100001 to 100003, so each entry into a room records one
    // Create. Its x of 50 is also where the path test starts.
    rooms[i].instances = {{50, 50, 0, 100001 + i}};
  }
  WriteRoomChunk(w, rooms);
  PathRecord walk;
  walk.name = "pth_walk";
  walk.closed = 0;
  // 100 pixels long, so at 10 a step the walker is still well short of the end when path_end is
  // called.
  walk.points = {{0, 0, 100}, {100, 0, 100}};
  WritePaths(w, {walk});
  return w.Finish();
}

// Looks the built-in up by name and calls it with self as the other instance too. A failed EXPECT
// does not return, so the id is checked before it indexes the table; an unknown name then yields
// undefined.
RValue Call(const char* name, std::vector<RValue> args, CInstance* self) {
  int id = -1;
  RValue result;
  RValue_SetUndefined(&result);
  EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
  if (id < 0) return result;
  the_functions[id].function(result, self, self, static_cast<int>(args.size()), args.data());
  return result;
}

class GameControl : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    g_record.clear();
    g_frame = 0;
    g_step = nullptr;
    written_game::Start(written_game::InitRows<g_rows>);
    // Kept in a member so that the bytes outlive SetUp and last through the test.
    image_ = BuildGame();
    ASSERT_TRUE(written_game::Load(image_));
  }
  void TearDown() override {
    // The test's locals are gone by now and its step function may hold references to them, so it
    // is dropped before the rooms are freed.
    g_step = nullptr;
    Run_FreeRooms();
  }
  // Returns the number of frames run; the limit turns a game that fails to end into a wrong count
  // instead of a hang.
  int RunFrames(int limit) { return written_game::RunFrames(limit, &g_frame); }
  std::vector<uint8_t> image_;
};

TEST_F(GameControl, RoomAndGameRequestsTakeEffectAtTheEndOfTheStep) {
  std::vector<double> answers;
  g_step = [&](CInstance* self) {
    switch (g_frame) {
      case 1:
        answers.push_back(Call("room_next", {Real(0)}, self).val);
        answers.push_back(Call("room_previous", {Real(0)}, self).val);
        // The last room has no next one and 17 is no room, so both answer -1.
        answers.push_back(Call("room_next", {Real(Room_Last())}, self).val);
        answers.push_back(Call("room_previous", {Real(2)}, self).val);
        answers.push_back(Call("room_next", {Real(17)}, self).val);
        Call("room_goto_next", {}, self);
        // The request only leaves a room pending: the current room is still rm_a for the rest of
        // this step.
        g_record.push_back("still in " + std::string(Room_Name(Current_Room)));
        break;
      case 2: Call("room_restart", {}, self); break;
      case 3: Call("room_goto", {Real(2)}, self); break;
      case 4: Call("room_goto_previous", {}, self); break;
      case 5: Call("game_restart", {}, self); break;
      case 6: Call("game_end", {}, self); break;
      default: break;
    }
  };
  Run_Start();
  ASSERT_TRUE(Run_Running);
  EXPECT_EQ(RunFrames(20), 6);
  EXPECT_FALSE(Run_Running);
  Run_EndGame();
  EXPECT_EQ(answers, (std::vector<double>{1, -1, -1, 1, -1}));
  // Frame 1 leads to rm_b, 2 restarts it, 3 goes to rm_c, 4 back to rm_b, and 5 restarts the game
  // in rm_a; frame 6 ends it without another Create.
  EXPECT_EQ(g_record, (std::vector<std::string>{"Create rm_a", "still in rm_a", "Create rm_b", "Create rm_b",
                                                "Create rm_c", "Create rm_b", "Create rm_a"}));
}

TEST_F(GameControl, UnknownRoomStopsTheGame) {
  g_step = [](CInstance* self) {
    // The rooms are 0 to 2, so 9 names none and the loop stops after this very frame.
    if (g_frame == 1) Call("room_goto", {Real(9)}, self);
  };
  Run_Start();
  EXPECT_EQ(RunFrames(20), 1);
  EXPECT_FALSE(Run_Running);
  Run_EndGame();
}

TEST_F(GameControl, PathStartFollowsTheLoadedPathAndPathEndStops) {
  ASSERT_EQ(Path_Find("pth_walk"), 0);
  std::vector<float> xs;
  CInstance* walker = nullptr;
  g_step = [&](CInstance* self) {
    walker = self;
    // Taken before this frame's call and before motion, so a call shows one entry later:
    // path_start in frame 1 gives 10 in frame 2, and path_end in frame 4 holds the 30 reached by
    // then.
    xs.push_back(self->m_x);
    if (g_frame == 1) Call("path_start", {Real(0), Real(10), Real(0), Real(1)}, self);
    if (g_frame == 4) {
      Call("path_end", {}, self);
      EXPECT_EQ(self->m_pathIndex, -1);
    }
    if (g_frame == 6) Call("game_end", {}, self);
  };
  Run_Start();
  EXPECT_EQ(RunFrames(20), 6);
  Run_EndGame();
  // Absolute: jumps to the path's start, then 10 pixels per step until ended.
  const std::vector<float> want{50, 10, 20, 30, 30, 30};
  ASSERT_EQ(xs.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(xs[i], want[i], 1e-4) << "frame " << i + 1;
  EXPECT_NE(walker, nullptr);
}

TEST_F(GameControl, PathMakingBuiltinsRefuseMissingPaths) {
  g_ErrorSettings.launchedFromPlayer = true;
  g_ErrorSettings.noErrorWindow = true;
  // Only path 0 exists, so path 5 is refused.
  RValue r = Call("mp_grid_path", {Real(0), Real(5), Real(0), Real(0), Real(1), Real(1), Real(1)}, nullptr);
  EXPECT_EQ(RValue_Kind(&r), static_cast<uint32_t>(VALUE_UNDEFINED));
  // Both pointers are tested so that a missing error fails the search below instead of crashing.
  std::string message = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
  EXPECT_NE(message.find("Trying to assign to a non-existing path."), std::string::npos);
  // The reference is released before the pointer is cleared, and the flags are lowered so that
  // this expected error does not linger.
  if (Display_Error_Message) Display_Error_Message->dec();
  Display_Error_Message = nullptr;
  aborterror = false;
  Code_Error_Occured = false;
}

}  // namespace
