// ladder.cpp -- the ladder: its Create (a two-ended carriable item named
// "ladder"), its Step (who may pick it up, its weight and the lift prompt),
// its End Step (leaning against a beam, tree or other ladderable thing when
// let go beside it, until picked up or the support moves) and its Draw (two rails, rungs with a slant fixed per ladder, and the rung
// positions the characters set their feet on).
#include "game/camera/camera.h"
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

// Speeds of a support whose own Create may not have set them read as 0.
double Speed2D(int id) { return std::hypot(GetOr0(id, kSlot_hspd), GetOr0(id, kSlot_vspd)); }

// The nearest ladderable instance within reach of a point; a script that
// returns no instance id counts as none.
int NearestLadderable(CInstance* self, CInstance* other, Vec3 p) {
  NumberArgs a({p.x, p.y, p.z, 500, 1});
  QXRValue result;
  QXOSL_CallScriptFunction(self, other, result, a.count, kScript_nearest_ladderable, a.args);
  if (RValue_Kind(&result) != VALUE_REAL) return kNoone;
  double id = REAL_RValue_Ex(&result);
  return std::isfinite(id) ? IdOf(id) : kNoone;
}

// Where the held end would lean against the target: sets the lean point and
// returns the target, or noone when it is out of reach or too low.
int FindLeanPoint(CInstance* self, CInstance* other, int me, int held, int target) {
  Vec3 h = NodePos(held);
  double r = GetOr0(target, kSlot_radius) + SelfGet(self, kSlot_radius);
  double length = SelfGet(self, kSlot_length);
  if (Truthy(GetOr0(target, kSlot_is_capsule))) {
    int far = IdOf(GetOr(target, kSlot_ander, kNoone));
    if (far == kNoone) return kNoone;
    Vec3 ta = NodePos(target), tb = NodePos(far);
    double d = Script(osl_Script_point_line_distance_3d, self, other,
                      {h.x, h.y, h.z, ta.x, ta.y, ta.z, tb.x, tb.y, tb.z, 1});
    if (!Below(d, 40)) return kNoone;
    double px = SelfGet(self, kSlot_res_proj_x), py = SelfGet(self, kSlot_res_proj_y);
    double a = Builtin(self, other, g_FUNC_point_direction, {px, py, X(me), Y(me)});
    SelfSet(self, kSlot_spring_target_x, px + QXOSL_lengthdir_x(static_cast<float>(r), static_cast<float>(a)));
    SelfSet(self, kSlot_spring_target_y, py + QXOSL_lengthdir_y(static_cast<float>(r), static_cast<float>(a)));
    SelfSet(self, kSlot_spring_target_z, std::fmin(length * 0.95, SelfGet(self, kSlot_res_proj_z)));
    double lineLength = SelfGet(self, kSlot_res_line_length);
    // A beam of no length puts the lean point at its leader end.
    SelfSet(self, kSlot_target_t, lineLength > 0 ? SelfGet(self, kSlot_res_proj_dot) / lineLength : 0);
    return Below(SelfGet(self, kSlot_spring_target_z), 30) ? kNoone : target;
  }
  if (!Below(Script(osl_Script_point_dist, self, other, {h.x, h.y, X(target), Y(target)}), 40)) return kNoone;
  double a = Builtin(self, other, g_FUNC_point_direction, {X(target), Y(target), X(me), Y(me)});
  SelfSet(self, kSlot_spring_target_x, X(target) + QXOSL_lengthdir_x(static_cast<float>(r), static_cast<float>(a)));
  SelfSet(self, kSlot_spring_target_y, Y(target) + QXOSL_lengthdir_y(static_cast<float>(r), static_cast<float>(a)));
  SelfSet(self, kSlot_spring_target_z, std::fmin(length * 0.95, h.z));
  return target;
}

// Starts the lean against the target found: the sound, the lean record and
// the foot point along the ladder, measured from the target. Ends standing
// on one spot give no direction for the foot: no lean starts then.
void StartLean(CInstance* self, CInstance* other, int me, int ander) {
  int held = SelfRef(self, kSlot_held);
  int foot = held == me ? ander : me;
  double ux = X(foot) - X(held), uy = Y(foot) - Y(held);
  double d = std::hypot(ux, uy);
  if (!(d > g_OSLMathEpsilon)) return;
  double tz = SelfGet(self, kSlot_spring_target_z);
  SoundAt(self, other, SelfGet(self, kSlot_spring_target_x), SelfGet(self, kSlot_spring_target_y), tz,
          Builtin(self, other, g_FUNC_choose, {90, 91, 92}), QXOSL_random_range(0.9, 1.1), 0.2);
  int target = SelfRef(self, kSlot_nearest_lad);
  SelfSet(self, kSlot_springing_target, target);
  SelfSet(self, kSlot_springing_moveable, held);
  SelfSet(self, kSlot_other_moveable, foot);
  double length = SelfGet(self, kSlot_length);
  double h = Script(osl_Script_sqrt_, self, other, {length * length - tz * tz});
  SelfSet(self, kSlot_other_target_x, X(target) + ux / d * h);
  SelfSet(self, kSlot_other_target_y, Y(target) + uy / d * h);
  SelfSet(self, kSlot_other_target_z, 0);
}

