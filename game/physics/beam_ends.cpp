// beam_ends.cpp -- the beam: a leader and its other end, made, paired one
// step later and unregistered; its step pulls the two ends to their length,
// tightens its joints to other beams and, for the last leader to step,
// runs the one beam collision pass of the step.
#include "game/physics/collider_support.h"

using namespace game;
using namespace game_ids;

namespace {

void CapsulePass(CInstance* self, CInstance* other) {
  for (int i = 0; Below(i, Get(kWorld, kSlot_capsule_count)); ++i) {
    int a = Entry(kSlot_capsule_obj, i);
    if (!Exists(self, other, a) || !Truthy(Get(a, kSlot_do_collision))) continue;
    auto movingPartner = [&](int b) {
      return Exists(self, other, b) && !Truthy(Get(a, kSlot_collide_only_with_statics)) &&
             !Truthy(Get(b, kSlot_collide_only_with_statics)) && Truthy(Get(b, kSlot_do_collision)) &&
             !Ignored(self, other, a, b);
    };
    auto staticPartner = [&](int b) {
      return Exists(self, other, b) && Truthy(Get(b, kSlot_do_collision)) && !Ignored(self, other, a, b);
    };
    ForEachEntry(kSlot_ball_obj, kSlot_ball_count, 0, [&](int b) {
      if (movingPartner(b)) Script(osl_Script_capsule_ball_collision, self, other, {double(a), double(b)});
    });
    ForEachEntry(kSlot_capsule_obj, kSlot_capsule_count, i + 1, [&](int b) {
      if (movingPartner(b)) Script(osl_Script_capsule_capsule_collision, self, other, {double(a), double(b)});
    });
    if (Truthy(Get(a, kSlot_is_static))) continue;
    ForEachEntry(kSlot_static_ball_obj, kSlot_static_ball_count, 0, [&](int b) {
      if (staticPartner(b)) Script(osl_Script_capsule_ball_collision, self, other, {double(a), double(b)});
    });
    ForEachEntry(kSlot_static_capsule_obj, kSlot_static_capsule_count, 0, [&](int b) {
      if (staticPartner(b)) Script(osl_Script_capsule_capsule_collision, self, other, {double(a), double(b)});
    });
    if (!Truthy(Get(a, kSlot_capsule_collide_cylinders))) continue;
    ForEachEntry(kSlot_misc_collider, kSlot_misc_collider_count, 0, [&](int c) {
      if (staticPartner(c)) Script(osl_Script_cylinder_capsule_collision, self, other, {double(c), double(a)});
    });
  }
}

}  // namespace

