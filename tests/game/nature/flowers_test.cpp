// flowers_test.cpp -- weeds pulled after being held eleven steps in a row
// (a smoke puff and the seed decided at their making), watered weeds capped
// in height, seeds sized by their sprite, grown flowers springing back to
// where they first stood and planted ones never picked up, and the
// blossom's look fixed from frame to frame.
#include <cmath>

#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"
#include "tests/game/kit/kit_draws.h"

// The tests place weeds, seeds and flowers in a room, overwrite a few of their slots, run whole
// steps with DoAStep or Steps and read the slots back. Values chosen at making are either forced
// or checked over many instances, so chance does not decide a result. The drawing test instead
// calls the flower's draw event directly, hence this declaration, and compares the recorded
// vertices of two frames.
extern void osl_Object_obj_flower_Draw_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;
using game::kNoone;

class Flowers : public ConstructionRoom {};

TEST_F(Flowers, AWeedIsPulledOnlyAfterElevenHeldStepsInARow) {
  struct Case {
    const char* what;
    int held;
    double hasSeed;
  };
  for (Case c : {Case{"let go after ten", 10, 1}, Case{"pulled, seedless", 11, 0}, Case{"pulled, seeded", 11, 1}}) {
    SCOPED_TRACE(c.what);
    int weed = Place(kObject_obj_onkruid, 300, 200);
    // Overwrites what the making chose, so each case knows whether a seed must appear.
    game::Set(weed, kSlot_has_seed, c.hasSeed);
    int smokes = Count(kObject_obj_smoke), seeds = Count(kObject_obj_seed);
    for (int i = 0; i < c.held; ++i) {
      // Raised again before each step, so the weed counts as held whatever the step before left in
      // the slot.
      game::Set(weed, kSlot_pick_up_count, 1);
      DoAStep();
    }
    if (c.held < 11) {
      ASSERT_TRUE(Exists(weed));
      // Ten held steps leave the timer at 10; one step with the count at 0 takes it straight back
      // to 0, so a later hold starts from nothing.
      EXPECT_EQ(game::Get(weed, kSlot_remove_timer), 10);
      game::Set(weed, kSlot_pick_up_count, 0);
      DoAStep();
      EXPECT_TRUE(Exists(weed));
      EXPECT_EQ(game::Get(weed, kSlot_remove_timer), 0);
      EXPECT_EQ(Count(kObject_obj_smoke), smokes);
      Destroy(weed);
      DoAStep();
      continue;
    }
    EXPECT_FALSE(Exists(weed));
    // Stops the test here if no puff was made, since Newest below must find this one.
    ASSERT_EQ(Count(kObject_obj_smoke), smokes + 1);
    int smoke = Newest(kObject_obj_smoke);
    EXPECT_EQ(game::Get(smoke, kSlot_part_scale), 0.1);
    EXPECT_EQ(game::Get(smoke, kSlot_part_speed), 0.2);
    EXPECT_EQ(game::X(smoke), 300);
    EXPECT_EQ(Count(kObject_obj_seed), seeds + (c.hasSeed > 0.5 ? 1 : 0));
    if (c.hasSeed > 0.5) { EXPECT_EQ(game::X(Newest(kObject_obj_seed)), 300); }
    Destroy(smoke);
    DoAStep();
  }
}

TEST_F(Flowers, AWeedKnowsFromItsMakingWhetherItHoldsASeedAndGrowsNoHigherThanNinety) {
  int seeded = 0;
  for (int i = 0; i < 200; ++i) {
    int weed = Place(kObject_obj_onkruid, 10 * i, 0);
    double h = game::Get(weed, kSlot_height);
    EXPECT_GE(h, 20);
    EXPECT_LE(h, 35);
    seeded += game::Get(weed, kSlot_has_seed) > 0.5 ? 1 : 0;
    Destroy(weed);
  }
  // The bounds are loose because the choice is random: 31 to 89 seeded weeds out of 200 pass,
  // roughly 15 to 45 per cent.
  EXPECT_GT(seeded, 30);
  EXPECT_LT(seeded, 90);
  int weed = Place(kObject_obj_onkruid, 0, 0);
  // One step cuts 200 down to 90 and leaves 50 exactly as it was, so the cap does not disturb
  // lower weeds.
  for (auto [height, after] : {std::pair{200.0, 90.0}, {50.0, 50.0}}) {
    game::Set(weed, kSlot_height, height);
    DoAStep();
    EXPECT_EQ(game::Get(weed, kSlot_height), after);
  }
}

