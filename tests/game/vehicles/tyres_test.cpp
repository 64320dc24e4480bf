// tyres_test.cpp -- the tyre in its three states through its real events:
// buried until a hole is dug beside it, hanging beside a tree until 60
// steps after a grab or until its tree is gone, and free, when alone it
// can be crafted; and the placers that bury and hang it.
#include <cmath>

#include "tests/game/vehicles/vehicle_room.h"

extern LinkFunctionRecord g_FUNC_random_set_seed;

namespace {

using namespace gametest;

class Tyres : public VehicleRoom {
 protected:
  // A frame: the step and the room's draw, in which the tyres apply the
  // flags of their state.
  void Frame() { Step(); }
  static int Only(int object) {
    int found = -1;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) { found = game::SelfId(s); });
    return found;
  }
  void Destroy(int id) {
    QXRValue* none[1] = {nullptr};
    if (CInstance* i = Instance_Find(id)) QXOSL_instance_destroy(i, Self(), 0, none);
  }
  double T(int tyre, int slot) const { return game::Get(tyre, slot); }
};

// Buried, the tyre sits static and uncraftable half in the ground; a hole
// dug within 1.5 times the two radii throws it out at once, sideways and up,
// and it comes to rest at height 8 (its floor stays where burying put it),
// while one never buried rests at 0. Just beyond that reach nothing happens.
TEST_F(Tyres, ABuriedTyreSpringsOutWhenAHoleIsDugBesideIt) {
  Make(kObject_obj_autoband_in, 200, 200);
  int tyre = Only(kObject_obj_autoband);
  int free = Make(kObject_obj_autoband, 600, 200);
  EXPECT_EQ(T(tyre, kSlot_ingegraven), 1);
  Frame();
  EXPECT_EQ(T(tyre, kSlot_is_static), 1);
  EXPECT_EQ(T(tyre, kSlot_craftable), 0);
  EXPECT_EQ(T(tyre, kSlot_hold_radius), 9);
  EXPECT_EQ(Z(tyre), -8);
  int hole = Make(kObject_obj_gat, 200 + (18 + 10) * 1.5 + 0.01, 200);
  game::Set(hole, kSlot_radius, 10);
  game::Set(hole, kSlot_target_radius, 10);  // a hole dug to its size: it grows no further
  Frame();
  EXPECT_EQ(T(tyre, kSlot_ingegraven), 1);
  game::SetBuiltin(hole, g_VAR_x, 200 + (18 + 10) * 1.5 - 0.01);
  Frame();
  EXPECT_EQ(T(tyre, kSlot_ingegraven), 0);
  EXPECT_EQ(T(tyre, kSlot_is_static), 0);
  EXPECT_EQ(T(tyre, kSlot_wobble), 5 * 0.97);  // thrown with 5, then one free frame
  // The item end step after the throw: gravity, then the ground's 0.9 (the
  // throw starts at height 5, below the floor of 8 the burying left).
  EXPECT_NEAR(T(tyre, kSlot_zspd), (9 - 0.25) * 0.9, 1e-9);
  EXPECT_NEAR(T(tyre, kSlot_hspd), QXOSL_lengthdir_x(3, -60) * 0.9, 1e-6);
  EXPECT_NEAR(T(tyre, kSlot_vspd), QXOSL_lengthdir_y(3, -60) * 0.9, 1e-6);
  for (int n = 0; n < 300; ++n) Frame();
  EXPECT_NEAR(Z(tyre), 8, 1e-9);
  EXPECT_NEAR(Z(free), 0, 1e-9);
  EXPECT_EQ(T(tyre, kSlot_craftable), 1);
  EXPECT_EQ(T(tyre, kSlot_hold_radius), 18);
}

// Hanging, the tyre is pinned beside its tree and not craftable; a grab
// seen once starts the count, and it drops in the step the count reaches
// 61 even though it was let go at once; a tyre whose tree is felled drops
// in the next step.
TEST_F(Tyres, AHangingTyreDropsSixtyStepsAfterAGrabOrWhenItsTreeIsGone) {
  int tree = Make(kObject_obj_tree, 100, 100);
  int crown = game::RefOf(tree, kSlot_top);  // the crown the tree's Create made
  ASSERT_GT(crown, 0);
  game::Set(tree, kSlot_z, 0);
  game::Set(crown, kSlot_z, 200);
  Make(kObject_obj_autoband_boom, 110, 120);
  int tyre = Only(kObject_obj_autoband);
  ASSERT_EQ(T(tyre, kSlot_my_tree), tree);
  Frame();
  EXPECT_EQ(T(tyre, kSlot_craftable), 0);
  game::Set(tyre, kSlot_pick_up_count, 1);
  Frame();
  game::Set(tyre, kSlot_pick_up_count, 0);
  for (int count = 2; count <= 60; ++count) {
    Frame();
    ASSERT_EQ(T(tyre, kSlot_my_tree), tree) << count;
    // Pinned beside the crown every step (then moved by one end step).
    EXPECT_NEAR(game::Y(tyre), 80, 1);
  }
  Frame();
  EXPECT_EQ(T(tyre, kSlot_drop_timer), 61);
  EXPECT_EQ(T(tyre, kSlot_my_tree), game::kNoone);
  EXPECT_EQ(T(tyre, kSlot_wobble), 5 * 0.97);
  EXPECT_EQ(T(tyre, kSlot_craftable), 1);

  Make(kObject_obj_autoband_boom, 110, 120);
  int second = -1;
  game::With(nullptr, nullptr, kObject_obj_autoband, [&](CInstance* s, CInstance*) {
    if (game::SelfId(s) != tyre) second = game::SelfId(s);
  });
  ASSERT_EQ(T(second, kSlot_my_tree), tree);
  Frame();
  Destroy(tree);
  Frame();
  EXPECT_EQ(T(second, kSlot_my_tree), game::kNoone);
  EXPECT_EQ(T(second, kSlot_drop_timer), 0);
}

// With no tree about the hanging placer makes a free tyre; a tyre's facing
// is drawn under its placement seed, so it is the same for the same seed.
TEST_F(Tyres, WithoutATreeThePlacerMakesAFreeTyreAndTheFacingFollowsTheSeed) {
  double angles[2];
  for (double& a : angles) {
    game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {-476 + 2010 * 5000.0});
    Make(kObject_obj_autoband_boom, -476, 2010);
    int tyre = -1;
    game::With(nullptr, nullptr, kObject_obj_autoband, [&](CInstance* s, CInstance*) { tyre = game::SelfId(s); });
    EXPECT_EQ(T(tyre, kSlot_my_tree), game::kNoone);
    a = T(tyre, kSlot_angle);
    Destroy(tyre);
  }
  EXPECT_EQ(angles[0], angles[1]);
}

}  // namespace