void osl_Object_obj_capsule_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_capsule_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  SetAlarm(self, 0, 1);
  trace.Line(3);
  SelfSet(self, kSlot_length, 150);
  SelfSet(self, kSlot_radius, 4);
  SelfSet(self, kSlot_rigidity, 0.95);
  SelfSet(self, kSlot_vastgemaakt_count, 0);
  SelfSet(self, kSlot_til_samen, 1);
  // The other end, a plain item body at the leader's position.
  trace.Line(4);
  int ander = QXOSL_instance_create(static_cast<float>(X(me)), static_cast<float>(Y(me)), kObject_obj_moveable);
  SelfSet(self, kSlot_ander, ander);
  trace.Line(5);
  Set(ander, kSlot_radius, SelfGet(self, kSlot_radius));
  Set(ander, kSlot_vastgemaakt_count, 0);
  Set(ander, kSlot_til_samen, 1);
  trace.Line(6);
  SelfSet(self, kSlot_jump_met_capsule, 0);
  Set(ander, kSlot_jump_met_capsule, 0);
  trace.Line(7);
  RegistryAppend(DynamicList(ColliderClass::kBeam), me);
  trace.Line(8);
  double hue = QXOSL_random(255);
  SelfSet(self, kSlot_color, Builtin(self, other, g_FUNC_make_color_hsv, {hue, 255, 255}));
  trace.Line(9);
  SelfSet(self, kSlot_start_dir, QXOSL_random(360));
  trace.Line(10);
  SelfSet(self, kSlot_is_capsule, 1);
  SelfSet(self, kSlot_sleep_item, 1);
  SelfSet(self, kSlot_standable, 1);
  trace.Line(11);
  Set(ander, kSlot_sleep_item, 1);
  Set(ander, kSlot_is_capsule, 1);
  Set(ander, kSlot_ander, me);
  Set(ander, kSlot_leader, 0);
  SelfSet(self, kSlot_leader, 1);
  Set(ander, kSlot_can_be_brought, 1);
  Set(ander, kSlot_bring_parent, me);
  trace.Line(12);
  SelfSetAt(self, kSlot_connections_capsules, 0, kNoone);
  SelfSetAt(self, kSlot_connections_t1, 0, -1);
  SelfSetAt(self, kSlot_connections_t2, 0, -1);
  SelfSet(self, kSlot_connect_list_length, 0);
  SelfSetAt(self, kSlot_my_cons, 0, kNoone);
  SelfSet(self, kSlot_my_cons_count, 0);
  SelfSet(self, kSlot_set_ander_pos, 1);
  SelfSet(self, kSlot_is_tool, 0);
  SelfSet(self, kSlot_min_sta_t, 0);
  SelfSet(self, kSlot_max_sta_t, 1);
  SelfSet(self, kSlot_sta_radius, -1);
  SelfSet(self, kSlot_allowed_sta_t_count, 0);
  SelfSetAt(self, kSlot_allowed_sta_t, 0, -1);
  SelfSet(self, kSlot_sta_z_offset, 0);
  SelfSet(self, kSlot_capsule_collide_cylinders, 0);
  SelfSet(self, kSlot_can_attach_rope, 1);
}

void osl_Object_obj_capsule_Alarm_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_capsule_Alarm_0");
  int me = SelfId(self);
  int ander = static_cast<int>(SelfGet(self, kSlot_ander));
  // The pairing needs the other end; one destroyed before it has nothing
  // to place.
  if (!Truthy(Script(osl_Script_instance_exists_real, self, other, {double(ander)}))) return;
  trace.Line(1);
  double length = SelfGet(self, kSlot_length);
  Set(ander, kSlot_length, length);
  Set(ander, kSlot_radius, SelfGet(self, kSlot_radius));
  trace.Line(2);
  if (Truthy(SelfGet(self, kSlot_set_ander_pos))) {
    double dir = SelfGet(self, kSlot_start_dir);
    SetBuiltin(ander, g_VAR_x, X(me) + QXOSL_lengthdir_x(length, dir));
    SetBuiltin(ander, g_VAR_y, Y(me) + QXOSL_lengthdir_y(length, dir));
    Set(ander, kSlot_z, SelfGet(self, kSlot_ground_z));
  }
  // -1 stands for "the radius": filled in only where nothing set a value.
  trace.Line(3);
  if (SelfGet(self, kSlot_sta_radius) == -1) SelfSet(self, kSlot_sta_radius, SelfGet(self, kSlot_radius));
  if (SelfGet(self, kSlot_hold_radius) == -1) SelfSet(self, kSlot_hold_radius, SelfGet(self, kSlot_radius));
  if (SelfGet(self, kSlot_hold_dist) == -1) SelfSet(self, kSlot_hold_dist, SelfGet(self, kSlot_hold_radius));
  trace.Line(4);
  Set(ander, kSlot_sta_radius, SelfGet(self, kSlot_sta_radius));
  Set(ander, kSlot_hold_radius, SelfGet(self, kSlot_hold_radius));
}

void osl_Object_obj_capsule_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_capsule_Destroy_0");
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  Script(osl_Script_unmark_as_static, self, other, {double(me)});
  ListRemove(self, other, DynamicList(ColliderClass::kBeam), me);
}

