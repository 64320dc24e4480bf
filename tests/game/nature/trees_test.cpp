// trees_test.cpp -- trees stand with their crown, grab handle and branches,
// grow, test their view on alternate steps, pass the handle's pull to the
// crown and take crown and handle with them; crowns settle on their rest
// point, shed leaves, draw a leaf tuft per branch while in view and hang their
// first apples once their tree is almost grown.
#include <cmath>

#include "engine/app/frame_loop.h"
#include "tests/game/crafting/craft_room.h"
#include "tests/support/draw_recorder.h"

namespace {

using namespace gametest;
using game::kNoone;

class Trees : public CraftRoom {
 protected:
  int Top(int tree) const { return static_cast<int>(game::Get(tree, kSlot_top)); }
  int Proxy(int tree) const { return static_cast<int>(game::Get(tree, kSlot_fake_moveable)); }
  // One step in which the tree and its crown test their view.
  void StepTesting(int tree) {
    game::Set(game::kWorld, kSlot_cull_timer, game::Get(tree, kSlot_cull_index));
    game::Set(Top(tree), kSlot_cull_index, game::Get(tree, kSlot_cull_index));
    DoAStep();
  }
};

TEST_F(Trees, ATreeMakesItsCrownHandleAndFourBranches) {
  int tree = Item(kObject_obj_tree, 100, 50);
  int top = Top(tree), proxy = Proxy(tree);
  EXPECT_EQ(game::ObjectOf(top), kObject_obj_tree_top);
  EXPECT_EQ(game::Get(top, kSlot_parent), tree);
  EXPECT_NEAR(game::X(top), 100 + game::Get(tree, kSlot_top_xoff), 1e-3);
  EXPECT_EQ(game::Get(top, kSlot_target_z), 0);  // grown 0: no height yet
  EXPECT_EQ(game::Get(tree, kSlot_radius), 9);
  EXPECT_EQ(game::Get(tree, kSlot_ladderable), 1);
  EXPECT_EQ(game::Get(tree, kSlot_omzaag_dir), -1);
  EXPECT_EQ(game::Get(tree, kSlot_omzaag_t_targ), 100);
  double target = game::Get(tree, kSlot_target_height);
  EXPECT_TRUE(target >= 190 && target < 280) << target;
  EXPECT_EQ(Text(proxy, kSlot_name), "tree");
  EXPECT_EQ(game::Get(proxy, kSlot_mass), 15);
  EXPECT_EQ(game::Get(proxy, kSlot_grav), 0);
  EXPECT_EQ(game::Get(proxy, kSlot_prevent_jump), 1);
  EXPECT_EQ(game::Get(proxy, kSlot_giveable), 0);
  EXPECT_EQ(game::Get(proxy, kSlot_can_hold_while_held), 0);
  EXPECT_TRUE(Call(osl_Script_is_in_ignore_list, {double(tree), double(top)}) > 0.5);
  ASSERT_EQ(game::Get(tree, kSlot_takken_count), 4);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    double t = game::GetAt(tree, kSlot_tak_t, k), length = game::GetAt(tree, kSlot_tak_length, k);
    EXPECT_TRUE(t >= 0.75 && t < 1);
    EXPECT_TRUE(length >= 70 && length < 100);
    double reach = std::hypot(game::GetAt(tree, kSlot_tak_xoff, k), game::GetAt(tree, kSlot_tak_yoff, k));
    EXPECT_NEAR(std::hypot(reach, game::GetAt(tree, kSlot_tak_zoff, k)), length, 1e-3);
    EXPECT_GT(game::GetAt(tree, kSlot_tak_zoff, k), 0);  // branches rise
  }
  // Consecutive trees and crowns fall into alternate halves.
  int next = Item(kObject_obj_tree, 400, 50);
  EXPECT_NE(game::Get(next, kSlot_cull_index), game::Get(tree, kSlot_cull_index));
  EXPECT_NE(game::Get(Top(next), kSlot_cull_index), game::Get(top, kSlot_cull_index));
}

TEST_F(Trees, APlayerMadeTreeGrowsAndItsCrownHangsOneAppleWhenAlmostGrown) {
  int tree = Item(kObject_obj_tree, 0, 0);
  game::Set(tree, kSlot_player_made, 1);
  game::SetGlobal(kSlot_player_trees_made, 1);
  int top = Top(tree);
  game::Set(top, kSlot_apple_count, 0);
  StepTesting(tree);
  EXPECT_DOUBLE_EQ(game::Get(tree, kSlot_grow_t), 0.005);
  EXPECT_EQ(game::Get(tree, kSlot_in_screen), 1);
  EXPECT_DOUBLE_EQ(game::Get(tree, kSlot_height), game::Get(tree, kSlot_target_height) * 0.005);
  for (int step = 1; step < 45; ++step) StepTesting(tree);
  EXPECT_GT(game::Get(tree, kSlot_grow_t), 0.2);
  EXPECT_DOUBLE_EQ(game::Get(tree, kSlot_height),
                   game::Get(tree, kSlot_target_height) * game::Get(tree, kSlot_grow_t));
  EXPECT_TRUE(All(kObject_obj_apple).empty());
  for (int step = 45; step < 460; ++step) StepTesting(tree);
  EXPECT_GT(game::Get(tree, kSlot_grow_t), 0.9);
  std::vector<int> apples = All(kObject_obj_apple);
  ASSERT_EQ(apples.size(), 1u);
  EXPECT_EQ(game::Get(apples[0], kSlot_my_tree_top), top);
  EXPECT_EQ(game::Get(top, kSlot_init), 1);
}

