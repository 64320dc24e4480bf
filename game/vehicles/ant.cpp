// ant.cpp -- an ant: a black dot on the ground that runs in straight dashes
// of random heading and speed and removes itself once its ground point is
// outside the view.
#include "game/camera/camera.h"
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_random_range, g_FUNC_random, g_FUNC_round;
extern LinkVariableRecord g_VAR_room_speed;

void osl_Object_obj_ant_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ant_Create_0");
  SelfSet(self, kSlot_move_dir_time, 0);
  SelfSet(self, kSlot_hspd, 0);
  SelfSet(self, kSlot_vspd, 0);
  Script(osl_Script_find_camera, self, other, {});
}

void osl_Object_obj_ant_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ant_Step_0");
  double x = SelfBuiltin(self, g_VAR_x), y = SelfBuiltin(self, g_VAR_y);
  ScreenPoint s = ProjectThroughScript(self, other, x, y, 0);
  // A point on an edge of the view is inside it.
  if (Below(s.x, 0) || Above(s.x, ViewElement0(self, g_VAR_view_wview)) || Below(s.y, 0) ||
      Above(s.y, ViewElement0(self, g_VAR_view_hview))) {
    QXOSL_instance_destroy(self, other, 0, static_cast<QXRValue**>(nullptr));
    return;
  }
  SelfSetBuiltin(self, g_VAR_x, x + SelfGet(self, kSlot_hspd));
  SelfSetBuiltin(self, g_VAR_y, y + SelfGet(self, kSlot_vspd));
  double t = SelfGet(self, kSlot_move_dir_time) - 1;
  SelfSet(self, kSlot_move_dir_time, t);
  if (!Below(t, 0)) return;
  double steps = Builtin(self, other, g_FUNC_random_range, {0.1, 1}) * SelfBuiltin(self, g_VAR_room_speed);
  SelfSet(self, kSlot_move_dir_time, Builtin(self, other, g_FUNC_round, {steps}));
  float speed = static_cast<float>(Builtin(self, other, g_FUNC_random_range, {5, 8}));
  float heading = static_cast<float>(Builtin(self, other, g_FUNC_random, {360}));
  SelfSet(self, kSlot_hspd, QXOSL_lengthdir_x(speed, heading));
  SelfSet(self, kSlot_vspd, QXOSL_lengthdir_y(speed, heading));
}

void osl_Object_obj_ant_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_ant_Draw_0");
  Builtin(self, other, g_FUNC_draw_set_colour, {0});
  Script(osl_Script_circle, self, other, {SelfBuiltin(self, g_VAR_x), SelfBuiltin(self, g_VAR_y), 0, 1});
}
