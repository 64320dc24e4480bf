// ground_holes.cpp -- the hole in the ground: it opens to its full size at ground
// level, keeps the occupancy of a planted beam and, once, tells whether the
// house's foundation is too near for an apple to be planted in it.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

void osl_Object_obj_gat_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_gat_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_z, 0);
  SelfSet(self, kSlot_radius, 0);
  SelfSet(self, kSlot_occupied, 0);
  SelfSet(self, kSlot_occupied_by, kNoone);
  SelfSet(self, kSlot_can_be_picked_up, 0);
  SelfSet(self, kSlot_is_item, 0);
  SelfSet(self, kSlot_target_radius, 25);
  SelfSet(self, kSlot_grav, 0);
  SelfSet(self, kSlot_craftable, 1);
  SelfSet(self, kSlot_kan_appel_planten, 1);
  SelfSet(self, kSlot_init, 0);
  trace.Line(3);
  ScriptAt(kScript_find_camera, self, other, {});
}

void osl_Object_obj_gat_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_gat_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  double radius = SelfGet(self, kSlot_radius);
  radius += (SelfGet(self, kSlot_target_radius) - radius) * 0.1;
  SelfSet(self, kSlot_radius, radius);
  SelfSet(self, kSlot_ground_z, -radius);
  SelfSet(self, kSlot_z, 0);
  trace.Line(3);
  if (Truthy(SelfGet(self, kSlot_init))) return;
  SelfSet(self, kSlot_init, 1);
  int me = SelfId(self);
  int f = Nearest(self, other, X(me), Y(me), kObject_obj_fundering);
  if (f == kNoone) return;
  if (Below(Script(osl_Script_point_dist, self, other, {X(me), Y(me), X(f), Y(f)}), 160))
    SelfSet(self, kSlot_kan_appel_planten, 0);
}

// The world's ground pass draws every hole; the hole draws nothing itself.
void osl_Object_obj_gat_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_gat_Draw_0");
  (void)self;
  (void)other;
}
