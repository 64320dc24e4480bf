// scarecrow.cpp -- the scarecrow: an item on a pole whose own spring pulls
// it back to its standing point every step, so a pushed scarecrow leans
// and sways back upright.
#include "game/camera/camera.h"
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

extern LinkVariableRecord g_VAR_depth;

namespace {

constexpr double kSpring = 0.04, kDamping = 0.94;

void HexColour(CInstance* self, CInstance* other, double rgb) {
  Builtin(self, other, g_FUNC_draw_set_colour, {Script(osl_Script_color_hex, self, other, {rgb})});
}

}  // namespace

void osl_Object_obj_scarecrow_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_scarecrow_Create_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_radius, 24);
  SelfSet(self, kSlot_init, 0);
  SelfSet(self, kSlot_sleep_item, 1);
  SelfSet(self, kSlot_mass, 12);
  SelfSet(self, kSlot_start_x, SelfBuiltin(self, g_VAR_x));
  SelfSet(self, kSlot_start_y, SelfBuiltin(self, g_VAR_y));
  QXRValue name("scarecrow");
  QXOSL_Variable_SetValue(self, kSlot_name, ARRAY_INDEX_NONE, &name);
  SelfSet(self, kSlot_ladderable, 0);
}

void osl_Object_obj_scarecrow_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_scarecrow_Step_0");
  QXOSL_event_inherited(self, other);
  double x = SelfBuiltin(self, g_VAR_x), y = SelfBuiltin(self, g_VAR_y);
  // The standing point is where the scarecrow is at its first step.
  if (!Truthy(SelfGet(self, kSlot_init))) {
    SelfSet(self, kSlot_init, 1);
    SelfSet(self, kSlot_start_x, x);
    SelfSet(self, kSlot_start_y, y);
  }
  SelfSet(self, kSlot_hspd, SelfGet(self, kSlot_hspd) + (SelfGet(self, kSlot_start_x) - x) * kSpring);
  SelfSet(self, kSlot_vspd, SelfGet(self, kSlot_vspd) + (SelfGet(self, kSlot_start_y) - y) * kSpring);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) SelfSet(self, slot, SelfGet(self, slot) * kDamping);
}

// The pole runs from the standing point on the ground up to the body, so
// a displaced scarecrow leans; only the depth follows z.
void osl_Object_obj_scarecrow_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_scarecrow_Draw_0");
  double x = SelfBuiltin(self, g_VAR_x), y = SelfBuiltin(self, g_VAR_y);
  QXRValue depth(Script(osl_Script_position_to_depth, self, other, {x, y, SelfGet(self, kSlot_z)}));
  Variable_SetValue_Direct(self, g_VAR_depth.id, ARRAY_INDEX_NONE, &depth);
  HexColour(self, other, 0x996846);
  Script(osl_Script_line, self, other, {SelfGet(self, kSlot_start_x), SelfGet(self, kSlot_start_y), 0, x, y, 40, 6, 0});
  HexColour(self, other, 0xED755A);
  Script(osl_Script_circle, self, other, {x, y, 50, 24});
}
