// sticks.cpp -- the stick and the branch: a stick lies, turns and is
// carried, and a few steps after it is made it becomes a fence piece at a
// free fence option near it; a branch grows on its log (drawn with its
// leaf tuft) until a character pulls it off, when it becomes a stick.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr int kLeafTuft = 39;

bool StateIs(CInstance* self, const char* state) {
  QXRValue v, want(state);
  QXOSL_Variable_GetValue(self, kSlot_state, ARRAY_INDEX_NONE, &v);
  return QXCompareVal(&v, &want, g_OSLMathEpsilon) == 0;
}
void SelfText(CInstance* self, int slot, const char* text) { SetText(SelfId(self), slot, text); }

// The wood, the target and the leaf tuft of a branch, drawn as its log.
void OnLog(CInstance* log, CInstance* stickSelf, int stick) {
  // The stick's tak_index picks this branch's entry in the log's parallel tak_ arrays, so every
  // GetAt and SetAt below must use the same i.
  int b = SelfId(log), i = IdOf(SelfGet(stickSelf, kSlot_tak_index));
  double tt = GetAt(b, kSlot_tak_t, i);
  Vec3 p = BeamPoint(b, tt);
  double xo = GetAt(b, kSlot_tak_xoff, i), yo = GetAt(b, kSlot_tak_yoff, i), zo = GetAt(b, kSlot_tak_zoff, i);
  Vec3 side = {Get(b, kSlot_side_x), Get(b, kSlot_side_y), Get(b, kSlot_side_z)};
  Vec3 fw = {Get(b, kSlot_for_x), Get(b, kSlot_for_y), Get(b, kSlot_for_z)};
  Vec3 up = {Get(b, kSlot_up_x), Get(b, kSlot_up_y), Get(b, kSlot_up_z)};
  // The offsets are given in the log's own axes, so the branch turns with the log. q leaves out
  // the up part and places the root of the wood a tenth of the way along it.
  Vec3 o = {xo * side.x + yo * fw.x + zo * up.x, xo * side.y + yo * fw.y + zo * up.y, xo * side.z + yo * fw.z + zo * up.z};
  Vec3 q = {xo * side.x + yo * fw.x, xo * side.y + yo * fw.y, xo * side.z + yo * fw.z};
  // Keeps the full offset from reaching below the log's ground_z. With p.z 10, o.z -30 and ground
  // 0, the maximum is 0 and o.z becomes -10.
  o.z = std::fmax(p.z + o.z, Get(b, kSlot_ground_z)) - p.z;
  // The stick's position stands for the point 85% along the branch, so the tip is extrapolated by
  // 1 / 0.85, about 1.18. A stick resting at its target p + 0.85 o gets its tip at p + o, and one
  // that is pulled away stretches the wood with it.
  const double k = 0.85, a = 1 / k;
  Vec3 s = NodePos(stick);
  Vec3 tip = {Lerp(p.x, s.x, a), Lerp(p.y, s.y, a), Lerp(p.z, s.z, a)};
  Script(osl_Script_line, log, stickSelf, {p.x + q.x * 0.1, p.y + q.y * 0.1, p.z + q.z * 0.1, tip.x, tip.y, tip.z, 8});
  double xt = p.x + o.x * k, yt = p.y + o.y * k, zt = p.z + o.z * k;
  Set(stick, kSlot_xtarg, xt);
  Set(stick, kSlot_ytarg, yt);
  Set(stick, kSlot_ztarg, zt);
  double angle = Builtin(log, stickSelf, g_FUNC_point_direction, {s.x, s.y, p.x, p.y});
  Set(stick, kSlot_angle, angle);
  double toward = Builtin(log, stickSelf, g_FUNC_point_direction, {xt, yt, p.x, p.y});
  // Branch takes its angle straight from the log and adds no spin. The speed stored here is what
  // Stick starts from after a break, at most 45 degrees a draw either way.
  Set(stick, kSlot_angle_speed, Clamp(Script(osl_Script_lerp_angle, log, stickSelf, {toward, angle, 0.9}), -45, 45));
  double wobble = GetAt(b, kSlot_tak_wobble, i);
  SetAt(b, kSlot_tak_wobblerot, i, GetAt(b, kSlot_tak_wobblerot, i) + 4 + 4 * wobble);
  // Wobble loses 5% a draw but stops at 0.2, so the tuft never comes to rest: at that floor its
  // rotation still advances 4.8 degrees a draw.
  wobble = std::fmax(wobble * 0.95, 0.2);
  SetAt(b, kSlot_tak_wobble, i, wobble);
  DrawColour(log, stickSelf, Colour(log, stickSelf, 0x5D8C4A));
  int ander = Ander(b);
  double len = GetAt(b, kSlot_tak_length, i), r = GetAt(b, kSlot_tak_radius, i);
  // The tuft's radius moves a tenth of the way to its goal each draw. With length 40 and a height
  // difference of half the log's length, the factor is 0.7 and the goal 28, so a radius of 20
  // becomes 20.8.
  r += (Lerp(0.4, 1, std::fabs(Get(ander, kSlot_z) - Get(b, kSlot_z)) / Get(b, kSlot_length)) * len - r) * 0.1;
  SetAt(b, kSlot_tak_radius, i, r);
  double rot = GetAt(b, kSlot_tak_wobblerot, i);
  // At wobble 0.2 the scale swings between 0.98 and 1.02 of r / 80. The vertical scale uses an
  // angle 60 degrees behind, so the two do not swell together.
  double sx = (QXOSL_lengthdir_x(static_cast<float>(0.1 * wobble), static_cast<float>(rot)) + 1) * r / 80;
  double sy = (QXOSL_lengthdir_y(static_cast<float>(0.1 * wobble), static_cast<float>(rot - 60)) + 1) * r / 80;
  Script(osl_Script_sprite, log, stickSelf,
         {double(kLeafTuft), 0, tip.x, tip.y, tip.z + r * 0.5, sx, sy,
          Get(b, kSlot_screen_dr) - 90 + GetAt(b, kSlot_tak_blad_angle, i), Get(b, kSlot_leaf_color)});
  Script(osl_Script_draw_shadow, log, stickSelf, {tip.x, tip.y, 0, r});
  // A quarter of the length, because Stick draws two radii to each side of the middle.
  Set(stick, kSlot_radius, len / 4);
}

