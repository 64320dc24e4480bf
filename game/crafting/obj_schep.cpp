// obj_schep.cpp -- the shovel: a two-ended tool whose looping dig animation
// makes a hole at the blade once per cycle and throws out a grass sod, or
// digs planted beams out of a hole already there; the base of the watering
// can and the brush.
#include "game/crafting/tool_framework.h"

using namespace game;
using namespace game_ids;

namespace {

// At the blade end: a new hole with a sod flying off with the swing, or,
// at a hole within 30, the beams planted in it dug out.
void Dig(CInstance* self, CInstance* other) {
  int blade = static_cast<int>(SelfGet(self, kSlot_ander));
  double bx = X(blade), by = Y(blade);
  int hole = Nearest(self, other, bx, by, kObject_obj_gat);
  // The noone test comes first because the distance needs a real hole. A hole exactly 30 away does
  // not count as near, so a new one is dug; at 29 the existing one is used.
  if (hole == kNoone || !Below(Script(osl_Script_point_dist, self, other, {X(hole), Y(hole), bx, by}), 30)) {
    double sound = Choose({kSound_snd_dig_39, kSound_snd_dig_42});
    ScriptAt(kScript_sound_world, self, other, {bx, by, 0, sound, QXOSL_random_range(0.9, 1), 0.08});
    int made = Create(bx, by, kObject_obj_gat);
    Set(made, kSlot_z, 0);
    int sod = Create(bx, by, kObject_obj_graspatch);
    // Added to the sod's own speeds, so it follows the swing: a blade moving at 5 along an axis
    // adds 3.
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) Add(sod, slot, 0.6 * Get(blade, slot));
    return;
  }
  With(self, other, kObject_obj_balk, [&](CInstance* bs, CInstance* bo) {
    // Several beams can name the same hole, so the search does not stop at the first match; each
    // one runs the script as itself.
    if (Same(SelfGetOr0(bs, kSlot_my_gat), hole)) ScriptAt(kScript_balk_uitgraven, bs, bo, {double(SelfId(bs))});
  });
}

}  // namespace

void osl_Object_obj_schep_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schep_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  // Read after the inherited Create, which provides the other end; the lines below write to it
  // without a check.
  int me = SelfId(self), ander = static_cast<int>(SelfGet(self, kSlot_ander));
  trace.Line(2);
  SelfSet(self, kSlot_do_collision, 0);
  SelfSet(self, kSlot_radius, 4);
  SelfSet(self, kSlot_length, 60);
  SetBoth(self, kSlot_mass, 2);
  SelfSet(self, kSlot_is_tool, 1);
  SelfSetText(self, kSlot_use_type, "animation");
  SelfSet(self, kSlot_hold_t, 0.4);
  SetKeys(self, kSlot_hand_t, {0.2, 0.7});
  SelfSet(self, kSlot_hold_angle, 20);
  SelfSet(self, kSlot_hold_side_angle, 0);
  SelfSet(self, kSlot_hold_z_angle, 0);
  Set(ander, kSlot_is_item, 0);
  SelfSet(self, kSlot_sleep_item, 0);
  trace.Line(3);
  SelfSet(self, kSlot_do_animation, 0);
  SelfSet(self, kSlot_do_animation_prev, 0);
  SelfSet(self, kSlot_animation_t, 0);
  SelfSet(self, kSlot_animation_steps, 4);
  SelfSet(self, kSlot_anim_man_start_angle, 0);
  SelfSet(self, kSlot_loop_anim, 1);
  SelfSet(self, kSlot_maak_gat, 1);
  // The same index in the four arrays belongs to one pose: index 1 is angle 40, side angle -40, z
  // angle 20 and a holder's turn of -40.
  SetKeys(self, kSlot_anim_angle, {0, 40, 80, -40});
  SetKeys(self, kSlot_anim_side_angle, {0, -40, -20, -20, 20});
  SetKeys(self, kSlot_anim_z_angle, {0, 20, -30, 30});
  SetKeys(self, kSlot_anim_man_angle, {0, -40, -25, 30});
  trace.Line(4);
  SelfSetText(self, kSlot_name, "shovel");
  SelfSet(self, kSlot_midden_pak, 1);
  // Only the blade end carries a landing sound, so the handle touching the ground adds no second
  // one.
  SelfSet(self, kSlot_drop_sound, kNoone);
  Set(ander, kSlot_drop_sound, kSound_snd_shovel_land_22);
  SelfSet(self, kSlot_standable, 0);
  SelfSetText(self, kSlot_use_text, "fouut");
  SelfSet(self, kSlot_gat_target_x, X(me));
  SelfSet(self, kSlot_gat_target_y, Y(me));
  SetBoth(self, kSlot_pak_priority, 10);
}

// Dig is handed over as the action of the shared step. The can and the brush come through here too
// by event_inherited, and their Create events set maak_gat to 0 where the shovel has 1.
void osl_Object_obj_schep_Step_0(CInstance* self, CInstance* other) { ShovelFamilyStep(self, other, Dig); }

void osl_Object_obj_schep_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schep_Step_2");
  ToolEndStep(self, other);
}

void osl_Object_obj_schep_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schep_Draw_0");
  int me = SelfId(self), blade = static_cast<int>(SelfGet(self, kSlot_ander));
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  double bx = X(blade), by = Y(blade), bz = Get(blade, kSlot_z);
  DrawColour(self, other, Hex(self, other, 0x996846));
  Script(osl_Script_line, self, other, {x, y, z, bx, by, bz, 5, 1});
  DrawColour(self, other, Hex(self, other, 0xFFFFFF));
  Script(osl_Script_world_pos_to_screen_pos, self, other, {x, y, z});
  // Copied now because the next call writes the blade's point into the same two variables.
  double hx = SelfGet(self, kSlot_res_screen_x), hy = SelfGet(self, kSlot_res_screen_y);
  Script(osl_Script_world_pos_to_screen_pos, self, other, {bx, by, bz});
  // Measured between screen points and not in the world, so the blade lines up with the shaft as
  // the camera shows it.
  double a = QXOSL_point_direction(F(hx), F(hy), F(SelfGet(self, kSlot_res_screen_x)),
                                   F(SelfGet(self, kSlot_res_screen_y)));
  Script(osl_Script_sprite, self, other, {kSprite_spr_shovel_blade, 0, bx, by, bz, 0.75, 0.75, a});
}
