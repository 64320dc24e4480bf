// shoulders.cpp -- the character logic's shoulder stage: a character coming
// down on the other one's head climbs onto its shoulders (the carrier drops
// what it held and takes the rider as its item), steers the pair or turns
// with its carrier while it rides, and jumps off again.
#include <algorithm>

#include "game/character/logic_stages.h"

using namespace game;
using namespace game_ids;

namespace {

double AngleDifference(CInstance* self, CInstance* other, double a, double b) {
  return Builtin(self, other, g_FUNC_angle_difference, {a, b});
}

// Every condition of a mount, in order: in the air on nothing, neither on
// the shoulders nor just off them, no beam tool in hand, the carrier idle,
// not riding and not holding a tyre, and its head (heights at three
// quarters) closer than 1.2 times the two radii.
bool CanMount(CInstance* self, CInstance* other, int buur) {
  if (Same(buur, kNoone)) return false;
  if (!Same(RefIn(self, kSlot_staat_op), kNoone) || Truthy(SelfGet(self, kSlot_on_ground))) return false;
  if (Truthy(SelfGetOr0(self, kSlot_op_schouders)) || Truthy(SelfGetOr0(self, kSlot_van_schouders_afgesprongen)) ||
      Truthy(GetOr0(buur, kSlot_op_schouders)))
    return false;
  int item = RefIn(self, kSlot_item);
  if (!Same(item, kNoone) && Truthy(GetOr0(item, kSlot_is_capsule)) && Truthy(GetOr0(item, kSlot_is_tool))) return false;
  if (!HasText(buur, kSlot_state, "idle")) return false;
  int carried = RefOf(buur, kSlot_item);
  if (!Same(carried, kNoone) && ObjectOf(carried) == kObject_obj_autoband) return false;
  int me = SelfId(self), head = RefOf(buur, kSlot_hoofd);
  double d = Script(osl_Script_point_dist_3d, self, other,
                    {X(me), Y(me), 0.75 * SelfGet(self, kSlot_z), X(head), Y(head), 0.75 * GetOr0(head, kSlot_z)});
  return Below(d, 1.2 * (SelfGet(self, kSlot_radius) + GetOr0(buur, kSlot_radius)));
}

// With the carrier computer-driven the rider steers: both turn towards their
// shared heading, the rider takes the walking push and hands it on to the
// carrier, more of it the further the carrier must turn.
void SteerPair(CInstance* self, CInstance* other, const LogicStep& step, int buur) {
  double angle = SelfGet(self, kSlot_angle), carrierAngle = GetOr0(buur, kSlot_angle);
  double shared = angle + Script(osl_Script_lerp_angle, self, other, {angle, carrierAngle, 0.5});
  Turn(self, other, shared, 0.1);
  Set(buur, kSlot_angle, carrierAngle + Script(osl_Script_lerp_angle, self, other, {carrierAngle, shared, 0.25}));
  carrierAngle = GetOr0(buur, kSlot_angle);
  double k = 0.5 + 0.5 * std::max(0.0, LengthY(-1, QXOSL_abs(AngleDifference(self, other, carrierAngle, step.moveDir)) * 0.5));
  double px = LengthX(step.moveSpeed, step.moveDir), py = LengthY(step.moveSpeed, step.moveDir);
  SelfSet(self, kSlot_hspd_plus, px);
  SelfSet(self, kSlot_vspd_plus, py);
  SelfSet(self, kSlot_hspd, SelfGet(self, kSlot_hspd) + px);
  SelfSet(self, kSlot_vspd, SelfGet(self, kSlot_vspd) + py);
  int head = RefIn(self, kSlot_hoofd);
  Push(head, 0.4 * px, 0.4 * py, 0);
  double d = Same(RefIn(self, kSlot_item), kNoone) ? carrierAngle : step.moveDir;
  px = LengthX(step.moveSpeed, d);
  py = LengthY(step.moveSpeed, d);
  SelfSet(self, kSlot_hspd_plus, px);
  SelfSet(self, kSlot_vspd_plus, py);
  Push(buur, px * k, py * k, 0);
  Push(RefOf(buur, kSlot_hoofd), px, py, 0);
}

// The jump button throws the rider off: the carrier lets go, and the rider
// leaps off along its heading, or along its input when there is one.
void JumpOff(CInstance* self, CInstance* other, LogicStep* step, int buur) {
  With(self, other, buur, [](CInstance* s, CInstance* o) { ScriptAt(kScript_man_let_go, s, o, {}); });
  double angle = SelfGet(self, kSlot_angle);
  step->jumpX = LengthX(1.5, angle);
  step->jumpY = LengthY(1.5, angle);
  step->jumpZ = 8;
  if (!Same(step->moveX, 0) || !Same(step->moveY, 0)) {
    step->jumpX = LengthX(2.5, step->moveDir);
    step->jumpY = LengthY(2.5, step->moveDir);
    step->jumpZ = 8;
  }
  ApplyJump(self, *step);
  SelfSet(self, kSlot_op_schouders, 0);
  SelfSet(self, kSlot_van_schouders_afgesprongen, 1);
}

}  // namespace

namespace game {

void Shoulders(CInstance* self, CInstance* other, LogicStep* step) {
  int buur = RefIn(self, kSlot_buur);
  if (Truthy(GetOr0(kObject_buurman, kSlot_ai_controlled)) && CanMount(self, other, buur)) {
    double me = SelfId(self);
    With(self, other, buur, [me](CInstance* s, CInstance* o) {
      ScriptAt(kScript_man_let_go, s, o, {});
      ScriptAt(kScript_man_pick_up, s, o, {me});
    });
    SelfSet(self, kSlot_op_schouders, 1);
  }
  if (!(std::trunc(SelfGetOr0(self, kSlot_op_schouders)) >= 1) || Same(buur, kNoone)) return;
  if (Truthy(GetOr0(RefIn(self, kSlot_camera), kSlot_tamber_AI))) {
    SteerPair(self, other, *step, buur);
  } else {
    Turn(self, other, GetOr0(buur, kSlot_angle), 0.25);
  }
  if (Truthy(SelfGet(self, kSlot_jump_pressed))) JumpOff(self, other, step, buur);
}

}  // namespace game