TEST_F(Trees, ATreeNeverInViewStaysWithoutHeightAndTheViewIsTestedOnItsOwnSteps) {
  int tree = Item(kObject_obj_tree, 5000, 0);
  game::Set(tree, kSlot_grow_t, 1);
  double half = game::Get(tree, kSlot_cull_index);
  for (int i = 0; i < 6; ++i) StepTesting(tree);
  EXPECT_EQ(game::Get(tree, kSlot_in_screen), 0);
  EXPECT_EQ(game::Get(tree, kSlot_height), 0);
  // Brought into view, it notices only in a step of its own half, and then
  // stands at its full height at once.
  game::SetBuiltin(tree, g_VAR_x, 0);
  game::Set(game::kWorld, kSlot_cull_timer, 1 - half);
  DoAStep();
  EXPECT_EQ(game::Get(tree, kSlot_in_screen), 0);
  StepTesting(tree);
  EXPECT_EQ(game::Get(tree, kSlot_in_screen), 1);
  EXPECT_DOUBLE_EQ(game::Get(tree, kSlot_height), game::Get(tree, kSlot_target_height));
}

TEST_F(Trees, PullingTheHandleShakesTheCrownAndTheHandleIsPinnedBack) {
  int tree = Item(kObject_obj_tree, 0, 0);
  game::Set(tree, kSlot_grow_t, 1);
  int top = Top(tree), proxy = Proxy(tree);
  for (int i = 0; i < 4; ++i) StepTesting(tree);
  game::Vec3 before = Velocity(top);
  game::Set(proxy, kSlot_hspd, 10);
  game::Set(proxy, kSlot_vspd, -5);
  game::Set(proxy, kSlot_zspd, 2.5);
  // The tree steps before its (newer) crown and the End Steps.
  osl_Object_obj_tree_Step_0(Instance_Find(tree), Self());
  ExpectVelocity(top, {before.x + 2, before.y - 1, before.z + 0.5});
  ExpectVelocity(proxy, {0, 0, 0});
  EXPECT_NEAR(game::Get(proxy, kSlot_z), 40, 1e-9);
  double height = game::Get(tree, kSlot_height);
  EXPECT_NEAR(game::X(proxy), game::X(top) * 40 / height, 1e-4);
}

TEST_F(Trees, ADisplacedCrownSettlesOnItsRestPoint) {
  int tree = Item(kObject_obj_tree, 0, 0);
  game::Set(tree, kSlot_grow_t, 1);
  int top = Top(tree);
  for (int i = 0; i < 4; ++i) StepTesting(tree);
  game::SetBuiltin(top, g_VAR_x, game::X(top) + 40);
  for (int i = 0; i < 600; ++i) StepTesting(tree);
  EXPECT_NEAR(game::X(top), game::Get(top, kSlot_target_x), 0.05);
  EXPECT_NEAR(game::Get(top, kSlot_z), game::Get(top, kSlot_target_z), 0.05);
}

