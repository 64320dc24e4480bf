// item_body_test.cpp -- item bodies stepped through the real frame loop:
// the protocol's defaults, falling, landing, bouncing and coming to rest,
// the landing and pick-up sounds, and the flight that carries out a craft.
#include <cmath>
#include <optional>

#include "engine/app/frame_loop.h"
#include "tests/game/game_room.h"
#include "game/world/world_support.h"
#include "tests/game/sound_log.h"

namespace {

using namespace gametest;
using game::kNoone;

// Keeps a log of the sounds each test asks for. The log sits in an optional so that its lifetime
// nests inside the room's: it is built once the room is set up and dropped before the room is torn
// down, where a plain member would exist before SetUp runs.
class ItemBody : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    sounds_.emplace();
  }
  void TearDown() override {
    sounds_.reset();
    GameRoom::TearDown();
  }
  static double Z(int id) { return game::Get(id, kSlot_z); }
  static double ZSpeed(int id) { return game::Get(id, kSlot_zspd); }
  // Counts by visiting the instances of the object, so a test can tell "made once" from "made
  // twice" as well as from "not made".
  static int Count(int object) {
    int n = 0;
    game::With(nullptr, nullptr, object, [&](CInstance*, CInstance*) { ++n; });
    return n;
  }
  std::optional<SoundLog> sounds_;
};

// The rest height follows from these values: ground_z 0 plus radius 24 gives z 24, the height the
// tests below expect of an item lying on the ground.
TEST_F(ItemBody, APlainItemCarriesTheProtocolDefaults) {
  int item = Make(kObject_obj_moveable, 30, 40);
  const std::pair<int, double> defaults[] = {
      {kSlot_radius, 24}, {kSlot_z, 24}, {kSlot_ground_z, 0}, {kSlot_hspd, 0}, {kSlot_grav, 0.25},
      {kSlot_ground_friction, 0.9}, {kSlot_air_friction, 0.99}, {kSlot_bounciness, 0.5}, {kSlot_mass, 10},
      {kSlot_do_collision, 1}, {kSlot_collide_only_with_statics, 1}, {kSlot_ignore_list_length, 0},
      {kSlot_is_static, 0}, {kSlot_is_item, 1}, {kSlot_can_be_picked_up, 1}, {kSlot_hold_radius, -1},
      {kSlot_hold_dist, -1}, {kSlot_destroy_on_craft, 1}, {kSlot_craft_target, kNoone},
      {kSlot_was_grounded, -1}, {kSlot_drop_sound, 20}, {kSlot_pick_up_sound, 37}, {kSlot_should_cull, 1},
  };
  for (auto [slot, value] : defaults) EXPECT_EQ(game::Get(item, slot), value) << slot;
  // The list's length is 0, yet its first entry can be read and holds kNoone.
  EXPECT_EQ(game::GetAt(item, kSlot_ignore_list, 0), kNoone);
  QXRValue name;
  game::GetValueAt(item, kSlot_name, ARRAY_INDEX_NONE, &name);
  EXPECT_STREQ(QXGetString(&name, 0), "object");
  // The craft's sound fields exist only once a craft starts.
  QXRValue id(static_cast<double>(item)), variable("craft_sound"), exists;
  game::CallValues(Self(), Self(), exists, g_FUNC_variable_instance_exists, {&id, &variable});
  EXPECT_EQ(REAL_RValue_Ex(&exists), 0);
}

// A new item has was_grounded at -1 and is grounded after its first step. That change must not
// count as a landing, so the log has to stay empty.
TEST_F(ItemBody, AnItemAtRestStaysAtRestAndMakesNoSound) {
  int item = Make(kObject_obj_moveable, 0, 0);
  for (int step = 0; step < 5; ++step) {
    DoAStep();
    EXPECT_EQ(Z(item), 24);
    EXPECT_EQ(ZSpeed(item), 0);
    EXPECT_EQ(game::Get(item, kSlot_grounded), 1);
  }
  EXPECT_TRUE(sounds_->requests().empty());
}

