// tools_test.cpp -- the use clock, pose and prompt of the shovel family, the
// hole block, the shovel's one hole per dig cycle (and digging planted
// beams out), and the watering can pouring on planted apples and weeds.
#include <cmath>

#include "engine/app/frame_loop.h"
#include "tests/game/crafting/craft_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class Tools : public CraftRoom {
 protected:
  // A tool lying along the x axis from (x, y), settled for two steps.
  int Tool(int object, double x, double y) {
    int t = Item(object, x, y);
    DoAStep();
    DoAStep();
    int end = AnderOf(t);
    game::SetBuiltin(end, g_VAR_x, x + game::Get(t, kSlot_length));
    game::SetBuiltin(end, g_VAR_y, y);
    return t;
  }
  // Steps with the use button held (true) or not.
  void Use(int tool, int steps, bool down = true) {
    for (int i = 0; i < steps; ++i) {
      game::Set(tool, kSlot_do_animation, down ? 1 : 0);
      DoAStep();
    }
  }
  static double Pose(int tool, int slot) { return game::Get(tool, slot); }
};

TEST_F(Tools, TheShovelLoopsItsFourKeysAndTheCanHoldsItsLastKey) {
  int shovel = Tool(kObject_obj_schep, 0, 0);
  int can = Tool(kObject_obj_gieter, 0, 500);
  EXPECT_EQ(Text(shovel, kSlot_use_text), "z to dig");
  EXPECT_EQ(Text(can, kSlot_use_text), "z to water");
  Use(shovel, 1);
  EXPECT_NEAR(game::Get(shovel, kSlot_animation_t), 0.045, 1e-12);
  // Key 0 to 1 by 0.045: (40, -40, 20) x 0.045.
  EXPECT_NEAR(Pose(shovel, kSlot_hold_angle), 1.8, 1e-9);
  EXPECT_NEAR(Pose(shovel, kSlot_hold_side_angle), -1.8, 1e-9);
  Use(shovel, 88);
  double t = game::Get(shovel, kSlot_animation_t);
  EXPECT_NEAR(t, 89 * 0.045 - 4, 1e-9);  // wrapped in the 89th step
  for (int i = 0; i < 45; ++i) {
    game::Set(can, kSlot_do_animation, 1);
    DoAStep();
  }
  EXPECT_EQ(game::Get(can, kSlot_animation_t), 2);
  EXPECT_EQ(Pose(can, kSlot_hold_angle), 60);
  EXPECT_EQ(Pose(can, kSlot_hold_side_angle), 0);
  EXPECT_EQ(Pose(can, kSlot_hold_z_angle), 30);
  // A stopping clock blends key 1 into key 2 on its way (not back to key 0).
  game::Set(can, kSlot_animation_t, 1.5 - 0.045);
  Use(can, 1);
  EXPECT_NEAR(Pose(can, kSlot_hold_angle), 50, 1e-9);
  // Released: the idle pose at once.
  Use(shovel, 1, false);
  EXPECT_EQ(game::Get(shovel, kSlot_animation_t), 0);
  EXPECT_EQ(Pose(shovel, kSlot_hold_angle), 0);
  EXPECT_EQ(Pose(shovel, kSlot_hold_side_angle), 0);
  EXPECT_EQ(Pose(shovel, kSlot_hold_z_angle), -20);
}

TEST_F(Tools, AHoleAtTheDigTargetBlocksTheUseFromBelow32AndAHalf) {
  int shovel = Tool(kObject_obj_schep, 0, 0);
  int hole = Item(kObject_obj_gat, 32.5, 0);
  Use(shovel, 3);
  EXPECT_NEAR(game::Get(shovel, kSlot_animation_t), 0.135, 1e-12);
  game::SetBuiltin(hole, g_VAR_x, 32.4);
  Use(shovel, 1);
  EXPECT_EQ(game::Get(shovel, kSlot_animation_t), 0);
  EXPECT_EQ(game::Get(shovel, kSlot_do_animation), 0);
  EXPECT_EQ(Text(shovel, kSlot_use_text), "");
  EXPECT_EQ(Pose(shovel, kSlot_hold_z_angle), -20);
}

