// item_body.cpp -- the item protocol every body of the game world carries
// (its defaults), and its end step: the crafting flight, gravity, ground
// contact, bounce, friction and the landing and pick-up sounds.
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace {

void SelfText(CInstance* self, int slot, const char* text) {
  QXRValue v(text);
  QXOSL_Variable_SetValue(self, slot, ARRAY_INDEX_NONE, &v);
}

double SelfX(CInstance* self) { return GetBuiltin(SelfId(self), g_VAR_x); }
double SelfY(CInstance* self) { return GetBuiltin(SelfId(self), g_VAR_y); }

// The number truncated toward zero, tested for at least 1.
bool WholeTrue(double v) { return std::trunc(v) >= 1; }

// Destroys an item of a finished craft, a beam end with its other end, or
// releases it (and its other end) when it is to stay.
void DestroyOrRelease(CInstance* self, CInstance* other, int item) {
  bool beam = Truthy(Get(item, kSlot_is_capsule));
  // Read before anything is destroyed, because the other end can be reached only through the item.
  int ander = beam ? static_cast<int>(Get(item, kSlot_ander)) : kNoone;
  if (Truthy(Get(item, kSlot_destroy_on_craft))) {
    // The other end goes first, then the item; for an item that is no beam the first id is kNoone
    // and is skipped.
    for (int id : {beam ? ander : kNoone, item}) {
      if (id == kNoone) continue;
      QXRValue target(static_cast<double>(id));
      QXRValue* args[] = {&target};
      QXOSL_instance_destroy(self, other, 1, args);
    }
  } else {
    Set(item, kSlot_is_crafting, 0);
    if (beam) Set(ander, kSlot_is_crafting, 0);
  }
}

// The flying item of a craft closes 15 % of the distance to its target per
// axis and step; near enough, the craft is carried out.
void CraftFlight(CInstance* self, CInstance* other) {
  int target = static_cast<int>(SelfGet(self, kSlot_craft_target));
  // Without a target the item hangs still: is_crafting stays set, so the end step gives it no
  // gravity or movement either.
  if (target == kNoone) return;
  int me = SelfId(self);
  // A target gone before arrival leaves nothing to fly to: the flier is
  // released instead of heading for the world's origin.
  if (!Truthy(Script(osl_Script_instance_exists_real, self, other, {double(target)}))) {
    SelfSet(self, kSlot_is_crafting, 0);
    return;
  }
  double tx = X(target), ty = Y(target), tz = Get(target, kSlot_z);
  // Each step leaves 85 % of the gap, so 100 becomes 85, then 72.25. The target is approached but
  // not reached exactly, which is why arrival is a distance test.
  SetBuiltin(me, g_VAR_x, SelfX(self) + (tx - SelfX(self)) * 0.15);
  SetBuiltin(me, g_VAR_y, SelfY(self) + (ty - SelfY(self)) * 0.15);
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_z) + (tz - SelfGet(self, kSlot_z)) * 0.15);
  double x = SelfX(self), y = SelfY(self), z = SelfGet(self, kSlot_z);
  double dist = Script(osl_Script_point_dist_3d, self, other, {x, y, z, tx, ty, tz});
  // With the default radius of 24, arrival means closer than 12. From 100 away, a target at rest
  // is reached on the 14th step, at about 10.3.
  if (!Below(dist, SelfGet(self, kSlot_radius) * 0.5)) return;

  if (Truthy(SelfGet(self, kSlot_craft_show_smoke))) {
    int smoke = QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), kObject_obj_smoke);
    Set(smoke, kSlot_z, 0);
  }
  // The unit vector towards the target; none when the flier sits on it.
  double dx = 0, dy = 0, dz = 0;
  if (!Degenerate(dist)) {
    dx = (tx - x) / dist;
    dy = (ty - y) / dist;
    dz = (tz - z) / dist;
  }
  int craftResult = static_cast<int>(SelfGet(self, kSlot_craft_result));
  int craftScript = static_cast<int>(SelfGet(self, kSlot_craft_script));
  QXRValue flier(static_cast<double>(me)), aim(static_cast<double>(target)), ignored;
  QXRValue* scriptArgs[] = {&flier, &aim};
  // With no result object the script, if there is one, runs on the flier itself. Otherwise it runs
  // as the new instance with the flier as other, and both cases pass flier and target as
  // arguments.
  if (craftResult == kNoone) {
    if (craftScript != kNoone) QXOSL_CallScriptFunction(self, other, ignored, 2, craftScript, scriptArgs);
  } else {
    int made = QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), craftResult);
    Set(made, kSlot_z, z);
    if (craftScript != kNoone) {
      CInstance* madeInstance = nullptr;
      // The script call needs an instance pointer, while creation gave an id; With supplies the
      // pointer, and it stays null if no instance is visited.
      With(self, other, made, [&](CInstance* s, CInstance*) { madeInstance = s; });
      if (madeInstance) QXOSL_CallScriptFunction(madeInstance, self, ignored, 2, craftScript, scriptArgs);
    }
    // Set after the script, so these replace speeds set by the script or the new item's Create.
    // The item leaves at speed 1 along the flight line: a target 6 away in x and 8 in y gives 0.6
    // and 0.8.
    Set(made, kSlot_hspd, dx);
    Set(made, kSlot_vspd, dy);
    Set(made, kSlot_zspd, dz);
  }
  double sound = SelfGet(self, kSlot_craft_sound);
  double gain = (Same(sound, 43) || Same(sound, 80) || Same(sound, 81)) ? 0.2 : 0.4;
  ScriptAt(kScript_sound_world, self, other, {x, y, z, sound, QXOSL_random_range(0.8, 1.2), gain});
  // Both parties go last, since the script above is handed their ids and may still read them.
  DestroyOrRelease(self, other, me);
  DestroyOrRelease(self, other, target);
}

}  // namespace

