// ladder_test.cpp -- the two climbing scripts called on the character:
// catching it on the nearest inner rung of a standing ladder, and the
// climbing step that holds it beside the rung, weighs the ladder down and
// puts its feet on it.
#include "game/character/logic_stages.h"
#include "tests/game/character/character_room.h"

namespace {

using namespace gametest;

class Ladder : public CharacterRoom {
 protected:
  void SetUp() override {
    CharacterRoom::SetUp();
    MakePlayer(120, 100);
    // A ladder standing straight up from (100, 100), 100 long, heading 0,
    // its front along x and its rungs a quarter apart.
    ladder_ = Node(kObject_obj_ladder, 100, 100, 0, 10, 4);
    top_ = Node(kObject_obj_moveable, 100, 100, 100, 10, 4);
    for (auto [slot, v] : {std::pair{kSlot_leader, 1.0}, {kSlot_length, 100.0}, {kSlot_tree_part, 0.25},
                           {kSlot_dir, 0.0}, {kSlot_xf, 1.0}, {kSlot_yf, 0.0}, {kSlot_zf, 0.0}, {kSlot_xs, 0.0},
                           {kSlot_ys, 1.0}, {kSlot_zs, 0.0}, {kSlot_is_capsule, 1.0}, {kSlot_standable, 0.0}})
      game::Set(ladder_, slot, v);
    game::Set(ladder_, kSlot_ander, top_);
    game::Set(top_, kSlot_ander, ladder_);
    game::Set(top_, kSlot_leader, 0);
    game::Set(top_, kSlot_standable, 0);
    game::SetBuiltin(ladder_, g_VAR_depth, -50);
    Airborne(50, 0);
  }
  void Airborne(double z, double zspd) const {
    game::Set(man_, kSlot_z, z);
    game::Set(man_, kSlot_zspd, zspd);
    game::Set(man_, kSlot_on_ground, 0);
    game::Set(man_, kSlot_item, game::kNoone);
    game::Set(man_, kSlot_klim_targ, game::kNoone);
    game::Set(man_, kSlot_van_ladder_afgesprongen, 0);
  }
  void Call(TCompiledScript script) const {
    CInstance* self = Instance_Find(man_);
    game::Script(script, self, self, {});
  }
  void ClimbAt(double t, double kant = 1) const {
    game::Set(man_, kSlot_klim_targ, ladder_);
    game::Set(man_, kSlot_klim_t, t);
    game::Set(man_, kSlot_klim_dir, -1);
    game::Set(man_, kSlot_klim_kant, kant);
    for (int i = 0; i < 2; ++i) game::SetAt(man_, kSlot_voet_t, i, t);
    for (int id : {ladder_, top_}) game::Set(id, kSlot_zspd, 0);
  }
  int ladder_ = -1, top_ = -1;
};

TEST_F(Ladder, AnAirborneCharacterIsCaughtOnTheNearestInnerRung) {
  Call(osl_Script_man_ga_op_ladder);
  EXPECT_EQ(game::Get(man_, kSlot_klim_targ), ladder_);
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_klim_t), 0.5);
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_klim_dir), -1);  // the leading end is the lower one
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_klim_kant), 1);  // in front of the ladder
  for (int i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(game::GetAt(man_, kSlot_voet_t, i), 0.5);
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_stap_teller), 0);
}

TEST_F(Ladder, OnlyASlowAirborneCharacterNearAStandingLaddersInnerRungIsCaught) {
  enum Change { kNone, kLastRung, kOnGround, kRising, kFalling, kJustOff, kFlat, kHeld, kNoSpacing, kFar };
  struct Case {
    const char* what;
    Change change;
    double t;  // the rung caught, or -1
  } cases[] = {
      {"slow at the rung", kNone, 0.5},
      {"by the last rung: 0.75 is not inside, 0.5 is", kLastRung, 0.5},
      {"on the ground", kOnGround, -1},
      {"rising at 1.5", kRising, -1},
      {"falling at 1.5", kFalling, -1},
      {"just off a ladder", kJustOff, -1},
      {"a ladder rising a third of its length or less", kFlat, -1},
      {"the ladder in hand", kHeld, -1},
      {"a ladder without rung spacing", kNoSpacing, -1},
      {"two radii from every rung", kFar, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Airborne(c.change == kLastRung ? 75 : 50, c.change == kRising ? 1.5 : c.change == kFalling ? -1.5 : 1.49);
    game::SetBuiltin(man_, g_VAR_x, c.change == kLastRung ? 110 : c.change == kFar ? 132 : 120);
    game::Set(top_, kSlot_z, c.change == kFlat ? 33 : 100);
    game::Set(ladder_, kSlot_tree_part, c.change == kNoSpacing ? 0 : 0.25);
    if (c.change == kOnGround) game::Set(man_, kSlot_on_ground, 1);
    if (c.change == kJustOff) game::Set(man_, kSlot_van_ladder_afgesprongen, 1);
    if (c.change == kHeld) game::Set(man_, kSlot_item, top_);
    Call(osl_Script_man_ga_op_ladder);
    if (c.t < 0) {
      EXPECT_EQ(game::Get(man_, kSlot_klim_targ), game::kNoone);
    } else {
      EXPECT_EQ(game::Get(man_, kSlot_klim_targ), ladder_);
      EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_klim_t), c.t);
    }
  }
  // A character already climbing keeps its ladder.
  Airborne(50, 0);
  game::Set(man_, kSlot_klim_targ, top_);
  Call(osl_Script_man_ga_op_ladder);
  EXPECT_EQ(game::Get(man_, kSlot_klim_targ), top_);
}