TEST_F(Tools, TheShovelDigsOneHoleACycleAtItsBladeAndThrowsOutASod) {
  int shovel = Tool(kObject_obj_schep, 0, 0);
  int blade = AnderOf(shovel);
  Use(shovel, 55);  // 55 x 0.045 = 2.475: not yet
  EXPECT_TRUE(All(kObject_obj_gat).empty());
  game::Set(blade, kSlot_hspd, 5);
  Use(shovel, 1);  // 2.52: the dig moment
  std::vector<int> holes = All(kObject_obj_gat), sods = All(kObject_obj_graspatch);
  ASSERT_EQ(holes.size(), 1u);
  ASSERT_EQ(sods.size(), 1u);
  EXPECT_EQ(game::X(holes[0]), 60);
  // The sod flies off with 0.6 of the blade's speed; the grass patch's own
  // first step is in the air (the air's 0.99).
  EXPECT_NEAR(game::Get(sods[0], kSlot_hspd), 3 * 0.99, 1e-6);
  game::Set(blade, kSlot_hspd, 0);
  game::SetBuiltin(blade, g_VAR_x, 60);
  ASSERT_EQ(sounds_->requests().size(), 1u);
  double dig = sounds_->requests()[0].asset;
  EXPECT_TRUE(dig == 39 || dig == 42);
  EXPECT_EQ(sounds_->requests()[0].gain, 0.08);
  Use(shovel, 89);  // a whole cycle: the next window finds its hole
  EXPECT_EQ(All(kObject_obj_gat).size(), 1u);
  // A hole exactly 30 from the blade does not stop a new one.
  game::SetBuiltin(holes[0], g_VAR_x, game::X(blade) + 30);
  Use(shovel, 89);
  EXPECT_EQ(All(kObject_obj_gat).size(), 2u);
}

TEST_F(Tools, DiggingAtAHoleWithAPlantedBeamDigsTheBeamOut) {
  int shovel = Tool(kObject_obj_schep, 0, 0);
  int hole = Item(kObject_obj_gat, 70, 0);
  int beam = Item(kObject_obj_balk, 70, 0);
  game::Set(beam, kSlot_my_gat, hole);
  // balk_uitgraven is another subsystem's: record whom it is asked to dig out.
  static std::vector<int> dug;
  dug.clear();
  CScript* script = Script_Data(kScript_balk_uitgraven);
  ASSERT_NE(script, nullptr);
  CompiledFunctionEntry recorder{};
  BindScript(recorder, "osl_Script_balk_uitgraven", +[](CInstance*, CInstance*, QXRValue& r, int, QXRValue** a) -> QXRValue& {
    dug.push_back(INT32_RValue(a[0]));
    r = 0.0;
    return r;
  });
  const CompiledFunctionEntry* saved = script->m_pFunc;
  script->m_pFunc = &recorder;
  Use(shovel, 56);
  script->m_pFunc = saved;
  EXPECT_EQ(All(kObject_obj_gat).size(), 1u);
  EXPECT_EQ(dug, std::vector<int>{beam});
}

