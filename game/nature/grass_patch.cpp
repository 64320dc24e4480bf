// grass_patch.cpp -- the sod a shovel lifts: a green disc that can be carried
// and put back into a hole, and that shrinks away once it has lain unused
// for thirty seconds.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

// The inherited event runs first, so the values written after it are the ones that stay where both
// set the same slot. The timer must start at 0 because Step adds to it from its first run.
void osl_Object_obj_graspatch_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_graspatch_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_radius, 9);
  SelfSet(self, kSlot_mass, 5);
  SelfSet(self, kSlot_is_item, 1);
  SetText(SelfId(self), kSlot_name, "grass patch");
  SelfSet(self, kSlot_standable, 0);
  SelfSet(self, kSlot_not_used_timer, 0);
  SelfSet(self, kSlot_drop_sound, 17);
  SelfSet(self, kSlot_craftable, 1);
}

// Counts steps in a row in which the patch is neither held nor used in crafting. At a room speed
// of 60 the shrinking starts after 1800 such steps.
void osl_Object_obj_graspatch_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_graspatch_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  bool unused = Same(SelfGet(self, kSlot_pick_up_count), 0) && !Truthy(SelfGet(self, kSlot_is_crafting));
  // One step of being held or crafted puts the count back to 0. That also halts a shrink under
  // way, though nothing here grows the radius back.
  SelfSet(self, kSlot_not_used_timer, unused ? SelfGet(self, kSlot_not_used_timer) + 1 : 0);
  trace.Line(3);
  if (!Above(SelfGet(self, kSlot_not_used_timer), 30 * GetBuiltin(SelfId(self), g_VAR_room_speed))) return;
  double radius = SelfGet(self, kSlot_radius);
  // Takes 3% off the radius each step. From 9 it falls below 1 after 73 steps, and the patch is
  // then destroyed.
  radius += (0 - radius) * 0.03;
  SelfSet(self, kSlot_radius, radius);
  if (Below(radius, 1)) DestroyId(self, other, SelfId(self));
}

void osl_Object_obj_graspatch_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_graspatch_Draw_0");
  int me = SelfId(self);
  double z = SelfGet(self, kSlot_z);
  trace.Line(1);
  SetDepth(self, DepthAt(self, other, X(me), Y(me), z));
  trace.Line(2);
  DrawColour(self, other, Hex(self, other, 0x8C9E4F));
  trace.Line(3);
  Script(osl_Script_circle, self, other, {X(me), Y(me), z, SelfGet(self, kSlot_radius)});
}