TEST_F(Flowers, ASeedIsHalfItsHalfSizeSpritesWidthAcross) {
  int seed = Place(kObject_obj_seed, 0, 0);
  double width = game::Builtin(Self(), Self(), g_FUNC_sprite_get_width, {35});
  // Drawn at half size the sprite is width / 2 across, and the radius is half of that: a width of
  // 40 would give radius 10 and ground_z -10.
  EXPECT_EQ(game::Get(seed, kSlot_radius), width / 4);
  EXPECT_EQ(game::Get(seed, kSlot_ground_z), -width / 4);
  EXPECT_EQ(game::Get(seed, kSlot_mass), 4);
  EXPECT_EQ(game::Get(seed, kSlot_craftable), 1);
  EXPECT_EQ(game::Get(seed, kSlot_drop_sound), 21);
}

TEST_F(Flowers, AGrownFlowerSpringsBackToWhereItFirstStood) {
  int flower = Place(kObject_obj_flower, 100, 100);
  DoAStep();
  EXPECT_EQ(game::Get(flower, kSlot_can_be_picked_up), 1);
  EXPECT_EQ(game::Get(flower, kSlot_fake_z), game::Get(flower, kSlot_height));
  double sx = game::Get(flower, kSlot_start_x), sy = game::Get(flower, kSlot_start_y);
  // Only x is displaced; the exact check on start_x below shows that the anchor did not move along
  // with the flower.
  game::SetBuiltin(flower, g_VAR_x, sx + 60);
  Steps(400);
  EXPECT_NEAR(game::X(flower), sx, 0.5);
  EXPECT_NEAR(game::Y(flower), sy, 0.5);
  EXPECT_EQ(game::Get(flower, kSlot_start_x), sx);
  // Put to rest as a static collider, it is woken at its next step.
  game::Set(flower, kSlot_is_static, 1);
  DoAStep();
  EXPECT_EQ(game::Get(flower, kSlot_is_static), 0);
}

TEST_F(Flowers, APlantedFlowerIsNeverPickedUp) {
  int flower = Place(kObject_obj_flower, 100, 100);
  game::SetText(flower, kSlot_state, "planted");
  for (int i = 0; i < 3; ++i) {
    // Set again each time round, so every step has to clear the flag, not just the first.
    game::Set(flower, kSlot_can_be_picked_up, 1);
    DoAStep();
    EXPECT_EQ(game::Get(flower, kSlot_can_be_picked_up), 0);
  }
}

class FlowerDraws : public KitDraws {};

TEST_F(FlowerDraws, TheBlossomLooksTheSameOnEveryFrame) {
  int flower = Make(kObject_obj_flower, 0, 0);
  DoAStep();
  SetCamera(0, 0, 0, 0, 1, 1, 1);
  auto draw = [&] {
    // The sway follows the timer; hold it so two frames can be compared.
    game::Set(flower, kSlot_timer, 0);
    return Drawn([&] { osl_Object_obj_flower_Draw_0(Instance_Find(flower), Instance_Find(flower)); });
  };
  std::vector<RecordedDraw> first = draw();
  // Two empty recordings would compare equal and prove nothing.
  ASSERT_FALSE(first.empty());
  // Takes a random number between the frames, so a blossom shaped by fresh random values at
  // drawing would come out different.
  QXOSL_random(1);
  std::vector<RecordedDraw> second = draw();
  // Equal sizes, here and per draw, keep the indexing into the second frame in range.
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i].vertices.size(), second[i].vertices.size()) << i;
    for (size_t k = 0; k < first[i].vertices.size(); ++k) {
      EXPECT_EQ(first[i].vertices[k].x, second[i].vertices[k].x);
      EXPECT_EQ(first[i].vertices[k].y, second[i].vertices[k].y);
    }
  }
}

}  // namespace
