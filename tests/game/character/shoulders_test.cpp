// shoulders_test.cpp -- riding on the other character's shoulders: the
// mount from the air onto the neighbour's head, steering the pair or turning
// with the carrier while riding, and the jump off.
#include <cmath>
#include <vector>

#include "tests/game/character/actions_room.h"

namespace {

using namespace gametest;

class Shoulders : public ActionsRoom {
 protected:
  void SetUp() override {
    ActionsRoom::SetUp();
    carrier_ = Neighbour(100, 100);
    carrierHead_ = HeadOf(carrier_);
    game::Set(carrier_, kSlot_radius, 16);  // both of radius r = 16: the mount reaches below 2.4 r
    game::SetBuiltin(carrierHead_, g_VAR_x, 100);
    game::SetBuiltin(carrierHead_, g_VAR_y, 100);
    // RiderAbove counts from this height, as 0.75 * 40 = 30.
    game::Set(carrierHead_, kSlot_z, 40);
    // The neighbour is named by its object here, not by an instance id.
    game::Set(man_, kSlot_buur, kObject_buurman);
    game::Set(man_, kSlot_on_ground, 0);
    game::Set(man_, kSlot_staat_op, game::kNoone);
    game::Set(man_, kSlot_van_schouders_afgesprongen, 0);
    game::Set(man_, kSlot_op_schouders, 0);
  }
  // What a mount row changes, back as the fixture starts.
  void ResetRow() {
    // The log is emptied too, so Actions reports the calls of the current row alone.
    StandIns().clear();
    Hold(game::kNoone, 0);
    // The first element spells out std::pair and the others take their type from it. The -4.0 is
    // the number behind noone, meaning no support.
    for (auto [slot, v] : {std::pair{kSlot_on_ground, 0.0}, {kSlot_staat_op, -4.0}, {kSlot_op_schouders, 0.0},
                           {kSlot_van_schouders_afgesprongen, 0.0}})
      game::Set(man_, slot, v);
    game::Set(carrier_, kSlot_op_schouders, 0);
    game::Set(carrier_, kSlot_item, game::kNoone);
    game::Set(carrier_, kSlot_ai_controlled, 1);
    SetText(carrier_, kSlot_state, "idle");
    game::Set(camera_, kSlot_tamber_AI, 1);
  }
  // The rider's body d above the carrier's head, heights counted at three
  // quarters.
  void RiderAbove(double d) const { game::Set(man_, kSlot_z, (0.75 * 40 + d) / 0.75); }
  // The other parts' scripts called, with who called them.
  std::vector<std::pair<int, int>> Actions() const {
    // Other recorded scripts are left out, so the tests compare just letting go and picking up, in
    // call order.
    std::vector<std::pair<int, int>> out;
    for (const ScriptCall& c : StandIns().calls())
      if (c.script == kScript_man_let_go || c.script == kScript_man_pick_up) out.push_back({c.script, c.self});
    return out;
  }
  // Puts the pair straight into a ride without a mount, setting both sides of the link. At z 200
  // the rider counts as 0.75 * 200 - 30 = 120 above the head, far beyond the reach of 38.4.
  void Ride(double tamberAI) {
    game::Set(camera_, kSlot_tamber_AI, tamberAI);
    game::Set(man_, kSlot_op_schouders, 1);
    game::Set(carrier_, kSlot_item, man_);
    game::Set(man_, kSlot_z, 200);  // far above: no new mount
  }
  // Actions is const and needs a const way to the recorder. Declaring it hides the base's
  // StandIns, so the using line brings that one back for calls that change the log, such as clear.
  const ScriptStandIns& StandIns() const { return *stand_ins_; }
  using ActionsRoom::StandIns;
  int carrier_ = -1, carrierHead_ = -1;
};

// Each row but the first changes one thing from a state that mounts, so a refusal has a single
// cause. The reach is 2.4 * 16 = 38.4, which the distances 38.3 and 38.5 enclose.
TEST_F(Shoulders, ACharacterComingDownOnTheIdleNeighboursHeadClimbsOnItsShoulders) {
  int stick = Item(500, 500, 0), tyre = Item(600, 600, 0, "tyre", kObject_obj_autoband);
  int tool = Item(700, 700, 0, "shovel");
  // Capsule, tool flag and a partner end together make this a two-ended tool, unlike the plain
  // stick, which the rider may keep.
  game::Set(tool, kSlot_is_capsule, 1);
  game::Set(tool, kSlot_is_tool, 1);
  game::Set(tool, kSlot_ander, Item(760, 700, 0, "shovel"));
  enum Change { kNone, kTooFar, kOnGround, kOnSupport, kJustOff, kCarrierRides, kNotIdle, kCarrierTyre, kCarrierStick,
                kRiderTool, kRiderStick, kNoAI };
  struct Case {
    const char* what;
    Change change;
    bool mounts;
  } cases[] = {
      {"38.3 from the head", kNone, true},        {"38.5 from the head", kTooFar, false},
      {"from the ground", kOnGround, false},      {"from a support", kOnSupport, false},
      {"just off the shoulders", kJustOff, false}, {"the carrier rides itself", kCarrierRides, false},
      {"the carrier is busy", kNotIdle, false},    {"the carrier holds a tyre", kCarrierTyre, false},
      {"the carrier drops its stick", kCarrierStick, true}, {"the rider holds a beam tool", kRiderTool, false},
      {"the rider keeps its stick", kRiderStick, true},     {"the neighbour is not computer-driven", kNoAI, false},
  };
  int support = Item(100, 100, 0, "box");
  // The logic leaves a support that is not standable, and the row meant to be held back by its
  // support would lose that cause.
  game::Set(support, kSlot_standable, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetRow();
    // For 38.3 the rider's z is (30 + 38.3) / 0.75, about 91.07.
    RiderAbove(c.change == kTooFar ? 38.5 : 38.3);
    if (c.change == kOnGround) game::Set(man_, kSlot_on_ground, 1);
    if (c.change == kOnSupport) game::Set(man_, kSlot_staat_op, support);
    if (c.change == kJustOff) game::Set(man_, kSlot_van_schouders_afgesprongen, 1);
    if (c.change == kCarrierRides) game::Set(carrier_, kSlot_op_schouders, 1);
    if (c.change == kNotIdle) SetText(carrier_, kSlot_state, "walk");
    if (c.change == kCarrierTyre) game::Set(carrier_, kSlot_item, tyre);
    if (c.change == kCarrierStick) game::Set(carrier_, kSlot_item, stick);
    if (c.change == kRiderTool) Hold(tool, 0);  // a hold not yet firm: the grab stage keeps it
    if (c.change == kRiderStick) Hold(stick, 0);
    if (c.change == kNoAI) game::Set(carrier_, kSlot_ai_controlled, 0);
    Logic(man_);
    if (!c.mounts) {
      EXPECT_TRUE(Actions().empty());
      EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_op_schouders), 0);
      continue;
    }
    // The carrier lets go of what it held and takes the rider.
    EXPECT_EQ(Actions(), (std::vector<std::pair<int, int>>{{kScript_man_let_go, carrier_}, {kScript_man_pick_up, carrier_}}));
    // The rider itself is the item the carrier is told to pick up.
    EXPECT_EQ(StandIns().CallsOf(kScript_man_pick_up)[0].Num(0), man_);
    EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_op_schouders), 1);
    // Mounting leaves the rider's own hands as they were: the stick stays, and nothing appears in
    // the other mounting rows.
    EXPECT_EQ(game::Get(man_, kSlot_item), c.change == kRiderStick ? stick : game::kNoone);
  }
}

