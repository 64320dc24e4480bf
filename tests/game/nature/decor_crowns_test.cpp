// decor_crowns_test.cpp -- a decor crown snaps to its tree's point two
// steps after it is made, tests for being near the view only on its half's
// steps, and moves its falling leaves with the wind only while near the
// view; a landed leaf lies at height 0 and the wind no longer pushes it.
#include <cmath>

#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

extern void osl_Object_obj_tree_top_fake_Step_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;
using game::kWorld;

class DecorCrowns : public ConstructionRoom {
 protected:
  static void Step(int crown) { osl_Object_obj_tree_top_fake_Step_0(Instance_Find(crown), Instance_Find(crown)); }
  // One falling leaf in slot 0.
  static void Leaf(int crown, double z, double zs) {
    game::Set(crown, kSlot_blaadjes, 1);
    for (auto [slot, v] : {std::pair{kSlot_xx, 0.0}, {kSlot_yy, 0.0}, {kSlot_zz, z}, {kSlot_hs, 0.0}, {kSlot_vs, 0.0},
                           {kSlot_zs, zs}, {kSlot_rr, 8.0}, {kSlot_rot, 0.0}, {kSlot_wobble, 5.0},
                           {kSlot_wobblerot, 0.0}, {kSlot_color, 0.0}})
      game::SetAt(crown, slot, 0, v);
  }
};

TEST_F(DecorCrowns, ACrownSitsStillOnItsTargetTwoStepsAfterItIsMade) {
  int crown = Make(kObject_obj_tree_top_fake, 0, 0);
  EXPECT_EQ(game::Get(crown, kSlot_radius), 30);
  EXPECT_EQ(game::Get(crown, kSlot_max_blaadjes), 3);
  game::Set(crown, kSlot_target_x, 50);
  game::Set(crown, kSlot_target_y, 60);
  game::Set(crown, kSlot_target_z, 200);
  Steps(2);
  EXPECT_NEAR(game::X(crown), 50, 1e-9);
  EXPECT_NEAR(game::Y(crown), 60, 1e-9);
  EXPECT_NEAR(game::Get(crown, kSlot_z), 200, 1e-9);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) EXPECT_NEAR(game::Get(crown, slot), 0, 1e-9);
}

TEST_F(DecorCrowns, ACrownTestsForTheViewOnlyOnItsHalfsSteps) {
  int crown = Make(kObject_obj_tree_top_fake, 0, 0);
  game::Set(crown, kSlot_cull_index, 0);
  struct Case {
    double x, cullTimer, inScreen;
  };
  // In view but not its turn; its turn; moved far away, not its turn; its turn.
  for (Case c : {Case{0, 1, 0}, Case{0, 0, 1}, Case{100000, 1, 1}, Case{100000, 0, 0}}) {
    game::SetBuiltin(crown, g_VAR_x, c.x);
    game::Set(crown, kSlot_target_x, c.x);
    game::Set(kWorld, kSlot_cull_timer, c.cullTimer);
    Step(crown);
    EXPECT_EQ(game::Get(crown, kSlot_in_screen), c.inScreen) << c.x << " " << c.cullTimer;
  }
}

TEST_F(DecorCrowns, FallingLeavesDriftWithTheWindOnlyWhileTheCrownIsNearTheView) {
  int crown = Make(kObject_obj_tree_top_fake, 0, 0);
  game::Set(crown, kSlot_cull_index, 0);
  game::Set(kWorld, kSlot_cull_timer, 1);  // keep in_screen as the test sets it
  game::Set(kWorld, kSlot_wind_x, 1);
  game::Set(kWorld, kSlot_wind_y, 0);
  game::Set(crown, kSlot_blad_timer, 0);
  Leaf(crown, 50, -1);
  game::Set(crown, kSlot_in_screen, 0);
  Step(crown);
  EXPECT_EQ(game::GetAt(crown, kSlot_zz, 0), 50);
  EXPECT_EQ(game::GetAt(crown, kSlot_hs, 0), 0);
  game::Set(crown, kSlot_in_screen, 1);
  Step(crown);
  EXPECT_DOUBLE_EQ(game::GetAt(crown, kSlot_zz, 0), 49);
  EXPECT_NEAR(game::GetAt(crown, kSlot_zs, 0), -0.95 - 0.01, 1e-12);
  double flutter = 0.066 * std::cos(49 * 8 * M_PI / 180);
  EXPECT_NEAR(game::GetAt(crown, kSlot_hs, 0), 1 + flutter, 1e-6);
  EXPECT_NEAR(game::GetAt(crown, kSlot_wobble, 0), 5 * 0.95, 1e-12);
  // A leaf that reaches the ground lies at 0 and is not blown on.
  Leaf(crown, 0.5, -1);
  Step(crown);
  EXPECT_EQ(game::GetAt(crown, kSlot_zz, 0), 0);
  EXPECT_EQ(game::GetAt(crown, kSlot_hs, 0), 0);
}

}  // namespace
