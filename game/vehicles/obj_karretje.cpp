// obj_karretje.cpp -- the cart: a beam whose bed end rolls on two fitted
// wheels and whose handle end drags on the ground; stretch damping, the
// floors the ends ease to, sideways grip, the towing spring once coupled,
// the bed's collisions as a ball against beams, posts, fences and the
// boundary, and the drawing of bed, drawbar and wheel centres.
#include "game/vehicles/vehicle_support.h"

using namespace game;
using namespace game_ids;

void osl_Object_obj_karretje_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_karretje_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  // The partner id is read only after the inherited event, because nothing in this event sets it
  // before it is used to configure the handle end.
  int ander = IdIn(self, kSlot_ander);
  trace.Line(2);
  SelfSet(self, kSlot_length, 65);
  SelfSet(self, kSlot_radius, 22);
  SelfSet(self, kSlot_draw_radius, 20);
  SelfSet(self, kSlot_wiel_radius, 16);
  SelfSet(self, kSlot_angle, 0);
  SelfSet(self, kSlot_hold_radius, 5);
  SelfSet(self, kSlot_ground_friction, 0.99);
  Set(ander, kSlot_ground_friction, 0.9);
  SelfSet(self, kSlot_sta_radius, 14);
  SelfSet(self, kSlot_sta_z_offset, -18);
  SelfSet(self, kSlot_air_friction, 1);
  Set(ander, kSlot_air_friction, 1);
  Set(ander, kSlot_jump_met_capsule, 1);
  SelfSet(self, kSlot_mass, 50);
  Set(ander, kSlot_mass, 50);
  Set(ander, kSlot_craftable, 1);
  SelfSet(self, kSlot_back_r, 20);
  trace.Line(3);
  MakeWheels(self, 2, 1);
  trace.Line(4);
  // kNoone means nothing tows the cart. Step tests for it before it looks up the tower, so it has
  // to be in place before the first Step.
  SelfSet(self, kSlot_attached_to, kNoone);
  Set(ander, kSlot_ground_z, 0);
  Set(ander, kSlot_hold_radius, 5);
  Set(ander, kSlot_radius, 5);
  SelfSet(self, kSlot_til_samen, 0);
  Set(ander, kSlot_til_samen, 0);
  SelfSet(self, kSlot_can_be_picked_up, 0);
  SelfSet(self, kSlot_start_dir, 50);
}

void osl_Object_obj_karretje_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_karretje_Step_0");
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  int ander = IdIn(self, kSlot_ander);
  trace.Line(1);
  Vec3 b = SelfPos(self), h = NodePos(ander);
  double d = Script(osl_Script_point_dist_3d, self, other, {b.x, b.y, b.z, h.x, h.y, h.z});
  // Full speed factor up to the rest length, then a linear fall over the next 10 units. With
  // length 65, a distance of 65 or less gives 1, 70 gives 0.5, and 75 or more gives 0. A
  // compressed beam is not damped.
  double f = 1 - Clamp((d - SelfGet(self, kSlot_length)) / 10, 0, 1);
  Script(osl_Script_slow_capsule, self, other, {double(me), 0.5, f});
  trace.Line(2);
  double depth = SelfDepthAt(self, other, b.x, b.y, b.z);
  trace.Line(3);
  double gz = SelfGet(self, kSlot_ground_z);
  // Each step closes a fifth of the remaining gap, so a floor at 10 goes to 8, then 6.4. The
  // handle's floor heads for minus its own radius instead of 0: with radius 5, it goes from 0 to
  // -1, then -1.8, and settles at -5.
  SelfSet(self, kSlot_ground_z, gz + (0 - gz) * 0.2);
  double hgz = Get(ander, kSlot_ground_z);
  Set(ander, kSlot_ground_z, hgz + (-Get(ander, kSlot_radius) - hgz) * 0.2);
  trace.Line(4);
  // This still uses the heading stored by the previous step, as the new one is written further
  // down. The opposite signs put the two wheels on either side of the bed's own depth.
  double k = WheelSide(self, other, SelfGet(self, kSlot_angle));
  SetWheelDepth(self, other, 0, depth + 4 * k);
  SetWheelDepth(self, other, 1, depth - 4 * k);
  trace.Line(5);
  // A tower that no longer exists (nor is culled) tows nothing: the spring
  // would otherwise pull the handle towards whatever the id reads as.
  int tower = static_cast<int>(SelfGetOr0(self, kSlot_attached_to));
  if (tower != kNoone && Truthy(Script(osl_Script_instance_exists_real, self, other, {double(tower)})))
    Script(osl_Script_spring, self, other, {double(ander), double(tower), 0, 1});
  trace.Line(6);
  With(self, other, kObject_obj_capsule, [&](CInstance* s, CInstance* o) {
    int c = SelfId(s);
    // The comparison keeps the cart from being collided with itself when the loop reaches its own
    // instance.
    if (c != me) Script(osl_Script_capsule_ball_collision, s, o, {double(c), double(me)});
  });
  trace.Line(7);
  // Positions are read again here instead of reusing b and h, so that any movement made by the
  // spring or the collisions above counts in the heading.
  double angle = Direction(X(me), Y(me), X(ander), Y(ander));
  SelfSet(self, kSlot_angle, angle);
  trace.Line(8);
  double hspd = SelfGet(self, kSlot_hspd), vspd = SelfGet(self, kSlot_vspd);
  // Velocity is taken apart relative to the beam: m is its angle off the heading, fwd the part
  // along it, side the part across. A speed of 10 at 30 degrees off keeps about 8.66 forwards,
  // while its 5 sideways drops to 0.5. This applies in the air too, and only to the bed end.
  double m = Direction(0, 0, hspd, vspd) - angle;
  double s = Script(osl_Script_point_dist, self, other, {0, 0, hspd, vspd});
  double fwd = LengthX(s, m), side = LengthY(s, m) * 0.1;
  // The sideways part is put back at angle - 90 to match the sign LengthY gave it. Changing one
  // without the other would mirror the sideways motion.
  SelfSet(self, kSlot_hspd, LengthX(fwd, angle) + LengthX(side, angle - 90));
  SelfSet(self, kSlot_vspd, LengthY(fwd, angle) + LengthY(side, angle - 90));
}

