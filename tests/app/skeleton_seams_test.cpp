// The start-up's seams give skeleton sprites what they need of the shell:
// Other events on the instance, the event-data map, the frames a second of
// the game and the instance's own skeleton state.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/room_switch.h"
#include "engine/app/wiring.h"
#include "engine/builtins/variables_game.h"
#include "engine/core/game_format.h"
#include "engine/datafile/game_header.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/sprite/skeleton_sprite.h"
#include "tests/app/fresh_shell.h"
#include "tests/support/scoped_value.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/sprt_writer.h"
#include "sprite/skeleton_fixture.h"

namespace {

constexpr int kPosed = 100001;  // the one instance of the game, of obj_posed
int g_updates = 0;              // Other events the compiled code ran on it

void osl_Updated(CInstance* self, CInstance*) {
  if (self && self->m_id == kPosed) ++g_updates;
}
CompiledFunctionEntry g_rows[] = {{"osl_Updated", CompiledFunction(&osl_Updated)}};

// One room holding one instance of an object with the skeleton's Other event;
// with walker, the object's sprite is the fixture skeleton whose hitbox is on
// its turning arm.
std::vector<uint8_t> BuildGame(bool walker = false) {
  using namespace datafile;
  DataFileWriter w;
  const HeaderSpec header = written_game::FirstGenerationHeader(kPosed, {0});
  written_game::WriteHeaderAndCode(w, header, g_rows);
  std::vector<ObjectRecord> objects(1);
  if (walker) {
    SpriteRecord arm = spritetest::SkeletonRecord(spritetest::ArmHitSkeletonJson());
    arm.frames = {0};
    WriteSPRT(w, {arm}, false);
    objects[0].sprite = 0;
  }
  objects[0].name = "obj_posed";
  objects[0].events = {{EVENT_OTHER, kSkeletonUpdateEvent, 0}};
  WriteObjects(w, objects, header.version);
  std::vector<RoomRecord> rooms(1);
  rooms[0].name = "rm_pose";
  rooms[0].instances = {{10, 10, 0, kPosed}};
  WriteRoomChunk(w, rooms);
  return w.Finish();
}

// The start-up fills the tables as every shell case of this program does;
// what the case changes beyond that is put back by scoped values, which hold
// when an assertion ends the case too.
class SkeletonSeams : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    g_updates = 0;
  }
  void TearDown() override { Run_FreeRooms(); }

  test_support::ScopedValue<bool> vireo_{g_isVireo, false};  // first-generation data
  test_support::ScopedValue<int> eventData_{g_EventDataMap, g_EventDataMap};
};

TEST_F(SkeletonSeams, StartUpFillsTheSkeletonHooks) {
  written_game::Start(written_game::InitRows<g_rows>);
  ASSERT_NE(g_SkeletonHooks.performEvent, nullptr);
  ASSERT_NE(g_SkeletonHooks.setEventData, nullptr);
  ASSERT_NE(g_SkeletonHooks.framesPerSecond, nullptr);
  ASSERT_NE(g_SkeletonHooks.instanceState, nullptr);
  {
    // First-generation data without a room: 30 frames a second.
    test_support::ScopedValue<RunRoomPointer> noRoom(Run_Room, RunRoomPointer());
    EXPECT_EQ(g_SkeletonHooks.framesPerSecond(), 30);
  }
  g_SkeletonHooks.setEventData(7);
  EXPECT_EQ(g_EventDataMap, 7);
  g_SkeletonHooks.setEventData(-1);
  EXPECT_EQ(g_EventDataMap, -1);
  // An instance without a skeleton sprite has no state; an Other event on an
  // instance of no object runs nothing. (Its index names no object even when
  // an earlier case of the process left its game's objects loaded; -1 would
  // be kept as object 0.)
  CInstance plain{0, 0, kPosed, 1000, false};
  EXPECT_EQ(g_SkeletonHooks.instanceState(&plain), nullptr);
  g_SkeletonHooks.performEvent(&plain, kSkeletonUpdateEvent);
  EXPECT_EQ(g_updates, 0);
}

TEST_F(SkeletonSeams, PerformEventRunsTheInstancesOtherEvent) {
  written_game::Start(written_game::InitRows<g_rows>);
  std::vector<uint8_t> image = BuildGame();
  ASSERT_TRUE(written_game::Load(image));
  Run_Start();
  CInstance* posed = Instance_Find(kPosed);
  ASSERT_NE(posed, nullptr);
  ASSERT_EQ(g_updates, 0);
  g_SkeletonHooks.performEvent(posed, kSkeletonUpdateEvent);
  EXPECT_EQ(g_updates, 1);
  g_SkeletonHooks.performEvent(posed, kSkeletonUpdateEvent + 1);  // an event the object lacks
  EXPECT_EQ(g_updates, 1);
}

// The frame loop moves every instance by its speed, a still one onto its own
// place; a skeleton's box is redone by that move, so a walker standing still
// has the box of the pose it shows: its hitbox, on the arm that turns a
// quarter round over the walk's frames, lies across at the first frame and
// stands up at the last.
TEST_F(SkeletonSeams, AStillWalkersBoxTurnsWithItsArmStepByStep) {
  written_game::Start(written_game::InitRows<g_rows>);
  std::vector<uint8_t> image = BuildGame(true);
  ASSERT_TRUE(written_game::Load(image));
  Run_Start();
  CInstance* posed = Instance_Find(kPosed);
  ASSERT_NE(posed, nullptr);
  ASSERT_NE(posed->SkeletonAnimation(), nullptr);
  const int frames = posed->GetImageNumber();  // image_number: the walk's frames
  ASSERT_GE(frames, 4);
  auto box = [posed] {
    if (posed->m_bboxDirty) posed->Compute_BoundingBox(true);  // as reading bbox_* does
    return posed->m_bbox;
  };
  const tagQXRECT first = box();
  EXPECT_GT(first.right - first.left, first.bottom - first.top) << "the bar lies across";
  for (int step = 1; step < frames; ++step) DoAStep();
  EXPECT_EQ(static_cast<int>(posed->m_imageIndex), frames - 1);
  EXPECT_EQ(posed->m_x, 10);
  const tagQXRECT last = box();
  EXPECT_LT(last.right - last.left, last.bottom - last.top) << "the bar stands up";
}

}  // namespace
