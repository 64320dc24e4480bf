// apples_and_leaves_test.cpp -- the apple keeper hangs an apple in a bare
// crown every 241 steps while fewer than 5 apples exist, never in a crown
// with an apple or a tyre; leaf pools fill as rings, and leaves rise,
// flutter down and lie on the ground.
#include <cmath>

#include "tests/game/crafting/craft_room.h"
#include "tests/support/draw_recorder.h"

namespace {

using namespace gametest;
using game::kNoone;

class Apples : public CraftRoom {
 protected:
  void SetUp() override {
    CraftRoom::SetUp();
    game::Set(game::kWorld, kSlot_appel_spawn_timer, 0);
    game::SetGlobal(kSlot_appels, 0);
  }
  // A crown on its own at (x, y, z).
  int Crown(double x, double y, double z) {
    int c = Item(kObject_obj_tree_top, x, y, z);
    game::Set(c, kSlot_parent, kNoone);
    return c;
  }
  void Keep(int steps) {
    for (int i = 0; i < steps; ++i)
      game::Script(osl_Script_zorg_voor_genoeg_appels, Self(), Self(), {});
  }
};

TEST_F(Apples, WithFiveApplesTheKeeperWaitsAndBelowItHangsOneEvery241Steps) {
  int crown = Crown(100, 200, 230);
  game::SetGlobal(kSlot_appels, 5);
  Keep(500);
  EXPECT_EQ(game::Get(game::kWorld, kSlot_appel_spawn_timer), 0);
  EXPECT_TRUE(All(kObject_obj_apple).empty());
  game::SetGlobal(kSlot_appels, 4);
  Keep(240);
  EXPECT_TRUE(All(kObject_obj_apple).empty());
  EXPECT_EQ(game::Get(game::kWorld, kSlot_appel_spawn_timer), 240);
  Keep(1);
  std::vector<int> apples = All(kObject_obj_apple);
  ASSERT_EQ(apples.size(), 1u);
  int a = apples[0];
  EXPECT_EQ(game::Get(game::kWorld, kSlot_appel_spawn_timer), 0);
  EXPECT_EQ(game::Get(a, kSlot_my_tree_top), crown);
  EXPECT_NEAR(std::hypot(game::X(a) - 100, game::Y(a) - 200), 18, 1e-3);
  EXPECT_EQ(game::Get(a, kSlot_z), 230);
  EXPECT_EQ(game::Get(a, kSlot_tree_top_offset_z), 0);
  // The new apple counted itself; with one fewer counted again, the next
  // attempt finds no free crown (this one holds an apple) and fails.
  EXPECT_EQ(game::GetGlobal(kSlot_appels), 5);
  game::SetGlobal(kSlot_appels, 4);
  testing::internal::CaptureStdout();
  Keep(241);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(All(kObject_obj_apple).size(), 1u);
  EXPECT_NE(out.find("appel spawn fail"), std::string::npos);
}

TEST_F(Apples, ACrownWithAnAppleOrATyreIsNeverChosen) {
  game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {7});
  int bare = Crown(0, 0, 200), full = Crown(300, 0, 200), tyred = Crown(600, 0, 200);
  int hanging = Item(kObject_obj_apple, 300, 0);
  game::Set(hanging, kSlot_my_tree_top, full);
  int tree = Item(kObject_obj_tree, 600, 0);
  Kill(static_cast<int>(game::Get(tree, kSlot_top)));
  game::Set(tree, kSlot_top, tyred);
  int tyre = Item(kObject_obj_autoband, 600, 0);
  game::Set(tyre, kSlot_my_tree, tree);
  for (int attempt = 0; attempt < 5; ++attempt) {
    for (int a : All(kObject_obj_apple))
      if (game::Get(a, kSlot_my_tree_top) == bare) Kill(a);
    Keep(241);
    int onBare = 0;
    for (int a : All(kObject_obj_apple)) {
      double on = game::Get(a, kSlot_my_tree_top);
      EXPECT_NE(on, tyred);
      onBare += on == bare;
    }
    EXPECT_EQ(onBare, 1);
  }
  EXPECT_EQ(Call(osl_Script_apples_in_tree, {double(full)}), 1);
}

TEST_F(Apples, ATyreWhoseTreeIsGoneHangsFromNoCrown) {
  int tree = Item(kObject_obj_tree, 0, 0);
  int crown = static_cast<int>(game::Get(tree, kSlot_top));
  int tyre = Item(kObject_obj_autoband, 0, 0);
  game::Set(tyre, kSlot_my_tree, tree);
  // The tree is felled while the tyre still names it.
  Kill(tree);
  int lone = Crown(300, 0, 200);
  Keep(241);
  std::vector<int> apples = All(kObject_obj_apple);
  ASSERT_EQ(apples.size(), 1u);
  EXPECT_EQ(game::Get(apples[0], kSlot_my_tree_top), lone);
  (void)crown;
}