TEST_F(Ladder, AClimbingStepPullsTowardsTheNearestRungBesideTheLadder) {
  struct Case {
    double t;
    double rungZ;  // the nearest rung, halves rounded to even
  } cases[] = {{0.5, 50}, {0.375, 50}, {0.625, 50}, {0.125, 0}, {0.3, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    Stop();
    ClimbAt(c.t);
    Call(osl_Script_man_klim_state);
    // r = radius 16 + 7 in front of the rung, a fifth of the gap, damped by 0.8.
    ExpectVelocity(man_, {(100 + 23 - 120) * 0.2 * 0.8, 0, (c.rungZ - 50) * 0.2 * 0.8}, 1e-9);
    // The weight shared by the unrounded position: grav 0.5.
    EXPECT_NEAR(game::Get(ladder_, kSlot_zspd), -0.5 * (1 - c.t), 1e-12);
    EXPECT_NEAR(game::Get(top_, kSlot_zspd), -0.5 * c.t, 1e-12);
    EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_klim_kant), 1);
  }
  // The feet 3 to either side of their point, the heading, depth and flags.
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(game::GetAt(man_, kSlot_voet_x, i), 100);
    EXPECT_DOUBLE_EQ(game::GetAt(man_, kSlot_voet_y, i), 100 + 3 * (2 * i - 1));
    EXPECT_DOUBLE_EQ(game::GetAt(man_, kSlot_voet_z, i), 30);
  }
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_dirtarg), 180);
  EXPECT_DOUBLE_EQ(game::GetBuiltin(man_, g_VAR_depth), -51);
  EXPECT_DOUBLE_EQ(game::GetBuiltin(head_, g_VAR_depth), -51);
  EXPECT_DOUBLE_EQ(game::Get(head_, kSlot_grav), -0.5);
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_collide_trees), 0);
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_op_grond), 0);
}

TEST_F(Ladder, AnAimBelowTheGroundTurnsTheClimberToTheOtherSide) {
  game::Set(ladder_, kSlot_zf, -0.6);
  game::Set(ladder_, kSlot_xf, 0.8);
  ClimbAt(0.1);  // nearest rung: the foot, at z 0
  Call(osl_Script_man_klim_state);
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_klim_kant), -1);
  // Still pulled towards the aim below the ground in this step.
  ExpectVelocity(man_, {(100 + 23 * 0.8 - 120) * 0.16, 0, (-23 * 0.6 - 50) * 0.16}, 1e-9);
}

TEST_F(Ladder, AGoneLadderEndsTheClimb) {
  ClimbAt(0.5);
  QXRValue** none = nullptr;
  QXOSL_instance_destroy(Instance_Find(ladder_), Instance_Find(ladder_), 0, none);
  Call(osl_Script_man_klim_state);
  EXPECT_EQ(game::Get(man_, kSlot_klim_targ), game::kNoone);
  ExpectVelocity(man_, {0, 0, 0});
}

TEST_F(Ladder, AFallingCharacterCaughtOnARungIsHeldThereWhileItClimbs) {
  Airborne(60, -1);  // coming down slowly, 20 in front of the ladder
  game::Set(head_, kSlot_z, 100);
  int caughtAt = -1;
  for (int frame = 0; frame < 240; ++frame) {
    CInstance* self = Instance_Find(man_);
    if (game::Get(man_, kSlot_klim_targ) == game::kNoone) {
      Call(osl_Script_man_ga_op_ladder);
      if (caughtAt < 0 && game::Get(man_, kSlot_klim_targ) != game::kNoone) caughtAt = frame;
    }
    if (game::Get(man_, kSlot_klim_targ) != game::kNoone) Call(osl_Script_man_klim_state);
    QXOSL_event_object(self, self, kObject_man_parent, 3, 0);
    QXOSL_event_object(self, self, kObject_man_parent, 3, 2);
  }
  ASSERT_EQ(caughtAt, 0);
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_klim_t), 0.5);
  // Beside the rung at 50, 23 in front, sagging under its weight.
  EXPECT_NEAR(game::X(man_), 123, 1.5);
  EXPECT_NEAR(game::Y(man_), 100, 1.5);
  EXPECT_LT(game::Get(man_, kSlot_z), 50);
  EXPECT_GT(game::Get(man_, kSlot_z), 45);
  EXPECT_EQ(game::Get(man_, kSlot_on_ground), 0);
}

}  // namespace
