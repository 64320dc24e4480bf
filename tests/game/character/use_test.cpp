// use_test.cpp -- the jump button as the use button of the held item, the
// angle at which a held beam is carried or lifted, and the hands stepping
// along a long or shared beam.
#include <vector>

#include "tests/game/character/actions_room.h"

namespace {

using namespace gametest;

class Use : public ActionsRoom {
 protected:
  // A beam along x from the character's side, at its height: its leading
  // end at x0, its other end at x0 + length.
  int Beam(double x0, double length) const {
    double z = game::Get(man_, kSlot_z);
    int lead = Item(x0, 100, z, "beam", kObject_obj_balk);
    int end = Item(x0 + length, 100, z, "beam", kObject_obj_balk);
    for (auto [id, other] : {std::pair{lead, end}, {end, lead}}) {
      game::Set(id, kSlot_is_capsule, 1);
      game::Set(id, kSlot_ander, other);
      game::Set(id, kSlot_length, length);
    }
    game::Set(lead, kSlot_leader, 1);
    game::Set(lead, kSlot_touwen, 0);
    return lead;
  }
};

TEST_F(Use, HoldingJumpLiftsAnItemOrPlaysAToolsAnimation) {
  int stick = Item(120, 100, 0);
  int tool = Item(120, 100, 0, "brush");
  SetText(tool, kSlot_use_type, "animation");
  int other = Neighbour(300, 100);
  struct Case {
    const char* what;
    int item;
    double jump, rider;
    double holdUp, animation;
  } cases[] = {
      {"an item, jump held", stick, 1, 0, 1, 0},
      {"an item, jump up", stick, 0, 0, 0, 0},
      {"a tool, jump held", tool, 1, 0, 0, 1},
      {"a tool, jump up", tool, 0, 0, 0, 0},
      {"carrying the other character", stick, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hold(c.item, 0);
    game::Set(man_, kSlot_buur, kObject_buurman);
    game::Set(other, kSlot_op_schouders, c.rider);
    game::Set(man_, kSlot_jump_down, c.jump);
    Logic(man_);
    EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_hold_up), c.holdUp);
    EXPECT_DOUBLE_EQ(game::Get(tool, kSlot_do_animation), c.animation);
  }
}

TEST_F(Use, AHeldBeamSettlesAtTheAngleOfItsGripAndLift) {
  int beam = Beam(200, 100);  // away from the character: no hand steps
  struct Case {
    double holdT, jump;
    double angle;
  } cases[] = {{0.5, 0, 30}, {0.5, 1, 60}, {0, 0, 0}, {0, 1, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holdT + 10 * c.jump);
    Hold(beam, 0);
    game::Set(man_, kSlot_hold_angle, 0);
    game::Set(man_, kSlot_hold_t, c.holdT);
    game::Set(man_, kSlot_jump_down, c.jump);
    Logic(man_);
    EXPECT_NEAR(game::Get(man_, kSlot_hold_angle), 0.05 * c.angle, 1e-12);  // a twentieth of the gap per step
    for (int i = 0; i < 600; ++i) Logic(man_);
    EXPECT_NEAR(game::Get(man_, kSlot_hold_angle), c.angle, 1e-9);
  }
  // Putting it down levels the angle in the same step.
  Hold(game::kNoone, 0);
  Logic(man_);
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_hold_angle), 0);
}

TEST_F(Use, TheHandsStepAlongALongOrSharedBeamWhileWalking) {
  int other = Neighbour(300, 300);
  struct Case {
    const char* what;
    double length, p, holdT, walk, jump;
    bool shared;
    bool steps;
  } cases[] = {
      {"a long beam carried alone", 200, 0.05, 0.5, 1, 0, false, true},
      {"a short beam carried alone", 100, 0.05, 0.5, 1, 0, false, false},
      {"a short beam carried together", 100, 0.05, 0.5, 1, 0, true, true},
      {"standing still", 200, 0.05, 0.5, 0, 0, false, false},
      {"the body beyond the grip", 200, 0.5, 0.02, 1, 0, false, false},
      {"the body beyond the grip, lifted", 200, 0.5, 0.02, 1, 1, false, true},
      {"never past three quarters", 200, 0.9, 0.02, 1, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The body stands at p along the beam; a hand steps to at most 0.75.
    int beam = Beam(100 - c.p * c.length, c.length);
    double p = c.p < 0.75 ? c.p : 0.75;
    Hold(beam, 0);
    game::Set(man_, kSlot_hold_t, c.holdT);
    game::Set(man_, kSlot_jump_down, c.jump);
    game::Set(man_, kSlot_buur, kObject_buurman);
    game::Set(other, kSlot_item, c.shared ? game::Get(beam, kSlot_ander) : game::kNoone);
    game::Set(man_, kSlot_hand_stap_teller, 0);
    game::Set(man_, kSlot_hand_stap_index, 0);
    for (int i = 0; i < 2; ++i) game::SetAt(man_, kSlot_hand_t, i, 0.9);
    double gap = (c.holdT > p ? c.holdT - p : p - c.holdT) * c.length;
    double counter = 0;
    int stepped = 0;
    for (int i = 0; i < 4 && stepped == 0; ++i) {
      Logic(man_, c.walk, 0);
      Stop();
      if (!c.steps) continue;
      counter = (counter + gap) * 0.98;
      if (counter > 100) {
        counter -= 100;
        ++stepped;
      }
      EXPECT_NEAR(game::Get(man_, kSlot_hand_stap_teller), counter, 1e-6) << i;
    }
    if (!c.steps) {
      EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_hand_stap_teller), 0);
      EXPECT_DOUBLE_EQ(game::GetAt(man_, kSlot_hand_t, 0), 0.9);
      continue;
    }
    ASSERT_EQ(stepped, 1);
    EXPECT_NEAR(game::GetAt(man_, kSlot_hand_t, 0), p, 1e-9);  // that hand grips where the body is
    EXPECT_DOUBLE_EQ(game::GetAt(man_, kSlot_hand_t, 1), 0.9);
    EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_hand_stap_index), 1);
  }
}

}  // namespace
