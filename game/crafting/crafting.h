// crafting.h -- the crafting, fence, search, felling and tool scripts and
// the tools' events by the names of their code entries, and what their code
// shares: texts in variables, instance creation and removal, the nearest
// instance of an object and the integer-part flag test.
#pragma once

#include "game/kit/kit_scripts.h"
#include "game/physics/collider_support.h"

extern LinkFunctionRecord g_FUNC_instance_nearest, g_FUNC_instance_find, g_FUNC_object_get_name,
    g_FUNC_audio_is_playing, g_FUNC_random_set_seed, g_FUNC_randomize, g_FUNC_sprite_get_number, g_FUNC_choose;
extern LinkVariableRecord g_VAR_depth;

// Recipes, crafting start and craft results.
GAME_SCRIPT(check_craft);
GAME_SCRIPT(start_craft);
GAME_SCRIPT(make_rope);
GAME_SCRIPT(craft_attach_wheel);
GAME_SCRIPT(attach_kart);
GAME_SCRIPT(craft_small_ladder);
GAME_SCRIPT(stick_in_ground);
GAME_SCRIPT(plant_seed);
GAME_SCRIPT(combine_ladders);
GAME_SCRIPT(combine_treasure_maps);
GAME_SCRIPT(place_head_on_scarecrow);
GAME_SCRIPT(feed_sheep);
// Fence options and fence building.
GAME_SCRIPT(create_hek_optie);
GAME_SCRIPT(maak_hekje);
GAME_SCRIPT(maak_gate);
// Target searches.
GAME_SCRIPT(nearest_item);
GAME_SCRIPT(nearest_craftable);
GAME_SCRIPT(nearest_ladderable);
GAME_SCRIPT(nearest_ropeable);
GAME_SCRIPT(detach_rope);
GAME_SCRIPT(closest_waypoint_to_target);
// Felling.
GAME_SCRIPT(boom_val_om);

#define CRAFT_EVENT(name) void osl_Object_##name(CInstance* self, CInstance* other)
CRAFT_EVENT(obj_zaag_Create_0);
CRAFT_EVENT(obj_zaag_Step_0);
CRAFT_EVENT(obj_zaag_Step_2);
CRAFT_EVENT(obj_zaag_Draw_0);
CRAFT_EVENT(obj_zaag_Alarm_1);
CRAFT_EVENT(obj_schep_Create_0);
CRAFT_EVENT(obj_schep_Step_0);
CRAFT_EVENT(obj_schep_Step_2);
CRAFT_EVENT(obj_schep_Draw_0);
CRAFT_EVENT(obj_gieter_Create_0);
CRAFT_EVENT(obj_gieter_Step_0);
CRAFT_EVENT(obj_gieter_Draw_0);

namespace game {

// A flag tested by its integer part: set when that part is above 0.
inline bool WholeSet(double v) { return std::trunc(v) > 0; }

inline int GetId(int target, int slot) { return static_cast<int>(Get(target, slot)); }

// A number of an instance, or the fallback while no event has given it.
inline double GetOrDefault(int target, int slot, double fallback) {
  QXRValue v;
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &v);
  return HasValue(v) ? REAL_RValue_Ex(&v) : fallback;
}


inline int Create(double x, double y, int object) {
  return QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), object);
}
inline void Destroy(CInstance* self, CInstance* other, int id) {
  QXRValue target(static_cast<double>(id));
  QXRValue* args[] = {&target};
  QXOSL_instance_destroy(self, other, 1, args);
}
// The instance as the engine holds it, for running code with it as self.
inline CInstance* InstanceOf(CInstance* self, CInstance* other, int id) {
  CInstance* found = nullptr;
  With(self, other, id, [&](CInstance* s, CInstance*) { found = s; });
  return found;
}

inline void SelfSetDepth(CInstance* self, double depth) {
  QXRValue v(depth);
  Variable_SetValue_Direct(self, g_VAR_depth.id, ARRAY_INDEX_NONE, &v);
}
inline void DebugLine(const char* text) { QXOSL_show_debug_message(QXRValue(text)); }

}  // namespace game