void osl_Object_obj_moveable_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_moveable_Create_0");
  trace.Line(1);
  SelfSet(self, kSlot_radius, 24);
  // Needs radius set first. With ground_z 0 this is exactly the resting height, so a new body
  // starts on the ground instead of falling.
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_radius));
  static const std::pair<int, double> kDefaults[] = {
      {kSlot_ground_z, 0}, {kSlot_hspd, 0}, {kSlot_vspd, 0}, {kSlot_zspd, 0}, {kSlot_grav, 0.25},
      {kSlot_ground_friction, 0.9}, {kSlot_air_friction, 0.99}, {kSlot_bounciness, 0.5}, {kSlot_mass, 10},
      {kSlot_grounded, 0}, {kSlot_on_ground, 0}, {kSlot_do_collision, 1}, {kSlot_collide_only_with_statics, 1},
      {kSlot_ignore_list_length, 0}, {kSlot_is_static, 0}, {kSlot_is_capsule, 0}, {kSlot_sleep_item, 0},
      {kSlot_is_item, 1}, {kSlot_is_tool, 0}, {kSlot_can_be_picked_up, 1}, {kSlot_can_hold_while_held, 1},
      {kSlot_giveable, 1}, {kSlot_pak_priority, 0}, {kSlot_midden_pak, 0}, {kSlot_can_attach_rope, 0},
      {kSlot_ladderable, 0}, {kSlot_can_be_brought, 1}, {kSlot_will_be_brought, 0}, {kSlot_hold_radius, -1},
      {kSlot_hold_dist, -1}, {kSlot_hold_z_angle, 0}, {kSlot_hold_side_angle, 0}, {kSlot_pick_up_angle, 0},
      {kSlot_pick_up_count, 0}, {kSlot_last_pick_up_count, 0}, {kSlot_stop_movement, 1}, {kSlot_prevent_jump, 0},
      {kSlot_craftable, 0}, {kSlot_is_crafting, 0}, {kSlot_craft_target, kNoone}, {kSlot_craft_result, kNoone},
      {kSlot_craft_script, kNoone}, {kSlot_destroy_on_craft, 1}, {kSlot_was_grounded, -1}, {kSlot_drop_sound, 20},
      {kSlot_drop_sound_cooldown, 0}, {kSlot_drop_sound_vol_factor, 1}, {kSlot_pick_up_sound, 37},
      {kSlot_should_cull, 1},
  };
  for (auto [slot, value] : kDefaults) SelfSet(self, slot, value);
  // Makes the variable an array from the start while its length stays 0. Loops bounded by the
  // length do not see this entry, and the first append overwrites it.
  SelfSetAt(self, kSlot_ignore_list, 0, kNoone);
  SelfText(self, kSlot_name, "object");
  SelfText(self, kSlot_use_type, "hold up");
  SelfText(self, kSlot_use_text, "");
  trace.Line(2);
  ScriptAt(kScript_find_camera, self, other, {});
}

