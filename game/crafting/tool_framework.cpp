// tool_framework.cpp -- the hand tools' shared step and End Step: the dig
// target in front of the holder, the hole block, the use clock (looping or
// stopping on its last key), the keyed pose and the holder's turn.
#include "game/crafting/tool_framework.h"

using namespace game_ids;

namespace game {

namespace {

// The pose at clock t: between keys i and j. A looping clock blends its
// last key back into key 0; a stopping one ends on key animation_steps.
struct Keys {
  // Indices into the key arrays: the key at or before the clock, and the one after it.
  int i, j;
  // How far the clock is from i towards j, from 0 up to but not including 1.
  double f;
};
// With 4 steps, a looping clock at 3.5 gives keys 3 and 0 at 0.5. A stopped clock at 4 gives key 4
// twice, so a tool that does not loop needs one key more than its step count.
Keys KeysAt(double t, double steps, bool loop) {
  int i = static_cast<int>(std::floor(t));
  if (i < 0) i = 0;
  int j = static_cast<int>(std::ceil(t));
  if (loop && Same(j, steps)) j = 0;
  return {i, j, std::fmod(t, 1.0)};
}

double KeyLerp(CInstance* self, int slot, const Keys& k) {
  return Lerp(SelfGetAt(self, slot, k.i), SelfGetAt(self, slot, k.j), k.f);
}

}  // namespace

// Finds who holds the tool by either of its ends, trying kObject_man before kObject_buurman; noone
// when neither does.
int HolderOf(CInstance* self, CInstance* other, int tool) {
  int ander = SelfHas(self, kSlot_ander) ? static_cast<int>(SelfGet(self, kSlot_ander)) : kNoone;
  for (int object : {kObject_man, kObject_buurman}) {
    int found = kNoone;
    With(self, other, object, [&](CInstance* cs, CInstance*) {
      // With can also visit instances of derived objects, so the exact object is checked; after
      // the first match the rest are skipped.
      if (found != kNoone || ObjectOf(SelfId(cs)) != object) return;
      double item = SelfGetOr0(cs, kSlot_item);
      // Without the check on ander, a tool with no other end would match a character whose item is
      // noone.
      if (Same(item, tool) || (ander != kNoone && Same(item, ander))) found = SelfId(cs);
    });
    if (found != kNoone) return found;
  }
  return kNoone;
}

std::string UsePrompt(CInstance* self, const char* text) {
  int cam = static_cast<int>(SelfGet(self, kSlot_camera));
  QXRValue button;
  GetValueAt(cam, kSlot_use_button, 0, &button);
  std::string out;
  // Anything but a filled string leaves the button part empty, so the prompt is then just the text
  // passed in.
  if ((button.kind & KIND_MASK) == VALUE_STRING && button.pRefString && button.pRefString->m_thing)
    out = button.pRefString->m_thing;
  return out + text;
}

// Needs ander to be set already, as the second write goes through it.
void SetBoth(CInstance* self, int slot, double value) {
  SelfSet(self, slot, value);
  Set(static_cast<int>(SelfGet(self, kSlot_ander)), slot, value);
}

void SetKeys(CInstance* self, int slot, std::initializer_list<double> keys) {
  int i = 0;
  for (double k : keys) SelfSetAt(self, slot, i++, k);
}

// One step of a digging tool. The order matters: aim, then the hole check that may cancel the use,
// then the clock, and last the pose read from that clock.
void ShovelFamilyStep(CInstance* self, CInstance* other, void (*dig)(CInstance*, CInstance*)) {
  QXStackTraceNode trace("osl_Object_obj_schep_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  // The holder aims the dig target while it is not using the tool; the
  // use turns the holder (either character).
  trace.Line(2);
  int holder = Above(SelfGet(self, kSlot_pick_up_count), 0) ? HolderOf(self, other, me) : kNoone;
  // The aim is frozen during use, so turning the holder through the keyed pose does not move the
  // spot being dug.
  if (holder != kNoone && Same(SelfGet(self, kSlot_do_animation), 0)) {
    SelfSet(self, kSlot_gat_target_x,
            X(holder) + Get(holder, kSlot_for_x) * 33 + Get(holder, kSlot_side_x) * (-5));
    SelfSet(self, kSlot_gat_target_y,
            Y(holder) + Get(holder, kSlot_for_y) * 33 + Get(holder, kSlot_side_y) * (-5));
  }
  trace.Line(3);
  bool allowed = true;
  SelfSetText(self, kSlot_use_text, UsePrompt(self, " to dig").c_str());
  trace.Line(4);
  double gx = SelfGet(self, kSlot_gat_target_x), gy = SelfGet(self, kSlot_gat_target_y);
  int hole = Nearest(self, other, gx, gy, kObject_obj_gat);
  if (hole != kNoone && Below(Script(osl_Script_point_dist, self, other, {X(hole), Y(hole), gx, gy}), 32.5)) {
    SelfSetText(self, kSlot_use_text, "");
    // Cancelling here, before using_ is read, makes this step count as unused: the clock returns
    // to 0 and the pose to rest.
    SelfSet(self, kSlot_do_animation, 0);
    allowed = false;
  }
  trace.Line(5);
  bool using_ = Truthy(SelfGet(self, kSlot_do_animation));
  double steps = SelfGet(self, kSlot_animation_steps);
  bool loop = Truthy(SelfGet(self, kSlot_loop_anim));
  if (using_ && allowed) {
    // do_animation_prev is still last step's value here, so this catches the first step of a use
    // and keeps the angle all keyed turns are measured from.
    if (Same(SelfGet(self, kSlot_do_animation_prev), 0) && holder != kNoone)
      SelfSet(self, kSlot_anim_man_start_angle, Get(holder, kSlot_angle));
    double t = SelfGet(self, kSlot_animation_t) + 0.045;
    // With 4 steps, a clock reaching 4.025 wraps to 0.025 when looping and is held at 4 otherwise.
    if (!Below(t, steps)) t = loop ? t - steps : steps;
    SelfSet(self, kSlot_animation_t, t);
    // Digs as the clock passes 2.5. On a first pass from 0, t is 2.475 and then 2.52, where the
    // test holds; at 2.565 it no longer does.
    if (std::floor(t - 0.5) == 2 && std::floor(t - 0.5 - 0.06) < 2 && Truthy(SelfGet(self, kSlot_maak_gat)))
      dig(self, other);
  } else if (!using_) {
    SelfSet(self, kSlot_animation_t, 0);
  }
  trace.Line(6);
  SelfSet(self, kSlot_do_animation_prev, SelfGet(self, kSlot_do_animation));
  trace.Line(7);
  if (Truthy(SelfGet(self, kSlot_do_animation))) {
    Keys k = KeysAt(SelfGet(self, kSlot_animation_t), steps, loop);
    SelfSet(self, kSlot_hold_angle, KeyLerp(self, kSlot_anim_angle, k));
    SelfSet(self, kSlot_hold_side_angle, KeyLerp(self, kSlot_anim_side_angle, k));
    SelfSet(self, kSlot_hold_z_angle, KeyLerp(self, kSlot_anim_z_angle, k));
    if (holder != kNoone) {
      double angle = Get(holder, kSlot_angle);
      double aim = SelfGet(self, kSlot_anim_man_start_angle) + KeyLerp(self, kSlot_anim_man_angle, k);
      // The script's result is added to the current angle, so it is a turn towards the aim and not
      // a new angle.
      Set(holder, kSlot_angle, angle + Script(osl_Script_lerp_angle, self, other, {angle, aim, 0.9}));
    }
  } else {
    SelfSet(self, kSlot_hold_angle, 0);
    SelfSet(self, kSlot_hold_side_angle, 0);
    SelfSet(self, kSlot_hold_z_angle, -20);
  }
}

void ToolEndStep(CInstance* self, CInstance* other) {
  QXOSL_event_inherited(self, other);
  // Keeps a node inside the boundary with twice its radius, then restores it. It runs once per
  // end, each time with that end as self, so a two-ended tool is held in at both.
  auto push = [&](CInstance* node, CInstance* o) {
    SelfSet(node, kSlot_radius, SelfGet(node, kSlot_radius) * 2);
    ScriptAt(kScript_collide_boundary, node, o, {});
    SelfSet(node, kSlot_radius, SelfGet(node, kSlot_radius) / 2);
  };
  push(self, other);
  if (SelfHas(self, kSlot_ander)) With(self, other, static_cast<int>(SelfGet(self, kSlot_ander)), push);
}

}  // namespace game
