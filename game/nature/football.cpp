// football.cpp -- the football field, a patch of ground that keeps a paint
// surface and draws nothing, and the football, a bouncing ball item drawn
// as one disc.
#include "game/nature/nature_support.h"

using namespace game;
using namespace game_ids;

void osl_Object_obj_voetbalveld_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_voetbalveld_Create_0");
  SelfSet(self, kSlot_should_cull, 1);
  Script(osl_Script_paintable_init, self, other, {400, 600, 60});
}

// The world may have freed the surface already (a resized window, the
// game's end); a freed surface is not freed twice.
void osl_Object_obj_voetbalveld_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_voetbalveld_Destroy_0");
  double surface = SelfGetOr0(self, kSlot_paint_surface);
  if (!Truthy(Builtin(self, other, g_FUNC_surface_exists, {surface}))) return;
  QXRValue ignored;
  CallBuiltin(self, other, ignored, g_FUNC_surface_free, {surface});
}

// The field draws nothing, not even a sprite of its own.
void osl_Object_obj_voetbalveld_Draw_72(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_voetbalveld_Draw_72");
  (void)self;
  (void)other;
}
void osl_Object_obj_voetbalveld_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_voetbalveld_Draw_0");
  (void)self;
  (void)other;
}

void osl_Object_obj_voetbal_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_voetbal_Create_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_radius, 12);
  SelfSet(self, kSlot_bounciness, 0.4);
  SelfSetText(self, kSlot_name, "soccer ball");
}

void osl_Object_obj_voetbal_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_voetbal_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  SetDepth(self, DepthAt(self, other, x, y, z));
  SetDrawColour(Hex(self, other, 0xEE8677));
  Script(osl_Script_circle, self, other, {x, y, z, SelfGet(self, kSlot_radius)});
}
