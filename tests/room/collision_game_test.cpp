// collision_game_test.cpp -- a small game from a written data file: a solid
// wall and a mover that walks into it. Frame after frame each raises its
// Collision event once and the mover ends every step where it started, with
// the tree (fast collision) and with the object pair list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/game_chunks.h"
#include "engine/app/room_switch.h"
#include "engine/app/startup.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/error.h"
#include "engine/core/link_record.h"
#include "engine/core/profiler.h"
#include "engine/core/timing.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_options.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/collision.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/sprite/sprite_table.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/sprt_writer.h"

namespace {

enum : int { kWall, kMover };
constexpr int kIdWall = 100001, kIdMover = 100002;

std::vector<std::string> g_record;

void osl_Event(CInstance* self, CInstance* other) {
  if (Current_Event_Type == EVENT_CREATE && self->m_id == kIdMover) self->SetHspeed(10);
  if (Current_Event_Type == EVENT_COLLISION)
    g_record.push_back(std::to_string(self->m_id) + " with " + std::to_string(other ? other->m_id : -1) + " at " +
                       std::to_string(static_cast<int>(self->m_x)));
}

CompiledFunctionEntry g_rows[] = {{"osl_Event", CompiledFunction(&osl_Event)}};

// preciseMover: the mover's sprite has a pixel mask (all solid), so its
// collisions are tested pixel by pixel.
std::vector<uint8_t> BuildGame(bool preciseMover = false) {
  using namespace datafile;
  DataFileWriter w;
  const HeaderSpec header = written_game::FirstGenerationHeader(kIdMover, {0});
  written_game::WriteHeaderAndCode(w, header, g_rows);

  SpriteRecord precise = written_game::BoxSprite("spr_precise_box", 16);
  precise.collisionKind = 1;
  precise.masks = {std::vector<uint8_t>(16 * 16, 1)};
  WriteSPRT(w, {written_game::BoxSprite("spr_box", 16), precise}, false);

  std::vector<ObjectRecord> objects(2);
  objects[kWall].name = "obj_wall";
  objects[kWall].solid = true;
  objects[kWall].sprite = 0;
  objects[kWall].events = {{EVENT_COLLISION, kMover, 0}};
  objects[kMover].name = "obj_mover";
  objects[kMover].sprite = preciseMover ? 1 : 0;
  objects[kMover].events = {{EVENT_CREATE, 0, 0}, {EVENT_COLLISION, kWall, 0}};
  WriteObjects(w, objects, header.version);

  std::vector<RoomRecord> rooms(1);
  rooms[0].name = "rm_walls";
  rooms[0].instances = {{100, 50, kWall, kIdWall}, {80, 50, kMover, kIdMover}};
  WriteRoomChunk(w, rooms);
  return w.Finish();
}

class CollisionGame : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    g_record.clear();
    written_game::Start(written_game::InitRows<g_rows>);
    image_ = BuildGame();
    ASSERT_TRUE(written_game::Load(image_));
    option_use_fast_collision = GetParam();
  }
  void TearDown() override {
    Run_FreeRooms();
    FINALIZE_Collision();
    FINALIZE_Sprite_Main();  // the next case's load would drop the table's sprites
    option_use_fast_collision = false;
  }
  std::vector<uint8_t> image_;
};

TEST_P(CollisionGame, SolidWallStopsTheMoverAndEachEventRunsOncePerStep) {
  Run_Start();
  ASSERT_TRUE(Run_Running);
  for (int frame = 1; frame <= 3; ++frame) {
    g_record.clear();
    MainLoop_Process();
    CInstance* mover = Instance_Find(kIdMover);
    ASSERT_NE(mover, nullptr);
    // Moved to 90 into the wall, put back to 80; the retried move collides
    // again and puts it back once more.
    EXPECT_EQ(mover->m_x, 80) << "frame " << frame;
    const std::vector<std::string> expected = {"100001 with 100002 at 100", "100002 with 100001 at 80"};
    std::vector<std::string> sorted = g_record;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected) << "frame " << frame;
  }
  Run_EndGame();
}

// With profiling on, each engine stage a frame passes opens the node of its
// own name: the step passes, the motion, the mouse and other events, the
// collision pass with its instance tests and the boxes they need, the list
// updates, the room drawing with the sprites it draws, the sound tick and
// the frame's start and end.
TEST_P(CollisionGame, ProfiledFramesOpenTheNodeOfEveryStageTheyPass) {
  // The game again, with the precise mover (as the tear-down lets go of it).
  Run_FreeRooms();
  FINALIZE_Collision();
  FINALIZE_Sprite_Main();
  image_ = BuildGame(true);
  ASSERT_TRUE(written_game::Load(image_));
  Run_Start();
  ASSERT_TRUE(g_Profiler.m_ready);
  g_Profiler.Enable(true);
  constexpr int kFrames = 2;
  for (int frame = 0; frame < kFrames; ++frame) MainLoop_Process();
  const struct {
    int tag;
    uint64_t callsAtLeast;
  } stages[] = {
      {PROFILE_TAG_DO_A_STEP, kFrames},
      {PROFILE_TAG_HANDLE_STEP, 3 * kFrames},  // begin, normal and end step
      {PROFILE_TAG_HANDLE_INSTANCE_MOVEMENT, kFrames},
      {PROFILE_TAG_HANDLE_MOUSE, kFrames},
      {PROFILE_TAG_HANDLE_OTHER, kFrames},
      {PROFILE_TAG_HANDLE_COLLISION, kFrames},
      {PROFILE_TAG_COLLISION_INSTANCE, kFrames},
      {PROFILE_TAG_COMPUTE_BOUNDING_BOX, 1},
      {PROFILE_TAG_UPDATE_ACTIVE_LISTS, kFrames},
      {PROFILE_TAG_DRAW_ROOM, kFrames},
      {PROFILE_TAG_DRAW_THE_ROOM, kFrames},
      {PROFILE_TAG_PRECISE_COLLISION, kFrames},
      {PROFILE_TAG_SPRITE_DRAW_SIMPLE, 2 * kFrames},  // both instances, drawn as they are
      {PROFILE_TAG_SOUND_TICK, kFrames},
      {PROFILE_TAG_START_FRAME, kFrames},
      {PROFILE_TAG_END_FRAME, kFrames},
  };
  for (const auto& stage : stages) {
    uint64_t calls = 0;
    for (const ProfileNode& n : g_Profiler.m_nodes)
      if (n.key == Profile_Key(PROFILE_KIND_TAG, stage.tag)) calls += n.calls;
    EXPECT_GE(calls, stage.callsAtLeast) << g_ProfileTagNames[stage.tag];
  }
  Run_EndGame();
  CProfiler::Clean();
}

INSTANTIATE_TEST_SUITE_P(TreeAndPairList, CollisionGame, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Tree" : "PairList"; });

}  // namespace
