// targets.cpp -- the character logic's targeting stage: what the grab button
// would act on, whether the held item and that target form a recipe, the
// X-button hint over kinds of item the player has not picked up yet, and the
// speech-bubble prompts that name what letting go would do.
#include "game/character/logic_stages.h"

using namespace game;
using namespace game_ids;

namespace game {

void ShowPrompt(CInstance* self, const QXRValue& text, int target, int pointSlot, double pointValue,
                const char* kind) {
  int talkie = RefIn(self, kSlot_my_talkie);
  QXRValue t = text;
  SetValue(talkie, kSlot_text, t);
  Set(talkie, kSlot_target, target);
  if (pointSlot >= 0) Set(talkie, pointSlot, pointValue);
  Set(talkie, kSlot_talking, 1);
  QXRValue k(kind);
  QXOSL_Variable_SetValue(self, kSlot_talk_type, ARRAY_INDEX_NONE, &k);
}

}  // namespace game

namespace {

constexpr double kCraftReach = 80;
constexpr double kHintObject = kObject_obj_xje;

QXRValue ValueOf(int target, int slot) {
  QXRValue v;
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &v);
  return v;
}

// The grab target: the item an empty hand would take one radius ahead (nothing while
// the character is being made to let go), the thing a held rope end would be
// tied to, or the partner the held item would be crafted with.
int FindGrabTarget(CInstance* self, CInstance* other, int item) {
  if (Same(item, kNoone)) {
    if (Truthy(SelfGetOr0(self, kSlot_forced_let_go))) return kNoone;
    int me = SelfId(self);
    double r = SelfGet(self, kSlot_radius), angle = SelfGet(self, kSlot_angle);
    double px = X(me) + LengthX(r, angle), py = Y(me) + LengthY(r, angle);
    return FindScript(kScript_nearest_item, self, other, {px, py, SelfGet(self, kSlot_z), 3 * r});
  }
  if (HasText(item, kSlot_name, "rope")) return RefOf(item, kSlot_closest_ropeable);
  return FindScript(kScript_nearest_craftable, self, other,
                    {X(item), Y(item), GetOr0(item, kSlot_z), static_cast<double>(item), kCraftReach});
}

// The X-button hint: one at a time, over an item of a kind the player character
// has not picked up; an empty name gets none, a name that is not a string
// counts as not empty.
void OfferHint(CInstance* self, CInstance* other, int target) {
  if (ObjectOf(SelfId(self)) != kObject_man) return;
  QXRValue name = ValueOf(target, kSlot_name);
  if (IsText(name, "")) return;
  if (Truthy(CallScript(kScript_opgepakt, self, other, {name}, 0))) return;
  if (Truthy(Builtin(self, other, g_FUNC_instance_exists, {kHintObject}))) return;
  int hint = QXOSL_instance_create(F(X(target)), F(Y(target)), static_cast<int>(kHintObject));
  With(self, other, hint, [&](CInstance* s, CInstance*) {
    SelfSet(s, kSlot_z, GetOr0(target, kSlot_z));
    QXRValue n = ValueOf(target, kSlot_name);
    QXOSL_Variable_SetValue(s, kSlot_target_name, ARRAY_INDEX_NONE, &n);
  });
}

// The last two prompts: a lifted ladder that would lean on something, and a wool
// tuft that would become a rope on a beam.
void LadderAndRopePrompts(CInstance* self, int item) {
  if (Same(item, kNoone)) return;
  int ander = RefOf(item, kSlot_ander);
  if (Truthy(GetOr0(item, kSlot_is_capsule)) &&
      (ObjectOf(item) == kObject_obj_ladder || ObjectOf(ander) == kObject_obj_ladder)) {
    int end = Truthy(GetOr0(item, kSlot_leader)) ? item : ander;
    int lean = RefOf(end, kSlot_nearest_lad);
    if (!Same(lean, kNoone)) {
      QXRValue text("place ladder");
      if (Truthy(GetOr0(lean, kSlot_is_capsule)))
        ShowPrompt(self, text, lean, kSlot_target_t, GetOr0(end, kSlot_target_t), "ladder");
      else
        ShowPrompt(self, text, lean, kSlot_target_z_offset, GetOr0(RefOf(end, kSlot_held), kSlot_z) - 30, "ladder");
    }
  }
  if (ObjectOf(item) == kObject_obj_wol) {
    int beam = RefOf(item, kSlot_target_balk);
    if (!Same(beam, kNoone))
      ShowPrompt(self, QXRValue("add rope"), beam, kSlot_target_t, GetOr0(item, kSlot_target_balk_t), "addrope");
  }
}

}  // namespace

namespace game {

void TargetsAndPrompts(CInstance* self, CInstance* other, LogicStep* step) {
  int item = RefIn(self, kSlot_item);
  step->grabTarget = kNoone;
  step->grabTarget = FindGrabTarget(self, other, item);
  step->craftFlag = 0;
  QXRValue none("");
  QXOSL_Variable_SetValue(self, kSlot_talk_type, ARRAY_INDEX_NONE, &none);
  int target = step->grabTarget;
  if (!Same(target, kNoone)) {
    if (Same(item, kNoone)) {
      OfferHint(self, other, target);
    } else if (HasText(item, kSlot_name, "rope")) {
      ShowPrompt(self, QXRValue("attach rope"), target, -1, 0, "rope");
    } else if (Truthy(GetOr0(item, kSlot_craftable))) {
      step->craftFlag = CallScript(kScript_check_craft, self, other,
                                   {QXRValue(static_cast<double>(item)), QXRValue(static_cast<double>(target))}, 0);
      ShowPrompt(self, ValueOf(SelfId(self), kSlot_res_craft_name), target, kSlot_target_t, 0.5, "craft");
    }
  }
  ConnectionSearch(self, other, step);
  Set(RefIn(self, kSlot_my_talkie), kSlot_target_z_offset, 0);
  LadderAndRopePrompts(self, item);
}

}  // namespace game