TEST_F(ItemBody, AnItemDroppedFromHeightBouncesByHalfLessAFifthAndComesToRest) {
  int item = Make(kObject_obj_moveable, 10, 20);
  game::Set(item, kSlot_z, 100);
  // The first step: gravity, then air friction, then the move.
  DoAStep();
  // The exact values pin the order of the step: 0 - 0.25 = -0.25, times 0.99 = -0.2475, so z
  // becomes 99.7525. Moving before the friction would give 99.75.
  EXPECT_DOUBLE_EQ(ZSpeed(item), -0.25 * 0.99);
  EXPECT_DOUBLE_EQ(Z(item), 100 - 0.25 * 0.99);
  int landing = -1;
  std::vector<int> soundSteps;
  for (int step = 2; step <= 400; ++step) {
    // Both are read ahead of the step because the bounce overwrites the falling speed within the
    // step that lands.
    double before = ZSpeed(item), zBefore = Z(item);
    size_t heard = sounds_->requests().size();
    DoAStep();
    if (sounds_->requests().size() > heard) soundSteps.push_back(step);
    // Only the first touch is recorded. The comparison can be exact because landing puts the item
    // at exactly 24.
    if (landing < 0 && Z(item) == 24) {
      landing = step;
      // The speed at impact, after gravity and air friction, comes back
      // reversed at half, less 0.2.
      double impact = (before - 0.25) * (zBefore > 24.05 ? 0.99 : 0.9);
      // For example, an impact at -6 comes back at 6 * 0.5 - 0.2 = 2.8. An item that began the
      // step within 0.05 of its rest height is slowed by the ground's 0.9 instead of the air's
      // 0.99.
      EXPECT_NEAR(ZSpeed(item), -impact * 0.5 - 0.2, 1e-12);
      // Upward speed is left only if the impact was faster than 0.4, since 0.4 * 0.5 - 0.2 is 0.
      EXPECT_GT(ZSpeed(item), 0);
    }
  }
  ASSERT_GT(landing, 0);
  // At rest: on the ground, no speed, grounded.
  EXPECT_EQ(Z(item), 24);
  EXPECT_EQ(ZSpeed(item), 0);
  EXPECT_EQ(game::Get(item, kSlot_grounded), 1);
  EXPECT_EQ(game::X(item), 10);
  // The landing sound the step after touching down, at gain 0.2; further
  // landings at least 40 steps later.
  ASSERT_FALSE(soundSteps.empty());
  EXPECT_EQ(soundSteps.front(), landing + 1);
  for (size_t i = 1; i < soundSteps.size(); ++i) EXPECT_GE(soundSteps[i] - soundSteps[i - 1], 40);
  const SoundRequest& drop = sounds_->requests().front();
  EXPECT_TRUE(drop.world);
  EXPECT_EQ(drop.asset, 20);
  EXPECT_EQ(drop.gain, 0.2);
  EXPECT_TRUE(drop.pitch >= 0.9 && drop.pitch <= 1);
  EXPECT_EQ(drop.x, 10);
  EXPECT_EQ(drop.y, 20);
}

// The starting height picks the friction: 24 is the rest height and gets 0.9, 200 is in the air
// and gets 0.99. The move uses the slowed speed, so on the ground a speed of 2 carries the item
// 1.8 along x, not 2.
TEST_F(ItemBody, FrictionOnTheGroundAndInTheAir) {
  struct Case {
    double z, factor;
  };
  for (Case c : {Case{24, 0.9}, Case{200, 0.99}}) {
    int item = Make(kObject_obj_moveable, 0, 0);
    game::Set(item, kSlot_z, c.z);
    game::Set(item, kSlot_hspd, 2);
    game::Set(item, kSlot_vspd, -1);
    DoAStep();
    EXPECT_DOUBLE_EQ(game::Get(item, kSlot_hspd), 2 * c.factor) << c.z;
    // Positions are held in single precision.
    EXPECT_FLOAT_EQ(game::X(item), 2 * c.factor) << c.z;
    EXPECT_FLOAT_EQ(game::Y(item), -c.factor) << c.z;
    QXRValue ignored;
    QXRValue target(static_cast<double>(item));
    QXRValue* args[] = {&target};
    // The item is removed, with a step to follow, before the next case makes its own at the same
    // spot.
    QXOSL_instance_destroy(Self(), Self(), 1, args);
    DoAStep();
  }
}

