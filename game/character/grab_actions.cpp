// grab_actions.cpp -- the character logic's grab stage: the grab button held
// raises the hands and takes the target; released, it finishes the hold by
// starting a craft or tying the held beam or sheet, and lets go (which hands
// the item to a neighbour with raised hands); the jump button's standing
// jump.
#include "game/character/logic_stages.h"

using namespace game;
using namespace game_ids;

namespace {

QXRValue Own(CInstance* self, int slot) {
  QXRValue v;
  QXOSL_Variable_GetValue(self, slot, ARRAY_INDEX_NONE, &v);
  return v;
}

QXRValue Number(double v) { return QXRValue(v); }

// The button up with a firm hold: the craft wins over the tie, and the item
// is let go either way.
void FinishHold(CInstance* self, CInstance* other, const LogicStep& step, int item) {
  if (Truthy(step.craftFlag)) {
    CallScript(kScript_start_craft, self, other,
               {Number(item), Number(step.grabTarget), Own(self, kSlot_res_craft_object),
                Own(self, kSlot_res_craft_script), Own(self, kSlot_res_craft_sound),
                Own(self, kSlot_res_craft_show_smoke)},
               0);
  } else if (!Same(step.connectTarget, kNoone)) {
    int lead = Truthy(GetOr0(item, kSlot_leader)) ? item : RefOf(item, kSlot_ander);
    ScriptAt(kScript_connect_balken, self, other,
             {static_cast<double>(lead), step.heldRopeIndex, static_cast<double>(step.connectTarget),
              step.candidateIndex});
  }
  int buur = RefIn(self, kSlot_buur);
  if (!Same(buur, kNoone) && Same(SelfGet(self, kSlot_item), buur)) Set(buur, kSlot_op_schouders, 0);
  ScriptAt(kScript_man_let_go, self, other, {});
}

}  // namespace

namespace game {

void GrabActions(CInstance* self, CInstance* other, const LogicStep& step) {
  SelfSet(self, kSlot_houd_handen_op, 0);
  if (Truthy(SelfGet(self, kSlot_grab_down))) {
    if (!Truthy(SelfGetOr0(self, kSlot_forced_let_go))) SelfSet(self, kSlot_houd_handen_op, 1);
    if (Same(RefIn(self, kSlot_item), kNoone) && !Same(step.grabTarget, kNoone))
      ScriptAt(kScript_man_pick_up, self, other, {static_cast<double>(step.grabTarget)});
  } else {
    SelfSet(self, kSlot_forced_let_go, 0);
    int item = RefIn(self, kSlot_item);
    if (Truthy(SelfGet(self, kSlot_hold_lerp)) && !Same(item, kNoone)) FinishHold(self, other, step, item);
  }
  if (Truthy(SelfGet(self, kSlot_jump_pressed))) ScriptAt(kScript_man_jump, self, other, {});
}

}  // namespace game