TEST_F(Tools, TheCanRestsAbove40PoursFromItsFortyFirstStepAndWatersTheNearerHole) {
  int can = Tool(kObject_obj_gieter, 0, 0);
  EXPECT_EQ(game::Get(can, kSlot_ground_z), 40);
  EXPECT_EQ(game::Get(AnderOf(can), kSlot_ground_z), 40);
  int nearer = Item(kObject_obj_applehole, 40, 0), farther = Item(kObject_obj_applehole, 0, 50);
  int weed = Item(kObject_obj_onkruid, -30, 0);
  for (int h : {nearer, farther}) {
    game::Set(h, kSlot_water_timer, 0);
    game::Set(h, kSlot_grow, 0);
  }
  game::Set(weed, kSlot_height, 10);
  Use(can, 40);
  EXPECT_EQ(game::Get(nearer, kSlot_water_timer), 0);
  Use(can, 1);
  EXPECT_EQ(game::Get(nearer, kSlot_water_timer), 1);
  EXPECT_EQ(game::Get(farther, kSlot_water_timer), 0);
  EXPECT_EQ(game::Get(weed, kSlot_height), 10.5);
  EXPECT_EQ(Heard(75), 1);
  // A pause does not lose the count: the 51st watering step makes it grow.
  Use(can, 5, false);
  Use(can, 40 + 49);
  EXPECT_EQ(game::Get(nearer, kSlot_water_timer), 50);
  EXPECT_EQ(game::Get(nearer, kSlot_grow), 0);
  size_t smoke = All(kObject_obj_smoke).size();
  Use(can, 1);
  // It grows: the planted apple's own step of that frame makes its
  // player-made tree and goes.
  int grown = game::kNoone;
  for (int tree : All(kObject_obj_tree))
    if (game::X(tree) == 40 && game::Y(tree) == 0) grown = tree;
  ASSERT_NE(grown, game::kNoone);
  EXPECT_EQ(game::Get(grown, kSlot_player_made), 1);
  EXPECT_TRUE(All(kObject_obj_applehole).size() == 1u && All(kObject_obj_applehole)[0] == farther);
  EXPECT_EQ(All(kObject_obj_smoke).size(), smoke + 1);
  EXPECT_EQ(Heard(45), 1);
}

// From a weed to a flower: a weed that holds a seed (decided by the seeded
// generator when it is made) grows under the can up to 90 high, leaves its
// seed when pulled, and the seed planted in a free hole becomes a planted
// flower, which the can then leaves as it is.
TEST_F(Tools, AWateredWeedPulledLeavesASeedThatPlantedInAHoleBecomesAFlowerMound) {
  int can = Tool(kObject_obj_gieter, 0, 0);
  game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {4242});
  int weed = kNoone, tries = 0;
  while (weed == kNoone && tries++ < 30) {
    int w = Item(kObject_obj_onkruid, -30, 0);
    if (game::Get(w, kSlot_has_seed) > 0.5) {
      weed = w;
    } else {
      Kill(w);
    }
  }
  ASSERT_NE(weed, kNoone);
  DoAStep();  // the weeds without a seed go
  ASSERT_EQ(All(kObject_obj_onkruid), std::vector<int>{weed});
  double start = game::Get(weed, kSlot_height);
  EXPECT_GE(start, 20);
  EXPECT_LE(start, 35);
  // Pouring from its 41st step, 0.5 a step, for 200 steps.
  Use(can, 40 + 200);
  EXPECT_EQ(game::Get(weed, kSlot_height), 90);
  Use(can, 1, false);
  // Held eleven steps in a row, it is pulled: a puff of smoke and its seed.
  size_t smokes = All(kObject_obj_smoke).size();
  for (int i = 0; i < 11; ++i) {
    game::Set(weed, kSlot_pick_up_count, 1);
    DoAStep();
  }
  EXPECT_FALSE(Alive(weed));
  EXPECT_EQ(All(kObject_obj_smoke).size(), smokes + 1);
  std::vector<int> seeds = All(kObject_obj_seed);
  ASSERT_EQ(seeds.size(), 1u);
  int seed = seeds[0];
  EXPECT_EQ(game::X(seed), -30);
  // The seed flies into a free hole and a planted flower comes up there.
  int hole = Item(kObject_obj_gat, 60, 0);
  game::Set(hole, kSlot_occupied, 0);
  game::Set(hole, kSlot_kan_appel_planten, 1);
  ASSERT_EQ(Call(osl_Script_check_craft, {double(seed), double(hole)}), 1);
  Call(osl_Script_start_craft, {double(seed), double(hole), Res(kSlot_res_craft_object), Res(kSlot_res_craft_script),
                                Res(kSlot_res_craft_sound), Res(kSlot_res_craft_show_smoke)});
  for (int step = 0; step < 60 && Alive(seed); ++step) DoAStep();
  EXPECT_FALSE(Alive(seed));
  EXPECT_FALSE(Alive(hole));
  std::vector<int> flowers = All(kObject_obj_flower);
  ASSERT_EQ(flowers.size(), 1u);
  int flower = flowers[0];
  EXPECT_EQ(Text(flower, kSlot_state), "planted");
  // Watered where it stands, it stays a mound that cannot be picked up.
  for (int id : {can, AnderOf(can)}) {
    game::SetBuiltin(id, g_VAR_x, game::X(id) - game::X(can) + game::X(flower) + 10);
    game::SetBuiltin(id, g_VAR_y, game::Y(flower));
  }
  Use(can, 40 + 60);
  EXPECT_EQ(Text(flower, kSlot_state), "planted");
  EXPECT_EQ(game::Get(flower, kSlot_water_timer), 0);
  EXPECT_EQ(game::Get(flower, kSlot_can_be_picked_up), 0);
}