// Whether a character holds the stick; the holders let go when it breaks.
bool HeldByACharacter(CInstance* self, CInstance* other, int stick) {
  bool held = false;
  for (int object : {kObject_man, kObject_buurman})
    With(self, other, object, [&](CInstance* c, CInstance*) {
      if (SelfRef(c, kSlot_item) == stick) held = true;
    });
  return held;
}
void HoldersLetGo(CInstance* self, CInstance* other, int stick) {
  for (int object : {kObject_man, kObject_buurman})
    With(self, other, object, [&](CInstance* c, CInstance* cOther) {
      // Characters carrying something else are passed over, so breaking one branch does not empty
      // other hands.
      if (SelfRef(c, kSlot_item) != stick) return;
      ScriptAt(kScript_man_let_go, c, cOther, {});
      SelfSet(c, kSlot_forced_let_go, 1);
    });
}

// Runs from the Draw event, so the easing, the wobble and the break test advance once per draw.
// The order matters: ease to the last target, let the log draw the branch and set a new target,
// then measure how far the stick is from it.
void Branch(CInstance* self, CInstance* other, int me) {
  SelfText(self, kSlot_name, "branch");
  SelfSet(self, kSlot_craftable, 0);
  SelfSet(self, kSlot_sleep_item, 1);
  SelfSet(self, kSlot_hold_radius, 5);
  // Read before OnLog runs, because on the first draw the target does not come from the log yet.
  // That draw skips the easing and jumps to the target once OnLog has set it.
  bool inited = Truthy(SelfGet(self, kSlot_tak_inited));
  Vec3 targ = {SelfGet(self, kSlot_xtarg), SelfGet(self, kSlot_ytarg), SelfGet(self, kSlot_ztarg)};
  if (inited) {
    SetBuiltin(me, g_VAR_x, X(me) + (targ.x - X(me)) * 0.2);
    SetBuiltin(me, g_VAR_y, Y(me) + (targ.y - Y(me)) * 0.2);
    SelfSet(self, kSlot_z, SelfGet(self, kSlot_z) + (targ.z - SelfGet(self, kSlot_z)) * 0.2);
  }
  int log = SelfRef(self, kSlot_my_balk);
  // When the log is not found, nothing is drawn here and the target keeps its last value.
  if (QXOSL_instance_exists(self, other, log))
    With(self, other, log, [&](CInstance* b, CInstance*) { OnLog(b, self, me); });
  // OnLog has written a new target into this instance, so the copy read above is out of date.
  targ = {SelfGet(self, kSlot_xtarg), SelfGet(self, kSlot_ytarg), SelfGet(self, kSlot_ztarg)};
  if (!inited) {
    SelfSet(self, kSlot_tak_inited, 1);
    SetBuiltin(me, g_VAR_x, targ.x);
    SetBuiltin(me, g_VAR_y, targ.y);
    SelfSet(self, kSlot_z, targ.z);
  }
  Vec3 s = NodePos(me);
  double d = Script(osl_Script_point_dist_3d, self, other, {s.x, s.y, s.z, targ.x, targ.y, targ.z});
  // A branch breaks only when it is more than 28 from its target, has been picked up and is some
  // character's item. The walk over the characters comes last, so it is skipped when either cheap
  // test fails.
  bool breaks = Above(d, 28) && Above(SelfGet(self, kSlot_pick_up_count), 0) && HeldByACharacter(self, other, me);
  if (!breaks) {
    // Acts as a damped spring: a gap of 10 from rest adds 2 to the speed, and the damping below
    // leaves 1.9.
    SelfSet(self, kSlot_hspd, SelfGet(self, kSlot_hspd) + (targ.x - s.x) * 0.2);
    SelfSet(self, kSlot_vspd, SelfGet(self, kSlot_vspd) + (targ.y - s.y) * 0.2);
    SelfSet(self, kSlot_zspd, SelfGet(self, kSlot_zspd) + (targ.z - s.z) * 0.2);
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) SelfSet(self, slot, SelfGet(self, slot) * 0.95);
    return;
  }
  // A culled log still counts its branches, so it is tested for separately; a log that is really
  // gone must not be written to.
  if (QXOSL_instance_exists(self, other, log) || Truthy(Script(osl_Script_obj_is_culled, self, other, {double(log)})))
    Add(log, kSlot_takken_count_real, -1);
  SelfSet(self, kSlot_my_balk, kNoone);
  double radius = SelfGet(self, kSlot_radius);
  // Goes halfway to 22, the radius Create gives a stick: a branch of length 40 has radius 10 and
  // becomes a stick of 16.
  SelfSet(self, kSlot_radius, radius + (22 - radius) * 0.5);
  // From the next draw this state sends the instance to Stick instead of Branch.
  SelfText(self, kSlot_state, "free");
  // Stick sets this back to 1 once the piece has slowed down.
  SelfSet(self, kSlot_is_item, 0);
  // The character that holds the branch lets go of it.
  HoldersLetGo(self, other, me);
  double sound = Builtin(self, other, g_FUNC_choose, {94, 93});
  SoundAt(self, other, s.x, s.y, s.z, sound, QXOSL_random_range(0.8, 1.2), 0.07);
}

