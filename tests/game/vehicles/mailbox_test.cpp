// mailbox_test.cpp -- the mailbox on its post through its real events: the
// jolts while a letter waits inside, torn from the player's hands when
// dragged more than three box radii from its foot, and its letters thrown
// out in the direction it moves 24 steps after it moves off.
#include <cmath>

#include "tests/game/vehicles/vehicle_room.h"

extern LinkVariableRecord g_VAR_alarm;
VEHICLE_EVENT(obj_brievenbus_Step_0);

namespace {

using namespace gametest;

// What letting go must do to the held item for the box's rules: its speed
// cut to 0.3, one hand fewer on it, and the character's hands empty.
QXRValue& LetGo(CInstance* self, CInstance*, QXRValue& result, int, QXRValue**) {
  int item = static_cast<int>(game::SelfGet(self, kSlot_item));
  if (item == game::kNoone) return result;
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(item, slot, game::Get(item, slot) * 0.3);
  game::Set(item, kSlot_pick_up_count, game::Get(item, kSlot_pick_up_count) - 1);
  game::SelfSet(self, kSlot_item, game::kNoone);
  return result;
}

class Mailbox : public VehicleRoom {
 protected:
  void SetUp() override {
    VehicleRoom::SetUp();
    StandInWhileUnbuilt(kScript_man_let_go, "osl_Script_man_let_go", &LetGo);
    box_ = Make(kObject_obj_brievenbus, 466, -300);
  }
  // A letter inside the box, as its own Create leaves it.
  int Letter(double x, double y) {
    int letter = Make(kObject_obj_letter, x, y);
    game::Set(letter, kSlot_in_brievenbus, 1);
    game::Set(letter, kSlot_z, 0);
    game::Set(letter, kSlot_zspd, 0);
    return letter;
  }
  double Alarm0() const {
    QXRValue v;
    Variable_GetValue_Direct(Instance_Find(box_), g_VAR_alarm.id, 0, &v);
    return REAL_RValue_Ex(&v);
  }
  double B(int slot) const { return game::Get(box_, slot); }
  int box_ = -1;
};

// The first jolt comes in the first step, then one every 91 steps, each a
// push across the box and down; a held box counts on without jolting, and
// with no letter inside the timer stops.
TEST_F(Mailbox, ALetterInsideJoltsTheBoxEvery91StepsUnlessItIsHeld) {
  Letter(496, -243);
  std::vector<int> jolts;
  for (int n = 1; n <= 200; ++n) {
    Step();
    if (B(kSlot_wobble_timer) == 90) jolts.push_back(n);
    if (n == 1) {
      EXPECT_EQ(B(kSlot_wobble), 5);
    }
  }
  EXPECT_EQ(jolts, (std::vector<int>{1, 92, 183}));
  game::Set(box_, kSlot_pick_up_count, 1);
  game::Set(box_, kSlot_wobble_timer, 0);
  double wobble = B(kSlot_wobble);
  game::Set(box_, kSlot_hspd, 0);
  game::Set(box_, kSlot_vspd, 0);
  Step();
  EXPECT_EQ(B(kSlot_wobble_timer), 90);
  EXPECT_NEAR(B(kSlot_wobble), wobble * 0.97 + 5, 1e-9);
  // No push across the box (about 0.7 of a unit) for a held one, only the
  // post spring's small pull.
  EXPECT_NEAR(B(kSlot_hspd), 0, 0.1);
}

// Held by the player and dragged exactly three radii from its foot nothing
// happens; past that the box is torn from the hands, cannot be grabbed, and
// 24 steps after it first moves faster than 0.6 it throws its letters out at its own place,
// 35 up, at most 5 fast and within 30 degrees of the way it moves, and
// can be grabbed again.
TEST_F(Mailbox, TornFromItsPostItThrowsItsLettersOut) {
  int letters[2] = {Letter(496, -243), Letter(0, 0)};
  MakePlayer(400, -300);
  Steps(30);
  auto hold = [&](double distance) {
    game::Set(man_, kSlot_item, box_);
    game::Set(box_, kSlot_pick_up_count, 1);
    game::SetBuiltin(box_, g_VAR_x, 466 + distance);
    game::SetBuiltin(box_, g_VAR_y, -300);
    game::Set(box_, kSlot_hspd, 3);
    game::Set(box_, kSlot_vspd, 0);
  };
  hold(60);
  Step();
  EXPECT_EQ(B(kSlot_can_be_picked_up), 1);
  EXPECT_EQ(game::Get(man_, kSlot_item), box_);
  EXPECT_EQ(B(kSlot_doe_het), 0);

  hold(60.5);
  Step();
  EXPECT_EQ(B(kSlot_can_be_picked_up), 0);
  EXPECT_EQ(game::Get(man_, kSlot_item), game::kNoone);
  EXPECT_EQ(B(kSlot_pick_up_count), 0);
  EXPECT_EQ(B(kSlot_doe_het), 1);
  // Let go, it springs back; the first step faster than 0.6 starts the count.
  for (int n = 0; n < 30 && Alarm0() != 24; ++n) Step();
  ASSERT_EQ(Alarm0(), 24);
  for (int n = 0; n < 23; ++n) {
    Step();
    for (int letter : letters) ASSERT_EQ(game::Get(letter, kSlot_in_brievenbus), 1) << n;
  }
  // The step whose alarm throws them: the box's place and speed just before.
  double x = game::X(box_), y = game::Y(box_);
  double h = B(kSlot_hspd), v = B(kSlot_vspd);
  double dir = QXOSL_point_direction(0, 0, static_cast<float>(h), static_cast<float>(v));
  double boxSpeed = std::hypot(h, v);
  Step();
  EXPECT_EQ(B(kSlot_doe_het), 0);
  EXPECT_EQ(B(kSlot_can_be_picked_up), 1);
  for (int letter : letters) {
    SCOPED_TRACE(letter);
    EXPECT_EQ(game::Get(letter, kSlot_in_brievenbus), 0);
    // Thrown from the box's place; the letter's own end step of that frame
    // has moved it by no more than one step of its throw.
    EXPECT_LE(std::hypot(game::X(letter) - x, game::Y(letter) - y), 5 + 1e-3);
    EXPECT_NEAR(Z(letter), 35, 0.25);  // thrown out at 35, one end step into its fall
    double lh = game::Get(letter, kSlot_hspd), lv = game::Get(letter, kSlot_vspd);
    double speed = std::hypot(lh, lv);
    EXPECT_LE(speed, 5 + 1e-6);
    EXPECT_GE(speed, std::min(5.0, boxSpeed * 1.4) * 0.99 - 1e-4);  // less one step of the air's 0.99
    double off = game::Builtin(Self(), Self(), g_FUNC_angle_difference,
                               {QXOSL_point_direction(0, 0, static_cast<float>(lh), static_cast<float>(lv)), dir});
    EXPECT_LE(std::fabs(off), 30 + 1e-3);
  }
}

// A box pushed onto its post's foot, or facing straight along the post,
// has no frame to take: it keeps the one it had and nothing turns
// non-finite.
TEST_F(Mailbox, ABoxOnItsFootKeepsItsFrameAndStaysFinite) {
  Steps(3);
  double side = B(kSlot_side_x);
  game::Set(box_, kSlot_z, 0);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(box_, slot, 0);
  CInstance* b = Instance_Find(box_);
  osl_Object_obj_brievenbus_Step_0(b, b);
  EXPECT_EQ(B(kSlot_side_x), side);
  Steps(3);
  game::SetBuiltin(box_, g_VAR_x, 466 + 10);
  game::SetBuiltin(box_, g_VAR_y, -300 + 10);
  game::Set(box_, kSlot_z, 0);
  game::Set(box_, kSlot_angle, -45);
  osl_Object_obj_brievenbus_Step_0(b, b);
  for (int slot : {kSlot_up_x, kSlot_side_x, kSlot_side_y, kSlot_for_x, kSlot_for_z}) EXPECT_TRUE(std::isfinite(B(slot)));
  Steps(30);
  EXPECT_TRUE(Finite(box_));
}

}  // namespace
