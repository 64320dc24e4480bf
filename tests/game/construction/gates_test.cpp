// gates_test.cpp -- a gate swings on the ground plane at a fixed height with
// its hinge end drawn back to its hinge point and only its free end to be
// taken; an old fence piece stands static with its standing span.
#include <cmath>

#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;

class Gates : public ConstructionRoom {};

TEST_F(Gates, AGateSwingsAtItsHeightWithItsHingeHeldAtItsPoint) {
  int gate = Make(kObject_obj_hek_gate, 100, 100);
  int free = game::Ander(gate);
  EXPECT_EQ(game::Get(gate, kSlot_is_item), 0);
  EXPECT_EQ(game::Get(free, kSlot_is_item), 1);
  EXPECT_EQ(game::Get(gate, kSlot_attach_x), 100);
  game::SetBuiltin(free, g_VAR_x, 160);
  DoAStep();
  double height = game::Get(gate, kSlot_z);
  for (int i = 0; i < 40; ++i) {
    game::Set(free, kSlot_hspd, 6);
    game::Set(free, kSlot_zspd, 5);
    game::Set(gate, kSlot_zspd, -5);
    DoAStep();
    EXPECT_NEAR(game::Get(gate, kSlot_z), height, 1e-9) << i;
    EXPECT_NEAR(game::Get(free, kSlot_z), height, 1e-9) << i;
  }
  Steps(60);
  EXPECT_NEAR(game::X(gate), 100, 2);
  EXPECT_NEAR(game::Y(gate), 100, 2);
}

TEST_F(Gates, AnOldFencePieceIsStaticAndStoodOnAwayFromItsEnds) {
  int piece = Make(kObject_obj_hek_oud, 100, 100);
  EXPECT_EQ(game::Get(piece, kSlot_is_static), 1);
  EXPECT_EQ(game::Get(piece, kSlot_is_item), 0);
  EXPECT_EQ(game::Get(game::Ander(piece), kSlot_is_item), 0);
  EXPECT_EQ(game::Get(piece, kSlot_min_sta_t), 0.1);
  EXPECT_EQ(game::Get(piece, kSlot_max_sta_t), 0.9);
  EXPECT_EQ(game::Get(piece, kSlot_radius), 15);
  Steps(3);
  EXPECT_EQ(game::Get(piece, kSlot_is_static), 1);
}

}  // namespace