// Roles are swapped: the neighbour is in the air and the player is the one to be climbed.
TEST_F(Shoulders, TheNeighbourNeverMountsThePlayerWhoHasNoState) {
  game::Set(carrier_, kSlot_buur, kObject_man);
  game::Set(carrier_, kSlot_on_ground, 0);
  game::Set(carrier_, kSlot_staat_op, game::kNoone);
  game::Set(carrier_, kSlot_van_schouders_afgesprongen, 0);
  game::SetBuiltin(head_, g_VAR_x, 100);
  game::SetBuiltin(head_, g_VAR_y, 100);
  // The head is put level with the neighbour's body and at its x and y, so distance cannot be what
  // prevents the mount.
  game::Set(head_, kSlot_z, game::Get(carrier_, kSlot_z));
  Logic(carrier_);
  EXPECT_TRUE(Actions().empty());
  EXPECT_DOUBLE_EQ(game::Get(carrier_, kSlot_op_schouders), 0);
  // The state is all that stops it: a player given one would be mounted.
  SetText(man_, kSlot_state, "idle");
  Logic(carrier_);
  EXPECT_DOUBLE_EQ(game::Get(carrier_, kSlot_op_schouders), 1);
}

// With tamber_AI at 1 the rider's input moves the pair. The shared heading lies midway between 0
// and 90; in one step the rider covers a tenth of its 45 degrees and the carrier a quarter, 90 -
// 11.25 = 78.75.
TEST_F(Shoulders, ARiderSteersAComputerDrivenCarrier) {
  Ride(1);
  game::Set(man_, kSlot_angle, 0);
  game::Set(carrier_, kSlot_angle, 90);
  // Without input both only turn towards their shared heading, 45.
  Logic(man_);
  EXPECT_NEAR(game::Get(man_, kSlot_angle), 4.5, 1e-9);
  EXPECT_NEAR(game::Get(carrier_, kSlot_angle), 78.75, 1e-9);
  for (int id : {man_, head_, carrier_, carrierHead_}) ExpectVelocity(id, {0, 0, 0});
  // Walking east: the rider takes the push, the carrier gets it along its
  // own heading, scaled by how far it must turn.
  game::Set(man_, kSlot_angle, 0);
  game::Set(carrier_, kSlot_angle, 90);
  Logic(man_, 1, 0);
  double carrierAngle = 78.75;
  // The walk points to 0, so the turn still to make is 78.75 and half of it goes into the sine: k
  // is about 0.817. The carrier then gets about (0.088, -0.441), while its head takes the unscaled
  // (0.107, -0.539).
  double k = 0.5 + 0.5 * std::sin(carrierAngle / 2 * M_PI / 180);
  double px = 0.55 * std::cos(carrierAngle * M_PI / 180), py = -0.55 * std::sin(carrierAngle * M_PI / 180);
  ExpectVelocity(man_, {0.55, 0, 0}, 1e-6);
  // The rider's head gets 0.4 of the push, 0.4 * 0.55 = 0.22.
  ExpectVelocity(head_, {0.22, 0, 0}, 1e-6);
  ExpectVelocity(carrier_, {px * k, py * k, 0}, 1e-6);
  ExpectVelocity(carrierHead_, {px, py, 0}, 1e-6);
  // The rider's stored push is the carrier's unscaled one, not the rider's own (0.55, 0).
  EXPECT_NEAR(game::Get(man_, kSlot_hspd_plus), px, 1e-6);
  EXPECT_NEAR(game::Get(man_, kSlot_vspd_plus), py, 1e-6);
}

