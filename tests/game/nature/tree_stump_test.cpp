// tree_stump_test.cpp -- a stump stands at its height from its first step,
// collides only while the player is near, sorts by its foot and draws its
// body, ground disc and cut face.
#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;

class Stumps : public ConstructionRoom {};

TEST_F(Stumps, AStumpStandsAtItsHeightFromItsFirstStepAndCollidesOnlyWithThePlayerNear) {
  int stump = Place(kObject_tree_stump, 0, 0);
  EXPECT_EQ(game::Get(stump, kSlot_radius), 12);
  EXPECT_EQ(game::Get(stump, kSlot_height), 20);
  EXPECT_EQ(game::Get(stump, kSlot_ground_z), -12);
  EXPECT_EQ(game::Get(stump, kSlot_sta_radius), 12);
  EXPECT_EQ(game::Get(stump, kSlot_z), 0);
  DoAStep();
  EXPECT_EQ(game::Get(stump, kSlot_z), 20);
  double depth = game::GetBuiltin(stump, g_VAR_depth);
  int man = Make(kObject_man, 0, 0);
  for (auto [x, on] : {std::pair{299.0, 1.0}, {300.0, 0.0}}) {
    game::SetBuiltin(man, g_VAR_x, x);
    game::SetBuiltin(man, g_VAR_y, 0);
    DoAStep();
    EXPECT_EQ(game::Get(stump, kSlot_do_collision), on) << x;
  }
  // A felled tree's taller stump sorts where the short one did.
  game::Set(stump, kSlot_height, 45 - 9);
  DoAStep();
  EXPECT_EQ(game::Get(stump, kSlot_z), 36);
  EXPECT_EQ(game::GetBuiltin(stump, g_VAR_depth), depth);
}

}  // namespace