void osl_Object_obj_capsule_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_capsule_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  // A descendant whose Create did not run the beam's Create is no beam of
  // the registry: it neither pulls nor counts.
  if (!SelfHas(self, kSlot_connect_list_length)) return;
  int me = SelfId(self);
  int ander = static_cast<int>(SelfGet(self, kSlot_ander));
  trace.Line(2);
  // A leader whose other end has gone has no spring to pull.
  bool paired = Truthy(Script(osl_Script_instance_exists_real, self, other, {double(ander)}));
  if (!Truthy(SelfGet(self, kSlot_is_static))) {
    if (paired)
      Script(osl_Script_spring, self, other,
             {double(me), double(ander), SelfGet(self, kSlot_length), SelfGet(self, kSlot_rigidity)});
    for (int i = 0; Below(i, SelfGet(self, kSlot_connect_list_length)); ++i) {
      int c = static_cast<int>(SelfGetAt(self, kSlot_connections_capsules, i));
      // A record naming no beam, or a beam destroyed since the tie, holds
      // no joint: it neither tightens nor damps this beam.
      if (c == kNoone || !Truthy(Script(osl_Script_instance_exists_real, self, other, {double(c)}))) continue;
      double p = SelfGetAt(self, kSlot_connections_lerp, i);
      p += (1 - p) * 0.15;
      SelfSetAt(self, kSlot_connections_lerp, i, p);
      double t1 = SelfGetAt(self, kSlot_connections_t1, i), t2 = SelfGetAt(self, kSlot_connections_t2, i);
      double dist = SelfGetAt(self, kSlot_connections_dist, i);
      Script(osl_Script_spring_capsules, self, other, {double(me), t1, double(c), t2, dist * (1 - p), p, 0});
      Script(osl_Script_slow_capsule, self, other, {double(me), t1, 0.9});
      Script(osl_Script_slow_capsule, self, other, {double(c), t2, 0.9});
    }
  }
  trace.Line(3);
  CountAndPass(kSlot_capsule_collision_counter, kSlot_capsule_count, kSlot_static_capsule_count,
               [&] { CapsulePass(self, other); });
  trace.Line(4);
  if (Exists(self, other, ander)) {
    double mx = Lerp(X(me), X(ander), 0.5), my = Lerp(Y(me), Y(ander), 0.5);
    double mz = Lerp(SelfGet(self, kSlot_z), Get(ander, kSlot_z), 0.5);
    QXRValue depth(Script(osl_Script_position_to_depth, self, other, {mx, my, mz}));
    Variable_SetValue_Direct(self, g_VAR_depth.id, ARRAY_INDEX_NONE, &depth);
  }
}

// Cap, bar, cap in the beam's colour; each cap queues a shadow ball marked
// as a beam's end, the bar none. A leader whose other end has gone (and is
// not culled) draws its own cap only.
void osl_Object_obj_capsule_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_capsule_Draw_0");
  trace.Line(1);
  Builtin(self, other, g_FUNC_draw_set_colour, {SelfGet(self, kSlot_color)});
  int me = SelfId(self);
  Vec3 a = NodePos(me);
  double r = SelfGet(self, kSlot_radius);
  QXRValue bezier;
  QXCreateString(&bezier, "bezier");
  auto cap = [&](const Vec3& p) {
    QXRValue values[] = {p.x, p.y, p.z, r, 1.0, 1.0, 0.0, bezier};
    QXRValue* args[] = {&values[0], &values[1], &values[2], &values[3],
                        &values[4], &values[5], &values[6], &values[7]};
    QXRValue ignored;
    osl_Script_circle(self, other, ignored, 8, args);
  };
  trace.Line(2);
  cap(a);
  int ander = static_cast<int>(SelfGet(self, kSlot_ander));
  if (!Truthy(Script(osl_Script_instance_exists_real, self, other, {double(ander)}))) return;
  Vec3 b = NodePos(ander);
  trace.Line(3);
  Script(osl_Script_line, self, other, {a.x, a.y, a.z, b.x, b.y, b.z, r * 2});
  trace.Line(4);
  cap(b);
}
