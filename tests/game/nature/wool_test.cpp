// wool_test.cpp -- a wool tuft as its Create lays it out, the spot near a
// beam end it finds while the player holds it, and its flight onto the
// beam once let go: the rope tied there, the puff, and a beam that goes
// while the tuft flies.
#include <cmath>

#include "tests/game/nature/nature_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class Wool : public NatureRoom {
 protected:
  // A beam from a to b: an obj_balk node with a plain other end.
  static int Balk(game::Vec3 a, game::Vec3 b) {
    int beam = Node(kObject_obj_balk, a.x, a.y, a.z);
    int end = Node(kObject_obj_moveable, b.x, b.y, b.z);
    game::Set(beam, kSlot_ander, end);
    game::Set(beam, kSlot_touwen, 0);
    return beam;
  }
  // A tuft at (x, y, z) that the player holds.
  int HeldTuft(double x, double y, double z) {
    int tuft = Make(kObject_obj_wol, x, y);
    Place(tuft, x, y, z);
    game::Set(man_, kSlot_item, tuft);
    game::Set(tuft, kSlot_pick_up_count, 1);
    game::Set(tuft, kSlot_last_pick_up_count, 1);
    return tuft;
  }
  // The player lets go: the next end step sees the holding count fall.
  void LetGo(int tuft) {
    game::Set(man_, kSlot_item, kNoone);
    game::Set(tuft, kSlot_pick_up_count, 0);
    game::Set(tuft, kSlot_last_pick_up_count, 1);
  }
  void SetUp() override {
    NatureRoom::SetUp();
    // Only its held item matters here: a stand-in for the player.
    man_ = Make(kObject_man, -5000, -5000);
  }
  int man_ = -1;
};

TEST_F(Wool, CreateLaysFourTuftsInAFlatRingAndRestsTenAboveTheGround) {
  int tuft = Make(kObject_obj_wol, 0, 0);
  const std::pair<int, double> fixed[] = {
      {kSlot_radius, 20}, {kSlot_ground_z, -10}, {kSlot_hold_radius, 10}, {kSlot_draw_radius, 10},
      {kSlot_wols, 4}, {kSlot_bounciness, 0}, {kSlot_craftable, 1}, {kSlot_moving_to_balk, 0},
      {kSlot_target_balk, kNoone}, {kSlot_wol_color, 0xCEEEFF}};
  for (auto [slot, value] : fixed) EXPECT_EQ(game::Get(tuft, slot), value) << slot;
  EXPECT_EQ(Text(tuft, kSlot_name), "wool");
  for (int i = 0; i < 4; ++i) {
    double l = std::hypot(game::GetAt(tuft, kSlot_wol_xoff, i), game::GetAt(tuft, kSlot_wol_yoff, i));
    EXPECT_TRUE(l >= 8.775 - 1e-5 && l < 11.7 + 1e-5) << l;
    EXPECT_EQ(game::GetAt(tuft, kSlot_wol_zoff, i), 0);
    double r = game::GetAt(tuft, kSlot_wol_radius, i);
    EXPECT_TRUE(r >= 12.75 && r < 13.5) << r;
  }
}

TEST_F(Wool, AHeldTuftTargetsATenthFromTheNearerEndWithin60AndNoRopeWithin0Point2) {
  struct Case {
    double x, y;      // the tuft, beside a beam from (0, 0, 0) to (100, 0, 0)
    double rope;      // a rope already on the beam at this fraction, or -1
    bool found;
    double t;
  } cases[] = {
      {5, 50, -1, true, 0.1},    {95, 50, -1, true, 0.9},  {39, 30, -1, true, 0.1}, {50, 50, -1, false, 0},
      {41, 30, -1, false, 0},    {5, 60, -1, false, 0},    {5, 59.9, -1, true, 0.1}, {5, 50, 0.3, true, 0.1},
      {5, 50, 0.29, false, 0},   {95, 50, 0.1, true, 0.9}, {-30, 40, -1, true, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " rope " << c.rope);
    int beam = Balk({0, 0, 0}, {100, 0, 0});
    if (c.rope >= 0) {
      game::Set(beam, kSlot_touwen, 1);
      game::SetAt(beam, kSlot_touw_t, 0, c.rope);
    }
    int tuft = HeldTuft(c.x, c.y, 0);
    EndStepOf(tuft);
    EXPECT_EQ(game::Get(tuft, kSlot_target_balk), c.found ? beam : kNoone);
    if (c.found) { EXPECT_DOUBLE_EQ(game::Get(tuft, kSlot_target_balk_t), c.t); }
    for (int id : {beam, tuft}) Destroy(id);
    DoAStep();
  }
}

TEST_F(Wool, OfTwoBeamsInReachTheNearerOneIsTargeted) {
  int far = Balk({0, 40, 0}, {100, 40, 0});
  int near = Balk({0, -30, 0}, {100, -30, 0});
  int tuft = HeldTuft(90, 0, 0);
  EndStepOf(tuft);
  EXPECT_EQ(game::Get(tuft, kSlot_target_balk), near);
  EXPECT_NE(near, far);
}

