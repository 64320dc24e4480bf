// markers.cpp -- the garden's place markers: the delivery point that marks
// apples brought near it, the goal and drawing targets and the numbered
// navigation nodes. They draw only while the editor is active.
#include "game/camera/camera.h"
#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_draw_set_alpha, g_FUNC_draw_set_halign, g_FUNC_draw_set_valign, g_FUNC_draw_text,
    g_FUNC_string;
extern LinkVariableRecord g_VAR_depth;

namespace {

constexpr double kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000, kBlack = 0x000000;
constexpr double kDeliverReach2 = 6400;  // 80 squared

double SelfX(CInstance* self) { return SelfBuiltin(self, g_VAR_x); }
double SelfY(CInstance* self) { return SelfBuiltin(self, g_VAR_y); }

void DepthAt(CInstance* self, CInstance* other, double z) {
  QXRValue depth(Script(osl_Script_position_to_depth, self, other, {SelfX(self), SelfY(self), z}));
  Variable_SetValue_Direct(self, g_VAR_depth.id, ARRAY_INDEX_NONE, &depth);
}

void Colour(CInstance* self, CInstance* other, double colour) {
  Builtin(self, other, g_FUNC_draw_set_colour, {colour});
}
void Alpha(CInstance* self, CInstance* other, double alpha) { Builtin(self, other, g_FUNC_draw_set_alpha, {alpha}); }

// A see-through ground disc of radius r at the marker, alpha back to 1.
void GroundDisc(CInstance* self, CInstance* other, double colour, double alpha, double r) {
  Colour(self, other, colour);
  Alpha(self, other, alpha);
  Script(osl_Script_circle, self, other, {SelfX(self), SelfY(self), 0, r});
  Alpha(self, other, 1);
}

}  // namespace

// ---- delivery point

void osl_Object_obj_deliverpoint_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_deliverpoint_Create_0");
  (void)other;
  SelfSet(self, kSlot_z, 0);
}

// Apples within 80 units (squared distance at most 6400) are marked once.
void osl_Object_obj_deliverpoint_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_deliverpoint_Step_0");
  double z = SelfGet(self, kSlot_z);
  DepthAt(self, other, z);
  double px = SelfX(self), py = SelfY(self);
  With(self, other, kObject_obj_apple, [&](CInstance* s, CInstance* o) {
    // An apple whose Create gave it no mark yet counts as not delivered.
    if (Truthy(SelfGetOr0(s, kSlot_delivered))) return;
    int id = SelfId(s);
    double d2 = Script(osl_Script_point_dist_3d_squared, s, o, {X(id), Y(id), SelfGetOr0(s, kSlot_z), px, py, z});
    if (!Above(d2, kDeliverReach2)) SelfSet(s, kSlot_delivered, 1);
  });
}

void osl_Object_obj_deliverpoint_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_deliverpoint_Draw_0");
  if (!DebugOn()) return;
  double x = SelfX(self), y = SelfY(self), z = SelfGet(self, kSlot_z);
  Colour(self, other, kRed);
  Script(osl_Script_circle, self, other, {x, y, z, 10});
  Builtin(self, other, g_FUNC_draw_set_halign, {1});
  Builtin(self, other, g_FUNC_draw_set_valign, {1});
  ScreenPoint s = ProjectThroughScript(self, other, x, y, z + 30);
  BuiltinValue(self, other, g_FUNC_draw_text, {s.x, s.y, QXRValue("deliver point")});
}

// ---- goal and drawing targets

void osl_Object_obj_doel_target_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_doel_target_Create_0");
  (void)other;
  SelfSet(self, kSlot_nearest_gat, kNoone);
  SelfSet(self, kSlot_check_radius, 290);
  SelfSet(self, kSlot_should_cull, 0);
}

void osl_Object_obj_doel_target_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_doel_target_Draw_0");
  if (!DebugOn()) return;
  DepthAt(self, other, 0);
  GroundDisc(self, other, kRed, 0.1, SelfGet(self, kSlot_check_radius));
}

void osl_Object_obj_teken_target_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_teken_target_Create_0");
  (void)other;
  SelfSet(self, kSlot_radius, 72);
  SelfSet(self, kSlot_satisfied, 0);
  SelfSet(self, kSlot_should_cull, 1);
}

// The depth follows the target every frame, drawn or not.
void osl_Object_obj_teken_target_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_teken_target_Draw_0");
  DepthAt(self, other, 0);
  if (!DebugOn()) return;
  GroundDisc(self, other, Truthy(SelfGet(self, kSlot_satisfied)) ? kGreen : kBlack, 0.2,
             SelfGet(self, kSlot_radius));
}

// ---- navigation nodes

// Nodes are numbered in creation order from the global count the world's
// Create resets; before that Create has run the count starts at 0.
void osl_Object_obj_waypoint_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_waypoint_Create_0");
  (void)other;
  SelfSet(self, kSlot_should_cull, 0);
  QXRValue count;
  Variable_Global_GetVar(VARIABLE_ID_SLOT + kSlot_waypoint_count, ARRAY_INDEX_NONE, &count);
  double n = HasValue(count) ? REAL_RValue_Ex(&count) : 0;
  SelfSet(self, kSlot_my_id, n);
  SetGlobal(kSlot_waypoint_count, n + 1);
  QXRValue name("node");
  QXOSL_Variable_SetValue(self, kSlot_level_obj_name, ARRAY_INDEX_NONE, &name);
  SelfSet(self, kSlot_connection_count, 0);
  SelfSetAt(self, kSlot_connections, 0, kNoone);
}

void osl_Object_obj_waypoint_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_waypoint_Draw_0");
  if (!DebugOn()) return;
  double x = SelfX(self), y = SelfY(self);
  DepthAt(self, other, 0);
  GroundDisc(self, other, kBlue, 0.3, 6);
  Builtin(self, other, g_FUNC_draw_set_halign, {1});
  Builtin(self, other, g_FUNC_draw_set_valign, {2});
  QXRValue number;
  CallBuiltin(self, other, number, g_FUNC_string, {SelfGet(self, kSlot_my_id)});
  QXRValue label("node ");
  label += number;
  ScreenPoint s = ProjectThroughScript(self, other, x, y, 20);
  BuiltinValue(self, other, g_FUNC_draw_text_transformed, {s.x, s.y, label, 0.5, 0.5, 0.0});
  // Links to a culled or vanished node draw nothing (culled nodes take no
  // part in the garden's drawing either).
  int count = static_cast<int>(SelfGet(self, kSlot_connection_count));
  for (int i = 0; i < count; ++i) {
    int target = static_cast<int>(SelfGetAt(self, kSlot_connections, i));
    if (!QXOSL_instance_exists(self, other, target)) continue;
    Script(osl_Script_line, self, other, {x, y, 0, X(target), Y(target), 0, 2});
  }
}
