// felling_test.cpp -- the saw rubbed along a trunk cuts it with sound, and a
// tree sawn through falls into a log on a stump with its branches as
// sticks, taking its crown and grab handle along; its apples fall.
#include <cmath>

#include "engine/app/frame_loop.h"
#include "tests/game/crafting/craft_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class Felling : public CraftRoom {
 protected:
  void SetUp() override {
    CraftRoom::SetUp();
    tree_ = Item(kObject_obj_tree, 0, 0);
    top_ = static_cast<int>(game::Get(tree_, kSlot_top));
    proxy_ = static_cast<int>(game::Get(tree_, kSlot_fake_moveable));
  }
  int tree_ = -1, top_ = -1, proxy_ = -1;
};

TEST_F(Felling, AFelledTreeLeavesALogOnAStumpWithItsBranchesAsSticks) {
  game::SetBuiltin(top_, g_VAR_x, 3);
  game::SetBuiltin(top_, g_VAR_y, -4);
  game::Set(top_, kSlot_z, 245);
  game::Script(osl_Script_boom_val_om, Instance_Find(tree_), Self(), {});
  EXPECT_FALSE(Alive(tree_));
  EXPECT_FALSE(Alive(top_));
  EXPECT_FALSE(Alive(proxy_));
  ASSERT_EQ(Heard(51), 1);
  EXPECT_EQ(sounds_->requests()[0].gain, 0.1);
  std::vector<int> logs = All(kObject_obj_balk), stumps = All(kObject_tree_stump);
  ASSERT_EQ(logs.size(), 1u);
  ASSERT_EQ(stumps.size(), 1u);
  int log = logs[0], stump = stumps[0], end = AnderOf(log);
  double r = game::Get(log, kSlot_radius);
  EXPECT_EQ(game::Get(stump, kSlot_height), 45 - r);
  EXPECT_EQ(game::Get(stump, kSlot_radius), r);
  EXPECT_EQ(game::Get(stump, kSlot_sta_radius), r);
  EXPECT_EQ(game::Get(log, kSlot_my_stump), stump);
  EXPECT_EQ(game::Get(log, kSlot_z), 45);  // the log's foot rests on the stump
  EXPECT_EQ(game::Get(log, kSlot_set_ander_pos), 0);
  EXPECT_EQ(game::X(end), 3);
  EXPECT_EQ(game::Get(end, kSlot_z), 245);
  EXPECT_NEAR(game::Get(log, kSlot_length), std::sqrt(9 + 16 + 200.0 * 200), 1e-3);
  EXPECT_TRUE(Call(osl_Script_is_in_ignore_list, {double(log), double(stump)}) > 0.5);
  EXPECT_EQ(game::Get(log, kSlot_takken_count), 4);
  EXPECT_EQ(game::Get(log, kSlot_takken_count_real), 4);
  std::vector<int> sticks = All(kObject_obj_stok);
  ASSERT_EQ(sticks.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    int s = static_cast<int>(game::GetAt(log, kSlot_tak, i));
    EXPECT_EQ(game::Get(s, kSlot_tak_index), i);
    EXPECT_EQ(Text(s, kSlot_state), "tak");
    EXPECT_EQ(game::Get(s, kSlot_my_balk), log);
    EXPECT_EQ(game::Get(s, kSlot_tak_inited), 0);
    double t = game::GetAt(log, kSlot_tak_t, i);
    EXPECT_NEAR(game::X(s), 3 * t + game::GetAt(log, kSlot_tak_xoff, i), 1e-3);
    EXPECT_NEAR(game::Get(s, kSlot_z), 45 + 200 * t + game::GetAt(log, kSlot_tak_zoff, i), 1e-3);
  }
}

TEST_F(Felling, ATreeWithoutBranchesGivesNoSticksAndTheBeginStepFellsAtOneHundred) {
  game::Set(tree_, kSlot_takken_count, 0);
  game::Set(tree_, kSlot_omzaag_t, 99.99);
  DoAStep();
  EXPECT_TRUE(Alive(tree_));
  game::Set(tree_, kSlot_omzaag_t, 100);
  DoAStep();
  EXPECT_FALSE(Alive(tree_));
  EXPECT_FALSE(Alive(top_));
  EXPECT_EQ(All(kObject_obj_balk).size(), 1u);
  EXPECT_TRUE(All(kObject_obj_stok).empty());
}

