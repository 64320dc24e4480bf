// tree_stump.cpp -- the stump a felled tree leaves, and the level's decor
// stumps: a fixed cylinder to bump into and stand on, drawn as a ground
// disc, an upright body and a cut face with year rings.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

void osl_Object_tree_stump_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_tree_stump_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_radius, 12);
  SelfSet(self, kSlot_height, 20);
  SelfSet(self, kSlot_z, 0);
  SelfSet(self, kSlot_ground_z, -SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_sta_radius, SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_sta_z_offset, 0);
  SelfSet(self, kSlot_color, Hex(self, other, 0x996846));
}

void osl_Object_tree_stump_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_tree_stump_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  int me = SelfId(self);
  SetDepth(self, DepthAt(self, other, X(me), Y(me), 0));
}

void osl_Object_tree_stump_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_tree_stump_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me), radius = SelfGet(self, kSlot_radius), height = SelfGet(self, kSlot_height);
  double t = height + radius - 5;
  trace.Line(1);
  SelfSet(self, kSlot_z, height);
  DrawColour(self, other, SelfGet(self, kSlot_color));
  trace.Line(2);
  Script(osl_Script_circle, self, other, {x, y, 0, radius, 1, Get(SelfRef(self, kSlot_camera), kSlot_yscale)});
  Script(osl_Script_line, self, other, {x, y, 0, x, y, t, 2 * radius});
  trace.Line(3);
  DrawColour(self, other, kWhiteColour);
  Script(osl_Script_sprite_normal, self, other, {16, 0, x, y, t, 0, 0, 1, radius / 16, radius / 16, 0});
}
