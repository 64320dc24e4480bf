// use_actions.cpp -- the character logic's last stages: the jump button held
// as the use button of the held item (lift it overhead or play its use
// animation), the angle at which a held beam is carried, and the hands
// stepping one over the other along a long or shared beam.
#include "game/character/logic_stages.h"

using namespace game;
using namespace game_ids;

namespace {

// Use stage: a carrier of the other character always holds its arms up.
void UseHeldItem(CInstance* self, int item) {
  SelfSet(self, kSlot_hold_up, 0);
  if (Same(item, kNoone)) return;
  double use = SelfGet(self, kSlot_jump_down);
  if (HasText(item, kSlot_use_type, "hold up")) SelfSet(self, kSlot_hold_up, use);
  if (HasText(item, kSlot_use_type, "animation")) Set(item, kSlot_do_animation, use);
  int buur = RefIn(self, kSlot_buur);
  if (!Same(buur, kNoone) && Truthy(GetOr0(buur, kSlot_op_schouders))) SelfSet(self, kSlot_hold_up, 1);
}

// Hand over hand: while walking along the beam, a hand moves to where the
// body is once the summed gap between grip and body passes the step size.
void StepHands(CInstance* self, CInstance* other, int item) {
  int me = SelfId(self), ander = RefOf(item, kSlot_ander);
  Vec3 a = NodePos(item), b = NodePos(ander);
  double p = Script(osl_Script_point_line_projection_3d, self, other,
                    {X(me), Y(me), SelfGet(self, kSlot_z), a.x, a.y, a.z, b.x, b.y, b.z, 1});
  p = Clamp(p, 0, 0.75);
  double holdT = SelfGet(self, kSlot_hold_t);
  if (!Below(p, holdT) && !(std::trunc(SelfGet(self, kSlot_hold_up)) >= 1)) return;
  double counter = SelfGet(self, kSlot_hand_stap_teller) + QXOSL_abs(holdT - p) * GetOr0(item, kSlot_length);
  counter *= 0.98;
  double stride = SelfGet(self, kSlot_hand_stap_snelheid);
  if (Above(counter, stride)) {
    counter -= stride;
    int hand = static_cast<int>(SelfGet(self, kSlot_hand_stap_index));
    SelfSetAt(self, kSlot_hand_t, hand, p);
    SelfSet(self, kSlot_hand_stap_index, 1 - hand);
  }
  SelfSet(self, kSlot_hand_stap_teller, counter);
}

// Beam stage: the hold angle eases to its target for the grip and the lift.
void HoldBeam(CInstance* self, CInstance* other, const LogicStep& step, int item) {
  double holdT = SelfGet(self, kSlot_hold_t);
  double target = Truthy(SelfGet(self, kSlot_hold_up)) ? Lerp(90, 30, holdT) : Lerp(0, 60, holdT);
  double angle = SelfGet(self, kSlot_hold_angle);
  SelfSet(self, kSlot_hold_angle, angle + (target - angle) * 0.05);
  if (!(std::trunc(step.moving) >= 1)) return;
  int buur = RefIn(self, kSlot_buur);
  bool shared = !Same(buur, kNoone) && Same(RefOf(buur, kSlot_item), RefOf(item, kSlot_ander));
  if (Above(GetOr0(item, kSlot_length), 160) || shared) StepHands(self, other, item);
}

}  // namespace

namespace game {

void UseActions(CInstance* self, CInstance* other, const LogicStep& step) {
  int item = RefIn(self, kSlot_item);
  UseHeldItem(self, item);
  if (!Same(item, kNoone) && Truthy(GetOr0(item, kSlot_is_capsule))) HoldBeam(self, other, step, item);
  if (Same(item, kNoone)) SelfSet(self, kSlot_hold_angle, 0);
}

}  // namespace game
