// apple_item_test.cpp -- apples hanging on a crown and coming loose (shaken
// off a grown tree, picked, the crown gone, not when it is only culled),
// growing in, counted by the global count; planted apples growing into a
// player-made tree once watered, and three of them completing the orchard.
#include <cmath>

#include "game/construction/construction.h"
#include "game/world/world_support.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class Apples : public ConstructionRoom {
 protected:
  // A crown at (100, 100, 200) of a tree grown to growT, and an apple
  // hanging on it at its hanging point.
  struct Hanging {
    int crown, tree, apple;
  };
  Hanging Hang(double growT) {
    Hanging h;
    h.tree = StandIn(100, 100);
    game::Set(h.tree, kSlot_grow_t, growT);
    h.crown = StandIn(100, 100);
    game::Set(h.crown, kSlot_z, 200);
    game::Set(h.crown, kSlot_parent, h.tree);
    game::Set(h.crown, kSlot_should_cull, 1);
    h.apple = Place(kObject_obj_apple, 105, 100);
    game::Set(h.apple, kSlot_z, 190);
    game::Set(h.apple, kSlot_my_tree_top, h.crown);
    game::Set(h.apple, kSlot_tree_top_offset_x, 5);
    game::Set(h.apple, kSlot_tree_top_offset_z, -10);
    return h;
  }
};

TEST_F(Apples, AHangingAppleComesLooseOnlyWhenShakenOffAGrownTreePickedOrItsCrownIsGone) {
  struct Case {
    const char* what;
    double growT, crownSpeed, picked;
    bool destroyCrown, cullCrown;
    bool loose;
    double gainedSpeed;
  };
  for (Case c : {Case{"grown and shaken", 1, 3, 0, false, false, true, 1.5},
                 Case{"young and shaken hard", 0.9, 10, 0, false, false, false, 0},
                 Case{"grown, gently moved", 1, 2.6, 0, false, false, false, 0},
                 Case{"picked", 0.5, 3, 1, false, false, true, 0},
                 Case{"crown gone", 1, 0, 0, true, false, true, 0},
                 Case{"crown culled", 1, 0, 0, false, true, false, 0}}) {
    SCOPED_TRACE(c.what);
    Hanging h = Hang(c.growT);
    game::Set(h.crown, kSlot_hspd, c.crownSpeed);
    game::Set(h.crown, kSlot_vspd, 0);
    game::Set(h.apple, kSlot_pick_up_count, c.picked);
    if (c.destroyCrown) Destroy(h.crown);
    if (c.cullCrown) Call(osl_Script_cull_object, {double(h.crown)});
    DoAStep();
    EXPECT_EQ(game::Get(h.apple, kSlot_my_tree_top), c.loose ? kNoone : h.crown);
    // A crown found gone comes before the hanging rule, so that apple falls
    // in the same step; the others hang through it.
    EXPECT_EQ(game::Get(h.apple, kSlot_grav), c.destroyCrown ? 0.5 : 0);
    EXPECT_EQ(game::Get(h.apple, kSlot_do_collision), c.destroyCrown ? 1 : 0);
    // The item's end step keeps 0.99 of a speed in the air.
    EXPECT_NEAR(game::Get(h.apple, kSlot_hspd), c.gainedSpeed * 0.99, 1e-9);
    // From the next step on a loose apple falls and collides.
    game::Set(h.apple, kSlot_pick_up_count, 0);
    DoAStep();
    EXPECT_EQ(game::Get(h.apple, kSlot_grav), c.loose ? 0.5 : 0);
    EXPECT_EQ(game::Get(h.apple, kSlot_do_collision), c.loose ? 1 : 0);
    if (c.cullCrown) Call(osl_Script_uncull_object, {double(h.crown)});
    for (int id : {h.apple, h.crown, h.tree})
      if (Exists(id)) Destroy(id);
    DoAStep();
  }
}

TEST_F(Apples, TheAppleCountFollowsTheLiveApplesAndANewAppleGrowsIn) {
  game::SetGlobal(kSlot_appels, 0);
  int a = Place(kObject_obj_apple, 0, 0);
  Place(kObject_obj_apple, 50, 0);
  Place(kObject_obj_apple, 100, 0);
  EXPECT_EQ(game::GetGlobal(kSlot_appels), 3);
  Destroy(a);
  EXPECT_EQ(game::GetGlobal(kSlot_appels), 2);
  int b = Newest(kObject_obj_apple);
  EXPECT_EQ(game::Get(b, kSlot_scale_t), 0);
  EXPECT_EQ(game::Get(b, kSlot_radius), 15);
  Steps(10);
  EXPECT_NEAR(game::Get(b, kSlot_scale_t), 1 - std::pow(0.9, 10), 1e-12);
}

TEST_F(Apples, APlantedAppleBecomesAPlayerMadeTreeWhereItStandsWhenItMayGrow) {
  game::SetGlobal(kSlot_player_trees_made, 0);
  int planted = Place(kObject_obj_applehole, 40, 50);
  game::SetBuiltin(planted, g_VAR_x, 45);
  DoAStep();
  EXPECT_TRUE(Exists(planted));
  EXPECT_EQ(game::Get(planted, kSlot_start_x), 40);
  game::Set(planted, kSlot_grow, 1);
  int treesBefore = Count(kObject_obj_tree);
  DoAStep();
  EXPECT_FALSE(Exists(planted));
  ASSERT_EQ(Count(kObject_obj_tree), treesBefore + 1);
  int tree = Newest(kObject_obj_tree);
  EXPECT_EQ(game::X(tree), 45);
  EXPECT_EQ(game::Y(tree), 50);
  EXPECT_EQ(game::Get(tree, kSlot_player_made), 1);
  EXPECT_EQ(game::GetGlobal(kSlot_player_trees_made), 1);
}

TEST_F(Apples, ThreePlantedApplesGrownInTheOrchardCompleteItsGoal) {
  for (int flag : {kSlot_sheep_pen_completed, kSlot_skelter_completed, kSlot_house_completed, kSlot_orchard_completed})
    game::Set(game::kWorld, flag, 0);
  game::SetGlobal(kSlot_player_trees_made, 0);
  for (int i = 0; i < 3; ++i) {
    int planted = Place(kObject_obj_applehole, -643 + 60 * i, 543);
    DoAStep();
    game::Set(planted, kSlot_grow, 1);
  }
  DoAStep();
  EXPECT_EQ(Count(kObject_obj_applehole), 0);
  EXPECT_EQ(game::GetGlobal(kSlot_player_trees_made), 3);
  game::Script(osl_Script_check_goals, Instance_Find(world_), Self(), {});
  EXPECT_EQ(game::Get(game::kWorld, kSlot_orchard_completed), 1);
}

}  // namespace
