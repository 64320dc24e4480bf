// wind_streaks.cpp -- wind streaks: pale trails that drift diagonally a few
// units above the garden with a sideways wobble, keep their last 20
// positions in three lists drawn as a line with shadow, and remove
// themselves 2000 units from the camera; and the world's streak spawner,
// which only sets its spawn_time. No event makes streaks: they are there
// only where a room places them.
#include "game/camera/camera.h"
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_ds_list_create, g_FUNC_ds_list_add, g_FUNC_ds_list_size, g_FUNC_ds_list_delete,
    g_FUNC_ds_list_find_value, g_FUNC_ds_list_destroy, g_FUNC_random_range, g_FUNC_sin, g_FUNC_point_direction,
    g_FUNC_draw_set_alpha;
extern LinkVariableRecord g_VAR_depth;

namespace {

constexpr int kTrailLists[] = {kSlot_xprev, kSlot_yprev, kSlot_zprev};
constexpr double kFarSquared = 4000000;  // 2000 squared

double List(CInstance* self, int slot) { return SelfGet(self, slot); }
double Size(CInstance* self, CInstance* other, double list) {
  return Builtin(self, other, g_FUNC_ds_list_size, {list});
}
double At(CInstance* self, CInstance* other, double list, double i) {
  return Builtin(self, other, g_FUNC_ds_list_find_value, {list, i});
}

}  // namespace

void osl_Object_obj_windstreak_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_windstreak_Create_0");
  SelfSet(self, kSlot_max_trail_frames, 20);
  for (int slot : kTrailLists) SelfSet(self, slot, Builtin(self, other, g_FUNC_ds_list_create, {}));
  SelfSet(self, kSlot_z, 0);
  SelfSet(self, kSlot_hspd, 2 + Builtin(self, other, g_FUNC_random_range, {0, 0.4}));
  SelfSet(self, kSlot_vspd, 2 + Builtin(self, other, g_FUNC_random_range, {0, 0.4}));
  SelfSet(self, kSlot_timer, 0);
  SelfSet(self, kSlot_z, Builtin(self, other, g_FUNC_random_range, {5, 17}));
  Script(osl_Script_find_camera, self, other, {});
}

void osl_Object_obj_windstreak_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_windstreak_Step_0");
  double x = SelfBuiltin(self, g_VAR_x), y = SelfBuiltin(self, g_VAR_y), z = SelfGet(self, kSlot_z);
  QXRValue depth(Script(osl_Script_position_to_depth, self, other, {x, y, z}));
  Variable_SetValue_Direct(self, g_VAR_depth.id, ARRAY_INDEX_NONE, &depth);
  double timer = SelfGet(self, kSlot_timer) + 1;
  SelfSet(self, kSlot_timer, timer);
  double hspd = SelfGet(self, kSlot_hspd), vspd = SelfGet(self, kSlot_vspd);
  float heading = static_cast<float>(Builtin(self, other, g_FUNC_point_direction, {0, 0, hspd, vspd}));
  // The wobble acts across the direction of travel.
  float wobble = static_cast<float>(0.3 * Builtin(self, other, g_FUNC_sin, {timer * 0.1}));
  x += hspd + QXOSL_lengthdir_x(wobble, heading + 90);
  y += vspd + QXOSL_lengthdir_y(wobble, heading + 90);
  SelfSetBuiltin(self, g_VAR_x, x);
  SelfSetBuiltin(self, g_VAR_y, y);
  x = SelfBuiltin(self, g_VAR_x);
  y = SelfBuiltin(self, g_VAR_y);
  const double point[] = {x, y, z};
  for (int k = 0; k < 3; ++k) Builtin(self, other, g_FUNC_ds_list_add, {List(self, kTrailLists[k]), point[k]});
  if (Above(Size(self, other, List(self, kSlot_xprev)), SelfGet(self, kSlot_max_trail_frames)))
    for (int slot : kTrailLists) Builtin(self, other, g_FUNC_ds_list_delete, {List(self, slot), 0});
  int cam = static_cast<int>(SelfGet(self, kSlot_camera));
  if (Above(Script(osl_Script_point_dist_squared, self, other, {x, y, X(cam), Y(cam)}), kFarSquared))
    QXOSL_instance_destroy(self, other, 0, static_cast<QXRValue**>(nullptr));
}

void osl_Object_obj_windstreak_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_windstreak_Destroy_0");
  for (int slot : kTrailLists) Builtin(self, other, g_FUNC_ds_list_destroy, {List(self, slot)});
}

// The trail as one line of segments from the oldest point to the newest,
// each also casting its shadow line.
void osl_Object_obj_windstreak_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_windstreak_Draw_0");
  Builtin(self, other, g_FUNC_draw_set_colour, {Script(osl_Script_color_hex, self, other, {0xEDEFE8})});
  Builtin(self, other, g_FUNC_draw_set_alpha, {1});
  double xs = List(self, kSlot_xprev), ys = List(self, kSlot_yprev), zs = List(self, kSlot_zprev);
  for (double i = 1; Below(i, Size(self, other, xs)); ++i) {
    Script(osl_Script_line, self, other,
           {At(self, other, xs, i - 1), At(self, other, ys, i - 1), At(self, other, zs, i - 1), At(self, other, xs, i),
            At(self, other, ys, i), At(self, other, zs, i), 2, 1});
  }
  Builtin(self, other, g_FUNC_draw_set_alpha, {1});
}

void osl_Object_obj_windstreakspawner_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_windstreakspawner_Create_0");
  (void)other;
  SelfSet(self, kSlot_spawn_time, 0);
}
