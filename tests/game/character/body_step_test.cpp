// body_step_test.cpp -- the body step run through the engine's event
// dispatch: the other character, the checks that drop a support or a held
// item, the stage each place takes, landing from a fall, and strides.
#include <algorithm>
#include <vector>

#include "tests/game/character/character_room.h"
#include "tests/game/sound_log.h"

namespace {

using namespace gametest;

// Runs the characters' shared Step event one call at a time and reads the result back from the
// instance's slots. Most tests write the body's state straight into the slots first: height,
// speeds, support, held item and stride counters. SetUp leaves the player with its head at rest
// length, and tests that move the body move the head with it, so the spring between them does not
// disturb the expected speeds. The falling test also runs the End Step after each Step, because
// the item physics runs there. Landings and footsteps are observed through a SoundLog opened just
// before the steps it should record.
class BodyStep : public CharacterRoom {
 protected:
  void SetUp() override {
    CharacterRoom::SetUp();
    MakePlayer(100, 100);
    // The head at its rest length straight above, so the beam-end step
    // leaves the velocities alone.
    game::Set(head_, kSlot_z, game::Get(man_, kSlot_z) + game::Get(man_, kSlot_length));
  }
  // The shared body step on the character, as its own Step runs it.
  static void Step(int character) {
    // Event 3, 0 is the normal Step. Naming kObject_man_parent runs the shared handler directly,
    // whatever object the character itself is an instance of.
    QXOSL_event_object(Instance_Find(character), Instance_Find(character), kObject_man_parent, 3, 0);
  }
  // A thing far from the character to stand on or hold.
  static int Thing(int object = kObject_obj_moveable) {
    // At 900, 900 it lies 800 units from the player on both axes, so a test decides by slots alone
    // whether it is stood on or held. Its standing height is z + sta_radius + sta_z_offset = 0 + 5
    // + 0 = 5.
    int thing = Node(object, 900, 900, 0, 10, 5);
    game::Set(thing, kSlot_sta_radius, 5);
    game::Set(thing, kSlot_sta_z_offset, 0);
    return thing;
  }
  static void Destroy(int id) {
    // With an argument count of zero the builtin destroys the instance passed as self, so the null
    // argument list is not needed.
    QXRValue** none = nullptr;
    QXOSL_instance_destroy(Instance_Find(id), Instance_Find(id), 0, none);
  }
};

// The slot holds an object index, not an instance id: the player gets kObject_buurman once an
// instance of it exists and noone before that. A plain man_parent body gets kObject_man.
TEST_F(BodyStep, TheOtherCharacterIsFoundByObject) {
  Step(man_);
  EXPECT_EQ(game::Get(man_, kSlot_buur), game::kNoone);
  Make(kObject_buurman, 300, 300);
  Step(man_);
  EXPECT_EQ(game::Get(man_, kSlot_buur), kObject_buurman);
  // Every other character's partner is the player character.
  int body = Character(kObject_man_parent, 500, 500);
  Step(body);
  EXPECT_EQ(game::Get(body, kSlot_buur), kObject_man);
}

// Each case starts from a fresh support, feet off the shoulders and an empty-handed neighbour,
// applies one change and runs a single Step. A support that must go has to read noone after that
// same Step, not one frame later.
TEST_F(BodyStep, ALostSupportIsDroppedInTheSameStep) {
  int neighbour = Make(kObject_buurman, 300, 300);
  game::Set(neighbour, kSlot_item, game::kNoone);
  // The neighbour's frame, for a rider's feet on its shoulders.
  for (int slot : {kSlot_up_x, kSlot_up_y, kSlot_up_z}) game::Set(neighbour, slot, 0);
  for (int slot : {kSlot_schouder_x, kSlot_schouder_y, kSlot_schouder_z})
    for (int i = 0; i < 2; ++i) game::SetAt(neighbour, slot, i, 0);
  enum Change { kNone, kRide, kDestroy, kCull, kHeldItself, kHeldByOtherEnd, kHeldOther, kNoNeighbour };
  struct Case {
    const char* what;
    Change change;
    bool kept;
  } cases[] = {
      {"a support kept", kNone, true},
      {"riding on the shoulders", kRide, false},
      {"the support destroyed", kDestroy, false},
      {"the support culled", kCull, false},
      {"the other holds the support", kHeldItself, false},
      {"the other holds the beam by its far end", kHeldByOtherEnd, false},
      {"the other holds something else", kHeldOther, true},
      {"no other character: nothing to hold it", kNoNeighbour, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int support = Thing();
    game::Set(man_, kSlot_staat_op, support);
    game::Set(man_, kSlot_op_schouders, 0);
    game::Set(neighbour, kSlot_item, game::kNoone);
    switch (c.change) {
      case kRide: game::Set(man_, kSlot_op_schouders, 1); break;
      case kDestroy: Destroy(support); break;
      case kCull:
        // Deactivation leaves the instance existing but out of play. For a support that counts as
        // lost, unlike a held item, which survives being culled.
        game::Builtin(Instance_Find(support), nullptr, g_FUNC_instance_deactivate_object, {double(support)});
        break;
      case kHeldItself: game::Set(neighbour, kSlot_item, support); break;
      case kHeldByOtherEnd: {
        int end = Thing(kObject_obj_capsule);
        // The neighbour's item is then not the support itself but an instance whose ander is the
        // support, so comparing the item id alone would miss this case.
        game::Set(end, kSlot_ander, support);
        game::Set(neighbour, kSlot_item, end);
        break;
      }
      case kHeldOther: game::Set(neighbour, kSlot_item, Thing()); break;
      case kNoNeighbour:
        // With the neighbour deactivated the step finds no other character, and the support must
        // stay without a neighbour's item to compare it with.
        game::Builtin(Instance_Find(neighbour), nullptr, g_FUNC_instance_deactivate_object, {double(neighbour)});
        break;
      case kNone: break;
    }
    Step(man_);
    EXPECT_EQ(game::Get(man_, kSlot_staat_op), c.kept ? support : game::kNoone);
    // The neighbour is shared by the whole table, so it is brought back before another case could
    // run.
    if (c.change == kNoNeighbour)
      game::Builtin(nullptr, nullptr, g_FUNC_instance_activate_object, {double(neighbour)});
  }
}

// A held item is checked differently from a support: one that is merely culled stays in the hand,
// and one that no longer exists is replaced by noone.
TEST_F(BodyStep, ADestroyedItemIsLetGoAndACulledOneKept) {
  int item = Thing();
  game::Set(man_, kSlot_item, item);
  Step(man_);
  EXPECT_EQ(game::Get(man_, kSlot_item), item);
  game::Builtin(Instance_Find(item), nullptr, g_FUNC_instance_deactivate_object, {double(item)});
  game::Script(osl_Script_cull_object, Instance_Find(man_), Instance_Find(man_), {double(item)});
  Step(man_);
  EXPECT_EQ(game::Get(man_, kSlot_item), item);
  int gone = Thing();
  game::Set(man_, kSlot_item, gone);
  Destroy(gone);
  Step(man_);
  EXPECT_EQ(game::Get(man_, kSlot_item), game::kNoone);
}

// Every case sets all the place flags, so nothing leaks over from the case before. The numbers
// work out with a radius of 20: the stance is 2.5 * 20 = 50 above the post top, and the hanging
// feet are at 200 - 2 * 20 = 160. On the support the speed becomes (0.5 + 8 * 0.02) * 0.9 = 0.594,
// on the ground 10 * 0.2 * 0.8 = 1.6.
TEST_F(BodyStep, EachStepTakesTheStageOfWhereTheBodyIs) {
  enum Where { kSupport, kGround, kShoulders, kAir };
  struct Case {
    const char* what;
    Where where;
    double z, zspd, headGrav, footZ;
  } cases[] = {
      // A post top at 10 + 6 + 2: the stance 2.5 body radii (50) above it;
      // gravity cancelled, pulled by 0.02 and damped by 0.9.
      {"on a support", kSupport, 60, ((0 + 0.5) + (68 - 60) * 0.02) * 0.9, -0.5, 18},
      // Hover towards 40 by a fifth, damped by 0.8, and the bob at the
      // stride's start adds nothing.
      {"on the ground", kGround, 30, (40 - 30) * 0.2 * 0.8, -0.5, 0},
      {"on the shoulders, with no carrier", kShoulders, 200, 0, -0.5, 7},
      // The legs hang two body radii below the centre.
      {"in the air", kAir, 200, 0, 0, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int head = HeadOf(man_);
    game::Set(man_, kSlot_z, c.z);
    game::Set(head, kSlot_z, c.z + 40);
    Stop();
    // The feet start at 7, a height no other stage produces, so the shoulders case can show that
    // its feet were not moved.
    for (int i = 0; i < 2; ++i) game::SetAt(man_, kSlot_voet_z, i, 7);
    game::Set(man_, kSlot_staat_op, game::kNoone);
    // A stale value that is not noone, so the ground case can prove that the stage clears it.
    game::Set(man_, kSlot_stond_op, 5);
    game::Set(man_, kSlot_on_ground, c.where == kGround);
    game::Set(man_, kSlot_op_schouders, c.where == kShoulders);
    game::Set(man_, kSlot_stap_teller, 0);
    int post = -1;
    if (c.where == kSupport) {
      post = Node(kObject_obj_moveable, 100, 100, 10, 10, 6);
      game::Set(post, kSlot_is_capsule, 0);
      game::Set(post, kSlot_sta_radius, 6);
      game::Set(post, kSlot_sta_z_offset, 2);
      game::Set(man_, kSlot_staat_op, post);
    }
    Step(man_);
    EXPECT_NEAR(game::Get(man_, kSlot_zspd), c.zspd, 1e-9);
    EXPECT_EQ(game::Get(head, kSlot_grav), c.headGrav);
    EXPECT_NEAR(game::GetAt(man_, kSlot_voet_z, 0), c.footZ, 1e-9);
    EXPECT_NEAR(game::GetAt(man_, kSlot_voet_z, 1), c.footZ, 1e-9);
    if (c.where == kSupport) {
      EXPECT_EQ(game::Get(post, kSlot_zspd), -0.5);  // the weight handed on
    }
    if (c.where == kGround) {
      EXPECT_EQ(game::Get(man_, kSlot_stond_op), game::kNoone);
    }
    EXPECT_EQ(game::Get(man_, kSlot_on_ground), c.where == kGround);
  }
}

// The height is read before the Step because that is the height the landing test sees: each frame
// that starts at 25 or more must stay airborne, and the first that starts below 25 must land. The
// cap of 120 frames ends the loop if the body never lands, and landedAt then stays -1.
TEST_F(BodyStep, AFallingBodyLandsBelowTwentyFiveAndThenHovers) {
  int head = HeadOf(man_);
  game::Set(man_, kSlot_z, 100);
  game::Set(head, kSlot_z, 140);
  game::Set(man_, kSlot_on_ground, 0);
  int landedAt = -1;
  for (int frame = 0; frame < 120 && landedAt < 0; ++frame) {
    double z = game::Get(man_, kSlot_z);
    Step(man_);
    if (game::Get(man_, kSlot_on_ground) == 1) {
      landedAt = frame;
      EXPECT_LT(z, 25);
    } else {
      EXPECT_GE(z, 25);
    }
    QXOSL_event_object(Instance_Find(man_), Instance_Find(man_), kObject_man_parent, 3, 2);
  }
  ASSERT_GE(landedAt, 0);
  for (int frame = 0; frame < 300; ++frame) {
    Step(man_);
    QXOSL_event_object(Instance_Find(man_), Instance_Find(man_), kObject_man_parent, 3, 2);
  }
  EXPECT_EQ(game::Get(man_, kSlot_on_ground), 1);
  EXPECT_NEAR(game::Get(man_, kSlot_z), 40, 3);  // the hover against gravity and the bob
}

// Starting at 24.9, just under the limit of 25, makes this very Step the landing. Body and head
// both go from -5 to -5 * 0.7 = -3.5, so no gravity or hover shows in the speed of that step, and
// exactly one sound is requested.
TEST_F(BodyStep, LandingTakesThirtyPercentOffTheFall) {
  int head = HeadOf(man_);
  game::Set(man_, kSlot_z, 24.9);
  game::Set(head, kSlot_z, 64.9);  // at rest length: the beam-end spring stays out of it
  game::Set(man_, kSlot_zspd, -5);
  game::Set(head, kSlot_zspd, -5);
  game::Set(man_, kSlot_on_ground, 0);
  SoundLog sounds;
  Step(man_);
  EXPECT_EQ(game::Get(man_, kSlot_on_ground), 1);
  EXPECT_NEAR(game::Get(man_, kSlot_zspd), -3.5, 1e-9);
  ASSERT_EQ(sounds.requests().size(), 1u);
  EXPECT_EQ(sounds.requests()[0].asset, 13);
  EXPECT_NEAR(sounds.requests()[0].pitch, 0.8, 1e-12);
  EXPECT_NEAR(sounds.requests()[0].gain, 0.6, 1e-12);
  EXPECT_NEAR(game::Get(head, kSlot_zspd), -3.5, 1e-9);
}

// The counter grows by the distance walked, and a stride takes 25 off it and keeps the rest. At 8
// per step it reads 8, 16, 24, 32, so frame 3 strides and leaves 7; then 15, 23, 31 strides at
// frame 6 and leaves 6, and 14, 22, 30 strides at frame 9. Resetting to zero would give frames 3
// and 7 instead.
TEST_F(BodyStep, AWalkOnTheGroundStridesWithAlternateFeetAtMostOncePerStep) {
  game::Set(man_, kSlot_on_ground, 1);
  game::Set(man_, kSlot_z, 40);
  game::Set(HeadOf(man_), kSlot_z, 80);
  struct Case {
    double hspd;
    std::vector<int> strideSteps;
  } cases[] = {
      {10, {3, 6, 9}},         // 8 per step after the damping: 24, then 32 strides
      {100, {0, 1, 2, 3}},     // 80 per step: one stride a step, the rest carried
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hspd);
    game::Set(man_, kSlot_stap_teller, 0);
    game::Set(man_, kSlot_stap_index, 0);
    std::vector<int> strides;
    for (int frame = 0; frame < 10; ++frame) {
      // The Step damps the speed, so it is written again each frame to keep the walk even.
      game::Set(man_, kSlot_hspd, c.hspd);
      game::Set(man_, kSlot_vspd, 0);
      // The index before the Step names the foot that strides in it; the Step then switches the
      // index to the other foot.
      double index = game::Get(man_, kSlot_stap_index);
      Step(man_);
      if (game::Get(man_, kSlot_stap_index) != index) {
        strides.push_back(frame);
        // The new stride has its first tenth from the feet of the same step.
        EXPECT_NEAR(game::GetAt(man_, kSlot_voet_lerp_t, static_cast<int>(index)), 0.1, 1e-12);
        EXPECT_EQ(game::GetAt(man_, kSlot_voet_lerp_t, 1 - static_cast<int>(index)), 1);
      }
    }
    // Only the first strides are compared. The min keeps resize from padding a short list with
    // zeros, which would read as strides at frame 0.
    strides.resize(std::min(strides.size(), c.strideSteps.size()));
    EXPECT_EQ(strides, c.strideSteps);
  }
}

// Foot 0 starts a stride while foot 1 is already down, so one foot can plant. The sound may be any
// asset of the surface's set, with a pitch between 0.9 and 1. The two frames after the tenth check
// that a planted foot stays silent.
TEST_F(BodyStep, AStridePlantsInItsTenthStepWithAFootstepOfItsSurface) {
  struct Case {
    const char* what;
    int support;  // an object to stand on, or noone
    std::vector<double> assets;
    double gain;
  } cases[] = {
      {"open ground", game::kNoone, {0, 1, 2, 3, 4, 5}, 0.25},
      {"a ladder", kObject_obj_ladder, {54, 55}, 0.1},
      {"another support", kObject_obj_moveable, {6, 7, 8}, 0.3},
  };
  game::Set(man_, kSlot_z, 40);
  game::Set(head_, kSlot_z, 80);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::Set(man_, kSlot_on_ground, c.support == game::kNoone);
    if (c.support != game::kNoone) {
      int support = Thing(c.support);
      game::Set(support, kSlot_is_capsule, 0);
      game::Set(support, kSlot_standable, 1);
      game::Set(man_, kSlot_staat_op, support);
    } else {
      game::Set(man_, kSlot_staat_op, game::kNoone);
    }
    game::SetAt(man_, kSlot_voet_lerp_t, 0, 0);
    game::SetAt(man_, kSlot_voet_lerp_t, 1, 1);
    SoundLog sounds;
    std::vector<int> plantedAt;
    for (int frame = 0; frame < 12; ++frame) {
      size_t before = sounds.requests().size();
      Step(man_);
      if (sounds.requests().size() > before) plantedAt.push_back(frame);
    }
    EXPECT_EQ(plantedAt, std::vector<int>{9});  // the tenth addition of 0.1
    ASSERT_EQ(sounds.requests().size(), 1u);
    const SoundRequest& step = sounds.requests()[0];
    EXPECT_NE(std::find(c.assets.begin(), c.assets.end(), step.asset), c.assets.end()) << step.asset;
    EXPECT_NEAR(step.gain, c.gain, 1e-12);
    EXPECT_GE(step.pitch, 0.9);
    EXPECT_LE(step.pitch, 1);
    // Ten additions of 0.1 in doubles give 0.9999999999999999, so an exact 1 here means the step
    // settles the value at the end and does not leave the bare sum.
    EXPECT_EQ(game::GetAt(man_, kSlot_voet_lerp_t, 0), 1);
  }
}

// The progress is advanced before the foot is placed: 0.4 becomes 0.5 first, and the ease from 0
// to 100 at 0.5 gives 50. Placing the foot first would leave it where 0.4 puts it.
TEST_F(BodyStep, TheFootGlidesWithTheEaseBetweenItsStrideEnds) {
  game::Set(man_, kSlot_on_ground, 1);
  game::Set(man_, kSlot_z, 40);
  game::Set(head_, kSlot_z, 80);
  game::SetAt(man_, kSlot_voet_xprev, 0, 0);
  game::SetAt(man_, kSlot_voet_x, 0, 100);
  game::SetAt(man_, kSlot_voet_lerp_t, 0, 0.4);
  Step(man_);
  int foot = static_cast<int>(game::GetAt(man_, kSlot_voet, 0));
  double t = game::GetAt(man_, kSlot_voet_lerp_t, 0);
  EXPECT_NEAR(t, 0.5, 1e-12);
  EXPECT_NEAR(game::X(foot), game::Script(osl_Script_ease, Self(), Self(), {0, 100, t}), 1e-9);
  EXPECT_NEAR(game::X(foot), 50, 1e-9);
}

}  // namespace
