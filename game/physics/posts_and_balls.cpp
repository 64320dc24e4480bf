// posts_and_balls.cpp -- posts, fixed upright cylinders that collide only
// while the player is near, and balls, whose last step of a step runs the
// one ball collision pass against balls, static beams and posts.
#include "game/physics/collider_support.h"

using namespace game;
using namespace game_ids;

namespace {

// The existence test comes before the flag reads throughout, because the flags are read from the
// instance itself. The outer ball's own do_collision is settled once, so the partner checks below
// only look at the other body.
void BallPass(CInstance* self, CInstance* other) {
  // The count is read again on every round instead of being kept, so a list that changes while the
  // collision scripts run is not walked with an old length.
  for (int i = 0; Below(i, Get(kWorld, kSlot_ball_count)); ++i) {
    int a = Entry(kSlot_ball_obj, i);
    if (!Exists(self, other, a) || !Truthy(Get(a, kSlot_do_collision))) continue;
    // Partners start at i + 1, so a pair is met once and a ball never meets itself: with three
    // entries the pairs are 0-1, 0-2 and 1-2.
    ForEachEntry(kSlot_ball_obj, kSlot_ball_count, i + 1, [&](int b) {
      if (!Exists(self, other, b)) return;
      // The pair is dropped only when both balls carry the flag; a flagged ball still collides
      // with an unflagged one.
      if (Truthy(Get(a, kSlot_collide_only_with_statics)) && Truthy(Get(b, kSlot_collide_only_with_statics))) return;
      if (!Truthy(Get(b, kSlot_do_collision)) || Ignored(self, other, a, b)) return;
      Script(osl_Script_ball_ball_collision, self, other, {double(a), double(b)});
    });
    // A static ball in this list has still been paired with the later balls above; it only skips
    // the tests against static bodies.
    if (Truthy(Get(a, kSlot_is_static))) continue;
    auto partner = [&](int b) {
      return Exists(self, other, b) && Truthy(Get(b, kSlot_do_collision)) && !Ignored(self, other, a, b);
    };
    ForEachEntry(kSlot_static_ball_obj, kSlot_static_ball_count, 0, [&](int b) {
      if (partner(b)) Script(osl_Script_ball_ball_collision, self, other, {double(a), double(b)});
    });
    ForEachEntry(kSlot_static_capsule_obj, kSlot_static_capsule_count, 0, [&](int c) {
      // The capsule and cylinder scripts take the collider first and the ball second.
      if (partner(c)) Script(osl_Script_capsule_ball_collision, self, other, {double(c), double(a)});
    });
    ForEachEntry(kSlot_misc_collider, kSlot_misc_collider_count, 0, [&](int m) {
      if (partner(m)) Script(osl_Script_cylinder_ball_collision, self, other, {double(m), double(a)});
    });
  }
}

double RandomHue(CInstance* self, CInstance* other) {
  return Builtin(self, other, g_FUNC_make_color_hsv, {QXOSL_random(255), 255, 255});
}

}  // namespace

void osl_Object_obj_cylinder_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_cylinder_Create_0");
  QXOSL_event_inherited(self, other);
  // These values are written after the inherited Create, so they replace whatever it set for the
  // same slots.
  SelfSet(self, kSlot_height, 999999);
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_height));
  SelfSet(self, kSlot_should_cull, 1);
  // Posts go on the misc_collider list, the one the last loop of BallPass walks.
  RegistryAppend(DynamicList(ColliderClass::kPost), SelfId(self));
  static const std::pair<int, double> kPost[] = {
      {kSlot_radius, 24}, {kSlot_do_collision, 1}, {kSlot_is_static, 1}, {kSlot_ladderable, 0},
      {kSlot_can_be_picked_up, 0}, {kSlot_hspd, 0}, {kSlot_vspd, 0}, {kSlot_zspd, 0}};
  for (auto [slot, value] : kPost) SelfSet(self, slot, value);
  // Copies the radius just written by the table, so it has to follow that loop.
  SelfSet(self, kSlot_sta_radius, SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_sta_z_offset, 0);
  SelfSet(self, kSlot_standable, 1);
  SelfSet(self, kSlot_can_attach_rope, 1);
}