void Stick(CInstance* self, CInstance* other, int me) {
  SelfText(self, kSlot_name, "stick");
  // The distance from the origin to (hspd, vspd) is the horizontal speed; zspd does not count.
  // Speeds of 0.6 and 0.6 give about 0.85, slow enough to become an item again.
  if (!Truthy(SelfGet(self, kSlot_is_item)) &&
      Below(Script(osl_Script_point_dist, self, other, {0, 0, SelfGet(self, kSlot_hspd), SelfGet(self, kSlot_vspd)}), 1))
    SelfSet(self, kSlot_is_item, 1);
  double radius = SelfGet(self, kSlot_radius);
  SelfSet(self, kSlot_hold_radius, radius);
  SelfSet(self, kSlot_sleep_item, 0);
  SelfSet(self, kSlot_craftable, 1);
  // While carried, the stick lies across the pick-up angle. This replaces the accumulated angle,
  // but the remaining spin is still added below.
  if (Above(SelfGet(self, kSlot_pick_up_count), 0)) SelfSet(self, kSlot_angle, SelfGet(self, kSlot_pick_up_angle) + 90);
  double angle = SelfGet(self, kSlot_angle) + SelfGet(self, kSlot_angle_speed);
  SelfSet(self, kSlot_angle, angle);
  SelfSet(self, kSlot_angle_speed, SelfGet(self, kSlot_angle_speed) * 0.94);
  // Two radii to each side make the drawn stick four radii long, 88 for radius 22.
  double dx = QXOSL_lengthdir_x(static_cast<float>(radius * 2), static_cast<float>(angle));
  double dy = QXOSL_lengthdir_y(static_cast<float>(radius * 2), static_cast<float>(angle));
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  Script(osl_Script_line, self, other, {x - dx, y - dy, z, x + dx, y + dy, z, 8, 1});
}

}  // namespace

