// puffs.cpp -- short-lived effects: the footstep dust puff, a pale disc
// that slides off, shrinks and pulses, and the smoke puff, six particles
// spreading, rising and shrinking until all of them are small.
#include "game/vehicles/vehicle_support.h"

using namespace game;
using namespace game_ids;

namespace {

// Destroys the calling instance. Callers return straight afterwards so that they do no further
// work on it. The array exists only to have something to pass, as the argument count is 0.
void Vanish(CInstance* self, CInstance* other) {
  QXRValue* none[1] = {nullptr};
  QXOSL_instance_destroy(self, other, 0, none);
}

}  // namespace

void osl_Object_obj_voetstap_smoke_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_voetstap_smoke_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_radius, RandomRange(4, 6));
  SelfSet(self, kSlot_grav, 0);
  // Sets the lifetime, since the puff dies when its radius falls below 0.05. A radius of 5
  // shrinking 4% a step lasts 113 steps; the range chosen here runs from about 86 to 158.
  SelfSet(self, kSlot_rad_decay, RandomRange(0.03, 0.05));
  SelfSet(self, kSlot_f, RandomRange(0.97, 0.98));
  SelfSet(self, kSlot_zspd, 3);
  // Besides switching off the interaction flags, this zeroes the timer that Step counts up and
  // Draw turns into the pulse.
  for (int slot : {kSlot_can_be_picked_up, kSlot_ladderable, kSlot_standable, kSlot_can_attach_rope, kSlot_timer})
    SelfSet(self, slot, 0);
  Vec3 p = SelfPos(self);
  SelfDepthAt(self, other, p.x, p.y, p.z);
}

void osl_Object_obj_voetstap_smoke_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_voetstap_smoke_Step_0");
  // rad_decay is written by Create, so its absence means the puff is not set up yet. Draw uses the
  // same test.
  if (!SelfHas(self, kSlot_rad_decay)) return;
  double f = SelfGet(self, kSlot_f);
  SelfSet(self, kSlot_hspd, SelfGet(self, kSlot_hspd) * f);
  SelfSet(self, kSlot_vspd, SelfGet(self, kSlot_vspd) * f);
  double radius = SelfGet(self, kSlot_radius);
  radius += (0 - radius) * SelfGet(self, kSlot_rad_decay);
  SelfSet(self, kSlot_radius, radius);
  if (Below(radius, 0.05)) {
    Vanish(self, other);
    return;
  }
  Vec3 p = SelfPos(self);
  SelfDepthAt(self, other, p.x, p.y, p.z);
  SelfSet(self, kSlot_timer, SelfGet(self, kSlot_timer) + 1);
}

void osl_Object_obj_voetstap_smoke_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_voetstap_smoke_Draw_0");
  if (!SelfHas(self, kSlot_rad_decay)) return;
  HexColour(self, other, 0xEDEFE8);
  double radius = SelfGet(self, kSlot_radius);
  // The pulse is at most 5% of the current radius, so a disc of 4 varies between 3.8 and 4.2, and
  // the pulse fades along with the puff.
  Circle(self, other, SelfPos(self), radius + QXOSL_sins(SelfGet(self, kSlot_timer) * 0.1) * radius * 0.05);
}

