// beams.cpp -- the beam or log: its Create (look, rope-tie record, sheet
// points, branch record, sounds) and its Step (branch flags, the lift
// prompt, resting on a stump, planting when held upright over a free hole,
// the settling motion in the hole and the mass cap).
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

void BothText(int a, int b, int slot, const char* text) {
  SetText(a, slot, text);
  SetText(b, slot, text);
}


// The camera's first prompt label followed by " to lift", on both ends; the
// empty text while the player holds something up.
void LiftPrompt(CInstance* self, int me, int ander) {
  if (Truthy(Get(kObject_man, kSlot_hold_up))) {
    BothText(me, ander, kSlot_use_text, "");
    return;
  }
  QXRValue label;
  GetValueAt(SelfRef(self, kSlot_camera), kSlot_use_button, 0, &label);
  QXRValue text(RValue_Kind(&label) == VALUE_STRING ? label : QXRValue(""));
  text += QXRValue(" to lift");
  SetValue(me, kSlot_use_text, text);
  SetValue(ander, kSlot_use_text, text);
}

// The planted beam: the lower end held in the hole, the upper end pulled
// above it, the speeds damped and the settling sound once.
void SettleInHole(CInstance* self, CInstance* other, int lo, int hi, int hole) {
  double length = SelfGet(self, kSlot_length);
  Vec3 l = NodePos(lo);
  SetDepth(self, DepthAt(self, other, l.x, l.y, l.z + 30));
  Set(lo, kSlot_ground_z, -5 - SelfGet(self, kSlot_radius));
  double g = SelfGet(self, kSlot_gat_lerp);
  g += (1 - g) * 0.05;
  SelfSet(self, kSlot_gat_lerp, g);
  Script(osl_Script_spring_to_point, self, other, {double(hi), l.x, l.y, l.z + length, length * 0.02, 0.5 * g, 0});
  if (Above(g, 0.4) && !Truthy(SelfGet(self, kSlot_played_sound))) {
    SelfSet(self, kSlot_played_sound, 1);
    SoundAt(self, other, l.x, l.y, l.z, 52, QXOSL_random_range(1, 1.2), 0.08);
  }
  ScaleVelocity(lo, Lerp(0.6, 0, g));
  ScaleVelocity(hi, Lerp(0.9, 0.8, g));
  Script(osl_Script_spring_to_point, self, other, {double(lo), X(hole), Y(hole), Get(hole, kSlot_z) - 5, 0, g});
}

}  // namespace

void osl_Object_obj_balk_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_balk_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  Script(osl_Script_set_axes, self, other, {0});
  int me = SelfId(self);
  int ander = SelfRef(self, kSlot_ander);
  trace.Line(2);
  SelfSet(self, kSlot_collide_only_with_statics, 0);
  SelfSet(self, kSlot_color, Hex(self, other, 0x996846));
  SelfSet(self, kSlot_leaf_color, kWhiteColour);
  SelfSet(self, kSlot_capsule_collide_cylinders, 1);
  SelfSet(self, kSlot_my_stump, kNoone);
  SelfSet(self, kSlot_my_gat, kNoone);
  SelfSet(self, kSlot_gat_lerp, 0);
  SelfSet(self, kSlot_played_sound, 0);
  SelfSet(self, kSlot_leaf_color, kWhiteColour);
  SelfSet(self, kSlot_my_gat, kNoone);
  trace.Line(3);
  SelfSet(self, kSlot_length, 240);
  SelfSet(self, kSlot_radius, 9);
  SelfSet(self, kSlot_hold_dist, SelfGet(self, kSlot_radius) * 1.5);
  SelfSet(self, kSlot_tree_color, Hex(self, other, 0x996846));
  SelfSet(self, kSlot_tree_color_dark, Hex(self, other, 0x705142));
  BothText(me, ander, kSlot_name, "beam");
  // The rope-tie record starts with a placeholder row that counts for
  // nothing while there is no rope.
  trace.Line(4);
  SelfSet(self, kSlot_touwen, 0);
  SelfSetAt(self, kSlot_touw_t, 0, 0);
  SelfSetAt(self, kSlot_touw_connection_count, 0, 0);
  SelfSetAt(self, kSlot_touw_connections, Cell(0, 0), kNoone);
  SelfSetAt(self, kSlot_touw_connections_t, Cell(0, 0), 0);
  SelfSet(self, kSlot_golfplaat_points, 2);
  SelfSetAt(self, kSlot_golfplaat_t, 0, 0.33);
  SelfSetAt(self, kSlot_golfplaat_t, 1, 0.66);
  SelfSetAt(self, kSlot_golfplaat_point_occupied, 0, kNoone);
  SelfSetAt(self, kSlot_golfplaat_point_occupied, 1, kNoone);
  trace.Line(5);
  SetAlarm(self, 0, 1);
  BothSet(me, ander, kSlot_mass, SelfGet(self, kSlot_length) / 5);
  SelfSet(self, kSlot_screen_dr, 0);
  SelfSet(self, kSlot_takken_count_real, 0);
  SelfSet(self, kSlot_takken_count, 0);
  SelfSetAt(self, kSlot_tak, 0, kNoone);
  for (int slot : {kSlot_tak_t, kSlot_tak_length, kSlot_tak_xoff, kSlot_tak_yoff, kSlot_tak_zoff, kSlot_tak_blad_angle,
                   kSlot_tak_radius, kSlot_tak_wobblerot, kSlot_tak_wobble})
    SelfSetAt(self, slot, 0, 0);
  trace.Line(6);
  BothSet(me, ander, kSlot_drop_sound, 24);
  BothSet(me, ander, kSlot_drop_sound_vol_factor, 0.2);
  BothSet(me, ander, kSlot_pick_up_sound, 36);
  BothSet(me, ander, kSlot_ladderable, 1);
  SetText(me, kSlot_use_text, "oepsie");
  SetText(ander, kSlot_use_text, "oepsss");
  SelfSet(self, kSlot_andere_sound, Builtin(self, other, g_FUNC_choose, {87, 88}));
}