TEST_F(Tools, TheHolderAimsTheDigTargetAndIsTurnedByTheUse) {
  int shovel = Tool(kObject_obj_schep, 0, 0);
  // The second character holds it, facing along +x at (100, 100).
  int holder = Item(kObject_buurman, 100, 100);
  game::Set(holder, kSlot_item, shovel);
  game::Set(holder, kSlot_angle, 10);
  for (auto [slot, v] : {std::pair{kSlot_for_x, 1.0}, {kSlot_for_y, 0.0}, {kSlot_side_x, 0.0}, {kSlot_side_y, 1.0}})
    game::Set(holder, slot, v);
  game::Set(shovel, kSlot_pick_up_count, 1);
  // The shovel's own Step alone, as the frame loop runs it.
  auto step = [&](double down) {
    game::Set(shovel, kSlot_do_animation, down);
    QXOSL_event_perform(Instance_Find(shovel), Instance_Find(shovel), 3, 0);
  };
  step(0);
  EXPECT_EQ(game::Get(shovel, kSlot_gat_target_x), 133);
  EXPECT_EQ(game::Get(shovel, kSlot_gat_target_y), 95);
  step(1);
  // Key 0 towards key 1 (turn -40) by 0.045: 90 % of the way to 10 - 1.8.
  EXPECT_EQ(game::Get(shovel, kSlot_anim_man_start_angle), 10);
  EXPECT_NEAR(game::Get(holder, kSlot_angle), 10 - 1.8 * 0.9, 1e-4);
  // In use the target stays where it was aimed.
  game::SetBuiltin(holder, g_VAR_x, 300);
  step(1);
  EXPECT_EQ(game::Get(shovel, kSlot_gat_target_x), 133);
}

TEST_F(Tools, ACanPouringOutOfHearingKeepsNoVoiceAndAsksAgain) {
  int can = Tool(kObject_obj_gieter, 0, 0);
  // Out of hearing range the sound script starts nothing and answers 0,
  // which is also a sound asset: the can must not keep it as its voice.
  static int asked = 0;
  asked = 0;
  CScript* script = Script_Data(kScript_sound_world);
  ASSERT_NE(script, nullptr);
  CompiledFunctionEntry silent{};
  BindScript(silent, "osl_Script_sound_world", +[](CInstance*, CInstance*, QXRValue& r, int, QXRValue**) -> QXRValue& {
    ++asked;
    r = 0.0;
    return r;
  });
  const CompiledFunctionEntry* saved = script->m_pFunc;
  script->m_pFunc = &silent;
  Use(can, 43);
  script->m_pFunc = saved;
  EXPECT_EQ(game::Get(can, kSlot_cur_playing_sound), kNoone);
  EXPECT_EQ(asked, 3);  // once for each pouring step
}

}  // namespace