TEST_F(Felling, TheApplesOfAFelledTreeComeLooseAndFall) {
  game::Set(tree_, kSlot_grow_t, 1);
  game::Set(tree_, kSlot_in_screen, 1);
  for (int i = 0; i < 4; ++i) DoAStep();
  Call(osl_Script_spawn_apple, {double(top_)});
  std::vector<int> apples = All(kObject_obj_apple);
  ASSERT_EQ(apples.size(), 1u);
  int apple = apples[0];
  DoAStep();
  ASSERT_EQ(game::Get(apple, kSlot_my_tree_top), top_);
  double z = game::Get(apple, kSlot_z);
  ASSERT_GT(z, 50);
  game::Set(tree_, kSlot_omzaag_t, 100);
  DoAStep();  // the Begin Step fells the tree, and the apple finds its crown gone
  EXPECT_FALSE(Alive(tree_));
  EXPECT_FALSE(Alive(top_));
  EXPECT_EQ(Heard(51), 1);
  ASSERT_TRUE(Alive(apple));
  EXPECT_EQ(game::Get(apple, kSlot_my_tree_top), kNoone);
  EXPECT_EQ(game::Get(apple, kSlot_grav), 0.5);
  for (int i = 0; i < 3; ++i) DoAStep();
  EXPECT_LT(game::Get(apple, kSlot_z), z);
  EXPECT_LT(game::Get(apple, kSlot_zspd), 0);
}

TEST_F(Felling, TheSawCutsBySlidingAlongTheTrunkUntilTheTreeFalls) {
  int saw = Item(kObject_obj_zaag, -60, 15, 40);
  int blade = AnderOf(saw);
  // The blade lies 15 from the trunk's axis at height 40, sliding 10 along
  // its own length each step, to and fro.
  auto place = [&](double s) {
    for (auto [id, x] : {std::pair{saw, -60 + s}, {blade, 60 + s}}) {
      game::SetBuiltin(id, g_VAR_x, x);
      game::SetBuiltin(id, g_VAR_y, 15);
      game::Set(id, kSlot_z, 40);
      for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
    }
  };
  int step = 0;
  auto stroke = [&] {
    int phase = step % 8;
    place(10 * (phase < 4 ? phase : 8 - phase));
    ++step;
    DoAStep();
  };
  stroke();  // the first step after creation never saws
  EXPECT_EQ(game::Get(saw, kSlot_zaag_targ), kNoone);
  EXPECT_EQ(game::Get(tree_, kSlot_omzaag_t), 0);
  stroke();  // first touch: the contact sound, no progress
  EXPECT_EQ(game::Get(saw, kSlot_zaag_targ), tree_);
  EXPECT_EQ(game::Get(tree_, kSlot_omzaag_t), 0);
  EXPECT_EQ(Heard(35), 1);
  EXPECT_EQ(game::Get(tree_, kSlot_omzaag_dir), 270);  // the blade lies on the tree's +y side
  for (int i = 0; i < 10; ++i) stroke();
  EXPECT_NEAR(game::Get(tree_, kSlot_omzaag_t), 15, 1e-6);
  EXPECT_NEAR(game::Get(saw, kSlot_zaag_vol), 0.18, 1e-3);
  EXPECT_NEAR(game::Get(saw, kSlot_zaag_pitch), 1.4, 2e-3);
  while (Alive(tree_) && step < 200) stroke();
  EXPECT_FALSE(Alive(tree_));
  EXPECT_EQ(step, 2 + 67 + 1);  // 67 strokes reach 100.5; the next Begin Step fells
  EXPECT_EQ(All(kObject_obj_balk).size(), 1u);
  EXPECT_EQ(game::Get(saw, kSlot_zaag_targ), kNoone);
  EXPECT_EQ(Heard(51), 1);
  EXPECT_EQ(Heard(35), 2);  // the release, once the tree is gone
}

TEST_F(Felling, ASawFoldedOntoOnePointAgainstTheTrunkStaysFinite) {
  int saw = Item(kObject_obj_zaag, 0, 15, 40);
  for (int i = 0; i < 4; ++i) {
    for (int id : {saw, AnderOf(saw)}) {
      game::SetBuiltin(id, g_VAR_x, i % 2 ? 5 : 0);
      game::SetBuiltin(id, g_VAR_y, 15);
      game::Set(id, kSlot_z, 40);
    }
    DoAStep();
  }
  EXPECT_EQ(game::Get(saw, kSlot_zaag_targ), tree_);
  for (int id : {saw, AnderOf(saw)})
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) EXPECT_TRUE(std::isfinite(game::Get(id, slot)));
  EXPECT_TRUE(std::isfinite(game::Get(tree_, kSlot_omzaag_dir)));
  EXPECT_TRUE(std::isfinite(game::Get(tree_, kSlot_omzaag_t)));
}

TEST_F(Felling, ASawHeldStillAgainstTheTrunkAddsNothing) {
  int saw = Item(kObject_obj_zaag, -60, 15, 40);
  for (int i = 0; i < 20; ++i) {
    for (auto [id, x] : {std::pair{saw, -60.0}, {AnderOf(saw), 60.0}}) {
      game::SetBuiltin(id, g_VAR_x, x);
      game::SetBuiltin(id, g_VAR_y, 15);
      game::Set(id, kSlot_z, 40);
    }
    DoAStep();
  }
  EXPECT_EQ(game::Get(saw, kSlot_zaag_targ), tree_);
  EXPECT_EQ(game::Get(tree_, kSlot_omzaag_t), 0);
  EXPECT_EQ(game::Get(saw, kSlot_zaag_vol), 0);
  EXPECT_NEAR(game::Get(saw, kSlot_zaag_pitch), 0.8, 1e-3);
}

}  // namespace
