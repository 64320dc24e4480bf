// grass_patch_test.cpp -- a lifted grass patch left unused fades after
// thirty seconds of steps, three per cent a step, until it is gone; holding
// or crafting it starts the thirty seconds over and keeps its smaller size.
#include <cmath>

#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;

class GrassPatches : public ConstructionRoom {
 protected:
  void SetUp() override {
    ConstructionRoom::SetUp();
    // Two steps a second keep thirty seconds short.
    game::SetBuiltin(game::SelfId(Self()), g_VAR_room_speed, 2);
    ASSERT_EQ(game::GetBuiltin(game::SelfId(Self()), g_VAR_room_speed), 2);
  }
};

TEST_F(GrassPatches, AnUnusedPatchFadesAfterThirtySecondsAndIsGoneInItsSeventyThirdFadingStep) {
  int patch = Place(kObject_obj_graspatch, 100, 100);
  EXPECT_EQ(game::Get(patch, kSlot_radius), 9);
  Steps(60);
  EXPECT_EQ(game::Get(patch, kSlot_radius), 9);
  DoAStep();
  EXPECT_DOUBLE_EQ(game::Get(patch, kSlot_radius), 9 * 0.97);
  Steps(71);
  ASSERT_TRUE(Exists(patch));
  EXPECT_NEAR(game::Get(patch, kSlot_radius), 9 * std::pow(0.97, 72), 1e-9);
  DoAStep();
  EXPECT_FALSE(Exists(patch));
}

TEST_F(GrassPatches, HoldingOrCraftingAPatchStartsItsThirtySecondsOverAtItsSmallerSize) {
  for (int slot : {kSlot_pick_up_count, kSlot_is_crafting}) {
    SCOPED_TRACE(slot);
    int patch = Place(kObject_obj_graspatch, 100, 100);
    Steps(65);
    double faded = game::Get(patch, kSlot_radius);
    EXPECT_NEAR(faded, 9 * std::pow(0.97, 5), 1e-9);
    game::Set(patch, slot, 1);
    DoAStep();
    game::Set(patch, slot, 0);
    EXPECT_EQ(game::Get(patch, kSlot_not_used_timer), 0);
    Steps(60);
    EXPECT_EQ(game::Get(patch, kSlot_radius), faded);
    DoAStep();
    EXPECT_DOUBLE_EQ(game::Get(patch, kSlot_radius), faded * 0.97);
    Destroy(patch);
    DoAStep();
  }
}

}  // namespace