TEST_F(Wool, ABeamOfNoLengthOffersItsNodeEnd) {
  int beam = Balk({0, 0, 0}, {0, 0, 0});
  int tuft = HeldTuft(5, 50, 0);
  EndStepOf(tuft);
  EXPECT_EQ(game::Get(tuft, kSlot_target_balk), beam);
  EXPECT_EQ(game::Get(tuft, kSlot_target_balk_t), 0.1);
}

TEST_F(Wool, ALetGoTuftFliesAFifthOfTheWayEachStepAndTiesARopeOnArrival) {
  ScriptStandIn<kScript_balk_add_touw> ropes;
  int beam = Balk({0, 0, 100}, {100, 0, 100});
  game::Set(beam, kSlot_is_static, 1);
  game::Set(game::Ander(beam), kSlot_is_static, 1);
  // Found while held: 59 from the spot at 0.1 of the beam.
  int tuft = HeldTuft(10, 59, 100);
  EndStepOf(tuft);
  ASSERT_EQ(game::Get(tuft, kSlot_target_balk), beam);
  // Let go: the next end step starts the flight.
  LetGo(tuft);
  int puffs = Count(kObject_obj_smoke);
  for (int step = 1; step <= 12; ++step) {
    EndStepOf(tuft);
    ASSERT_TRUE(Alive(tuft)) << step;
    EXPECT_EQ(game::Get(tuft, kSlot_moving_to_balk), 1);
    EXPECT_EQ(game::Get(tuft, kSlot_can_be_picked_up), 0);
    EXPECT_EQ(game::Get(tuft, kSlot_do_collision), 0);
    EXPECT_NEAR(game::Y(tuft), 59 * std::pow(0.8, step), 1e-4);
  }
  EXPECT_TRUE(ropes.calls().empty());
  EndStepOf(tuft);
  EXPECT_FALSE(Alive(tuft));
  ASSERT_EQ(ropes.calls().size(), 1u);
  EXPECT_EQ(ropes.calls()[0], (std::vector<double>{double(beam), 0.1}));
  ASSERT_EQ(Count(kObject_obj_smoke), puffs + 1);
  int puff = All(kObject_obj_smoke).front();
  for (int id : All(kObject_obj_smoke))
    if (game::X(id) > 9) puff = id;
  // At the tuft's height, which the held step's gravity left a little low.
  EXPECT_NEAR(game::Get(puff, kSlot_z), 100, 0.05);
  EXPECT_NEAR(game::X(puff), 10, 1e-4);
}

TEST_F(Wool, ATuftWhoseBeamGoesWhileItFliesFallsAndCanBePickedUpAgain) {
  ScriptStandIn<kScript_balk_add_touw> ropes;
  int beam = Balk({0, 0, 0}, {100, 0, 0});
  int tuft = HeldTuft(10, 50, 0);
  EndStepOf(tuft);
  LetGo(tuft);
  EndStepOf(tuft);
  ASSERT_EQ(game::Get(tuft, kSlot_moving_to_balk), 1);
  Destroy(beam);
  DoAStep();
  ASSERT_TRUE(Alive(tuft));
  EXPECT_EQ(game::Get(tuft, kSlot_moving_to_balk), 0);
  EXPECT_EQ(game::Get(tuft, kSlot_is_static), 0);
  EXPECT_EQ(game::Get(tuft, kSlot_can_be_picked_up), 1);
  EXPECT_EQ(game::Get(tuft, kSlot_do_collision), 1);
  EXPECT_EQ(game::Get(tuft, kSlot_target_balk), kNoone);
  EXPECT_TRUE(ropes.calls().empty());
}

TEST_F(Wool, ATuftLetGoWithoutATargetJustFalls) {
  Balk({0, 0, 0}, {100, 0, 0});
  int tuft = HeldTuft(50, 50, 80);
  EndStepOf(tuft);
  LetGo(tuft);
  EndStepOf(tuft);
  EXPECT_EQ(game::Get(tuft, kSlot_moving_to_balk), 0);
  EXPECT_LT(game::Get(tuft, kSlot_z), 80);
}

TEST_F(Wool, ATuftDrawsItsFourDiscsAndOneShadowBall) {
  int tuft = Make(kObject_obj_wol, 0, 0);
  Place(tuft, 20, 30, 10);
  double balls = ShadowBalls();
  auto want = Drawn([&] {
    QXOSL_draw_set_colour(0xCEEEFF);
    for (int i = 0; i < 4; ++i)
      game::Script(osl_Script_circle, Instance_Find(tuft), Instance_Find(tuft),
                   {20 + game::GetAt(tuft, kSlot_wol_xoff, i), 30 + game::GetAt(tuft, kSlot_wol_yoff, i), 10,
                    game::GetAt(tuft, kSlot_wol_radius, i), 1, 1, 0, 0});
  });
  ASSERT_FALSE(want.empty());
  ExpectSameDraws(Drawn([&] { DrawOf(tuft); }), want);
  EXPECT_EQ(ShadowBalls(), balls + 1);
  EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_r, static_cast<int>(balls)), 20);
}

}  // namespace