TEST_F(Trees, ACrownInViewShedsALeafWhenItsTimerFillsAndDrawsATuftPerBranch) {
  int tree = Item(kObject_obj_tree, 0, 0);
  game::Set(tree, kSlot_grow_t, 1);
  game::Set(tree, kSlot_leaf_color, 0x123456);
  int top = Top(tree);
  for (int i = 0; i < 4; ++i) StepTesting(tree);
  ASSERT_EQ(game::Get(top, kSlot_in_screen), 1);
  // Below 1 the timer only fills.
  game::Set(top, kSlot_blad_timer, 0.5);
  StepTesting(tree);
  EXPECT_EQ(game::Get(top, kSlot_blaadjes), 0);
  EXPECT_GE(game::Get(top, kSlot_blad_timer), 0.501 - 1e-12);
  // Filled: one leaf 20 to 80 from the crown on the ground plane, rising
  // from the crown's height, in the tree's leaf colour.
  game::Set(top, kSlot_blad_timer, 0.9995);
  double x = game::X(top), y = game::Y(top), z = game::Get(top, kSlot_z);
  StepTesting(tree);
  ASSERT_EQ(game::Get(top, kSlot_blaadjes), 1);
  EXPECT_EQ(game::Get(top, kSlot_blaadjes_ind), 1);
  EXPECT_EQ(game::Get(top, kSlot_blad_timer), 0);
  double reach = std::hypot(game::GetAt(top, kSlot_xx, 0) - x, game::GetAt(top, kSlot_yy, 0) - y);
  EXPECT_TRUE(reach >= 20 - 1e-3 && reach <= 80 + 1e-3) << reach;
  double rise = game::GetAt(top, kSlot_zz, 0) - z;  // its first step of the leaf rule
  EXPECT_TRUE(rise >= 2 && rise <= 4) << rise;
  EXPECT_EQ(game::GetAt(top, kSlot_color, 0), 0x123456);

  // Each drawn frame sways every branch, never below 0.2.
  game::SetAt(tree, kSlot_tak_wobble, 0, 0.3);
  double rot = game::GetAt(tree, kSlot_tak_wobblerot, 0);
  StepTesting(tree);
  EXPECT_NEAR(game::GetAt(tree, kSlot_tak_wobblerot, 0), rot + 0.3 * 4 + 4, 1e-9);
  EXPECT_NEAR(game::GetAt(tree, kSlot_tak_wobble, 0), 0.3 * 0.95, 1e-12);
  for (int i = 0; i < 10; ++i) StepTesting(tree);
  EXPECT_EQ(game::GetAt(tree, kSlot_tak_wobble, 0), 0.2);

  // The foliage: one tuft per branch in the leaf colour, nothing off the view.
  game::Set(top, kSlot_blaadjes, 0);
  auto leafVertices = [&](double branches, double inScreen) {
    game::Set(tree, kSlot_takken_count, branches);
    game::Set(top, kSlot_in_screen, inScreen);
    drawtest::Recorder_Take();
    osl_Object_obj_tree_top_Draw_0(Instance_Find(top), Self());
    int n = 0;
    for (const drawtest::RecordedDraw& d : drawtest::Recorder_Take())
      for (const drawtest::RecordedVertex& v : d.vertices) n += (v.colour & 0xFFFFFF) == 0x123456;
    return n;
  };
  drawtest::Recorder_Install();
  int one = leafVertices(1, 1), four = leafVertices(4, 1), hidden = leafVertices(4, 0);
  drawtest::Recorder_Uninstall();
  EXPECT_GT(one, 0);
  EXPECT_EQ(four, 4 * one);
  EXPECT_EQ(hidden, 0);
}

TEST_F(Trees, DestroyingATreeTakesItsCrownAndHandle) {
  int tree = Item(kObject_obj_tree, 0, 0);
  int top = Top(tree), proxy = Proxy(tree);
  Kill(tree);
  EXPECT_FALSE(Alive(top));
  EXPECT_FALSE(Alive(proxy));
}

TEST_F(Trees, ADecorTreeStandsAtItsFullHeightWithADecorCrown) {
  int tree = Item(kObject_obj_tree_fake, 0, 0);
  int top = Top(tree);
  EXPECT_EQ(game::ObjectOf(top), kObject_obj_tree_top_fake);
  double height = game::Get(tree, kSlot_height);
  EXPECT_TRUE(height >= 190 && height < 280);
  EXPECT_EQ(game::Get(top, kSlot_z), height);
  EXPECT_EQ(game::Get(top, kSlot_parent), tree);
  game::Set(game::kWorld, kSlot_cull_timer, game::Get(tree, kSlot_cull_index));
  DoAStep();
  EXPECT_EQ(game::Get(tree, kSlot_in_screen), 1);
  EXPECT_EQ(game::Get(top, kSlot_target_z), height);
}

TEST_F(Trees, TheCutShowsOneChordPerTenthOfTheProgress) {
  int tree = Item(kObject_obj_tree, 0, 0);
  game::Set(tree, kSlot_grow_t, 1);
  game::Set(tree, kSlot_height, 200);
  game::Set(tree, kSlot_in_screen, 1);
  game::Set(tree, kSlot_omzaag_dir, 0);
  int top = Top(tree);
  game::Set(top, kSlot_z, 200);
  // The chords are drawn in light wood, 0xFFB57C; the draw colour holds
  // it as blue-green-red.
  auto chordDraws = [&](double progress) {
    game::Set(tree, kSlot_omzaag_t, progress);
    drawtest::Recorder_Take();
    osl_Object_obj_tree_Draw_0(Instance_Find(tree), Self());
    int n = 0;  // vertices: the batch joins shapes of one texture
    for (const drawtest::RecordedDraw& d : drawtest::Recorder_Take())
      for (const drawtest::RecordedVertex& v : d.vertices) n += (v.colour & 0xFFFFFF) == 0x7CB5FF;
    return n;
  };
  drawtest::Recorder_Install();
  int none = chordDraws(0), one = chordDraws(5), five = chordDraws(50), ten = chordDraws(100);
  drawtest::Recorder_Uninstall();
  EXPECT_EQ(none, 0);
  EXPECT_GT(one, 0);
  EXPECT_EQ(five, 5 * one);
  EXPECT_EQ(ten, 10 * one);
}

}  // namespace
