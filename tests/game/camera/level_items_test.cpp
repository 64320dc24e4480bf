// level_items_test.cpp -- the whole level stepped as the game starts it,
// with the treasure's spot and the start area among its instances: no script error stops the room, the treasure is not dug out
// by the holes the layout places, and the start area waits for the player.
#include "tests/game/camera/camera_room.h"
#include "tests/support/script_errors.h"

namespace {

using namespace gametest;

class LevelItems : public GameRoom {
 protected:
  bool BuildsLevel() const override { return true; }
};

TEST_F(LevelItems, TheLevelRunsWithTheTreasureBuriedAndTheStartAreaWaiting) {
  int spot = FirstOf(kObject_obj_einde_arena);
  int area = FirstOf(kObject_obj_press_z_area);
  ASSERT_GT(spot, 0);
  ASSERT_GT(area, 0);
  for (int i = 0; i < 200; ++i) {
    InputView_UpdateEvents();
    DoAStep();
    ASSERT_EQ(test_errors::TakeLastErrorMessage(), "") << "frame " << i;
  }
  EXPECT_EQ(game::Get(spot, kSlot_dug_out), 0);
  EXPECT_TRUE(QXOSL_instance_exists(nullptr, nullptr, area));
  EXPECT_EQ(FirstOf(kObject_obj_end_letter), -1);
}

}  // namespace