void osl_Object_obj_balk_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_balk_Step_0");
  int me = SelfId(self);
  int ander = SelfRef(self, kSlot_ander);
  // While a log still carries branches its other end is no item and
  // neither end is handed over or lifted together.
  trace.Line(1);
  double b = Same(SelfGet(self, kSlot_takken_count_real), 0) ? 1 : 0;
  Set(ander, kSlot_is_item, b);
  SelfSet(self, kSlot_giveable, b);
  Set(ander, kSlot_giveable, b);
  SelfSet(self, kSlot_til_samen, Get(ander, kSlot_is_item));
  Set(ander, kSlot_til_samen, SelfGet(self, kSlot_til_samen));
  trace.Line(2);
  LiftPrompt(self, me, ander);
  trace.Line(3);
  int lo = LowerEnd(me), hi = UpperEnd(me, lo);
  double length = SelfGet(self, kSlot_length), radius = SelfGet(self, kSlot_radius);
  trace.Line(4);
  int stump = SelfRef(self, kSlot_my_stump);
  if (stump != kNoone) {
    Add(lo, kSlot_hspd, (X(stump) - X(lo)) * 0.5);
    Add(lo, kSlot_vspd, (Y(stump) - Y(lo)) * 0.5);
    Add(lo, kSlot_zspd, (Get(stump, kSlot_height) + radius - Get(lo, kSlot_z)) * 0.5);
    ScaleVelocity(lo, 0.8);
    if (Below(std::fabs(Get(hi, kSlot_z) - Get(lo, kSlot_z)), length * 0.7)) SelfSet(self, kSlot_my_stump, kNoone);
  }
  trace.Line(5);
  QXOSL_event_inherited(self, other);
  trace.Line(6);
  Script(osl_Script_set_axes, self, other, {-90});
  // The parent's step may have moved the ends and the length.
  length = SelfGet(self, kSlot_length);
  radius = SelfGet(self, kSlot_radius);
  double rise = Get(hi, kSlot_z) - Get(lo, kSlot_z);
  trace.Line(7);
  SelfSet(self, kSlot_standable, Below(std::fabs(rise), length * 0.8) ? 1 : 0);
  trace.Line(8);
  int hole = Nearest(self, other, X(lo), Y(lo), kObject_obj_gat);
  if (hole != kNoone && !Truthy(Get(hole, kSlot_occupied)) &&
      Below(Script(osl_Script_point_dist, self, other, {X(lo), Y(lo), X(hole), Y(hole)}), 35) &&
      Above(rise, length * 0.8) && Above(Get(hi, kSlot_pick_up_count) + Get(lo, kSlot_pick_up_count), 0))
    Script(osl_Script_plaats_balk_in_gat, self, other, {double(me), double(hole)});
  trace.Line(9);
  int planted = SelfRef(self, kSlot_my_gat);
  if (planted == kNoone) {
    for (int end : {lo, hi}) Set(end, kSlot_ground_z, Get(end, kSlot_ground_z) + (0 - Get(end, kSlot_ground_z)) * 0.2);
  } else {
    SettleInHole(self, other, lo, hi, planted);
  }
  trace.Line(10);
  if (Above(SelfGet(self, kSlot_takken_count_real), 0)) {
    Set(ander, kSlot_drop_sound, SelfGet(self, kSlot_andere_sound));
    Set(ander, kSlot_drop_sound_vol_factor, 1);
  } else {
    Set(ander, kSlot_drop_sound, 24);
    Set(ander, kSlot_drop_sound_vol_factor, 0.2);
  }
  trace.Line(11);
  double mass = std::fmin(length / 5, 40);
  SelfSet(self, kSlot_mass, mass);
  Set(ander, kSlot_mass, mass);
}