// One step of a lean: both ends sprung to their points and damped; the lean
// ends when a hand takes either end or the support goes, moves or shakes.
void HoldLean(CInstance* self, CInstance* other, int me, int ander, double total) {
  int top = SelfRef(self, kSlot_springing_moveable), foot = SelfRef(self, kSlot_other_moveable);
  Script(osl_Script_spring_to_point, self, other,
         {double(top), SelfGet(self, kSlot_spring_target_x), SelfGet(self, kSlot_spring_target_y),
          SelfGet(self, kSlot_spring_target_z), 0, 0.7});
  Script(osl_Script_spring_to_point, self, other,
         {double(foot), SelfGet(self, kSlot_other_target_x), SelfGet(self, kSlot_other_target_y),
          SelfGet(self, kSlot_other_target_z), 0, 0.05});
  ScaleVelocity(me, 0.5);
  ScaleVelocity(ander, 0.5);
  int target = SelfRef(self, kSlot_springing_target);
  bool gone = !Truthy(Script(osl_Script_instance_exists_real, self, other, {double(target)}));
  bool shaken = false;
  if (!gone && ObjectIs(target, kObject_obj_tree)) {
    int crown = IdOf(GetOr(target, kSlot_top, kNoone));
    shaken = crown != kNoone && Above(Speed2D(crown), 1);
  }
  if (Above(total, 0) || gone || Above(Speed2D(target), 2.5) || shaken) {
    for (int slot : {kSlot_springing_moveable, kSlot_springing_target, kSlot_other_moveable}) SelfSet(self, slot, kNoone);
  }
}

}  // namespace

void osl_Object_obj_ladder_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ladder_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  int ander = SelfRef(self, kSlot_ander);
  trace.Line(2);
  BothSet(me, ander, kSlot_giveable, 0);
  SelfSet(self, kSlot_length, 60);
  BothSet(me, ander, kSlot_radius, 15);
  SelfSet(self, kSlot_width, 30);
  BothSet(me, ander, kSlot_hold_radius, SelfGet(self, kSlot_width) / 2);
  SelfSet(self, kSlot_dir, 0);
  BothSet(me, ander, kSlot_ground_z, -SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_capsule_collide_cylinders, 1);
  BothSet(me, ander, kSlot_collide_only_with_statics, 0);
  SetText(me, kSlot_name, "ladder");
  SetText(ander, kSlot_name, "ladder");
  SetText(me, kSlot_use_text, "oomf");
  SetText(ander, kSlot_use_text, "ooemf");
  trace.Line(3);
  for (int slot : {kSlot_held, kSlot_springing_moveable, kSlot_other_moveable, kSlot_springing_target})
    SelfSet(self, slot, kNoone);
  SelfSet(self, kSlot_last_total_pick_up_count, 0);
  for (int slot : {kSlot_other_target_x, kSlot_other_target_y, kSlot_other_target_z}) SelfSet(self, slot, 0);
  SelfSet(self, kSlot_nearest_lad, kNoone);
  SelfSet(self, kSlot_random_int, QXOSL_random(360));
  trace.Line(4);
  BothSet(me, ander, kSlot_drop_sound, 24);
  BothSet(me, ander, kSlot_drop_sound_vol_factor, 0.2);
  BothSet(me, ander, kSlot_pick_up_sound, 36);
  BothSet(me, ander, kSlot_craftable, 1);
}

void osl_Object_obj_ladder_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ladder_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  int ander = SelfRef(self, kSlot_ander);
  // Neither end can be grabbed while the player is off the ground.
  trace.Line(2);
  BothSet(me, ander, kSlot_can_be_picked_up, Get(kObject_man, kSlot_on_ground));
  trace.Line(3);
  BothSet(me, ander, kSlot_mass, SelfGet(self, kSlot_length) / 4);
  trace.Line(4);
  if (Truthy(Get(kObject_man, kSlot_hold_up))) {
    SetText(me, kSlot_use_text, "");
    SetText(ander, kSlot_use_text, "");
    return;
  }
  QXRValue label;
  GetValueAt(SelfRef(self, kSlot_camera), kSlot_use_button, 0, &label);
  QXRValue text(RValue_Kind(&label) == VALUE_STRING ? label : QXRValue(""));
  text += QXRValue(" to lift");
  SetValue(me, kSlot_use_text, text);
  SetValue(ander, kSlot_use_text, text);
}