// The order matters: the flight may clear is_crafting, and a released item then falls in the same
// step; the sounds use the position after movement; the saved states at the end let the next step
// detect changes.
void osl_Object_obj_moveable_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_moveable_Step_2");
  // A descendant whose Create did not run the protocol's Create has no body
  // to move.
  if (!SelfHas(self, kSlot_grav)) return;
  int me = SelfId(self);
  trace.Line(1);
  if (WholeTrue(SelfGet(self, kSlot_is_crafting))) CraftFlight(self, other);
  trace.Line(2);
  if (!Truthy(SelfGet(self, kSlot_is_static)) && !WholeTrue(SelfGet(self, kSlot_is_crafting))) {
    double zspd = SelfGet(self, kSlot_zspd) - SelfGet(self, kSlot_grav);
    double z = SelfGet(self, kSlot_z);
    double rest = SelfGet(self, kSlot_ground_z) + SelfGet(self, kSlot_radius);
    // Judged before this step's movement, with 0.05 of slack. A body that comes down in this step
    // therefore counts as grounded, and sounds its landing, in the next one.
    bool grounded = !Above(z, rest + 0.05);
    SelfSet(self, kSlot_grounded, grounded ? 1 : 0);
    double f = SelfGet(self, grounded ? kSlot_ground_friction : kSlot_air_friction);
    double hspd = SelfGet(self, kSlot_hspd) * f, vspd = SelfGet(self, kSlot_vspd) * f;
    // Friction damps the vertical speed too, after gravity. With the default 0.25 and 0.99 a long
    // fall levels off near 24.75 per step.
    zspd *= f;
    SelfSet(self, kSlot_hspd, hspd);
    SelfSet(self, kSlot_vspd, vspd);
    SetBuiltin(me, g_VAR_x, SelfX(self) + hspd);
    SetBuiltin(me, g_VAR_y, SelfY(self) + vspd);
    z += zspd;
    if (!Above(z, rest)) {
      z = rest;
      // With bounciness 0.5, hitting at -4 rebounds at 2, cut to 1.8 below. A resting body gains
      // -0.225 per step from gravity and ground friction, rebounds at 0.1125 and is stopped, so it
      // lies still.
      zspd *= -SelfGet(self, kSlot_bounciness);
      // A rebound of 0.2 or less stops dead; a faster one loses 0.2.
      zspd -= QXOSL_sign(zspd) * std::min(std::fabs(zspd), 0.2);
    }
    SelfSet(self, kSlot_z, z);
    SelfSet(self, kSlot_zspd, zspd);
  }
  trace.Line(3);
  double x = SelfX(self), y = SelfY(self), z = SelfGet(self, kSlot_z);
  double drop = SelfGet(self, kSlot_drop_sound);
  if (!Same(drop, kNoone)) {
    // Counts down every step and may run below zero, hence the test for not above 0. Set to 40 by
    // a landing, it allows the next sound 40 steps later.
    double cooldown = SelfGet(self, kSlot_drop_sound_cooldown) - 1;
    SelfSet(self, kSlot_drop_sound_cooldown, cooldown);
    double was = SelfGet(self, kSlot_was_grounded);
    // A landing is the change from not grounded to grounded. The starting value -1 means no
    // earlier step is known, so a body created on the ground makes no sound.
    if (!Same(was, -1) && WholeTrue(SelfGet(self, kSlot_grounded)) && !Truthy(was) && !Above(cooldown, 0)) {
      SelfSet(self, kSlot_drop_sound_cooldown, 40);
      double gain = 0.2 * SelfGet(self, kSlot_drop_sound_vol_factor);
      ScriptAt(kScript_sound_world, self, other, {x, y, z, drop, QXOSL_random_range(0.9, 1), gain});
    }
  }
  trace.Line(4);
  double pickUp = SelfGet(self, kSlot_pick_up_sound);
  // Compares with the count saved last step, so several pick-ups within one step give a single
  // sound.
  if (!Same(pickUp, kNoone) && Above(SelfGet(self, kSlot_pick_up_count), SelfGet(self, kSlot_last_pick_up_count)))
    ScriptAt(kScript_sound_world, self, other, {x, y, z, pickUp, QXOSL_random_range(0.9, 1), 0.2});
  trace.Line(5);
  // Saved even when no sound played: a landing during the cooldown is dropped, not played late.
  SelfSet(self, kSlot_was_grounded, SelfGet(self, kSlot_grounded));
  SelfSet(self, kSlot_last_pick_up_count, SelfGet(self, kSlot_pick_up_count));
}
