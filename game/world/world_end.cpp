// world_end.cpp -- the world controller at the end of the game: its Game
// End gives back its surfaces and maps, the debug key R does the same and
// restarts the game, and the mission message its Draw End shows while a
// mission is completed; with the mission scripts whose bodies are empty.
#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_ds_map_destroy, g_FUNC_draw_set_halign, g_FUNC_draw_set_valign;

namespace {

void Teardown(CInstance* self, CInstance* other) {
  Script(osl_Script_free_surfaces, self, other, {});
  Builtin(self, other, g_FUNC_ds_map_destroy, {SelfGet(self, kSlot_level_obj)});
  Builtin(self, other, g_FUNC_ds_map_destroy, {SelfGet(self, kSlot_cull_dict)});
}

}  // namespace

void osl_Object_world_Other_3(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_world_Other_3");
  Teardown(self, other);
}

void osl_Object_world_KeyPress_82(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_world_KeyPress_82");
  if (!Truthy(GetOr0(kObject_editor, kSlot_is_active))) return;
  Teardown(self, other);
  QXOSL_game_restart();
}

void osl_Object_world_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_world_Draw_73");
  if (!Truthy(SelfGet(self, kSlot_cur_mission_completed))) return;
  Builtin(self, other, g_FUNC_draw_set_valign, {1});
  Builtin(self, other, g_FUNC_draw_set_halign, {1});
  Builtin(self, other, g_FUNC_draw_set_colour, {0});
  QXRValue text;
  QXCreateString(&text, "thanks neighbour");
  BuiltinValue(self, other, g_FUNC_draw_text_transformed,
               {ViewElement0(self, g_VAR_view_wview) / 2, ViewElement0(self, g_VAR_view_hview) / 2, text, 2.0, 2.0,
                0.0});
}

// Scripts of the mission table whose bodies are empty; nothing calls them.
#define EMPTY_SCRIPT(name)                      \
  GAME_SCRIPT(name) {                           \
    (void)self, (void)other, (void)argc, (void)args; \
    return Zero(result);                        \
  }
EMPTY_SCRIPT(check_letter_requirement)
EMPTY_SCRIPT(spawn_letter_for_level)
EMPTY_SCRIPT(buurman_go_to_mission)
EMPTY_SCRIPT(handle_missions_old)
EMPTY_SCRIPT(start_level)
// The one index of the script table no script of the game takes.
EMPTY_SCRIPT(script_free_163)
#undef EMPTY_SCRIPT