// With tamber_AI at 0 the input to the right moves nobody. The rider's heading closes a quarter of
// the gap to the carrier's, 0 to 22.5, and the carrier keeps its 90.
TEST_F(Shoulders, WithPlayerTwoCarryingTheRiderOnlyTurnsWithIt) {
  Ride(0);
  game::Set(man_, kSlot_angle, 0);
  game::Set(carrier_, kSlot_angle, 90);
  Logic(man_, 1, 0);
  EXPECT_NEAR(game::Get(man_, kSlot_angle), 22.5, 1e-9);
  EXPECT_DOUBLE_EQ(game::Get(carrier_, kSlot_angle), 90);
  for (int id : {man_, head_, carrier_, carrierHead_}) ExpectVelocity(id, {0, 0, 0});
}

// Both throws rise at 8. Without input the rider leaves at about (1.299, -0.75), with input up at
// (0, -2.5).
TEST_F(Shoulders, TheJumpButtonThrowsTheRiderOff) {
  struct Case {
    const char* what;
    double h, v;
    double dir, speed;
  } cases[] = {
      {"no input: along the heading", 0, 0, 30, 1.5},
      {"input: along the input", 0, -1, 90, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set up again for each row, because the jump before it ended the ride.
    Ride(0);
    game::Set(man_, kSlot_angle, 30);
    // Equal headings keep the rider at 30: turning with the carrier has no gap to close before the
    // jump reads the angle.
    game::Set(carrier_, kSlot_angle, 30);
    game::Set(man_, kSlot_jump_pressed, 1);
    StandIns().clear();
    Logic(man_, c.h, c.v);
    // The carrier lets go and no pick-up follows, so the rider is not taken up again in the same
    // step.
    EXPECT_EQ(Actions(), (std::vector<std::pair<int, int>>{{kScript_man_let_go, carrier_}}));
    double jx = c.speed * std::cos(c.dir * M_PI / 180), jy = -c.speed * std::sin(c.dir * M_PI / 180);
    ExpectVelocity(man_, {jx, jy, 8}, 1e-6);
    ExpectVelocity(head_, {1.1 * jx, 1.1 * jy, 8}, 1e-6);
    EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_op_schouders), 0);
    // This mark is what refuses a new mount in the row for a rider just off the shoulders.
    EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_van_schouders_afgesprongen), 1);
    Stop();
  }
}

}  // namespace