void osl_Object_obj_karretje_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_karretje_Step_2");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  ScriptAt(kScript_collide_boundary, self, other, {});
  trace.Line(3);
  ScriptAt(kScript_collide_hek, self, other, {double(kObject_obj_hek), 1});
  trace.Line(4);
  With(self, other, kObject_obj_cylinder, [&](CInstance* s, CInstance* o) {
    Script(osl_Script_cylinder_ball_collision, s, o, {double(SelfId(s)), double(me)});
  });
  trace.Line(5);
  // With makes the handle the acting instance, so the boundary script moves that end. The handle
  // gets no fence or cylinder check here, unlike the bed.
  With(self, other, IdIn(self, kSlot_ander),
       [&](CInstance* s, CInstance* o) { ScriptAt(kScript_collide_boundary, s, o, {}); });
}

void osl_Object_obj_karretje_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_karretje_Draw_0");
  trace.Line(1);
  Vec3 b = SelfPos(self), h = NodePos(IdIn(self, kSlot_ander));
  double g = Script(osl_Script_point_dist, self, other, {b.x, b.y, h.x, h.y});
  // Pitch of the beam, measured in the upright plane through both ends: horizontal distance on one
  // axis, height on the other.
  double p = Direction(0, b.z, g, h.z);
  trace.Line(2);
  double angle = SelfGet(self, kSlot_angle);
  double c = LengthX(1, p);
  // Unit vector from bed to handle. The horizontal part shrinks as the beam tilts: with the handle
  // 60 away and 25 lower, the horizontal length is 60/65, about 0.92, and fz about -0.38.
  double fx = LengthX(c, angle), fy = LengthY(c, angle), fz = LengthY(1, p);
  double lx = LengthX(1, angle + 90), ly = LengthY(1, angle + 90);
  trace.Line(3);
  double backR = SelfGet(self, kSlot_back_r), r = SelfGet(self, kSlot_draw_radius);
  double ax = b.x + lx * backR, ay = b.y + ly * backR, bx = b.x - lx * backR, by = b.y - ly * backR;
  auto bed = [&](double z) {
    // The corners run front, rear on one side and then front, rear on the other, not around the
    // outline. With back_r and draw_radius both 20, the slab is 40 by 40 and tilts with the beam.
    Quad(self, other, {ax + fx * r, ay + fy * r, z + fz * r}, {ax - fx * r, ay - fy * r, z - fz * r},
         {bx + fx * r, by + fy * r, z + fz * r}, {bx - fx * r, by - fy * r, z - fz * r});
  };
  trace.Line(4);
  HexColour(self, other, 0x9A3B3F);
  bed(b.z - 2);
  trace.Line(5);
  HexColour(self, other, 0xFFDECC);
  // Drawn between the two slabs, at the height halfway between them, so the upper slab comes after
  // the drawbar's inner end.
  Script(osl_Script_line, self, other, {b.x, b.y, b.z, h.x, h.y, h.z, 5, 1});
  trace.Line(6);
  HexColour(self, other, 0xE56947);
  bed(b.z + 2);
  trace.Line(7);
  // A wheel centre never drops below its radius: with radius 16, a bed at height 0 still gives 16,
  // and one at 30 gives 30. The wheels' own Draw reads these slots, so index and side must stay
  // matched.
  double wz = std::max(SelfGet(self, kSlot_wiel_radius), b.z);
  SelfSetAt(self, kSlot_wiel_x, 0, ax + lx * 6);
  SelfSetAt(self, kSlot_wiel_y, 0, ay + ly * 6);
  SelfSetAt(self, kSlot_wiel_z, 0, wz);
  SelfSetAt(self, kSlot_wiel_x, 1, bx - lx * 6);
  SelfSetAt(self, kSlot_wiel_y, 1, by - ly * 6);
  SelfSetAt(self, kSlot_wiel_z, 1, wz);
}