TEST_F(Apples, ACulledHangingAppleStillCountsForItsCrown) {
  int crown = Crown(0, 0, 200);
  int apple = Item(kObject_obj_apple, 0, 0);
  game::Set(apple, kSlot_my_tree_top, crown);
  EXPECT_EQ(Call(osl_Script_apples_in_tree, {double(crown)}), 1);
  Call(osl_Script_cull_object, {double(apple)});
  EXPECT_FALSE(Alive(apple));
  EXPECT_EQ(Call(osl_Script_apples_in_tree, {double(crown)}), 1);
  // An apple lying on the ground counts for no crown.
  game::Set(Item(kObject_obj_apple, 0, 0), kSlot_my_tree_top, kNoone);
  EXPECT_EQ(Call(osl_Script_apples_in_tree, {double(crown)}), 1);
}

class Leaves : public CraftRoom {};

TEST_F(Leaves, ThePoolIsARingAndTheEleventhLeafTakesTheFirstEntry) {
  int crown = Item(kObject_obj_tree_top, 0, 0, 200);
  CInstance* c = Instance_Find(crown);
  for (int i = 0; i < 10; ++i) game::Script(osl_Script_add_blad, c, c, {double(i), 0, 100, 7});
  EXPECT_EQ(game::Get(crown, kSlot_blaadjes), 10);
  EXPECT_EQ(game::Get(crown, kSlot_blaadjes_ind), 0);
  game::Script(osl_Script_add_blad, c, c, {99, 0, 100, 7});
  EXPECT_EQ(game::Get(crown, kSlot_blaadjes), 10);
  EXPECT_EQ(game::Get(crown, kSlot_blaadjes_ind), 1);
  EXPECT_EQ(game::GetAt(crown, kSlot_xx, 0), 99);
  EXPECT_EQ(game::GetAt(crown, kSlot_xx, 1), 1);
  double rise = game::GetAt(crown, kSlot_zs, 0);
  EXPECT_TRUE(rise >= 2 && rise < 4);
  EXPECT_EQ(game::GetAt(crown, kSlot_wobble, 0), 5);
  EXPECT_EQ(game::GetAt(crown, kSlot_color, 0), 7);
}

TEST_F(Leaves, ALeafRisesSinksAtItsSteadySpeedFluttersAndLandsForGood) {
  int crown = Item(kObject_obj_tree_top, 0, 0, 200);
  CInstance* c = Instance_Find(crown);
  game::Script(osl_Script_add_blad, c, c, {0, 0, 20, 7});
  double rr = game::GetAt(crown, kSlot_rr, 0);
  double z = 20, top = 20;
  bool fell = false;
  for (int step = 0; step < 2000 && game::GetAt(crown, kSlot_zz, 0) > 0; ++step) {
    game::UpdateLeaves(c, game::kCrownLeaves);
    double now = game::GetAt(crown, kSlot_zz, 0);
    top = std::max(top, now);
    if (now < z) fell = true;
    if (now > 0) { EXPECT_GE(game::GetAt(crown, kSlot_wobble, 0), 0.475 - 1e-12); }
    z = now;
  }
  EXPECT_GT(top, 20);
  EXPECT_TRUE(fell);
  // Near the ground the fall speed has settled at rr / 40 per step.
  EXPECT_NEAR(-game::GetAt(crown, kSlot_zs, 0), rr / 40, 0.01);
  // The flutter drifts it sideways without wind.
  EXPECT_GT(std::hypot(game::GetAt(crown, kSlot_xx, 0), game::GetAt(crown, kSlot_yy, 0)), 0);
  ASSERT_EQ(game::GetAt(crown, kSlot_zz, 0), 0);
  double x = game::GetAt(crown, kSlot_xx, 0);
  for (int step = 0; step < 300; ++step) game::UpdateLeaves(c, game::kCrownLeaves);
  EXPECT_EQ(game::GetAt(crown, kSlot_zz, 0), 0);
  EXPECT_LT(game::GetAt(crown, kSlot_wobble, 0), 0.01);
  double slide = game::GetAt(crown, kSlot_xx, 0) - x;
  EXPECT_LT(std::fabs(slide), 20);
}

TEST_F(Leaves, LandedLeavesAreDrawnInTheGroundPassAndFallingOnesInTheAirPass) {
  int crown = Item(kObject_obj_tree_top, 0, 0, 100);
  CInstance* c = Instance_Find(crown);
  for (int i = 0; i < 3; ++i) game::Script(osl_Script_add_blad, c, c, {double(10 * i), 0, 50, 0xFFFFFF});
  game::SetAt(crown, kSlot_zz, 1, 0);  // one of the three lies on the ground
  // The batch joins sprites of one texture: count their vertices.
  auto vertices = [] {
    size_t n = 0;
    for (const drawtest::RecordedDraw& d : drawtest::Recorder_Take()) n += d.vertices.size();
    return n;
  };
  drawtest::Recorder_Install();
  drawtest::Recorder_Take();
  game::DrawLeaves(c, c, true);
  size_t ground = vertices();
  game::DrawLeaves(c, c, false);
  size_t air = vertices();
  // The world's own pool is empty and draws nothing.
  int pool = Item(kObject_obj_blaadjes, 0, 0);
  game::DrawLeaves(Instance_Find(pool), c, true);
  game::DrawLeaves(Instance_Find(pool), c, false);
  size_t none = vertices();
  drawtest::Recorder_Uninstall();
  EXPECT_GT(ground, 0u);
  EXPECT_EQ(air, 2 * ground);
  EXPECT_EQ(none, 0u);
  EXPECT_EQ(game::Get(pool, kSlot_max_blaadjes), 200);
}

}  // namespace
