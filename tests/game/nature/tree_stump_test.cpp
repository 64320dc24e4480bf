// tree_stump_test.cpp -- a stump stands at its height from its first step,
// collides only while the player is near, sorts by its foot and holds up a
// character dropped on it.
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

TEST_F(Stumps, ACharacterDroppedOnAStumpComesToRestOnItsTop) {
  int stump = Place(kObject_tree_stump, 0, 0);
  int man = Make(kObject_man, 0, 0);
  int head = game::RefAt(man, kSlot_hoofd);
  for (auto [id, z] : {std::pair{man, 80.0}, {head, 80.0 + game::Get(man, kSlot_length)}}) {
    game::SetBuiltin(id, g_VAR_x, 0);
    game::SetBuiltin(id, g_VAR_y, 0);
    game::Set(id, kSlot_z, z);
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
  }
  game::Set(man, kSlot_on_ground, 0);
  game::Set(man, kSlot_staat_op, game::kNoone);
  Steps(120);
  EXPECT_EQ(game::Get(man, kSlot_staat_op), stump);
  EXPECT_EQ(game::Get(man, kSlot_on_ground), 0);
  // Held up by the stump, above its top of 20.
  EXPECT_GT(game::Get(man, kSlot_z), 20 + 16);
  EXPECT_NEAR(game::X(man), 0, 12);
  EXPECT_NEAR(game::Y(man), 0, 12);
}

}  // namespace
