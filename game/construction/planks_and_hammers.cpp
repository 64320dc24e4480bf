// planks_and_hammers.cpp -- a plank, a two-ended board drawn as a dark face
// and a light face below it along its length, and a hammer, a carriable
// handle with disc ends and a dark head that turns square to its holder.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

void osl_Object_obj_plank_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_plank_Create_0");
  trace.Line(1);
  // The inherited event has to run first: the last line here reads kSlot_ander, which this method
  // never sets itself.
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_angle, 0);
  SelfSet(self, kSlot_radius, 15);
  // 5 - 15 gives -10, so ground_z plus radius comes to 5. The mass is derived too, 150 * 0.2 = 30,
  // so radius and length must be set before the lines that read them.
  SelfSet(self, kSlot_ground_z, 5 - SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_length, 150);
  SelfSet(self, kSlot_mass, SelfGet(self, kSlot_length) * 0.2);
  SelfSet(self, kSlot_pick_up_sound, 36);
  Set(SelfRef(self, kSlot_ander), kSlot_pick_up_sound, 36);
}

void osl_Object_obj_plank_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_plank_Draw_0");
  int me = SelfId(self);
  int ander = SelfRef(self, kSlot_ander);
  Vec3 a = NodePos(me), b = NodePos(ander);
  trace.Line(1);
  double angle = Builtin(self, other, g_FUNC_point_direction, {a.x, a.y, b.x, b.y});
  SelfSet(self, kSlot_angle, angle);
  Script(osl_Script_set_axes, self, other, {angle + 90});
  trace.Line(2);
  float radius = static_cast<float>(SelfGet(self, kSlot_radius));
  // The offset runs square to the board and is applied both ways, so the radius is half the width.
  // With b due east of a the angle is 0, the offset is 15 along y and the board is 30 wide.
  double dx = QXOSL_lengthdir_x(radius, static_cast<float>(angle + 90));
  double dy = QXOSL_lengthdir_y(radius, static_cast<float>(angle + 90));
  // Draws in the current colour, so each call needs its DrawColour before it.
  auto face = [&](double sx, double sy, double sz) {
    Script(osl_Script_quad, self, other,
           {a.x + dx + sx, a.y + dy + sy, a.z + sz, a.x - dx + sx, a.y - dy + sy, a.z + sz, b.x + dx + sx,
            b.y + dy + sy, b.z + sz, b.x - dx + sx, b.y - dy + sy, b.z + sz});
  };
  trace.Line(3);
  DrawColour(self, other, Hex(self, other, 0x7A5238));
  face(0, 0, 0);
  trace.Line(4);
  DrawColour(self, other, Hex(self, other, 0xD88D54));
  face(SelfGet(self, kSlot_side_x) * 5, SelfGet(self, kSlot_side_y) * 5, SelfGet(self, kSlot_side_z) * 5);
}

void osl_Object_obj_hammer_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_hammer_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_radius, 15);
  SetText(SelfId(self), kSlot_name, "hammer");
  SelfSet(self, kSlot_angle, QXOSL_random(360));
  SelfSet(self, kSlot_ground_z, -SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_hold_offset_side, 15);
}

void osl_Object_obj_hammer_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_hammer_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  trace.Line(1);
  DrawColour(self, other, Hex(self, other, 0x996846));
  // The held angle is written back to the slot, so a hammer put down keeps its last held
  // direction. The random angle from Create shows only until the first pick-up.
  if (Above(SelfGet(self, kSlot_pick_up_count), 0)) SelfSet(self, kSlot_angle, SelfGet(self, kSlot_pick_up_angle) + 90);
  trace.Line(2);
  // The reach is 15 * 2 = 30 to each side of the centre, a handle 60 long. The discs of 3 are half
  // the line's 6, which rounds its ends.
  float reach = static_cast<float>(SelfGet(self, kSlot_radius) * 2), angle = static_cast<float>(SelfGet(self, kSlot_angle));
  double dx = QXOSL_lengthdir_x(reach, angle), dy = QXOSL_lengthdir_y(reach, angle);
  Script(osl_Script_circle, self, other, {x - dx, y - dy, z, 3});
  Script(osl_Script_line, self, other, {x - dx, y - dy, z, x + dx, y + dy, z, 6, 1});
  Script(osl_Script_circle, self, other, {x + dx, y + dy, z, 3});
  trace.Line(3);
  DrawColour(self, other, 0);
  Script(osl_Script_sprite_normal, self, other, {26, -1, x + dx, y + dy, z, 0, 0, 1, 1, 1});
}