TEST_F(ItemBody, PickingUpSoundsOnceEvenForAStaticItemAndSoundsCanBeSwitchedOff) {
  int item = Make(kObject_obj_moveable, 0, 0);
  game::Set(item, kSlot_is_static, 1);
  game::Set(item, kSlot_z, 80);
  // The count stays at 2 over both steps and only one sound may come of it; holding an unchanged
  // count is not a new pick-up.
  game::Set(item, kSlot_pick_up_count, 2);
  DoAStep();
  DoAStep();
  ASSERT_EQ(sounds_->requests().size(), 1u);
  EXPECT_EQ(sounds_->requests()[0].asset, 37);
  EXPECT_EQ(sounds_->requests()[0].gain, 0.2);
  EXPECT_EQ(Z(item), 80);  // static: no fall
  // Without a landing sound its cooldown stands still.
  game::Set(item, kSlot_drop_sound, kNoone);
  game::Set(item, kSlot_pick_up_sound, kNoone);
  double cooldown = game::Get(item, kSlot_drop_sound_cooldown);
  // The count changes again, as it did for the sound above, so the silence is owed to the kNoone
  // sound fields.
  game::Set(item, kSlot_pick_up_count, 3);
  DoAStep();
  EXPECT_EQ(game::Get(item, kSlot_drop_sound_cooldown), cooldown);
  EXPECT_EQ(sounds_->requests().size(), 1u);
}

// Sets up a craft in flight by writing its fields directly. Only the flier holds the target,
// result, sound and smoke; the target merely carries the crafting flag. Each step the flier closes
// 15% of the distance left, and on arrival the result is made and each item is destroyed or
// released.
class CraftFlight : public ItemBody {
 protected:
  // Flier A 100 units from target B along x, both items in mid-air.
  void Pair(double result, double destroyA, double destroyB, double sound = 43) {
    a_ = Make(kObject_obj_moveable, 0, 0);
    b_ = Make(kObject_obj_moveable, 100, 0);
    for (int id : {a_, b_}) {
      game::Set(id, kSlot_z, 50);
      game::Set(id, kSlot_is_crafting, 1);
      game::Set(id, kSlot_do_collision, 0);
    }
    game::Set(a_, kSlot_craft_target, b_);
    game::Set(a_, kSlot_craft_result, result);
    game::Set(a_, kSlot_craft_sound, sound);
    game::Set(a_, kSlot_craft_show_smoke, 1);
    game::Set(a_, kSlot_destroy_on_craft, destroyA);
    game::Set(b_, kSlot_destroy_on_craft, destroyB);
  }
  int a_ = -1, b_ = -1;
};

TEST_F(CraftFlight, TheFlierArrivesInItsFourteenthStepAndMakesTheResult) {
  // The result is a letter: an object whose own events leave the values
  // the flight gives it as they are.
  Pair(kObject_obj_letter, 1, 1);
  for (int step = 1; step <= 13; ++step) DoAStep();
  // The gap shrinks by a factor of 0.85 a step: 100, 85, 72.25, and about 12.09 after 13 steps,
  // which is still too far. The 14th step leaves about 10.28 and counts as arrival.
  EXPECT_NEAR(100 - game::X(a_), 100 * std::pow(0.85, 13), 1e-3);
  EXPECT_EQ(Count(kObject_obj_letter), 0);
  EXPECT_EQ(Z(b_), 50);  // the target hangs
  // Read now because arrival destroys the flier.
  double xBefore = game::X(a_);
  DoAStep();
  float arrivedX = static_cast<float>(xBefore + (100 - xBefore) * 0.15);
  ASSERT_EQ(Count(kObject_obj_letter), 1);
  EXPECT_FALSE(QXOSL_instance_exists(Self(), Self(), a_));
  EXPECT_FALSE(QXOSL_instance_exists(Self(), Self(), b_));
  EXPECT_EQ(Count(kObject_obj_smoke), 1);
  int made = -1, smoke = -1;
  game::With(nullptr, nullptr, kObject_obj_letter, [&](CInstance* s, CInstance*) { made = game::SelfId(s); });
  game::With(nullptr, nullptr, kObject_obj_smoke, [&](CInstance* s, CInstance*) { smoke = game::SelfId(s); });
  // The result appears where the flier got to, about 89.72, not at the target's 100.
  EXPECT_FLOAT_EQ(game::X(made), arrivedX);
  EXPECT_EQ(Z(made), 50);
  // The smoke lies at ground level although the craft took place at 50.
  EXPECT_EQ(Z(smoke), 0);
  // At unit speed toward where the target was.
  EXPECT_DOUBLE_EQ(game::Get(made, kSlot_hspd), 1);
  EXPECT_EQ(game::Get(made, kSlot_vspd), 0);
  EXPECT_EQ(game::Get(made, kSlot_zspd), 0);
  ASSERT_EQ(sounds_->requests().size(), 1u);
  EXPECT_EQ(sounds_->requests()[0].asset, 43);
  EXPECT_EQ(sounds_->requests()[0].gain, 0.2);
  double pitch = sounds_->requests()[0].pitch;
  EXPECT_TRUE(pitch >= 0.8 && pitch <= 1.2);
}