void osl_Object_obj_cylinder_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_cylinder_Step_0");
  // A descendant whose Create did not run the post's Create has no height.
  if (!SelfHas(self, kSlot_height)) return;
  int me = SelfId(self);
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_height));
  // Without a player character no post is near it.
  bool near = false;
  // The player's position is read through the object id, which needs a living instance; hence the
  // test before the reads.
  if (QXOSL_instance_exists(self, other, kObject_man)) {
    double d2 = Script(osl_Script_point_dist_squared, self, other,
                       {X(me), Y(me), GetBuiltin(kObject_man, g_VAR_x), GetBuiltin(kObject_man, g_VAR_y)});
    // The limit is 300 squared, which avoids a square root. A player 200 away on both axes gives
    // 80000 and switches the post on; one exactly 300 away on one axis gives 90000 and leaves it
    // off.
    near = Below(d2, 90000);
  }
  // Overwrites the 1 from Create every step; BallPass reads this flag to decide whether the post
  // takes part.
  SelfSet(self, kSlot_do_collision, near ? 1 : 0);
}

void osl_Object_obj_cylinder_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_cylinder_Draw_0");
  int me = SelfId(self);
  QXRValue ignored;
  CallBuiltin(self, other, ignored, g_FUNC_draw_set_colour, {0xFFFFFF});
  // Twenty rings at heights 0 to 190, independent of the post's real height of 999999.
  for (int h = 0; h < 200; h += 10)
    Script(osl_Script_circle, self, other, {X(me), Y(me), double(h), SelfGet(self, kSlot_radius)});
}

void osl_Object_obj_cylinder_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_cylinder_Destroy_0");
  ListRemove(self, other, DynamicList(ColliderClass::kPost), SelfId(self));
}

void osl_Object_obj_ball_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ball_Create_0");
  QXOSL_event_inherited(self, other);
  RegistryAppend(DynamicList(ColliderClass::kBall), SelfId(self));
  SelfSet(self, kSlot_color, RandomHue(self, other));
  SelfSet(self, kSlot_standable, 1);
  // The slot does double duty: its value decides whether Step updates the depth, and its mere
  // presence tells Step that this Create has run. Removing the line would keep the ball out of the
  // collision pass.
  SelfSet(self, kSlot_set_depth, 0);
  QXRValue name("ball");
  QXOSL_Variable_SetValue(self, kSlot_name, ARRAY_INDEX_NONE, &name);
  SelfSet(self, kSlot_sta_radius, SelfGet(self, kSlot_radius));
  // -1 stands for not chosen yet. The alarm set below fills it in, so a value assigned between
  // Create and the alarm is kept.
  SelfSet(self, kSlot_hold_radius, -1);
  SelfSet(self, kSlot_sta_z_offset, 0);
  SetAlarm(self, 11, 1);
}

void osl_Object_obj_ball_Alarm_11(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ball_Alarm_11");
  (void)other;
  if (SelfGet(self, kSlot_hold_radius) == -1) SelfSet(self, kSlot_hold_radius, SelfGet(self, kSlot_radius));
  // Must come after the line above, since it copies the hold radius that line may just have filled
  // in. With radius 10 and both at -1, both become 10; with a hold radius of 6 already chosen, the
  // distance becomes 6.
  if (SelfGet(self, kSlot_hold_dist) == -1) SelfSet(self, kSlot_hold_dist, SelfGet(self, kSlot_hold_radius));
}

void osl_Object_obj_ball_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ball_Step_0");
  QXOSL_event_inherited(self, other);
  // Only balls that registered in their Create count towards the pass.
  if (!SelfHas(self, kSlot_set_depth)) return;
  int me = SelfId(self);
  if (Truthy(SelfGet(self, kSlot_set_depth))) {
    QXRValue depth(Script(osl_Script_position_to_depth, self, other, {X(me), Y(me), SelfGet(self, kSlot_z)}));
    Variable_SetValue_Direct(self, g_VAR_depth.id, ARRAY_INDEX_NONE, &depth);
  }
  // BallPass covers the whole registry, so running it from each ball would repeat every pair. A
  // registered ball must always reach this call, or the count would miss it.
  CountAndPass(kSlot_ball_collision_counter, kSlot_ball_count, kSlot_static_ball_count,
               [&] { BallPass(self, other); });
}

void osl_Object_obj_ball_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ball_Draw_0");
  int me = SelfId(self);
  QXRValue ignored;
  CallBuiltin(self, other, ignored, g_FUNC_draw_set_colour, {SelfGet(self, kSlot_color)});
  Script(osl_Script_circle, self, other, {X(me), Y(me), SelfGet(self, kSlot_z), SelfGet(self, kSlot_radius)});
}

void osl_Object_obj_ball_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ball_Destroy_0");
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  // The removal that follows touches only the dynamic list, so the static marking is left to this
  // script.
  Script(osl_Script_unmark_as_static, self, other, {double(me)});
  ListRemove(self, other, DynamicList(ColliderClass::kBall), me);
}
