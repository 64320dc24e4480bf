// bubble.cpp -- the thought bubble over the neighbour: its Create, its Step
// (open while its timer runs) and its Draw, which eases it above the
// neighbour and opens it but draws nothing.
#include "game/neighbour/neighbour.h"

using namespace game;
using namespace game::neighbour;
using namespace game_ids;

// Step turns visible_timer into a target opening of 0 or 1, and Draw eases yscale towards that
// target while moving the bubble towards a point 120 above the neighbour. Whoever wants the bubble
// open sets the timer; Draw must run for the opening to follow.
void osl_Object_bubble_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_bubble_Create_0");
  (void)other;
  QXRValue depth(-100000.0);
  Variable_SetValue_Direct(self, g_VAR_depth.id, ARRAY_INDEX_NONE, &depth);
  int me = SelfId(self);
  SetBuiltin(me, g_VAR_x, 0);
  SetBuiltin(me, g_VAR_y, 0);
  for (int slot : {kSlot_z, kSlot_yscale, kSlot_target_yscale, kSlot_anim_ind, kSlot_is_visible, kSlot_visible_timer})
    SelfSet(self, slot, 0);
}

void osl_Object_bubble_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_bubble_Step_0");
  (void)other;
  // The count drops before it is tested, so a timer set to 3 keeps the bubble open for two steps
  // and a timer of 1 does not open it.
  SelfSet(self, kSlot_visible_timer, SelfGet(self, kSlot_visible_timer) - 1);
  trace.Line(2);
  if (Above(SelfGet(self, kSlot_visible_timer), 0)) {
    SelfSet(self, kSlot_is_visible, 1);
  } else {
    SelfSet(self, kSlot_visible_timer, 0);
    SelfSet(self, kSlot_is_visible, 0);
  }
  trace.Line(3);
  SelfSet(self, kSlot_target_yscale, SelfGet(self, kSlot_is_visible));
}

void osl_Object_bubble_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_bubble_Draw_0");
  int me = SelfId(self);
  const int buurman = kObject_buurman;
  SetBuiltin(me, g_VAR_x, X(me) + (X(buurman) - X(me)) * 0.1);
  SetBuiltin(me, g_VAR_y, Y(me) + (Y(buurman) - Y(me)) * 0.1);
  double z = SelfGet(self, kSlot_z);
  SelfSet(self, kSlot_z, z + (GetOr0(buurman, kSlot_z) + 120 - z) * 0.1);
  trace.Line(2);
  double ys = SelfGet(self, kSlot_yscale);
  // A fifth of the gap is closed per draw: from 0 towards 1 the scale goes 0.2, then 0.36.
  SelfSet(self, kSlot_yscale, ys + (SelfGet(self, kSlot_target_yscale) - ys) * 0.2);
  SelfSet(self, kSlot_anim_ind, SelfGet(self, kSlot_anim_ind) + 0.01);
  trace.Line(4);
  Builtin(self, other, g_FUNC_draw_set_colour, {0xFFFFFF});
}