// With kNoone as the result, the flight still ends in its usual 14 steps, plays its sound and
// settles both items. The gain depends on the sound: 12 plays at 0.4, the others here at 0.2.
TEST_F(CraftFlight, EachItemIsDestroyedOrReleasedAsItsFlagSays) {
  struct Case {
    double destroyA, destroyB, sound, gain;
  };
  for (Case c : {Case{1, 0, 80, 0.2}, Case{0, 1, 12, 0.4}, Case{0, 0, 81, 0.2}}) {
    // The log outlives a case, so it is emptied to let the count of one below stand for this
    // flight alone.
    sounds_->clear();
    Pair(kNoone, c.destroyA, c.destroyB, c.sound);
    for (int step = 0; step < 14; ++step) DoAStep();
    EXPECT_EQ(QXOSL_instance_exists(Self(), Self(), a_), c.destroyA == 0) << c.sound;
    EXPECT_EQ(QXOSL_instance_exists(Self(), Self(), b_), c.destroyB == 0) << c.sound;
    // A released item falls under physics again.
    for (int id : {a_, b_})
      if (QXOSL_instance_exists(Self(), Self(), id)) {
        EXPECT_EQ(game::Get(id, kSlot_is_crafting), 0);
      }
    ASSERT_EQ(sounds_->requests().size(), 1u);
    EXPECT_EQ(sounds_->requests()[0].gain, c.gain);
    // Released items would otherwise still be there when the next pair is made at the same places.
    for (int id : {a_, b_}) {
      QXRValue target(static_cast<double>(id));
      QXRValue* args[] = {&target};
      QXOSL_instance_destroy(Self(), Self(), 1, args);
    }
    DoAStep();
  }
}

// The flier is destroyed and the target released, so one flight shows both outcomes being passed
// on through kSlot_ander to the linked item.
TEST_F(CraftFlight, ABeamEndTakesItsOtherEndAlong) {
  Pair(kNoone, 1, 0, 12);
  int end = Make(kObject_obj_moveable, 0, 50);
  game::Set(a_, kSlot_is_capsule, 1);
  game::Set(a_, kSlot_ander, end);
  int targetEnd = Make(kObject_obj_moveable, 100, 50);
  game::Set(b_, kSlot_is_capsule, 1);
  game::Set(b_, kSlot_ander, targetEnd);
  // Raised by hand so that finding it at 0 afterwards proves the release reached this end too.
  game::Set(targetEnd, kSlot_is_crafting, 1);
  for (int step = 0; step < 14; ++step) DoAStep();
  EXPECT_FALSE(QXOSL_instance_exists(Self(), Self(), end));
  EXPECT_TRUE(QXOSL_instance_exists(Self(), Self(), targetEnd));
  EXPECT_EQ(game::Get(targetEnd, kSlot_is_crafting), 0);
}

// One step is run first, so the target vanishes in mid-flight. The flier must then drop out of the
// craft without making the letter.
TEST_F(CraftFlight, AFlierWhoseTargetIsGoneIsReleased) {
  Pair(kObject_obj_letter, 1, 1);
  DoAStep();
  QXRValue target(static_cast<double>(b_));
  QXRValue* args[] = {&target};
  QXOSL_instance_destroy(Self(), Self(), 1, args);
  // Enough for the fall of 26 units from 50 to 24, which takes about fifteen steps at a gravity of
  // 0.25.
  for (int step = 0; step < 30; ++step) DoAStep();
  EXPECT_EQ(game::Get(a_, kSlot_is_crafting), 0);
  EXPECT_EQ(Count(kObject_obj_letter), 0);
  EXPECT_EQ(Z(a_), 24);  // it fell to the ground
}

}  // namespace
