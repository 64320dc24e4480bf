// balloon.cpp -- the toy balloon: it makes its own tyre to be tied to,
// floats towards a slowly bobbing height held by a pull-only string, and
// once its tyre is gone rises free and removes itself above height 800.
#include <algorithm>

#include "game/camera/camera.h"
#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_random;

namespace {

constexpr double kTiedHeight = 300, kFreeHeight = 1000, kStringLength = 50, kGoneHeight = 800;

void HexColour(CInstance* self, CInstance* other, double rgb) {
  Builtin(self, other, g_FUNC_draw_set_colour, {Script(osl_Script_color_hex, self, other, {rgb})});
}

}  // namespace

void osl_Object_obj_ballon_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ballon_Create_0");
  QXOSL_event_inherited(self, other);
  double x = SelfBuiltin(self, g_VAR_x), y = SelfBuiltin(self, g_VAR_y);
  SelfSet(self, kSlot_radius, 24);
  SelfSet(self, kSlot_grav, 0);
  SelfSet(self, kSlot_z_targ, kTiedHeight);
  SelfSet(self, kSlot_attached_to,
          QXOSL_instance_create(static_cast<float>(x + 50), static_cast<float>(y), kObject_obj_autoband));
  SelfSet(self, kSlot_mass, 30);
  SelfSet(self, kSlot_set_depth, 1);
  SelfSet(self, kSlot_z_rot, Builtin(self, other, g_FUNC_random, {360}));
  SelfSet(self, kSlot_touw_x, x);
  SelfSet(self, kSlot_touw_y, y);
  SelfSet(self, kSlot_touw_z, SelfGetOr0(self, kSlot_z));
  SelfSet(self, kSlot_do_collision, 0);
}

void osl_Object_obj_ballon_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ballon_Step_0");
  QXOSL_event_inherited(self, other);
  int tyre = static_cast<int>(SelfGet(self, kSlot_attached_to));
  if (!ExistsReal(self, other, tyre)) {
    tyre = kNoone;
    SelfSet(self, kSlot_attached_to, kNoone);
  }
  bool free = tyre == kNoone;
  double rot = SelfGet(self, kSlot_z_rot) + 1;
  SelfSet(self, kSlot_z_rot, rot);
  double target = SelfGet(self, kSlot_z_targ) + QXOSL_lengthdir_x(40, static_cast<float>(rot));
  double z = SelfGet(self, kSlot_z);
  // The lift never pulls down.
  double lift = Clamp((target - z) * 0.01, 0, free ? 1.5 : 1);
  SelfSet(self, kSlot_zspd, SelfGet(self, kSlot_zspd) + lift);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) SelfSet(self, slot, SelfGet(self, slot) * 0.8);
  double x = SelfBuiltin(self, g_VAR_x), y = SelfBuiltin(self, g_VAR_y);
  if (free) {
    // The loose string trails towards the point 100 below the balloon.
    SelfSet(self, kSlot_z_targ, kFreeHeight);
    SelfSet(self, kSlot_touw_x, SelfGet(self, kSlot_touw_x) + (x - SelfGet(self, kSlot_touw_x)) * 0.2);
    SelfSet(self, kSlot_touw_y, SelfGet(self, kSlot_touw_y) + (y - SelfGet(self, kSlot_touw_y)) * 0.2);
    SelfSet(self, kSlot_touw_z, SelfGet(self, kSlot_touw_z) + (z - 100 - SelfGet(self, kSlot_touw_z)) * 0.2);
    return;
  }
  // A tyre whose Create gave it no item values (no mass, no velocities)
  // takes no pull; the string still follows it.
  QXRValue mass;
  QXOSL_Variable_GetValue(tyre, kSlot_mass, ARRAY_INDEX_NONE, &mass);
  if (HasValue(mass))
    Script(osl_Script_spring, self, other,
           {static_cast<double>(SelfId(self)), static_cast<double>(tyre), kStringLength, 0.05, 0, 1});
  SelfSet(self, kSlot_touw_x, X(tyre));
  SelfSet(self, kSlot_touw_y, Y(tyre));
  SelfSet(self, kSlot_touw_z, GetOr0(tyre, kSlot_z));
}

// The balloon's long axis follows the string on screen; its shadow shrinks
// from height 700 and it is gone above 800.
void osl_Object_obj_ballon_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ballon_Draw_0");
  double x = SelfBuiltin(self, g_VAR_x), y = SelfBuiltin(self, g_VAR_y), z = SelfGet(self, kSlot_z);
  double r = SelfGet(self, kSlot_radius);
  SelfSet(self, kSlot_res_line_screen_dir, 0);
  HexColour(self, other, 0xFFD78E);
  Script(osl_Script_line, self, other,
         {x, y, z, SelfGet(self, kSlot_touw_x), SelfGet(self, kSlot_touw_y), SelfGet(self, kSlot_touw_z), 5});
  HexColour(self, other, 0xE85B3C);
  Script(osl_Script_circle, self, other, {x, y, z, r, 1, 0.85, SelfGet(self, kSlot_res_line_screen_dir)});
  Script(osl_Script_draw_shadow, self, other, {x, y, 0, r * 0.8 * (1 - std::max(0.0, z - 700) / 100)});
  if (Above(z, kGoneHeight)) QXOSL_instance_destroy(self, other, 0, static_cast<QXRValue**>(nullptr));
}
