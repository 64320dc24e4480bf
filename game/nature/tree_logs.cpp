// tree_logs.cpp -- the level's fallen trunks: a fixed log from the instance
// to a far-end marker it makes, blocking and standable like a fence piece,
// drawn with bark between its end faces and a cut face at each near end.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

// Create picks a random heading and length, puts a far-end instance at that offset and keeps its
// id in the next slot; Destroy removes that instance with the log. Draw works from the present
// positions of the two instances and not from the stored angle and length, so the trunk is drawn
// between them wherever they are. Draw layers the faces from EndFace both before and after the
// bark.
void EndFace(CInstance* self, CInstance* other, int frame, Vec3 at, double dx, double dy, double scale) {
  Script(osl_Script_sprite_normal, self, other, {17, double(frame), at.x, at.y, at.z, dx, dy, 0, scale, scale, 0});
}

}  // namespace

void osl_Object_obj_boomstronk_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_boomstronk_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  SelfSet(self, kSlot_angle, QXOSL_random(360));
  SelfSet(self, kSlot_length, QXOSL_random_range(190, 210));
  SelfSet(self, kSlot_height, 20);
  SelfSet(self, kSlot_radius, 20);
  trace.Line(3);
  // Both values were rolled at random, so they are read back from the slots: a second roll would
  // put the far end somewhere other than the slots say.
  float length = static_cast<float>(SelfGet(self, kSlot_length)), angle = static_cast<float>(SelfGet(self, kSlot_angle));
  int far = QXOSL_instance_create(static_cast<float>(X(me) + QXOSL_lengthdir_x(length, angle)),
                                  static_cast<float>(Y(me) + QXOSL_lengthdir_y(length, angle)),
                                  kObject_obj_boomstronk_next);
  SelfSet(self, kSlot_next, far);
  Set(far, kSlot_radius, SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_height));
  SelfSet(self, kSlot_sta_radius, SelfGet(self, kSlot_radius) / 2);
}

void osl_Object_obj_boomstronk_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_boomstronk_Destroy_0");
  With(self, other, SelfRef(self, kSlot_next), [](CInstance* s, CInstance* o) { DestroyId(s, o, SelfId(s)); });
}

void osl_Object_obj_boomstronk_next_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_boomstronk_next_Create_0");
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) SelfSet(self, slot, 0);
  ScriptAt(kScript_find_camera, self, other, {});
}

void osl_Object_obj_boomstronk_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_boomstronk_Draw_0");
  int me = SelfId(self);
  int far = SelfRef(self, kSlot_next);
  if (far == kNoone) return;  // a log whose far end is gone has nothing to lie between
  Vec3 a = NodePos(me), e = NodePos(far);
  trace.Line(1);
  double dir = Builtin(self, other, g_FUNC_point_direction, {a.x, a.y, e.x, e.y});
  double dx = QXOSL_lengthdir_x(1, static_cast<float>(dir)), dy = QXOSL_lengthdir_y(1, static_cast<float>(dir));
  trace.Line(2);
  // The whole log sorts by one depth, taken at its midpoint. The depths of the two ends are
  // compared with it below to tell which of them faces the viewer.
  SetDepth(self, DepthAt(self, other, Lerp(a.x, e.x, 0.5), Lerp(a.y, e.y, 0.5), a.z / 2));
  double depth = Depth(self);
  double d0 = DepthAt(self, other, a.x, a.y, a.z), d1 = DepthAt(self, other, e.x, e.y, e.z);
  trace.Line(3);
  DrawColour(self, other, kWhiteColour);
  double radius = SelfGet(self, kSlot_radius);
  EndFace(self, other, 0, a, dx, dy, radius / 32);
  EndFace(self, other, 0, e, dx, dy, radius / 32);
  trace.Line(4);
  Script(osl_Script_sprite_line, self, other, {18, 0, a.x, a.y, a.z, e.x, e.y, e.z, 2 * radius + 26});
  trace.Line(5);
  // With the radius of 20 from Create, s is 2, so the frame 1 face sits 2 units in from the end,
  // towards the middle: added at a, subtracted at e. These faces come after the bark, which would
  // otherwise be drawn over them. An end level with the midpoint in depth counts as near.
  double s = radius * 0.1;
  if (!Above(d0, depth)) {
    EndFace(self, other, 1, {a.x + dx * s, a.y + dy * s, a.z}, dx, dy, radius / 40);
    EndFace(self, other, 2, a, dx, dy, radius / 32);
  }
  if (!Above(d1, depth)) {
    EndFace(self, other, 1, {e.x - dx * s, e.y - dy * s, e.z}, dx, dy, radius / 40);
    EndFace(self, other, 2, e, dx, dy, radius / 32);
  }
}
