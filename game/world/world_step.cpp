// world_step.cpp -- the world controller's End Step (goals, apple supply,
// wind, culling and the two-step phase the vegetation spreads its work by)
// and its two alarms, which relink a chain of level-edge points one step
// after one of its points was destroyed.
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace {

void Debug(const char* line) {
  QXRValue text;
  QXCreateString(&text, line);
  QXOSL_show_debug_message(text);
}

// Every point of the chain, in the engine's order, links itself anew.
void Relink(CInstance* self, CInstance* other, int object, std::initializer_list<double> linkArgs) {
  With(self, other, object, [&](CInstance* s, CInstance* o) { ScriptAt(kScript_set_hek_next, s, o, linkArgs); });
}

}  // namespace

void osl_Object_world_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_world_Step_2");
  trace.Line(1);
  Script(osl_Script_check_goals, self, other, {});
  trace.Line(2);
  ScriptAt(kScript_zorg_voor_genoeg_appels, self, other, {});
  // The wind: its strength swings between 0.006 and 0.010 over 720 steps,
  // along the fixed direction of this world.
  trace.Line(3);
  double rot = SelfGet(self, kSlot_wind_rot) + 0.5;
  SelfSet(self, kSlot_wind_rot, rot);
  double strength = std::max(0.0, static_cast<double>(QXOSL_lengthdir_x(0.002f, static_cast<float>(rot))) + 0.008);
  float dir = static_cast<float>(SelfGet(self, kSlot_wind_dir));
  SelfSet(self, kSlot_wind_x, QXOSL_lengthdir_x(static_cast<float>(strength), dir));
  SelfSet(self, kSlot_wind_y, QXOSL_lengthdir_y(static_cast<float>(strength), dir));
  trace.Line(4);
  if (Truthy(SelfGet(self, kSlot_culling_enabled))) Script(osl_Script_manage_culling, self, other, {});
  trace.Line(5);
  SelfSet(self, kSlot_cull_timer, std::fmod(SelfGet(self, kSlot_cull_timer) + 1, 2));
}

void osl_Object_world_Alarm_1(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_world_Alarm_1");
  Debug("world alarm[1]");
  Relink(self, other, kObject_obj_wereld_rand, {kObject_obj_wereld_rand, 300});
}

void osl_Object_world_Alarm_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_world_Alarm_2");
  Debug("world alarm[2]");
  Relink(self, other, kObject_obj_midden_rand, {kObject_obj_midden_rand, 250, 1});
}