void osl_Object_obj_stok_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_stok_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  SelfSet(self, kSlot_radius, 22);
  SelfText(self, kSlot_name, "stick");
  // Marks the position as settled, so Branch makes its first-draw jump only if this has been
  // cleared since.
  SelfSet(self, kSlot_tak_inited, 1);
  SelfSet(self, kSlot_angle, QXOSL_random(360));
  SelfSet(self, kSlot_angle_speed, 0);
  SelfSet(self, kSlot_set_depth, 1);
  SelfSet(self, kSlot_ground_z, -SelfGet(self, kSlot_radius));
  SelfText(self, kSlot_state, "free");
  SelfSet(self, kSlot_my_balk, kNoone);
  SelfSet(self, kSlot_tak_index, -1);
  SelfSet(self, kSlot_mass, 3);
  SelfSet(self, kSlot_standable, 0);
  SelfSet(self, kSlot_sta_radius, 2);
  SelfSet(self, kSlot_xtarg, X(me));
  SelfSet(self, kSlot_ytarg, Y(me));
  SelfSet(self, kSlot_ztarg, SelfGet(self, kSlot_z));
  SelfSet(self, kSlot_pick_up_sound, 36);
  SelfSet(self, kSlot_craftable, 1);
  // Gives the stick four steps before Alarm_0 looks for a fence option.
  SetAlarm(self, 0, 4);
  // Chosen once, so a branch keeps the same drop sound; Step copies it to drop_sound while the
  // state is "tak".
  SelfSet(self, kSlot_andere_sound, Builtin(self, other, g_FUNC_choose, {87, 88}));
}

// A stick near a fence option that carries no span yet builds the span and
// is used up. An option that has its span already is left alone: a second
// span would orphan the first piece and list its post twice.
void osl_Object_obj_stok_Alarm_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_stok_Alarm_0");
  int me = SelfId(self);
  int option = Nearest(self, other, X(me), Y(me), kObject_obj_hek_optie);
  // Must come before the distance test, which reads the option's position.
  if (option == kNoone) return;
  // Only the nearest option is considered: if it is used, a free one slightly further away is not
  // tried.
  if (!Below(Script(osl_Script_point_dist, self, other, {X(me), Y(me), X(option), Y(option)}), 30)) return;
  if (Truthy(GetOr0(option, kSlot_used))) return;
  // The script is handed the stick's id, so the stick is destroyed only afterwards.
  ScriptAt(kScript_maak_hekje, self, other, {double(me), double(option)});
  DestroyId(self, other, me);
}

void osl_Object_obj_stok_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_stok_Step_0");
  QXOSL_event_inherited(self, other);
  // Set again every step, so a branch that breaks off takes the stick's name and drop sound
  // without Branch having to set them.
  if (StateIs(self, "tak")) {
    SelfSet(self, kSlot_drop_sound, SelfGet(self, kSlot_andere_sound));
    SelfText(self, kSlot_name, "branch");
  } else {
    SelfText(self, kSlot_name, "stick");
    SelfSet(self, kSlot_drop_sound, 24);
  }
}

void osl_Object_obj_stok_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_stok_Draw_0");
  int me = SelfId(self);
  trace.Line(1);
  SetDepth(self, DepthAt(self, other, X(me), Y(me), SelfGet(self, kSlot_z)));
  trace.Line(2);
  DrawColour(self, other, Colour(self, other, 0x705142));
  trace.Line(3);
  if (StateIs(self, "tak"))
    Branch(self, other, me);
  else
    Stick(self, other, me);
}

void osl_Object_obj_stok_spawner_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_stok_spawner_Create_0");
  (void)other;
  int me = SelfId(self);
  int stick = QXOSL_instance_create(static_cast<float>(X(me)), static_cast<float>(Y(me)), kObject_obj_stok);
  // Create has already run inside instance_create and set this alarm to 4; a spawned stick looks
  // for its fence option after one step instead.
  SetAlarmOf(stick, 0, 1);
}