void osl_Object_obj_smoke_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_smoke_Create_0");
  SelfSet(self, kSlot_z, 0);
  // find_camera leaves the camera in the caller's camera.
  ScriptAt(kScript_find_camera, self, other, {});
  // Must match the 6 in the loop below: Step and Draw run up to particle_count and would read
  // unset entries if it were larger.
  SelfSet(self, kSlot_particle_count, 6);
  SelfSet(self, kSlot_part_scale, 1);
  SelfSet(self, kSlot_part_speed, 1);
  SelfSet(self, kSlot_in_front, 1);
  for (int i = 0; i < 6; ++i) {
    SelfSetAt(self, kSlot_part_radius, i, RandomRange(30, 40));
    double px = RandomRange(-10, 10), py = RandomRange(-10, 10);
    SelfSetAt(self, kSlot_part_x, i, px);
    SelfSetAt(self, kSlot_part_y, i, py);
    SelfSetAt(self, kSlot_part_z, i, RandomRange(-10, 10));
    SelfSetAt(self, kSlot_part_radius_dec, i, RandomRange(0.95, 0.97));
    // The absolute value times the sign is px again, so each particle drifts away from the centre,
    // faster the further out it starts. An offset of 8 gives a speed between 0.4 and 0.96.
    SelfSetAt(self, kSlot_part_hspd, i, std::fabs(px) * 0.1 * QXOSL_sign(px) * RandomRange(0.5, 1.2));
    SelfSetAt(self, kSlot_part_vspd, i, std::fabs(py) * 0.1 * QXOSL_sign(py) * RandomRange(0.5, 1.2));
    SelfSetAt(self, kSlot_part_zspd, i, RandomRange(1, 3));
  }
}

void osl_Object_obj_smoke_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_smoke_Step_0");
  if (!SelfHas(self, kSlot_particle_count)) return;
  int me = SelfId(self);
  double count = SelfGet(self, kSlot_particle_count), speed = SelfGet(self, kSlot_part_speed);
  // Counted afresh each step, so the puff ends only when all particles are below radius 1 at once.
  // Those already small keep moving and being drawn until then.
  int small = 0;
  for (int i = 0; Below(i, count); ++i) {
    double h = SelfGetAt(self, kSlot_part_hspd, i) * 0.99, v = SelfGetAt(self, kSlot_part_vspd, i) * 0.99;
    double zs = SelfGetAt(self, kSlot_part_zspd, i) * 0.98;
    SelfSetAt(self, kSlot_part_hspd, i, h);
    SelfSetAt(self, kSlot_part_vspd, i, v);
    SelfSetAt(self, kSlot_part_zspd, i, zs);
    // part_speed scales the distance covered but not the slowing or shrinking, so a faster puff
    // spreads wider without ending sooner. At part_speed 1, a starting rise of 2 adds up to at
    // most 98 units.
    SelfSetAt(self, kSlot_part_x, i, SelfGetAt(self, kSlot_part_x, i) + h * speed);
    SelfSetAt(self, kSlot_part_y, i, SelfGetAt(self, kSlot_part_y, i) + v * speed);
    SelfSetAt(self, kSlot_part_z, i, SelfGetAt(self, kSlot_part_z, i) + zs * speed);
    double r = SelfGetAt(self, kSlot_part_radius, i) * SelfGetAt(self, kSlot_part_radius_dec, i);
    SelfSetAt(self, kSlot_part_radius, i, r);
    if (Below(r, 1)) ++small;
  }
  SelfSet(self, kSlot_small_parts, small);
  // A count of 0 matches at once, so an empty puff vanishes on its first step.
  if (Same(small, count)) {
    Vanish(self, other);
    return;
  }
  double z = SelfGet(self, kSlot_z);
  // With in_front set, as Create leaves it, the depth is taken for a point 150 above the puff's z;
  // otherwise height 0 is used, whatever z is.
  SelfDepthAt(self, other, X(me), Y(me), Truthy(SelfGet(self, kSlot_in_front)) ? z + 150 : 0);
}

void osl_Object_obj_smoke_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_smoke_Draw_0");
  if (!SelfHas(self, kSlot_particle_count)) return;
  DrawColour(self, other, kWhiteColour);
  Vec3 p = SelfPos(self);
  double scale = SelfGet(self, kSlot_part_scale);
  // Particle positions are offsets from the instance, so moving it moves the whole cloud.
  // part_scale enlarges only the drawn discs, not their spacing or the size test in Step.
  for (int i = 0; Below(i, SelfGet(self, kSlot_particle_count)); ++i)
    Circle(self, other,
           {p.x + SelfGetAt(self, kSlot_part_x, i), p.y + SelfGetAt(self, kSlot_part_y, i),
            p.z + SelfGetAt(self, kSlot_part_z, i)},
           SelfGetAt(self, kSlot_part_radius, i) * scale);
}
