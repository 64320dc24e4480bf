// neighbour.h -- what the neighbour's code shares: its events, the AI
// script, the speech and thought bubbles and the mission scripts by the names
// of their code entries, and the small readers the AI and the missions use
// (state names, references, directions, pushes).
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include "game/character/character.h"
#include "game/world/world_support.h"

extern LinkFunctionRecord g_FUNC_keyboard_check, g_FUNC_keyboard_check_pressed, g_FUNC_gamepad_button_check,
    g_FUNC_gamepad_button_check_pressed, g_FUNC_instance_find, g_FUNC_instance_nearest, g_FUNC_random_range,
    g_FUNC_random, g_FUNC_random_set_seed, g_FUNC_randomize, g_FUNC_script_execute, g_FUNC_script_get_name,
    g_FUNC_show_debug_message, g_FUNC_draw_set_font, g_FUNC_draw_set_halign, g_FUNC_draw_set_valign,
    g_FUNC_draw_set_colour, g_FUNC_draw_text, g_FUNC_string_width, g_FUNC_string_height, g_FUNC_string_length,
    g_FUNC_string_copy, g_FUNC_string_char_at, g_FUNC_choose, g_FUNC_min;
extern LinkVariableRecord g_VAR_alarm, g_VAR_room_speed, g_VAR_depth;

GAME_EVENT(buurman_Create_0);
GAME_EVENT(buurman_Alarm_7);
GAME_EVENT(buurman_Step_0);
GAME_EVENT(buurman_Step_2);
GAME_EVENT(buurman_Draw_0);
GAME_EVENT(talkie_Create_0);
GAME_EVENT(talkie_Draw_73);
GAME_EVENT(bubble_Create_0);
GAME_EVENT(bubble_Step_0);
GAME_EVENT(bubble_Draw_0);

GAME_SCRIPT(buurman_logic);
GAME_SCRIPT(handle_missions);
GAME_SCRIPT(mission_apples_start);
GAME_SCRIPT(mission_voetbal_start);
GAME_SCRIPT(mission_tuin_start);
GAME_SCRIPT(complete_mission);
GAME_SCRIPT(init_mission);
GAME_SCRIPT(buurman_follow_player);
GAME_SCRIPT(mission_voetbal);
GAME_SCRIPT(buurman_voetbal);
GAME_SCRIPT(mission_apples);
GAME_SCRIPT(buurman_apples);
GAME_SCRIPT(mission_tuin);
GAME_SCRIPT(buurman_tuin);
GAME_SCRIPT(mission_tuin_init);
GAME_SCRIPT(find_camera);

namespace game::neighbour {

// ---- texts

// A variable's text; a value that is no text reads as none (nullptr).
inline const char* TextOf(const QXRValue& v) {
  if ((v.kind & KIND_MASK) != VALUE_STRING) return nullptr;
  return QXGetString(const_cast<QXRValue*>(&v), 0);
}
inline std::string Text(int target, int slot) {
  QXRValue v;
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &v);
  const char* s = TextOf(v);
  return s ? s : "";
}
inline std::string SelfText(CInstance* self, int slot) {
  QXRValue v;
  QXOSL_Variable_GetValue(self, slot, ARRAY_INDEX_NONE, &v);
  const char* s = TextOf(v);
  return s ? s : "";
}
// The AI's state names are texts; a state that holds no text is none of them.
inline bool StateIs(CInstance* self, int slot, const char* name) {
  QXRValue v;
  QXOSL_Variable_GetValue(self, slot, ARRAY_INDEX_NONE, &v);
  const char* s = TextOf(v);
  return s && std::strcmp(s, name) == 0;
}

// ---- instances

// The first active instance of an object, or noone.
inline int First(CInstance* self, CInstance* other, int object) {
  return static_cast<int>(Builtin(self, other, g_FUNC_instance_find, {static_cast<double>(object), 0}));
}
// True when the instance exists and is one of the object (by its own index).
inline bool IsA(CInstance* self, CInstance* other, int id, int object) {
  return Exists(self, other, id) && ObjectOf(id) == object;
}

// ---- single-precision directions and pushes

inline double Dist(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2) {
  return Script(osl_Script_point_dist, self, other, {x1, y1, x2, y2});
}
inline double Dist3(CInstance* self, CInstance* other, double x1, double y1, double z1, double x2, double y2,
                    double z2) {
  return Script(osl_Script_point_dist_3d, self, other, {x1, y1, z1, x2, y2, z2});
}
// Adds (dx, dy) to an instance's hspd and vspd.
inline void PushFlat(int id, double dx, double dy) {
  Add(id, game_ids::kSlot_hspd, dx);
  Add(id, game_ids::kSlot_vspd, dy);
}

}  // namespace game::neighbour