void osl_Object_obj_ladder_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ladder_Step_2");
  int me = SelfId(self);
  int ander = SelfRef(self, kSlot_ander);
  trace.Line(1);
  if (!QXOSL_instance_exists(self, other, ander)) return;
  trace.Line(2);
  double total = SelfGet(self, kSlot_pick_up_count) + Get(ander, kSlot_pick_up_count);
  trace.Line(3);
  if (SelfRef(self, kSlot_springing_moveable) == kNoone) {
    int item = IdOf(GetOr(kObject_man, kSlot_item, kNoone));
    if (Same(item, me))
      SelfSet(self, kSlot_held, me);
    else if (Same(item, ander))
      SelfSet(self, kSlot_held, ander);
    int held = SelfRef(self, kSlot_held);
    if (held != kNoone) {
      int target = Above(Get(held, kSlot_z), 30) ? NearestLadderable(self, other, NodePos(held)) : kNoone;
      if (target != kNoone) target = FindLeanPoint(self, other, me, held, target);
      SelfSet(self, kSlot_nearest_lad, target);
    }
    if (Same(total, 0) && Above(SelfGet(self, kSlot_last_total_pick_up_count), 0) &&
        Truthy(Script(osl_Script_instance_exists_real, self, other, {SelfGet(self, kSlot_nearest_lad)})))
      StartLean(self, other, me, ander);
  } else {
    trace.Line(4);
    HoldLean(self, other, me, ander, total);
  }
  trace.Line(5);
  BothSet(me, ander, kSlot_til_samen, Above(SelfGet(self, kSlot_length), 80) ? 1 : 0);
  trace.Line(6);
  SelfSet(self, kSlot_last_total_pick_up_count, total);
  trace.Line(7);
  QXOSL_event_inherited(self, other);
  trace.Line(8);
  int foot = SelfRef(self, kSlot_other_moveable);
  if (SelfRef(self, kSlot_springing_moveable) == kNoone) {
    if (Truthy(Script(osl_Script_instance_exists_real, self, other, {double(ander)}))) {
      Vec3 a = NodePos(me), b = NodePos(ander);
      SetDepth(self, DepthAt(self, other, Lerp(a.x, b.x, 0.5), Lerp(a.y, b.y, 0.5), Lerp(a.z, b.z, 0.5)));
    }
  } else {
    Vec3 f = NodePos(foot);
    SetDepth(self, DepthAt(self, other, f.x, f.y, f.z));
  }
}

void osl_Object_obj_ladder_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ladder_Draw_0");
  int me = SelfId(self);
  int ander = SelfRef(self, kSlot_ander);
  trace.Line(1);
  DrawColour(self, other, Hex(self, other, 0x7C5A49));
  trace.Line(2);
  Vec3 a{X(me), Y(me), Get(me, kSlot_z)}, b{X(ander), Y(ander), Get(ander, kSlot_z)};
  double dir = Builtin(self, other, g_FUNC_point_direction, {a.x, a.y, b.x, b.y});
  SelfSet(self, kSlot_dir, dir);
  trace.Line(3);
  float half = static_cast<float>(SelfGet(self, kSlot_width) / 2);
  double dx = QXOSL_lengthdir_x(half, static_cast<float>(dir + 90));
  double dy = QXOSL_lengthdir_y(half, static_cast<float>(dir + 90));
  trace.Line(4);
  for (double s : {1.0, -1.0})
    Script(osl_Script_line_rounded, self, other, {a.x + dx * s, a.y + dy * s, a.z, b.x + dx * s, b.y + dy * s, b.z, 8, 1});
  trace.Line(5);
  double t = 18 / SelfGet(self, kSlot_length);
  SelfSet(self, kSlot_tree_part, t);
  SelfSet(self, kSlot_allowed_sta_t_count, 0);
  // A ladder of no or negative length has no spacing that ever reaches its
  // other end: it gets no rungs rather than an endless count.
  trace.Line(6);
  QXRValue ignored;
  int count = 0;
  if (std::isfinite(t) && t > 0) {
    for (double k = t; Below(k, 1 - t); k += t) {
      CallBuiltin(self, other, ignored, g_FUNC_random_set_seed, {SelfGet(self, kSlot_random_int) + k * 1000});
      double i1 = k + QXOSL_random_range(-0.1 * t, 0.1 * t);
      double i2 = k - (i1 - k);
      Script(osl_Script_line, self, other,
             {Lerp(a.x, b.x, i1) + dx, Lerp(a.y, b.y, i1) + dy, Lerp(a.z, b.z, i1), Lerp(a.x, b.x, i2) - dx,
              Lerp(a.y, b.y, i2) - dy, Lerp(a.z, b.z, i2), 8, 1});
      SelfSetAt(self, kSlot_allowed_sta_t, count, i1);
      ++count;
      SelfSet(self, kSlot_allowed_sta_t_count, count);
    }
  }
  trace.Line(7);
  CallBuiltin(self, other, ignored, g_FUNC_randomize, {});
}
