// game_family.cpp -- InitGameFunctions: the game family's groups registered
// in their fixed order, and the direct room and game forms.
#include "engine/object/game_family.h"

#include "engine/object/room_builtins.h"

GameCommandHooks g_GameCommandHooks;

void InitGameFunctions() {
  // placement, movement and distance: move_random ... distance_to_object
  Game_RegisterPathFunctions();  // path_start ... mp_grid_to_ds_grid
  // collision queries, instances and activation: collision_point ... instance_deactivate_region_special
  Game_RegisterRoomFunctions();  // room_goto ... rectangle_in_circle
}

void QXOSL_room_goto_previous() {
  if (g_GameCommandHooks.previousRoom) g_GameCommandHooks.previousRoom();
}
void QXOSL_room_goto_next() {
  if (g_GameCommandHooks.nextRoom) g_GameCommandHooks.nextRoom();
}
void QXOSL_room_restart() {
  if (g_GameCommandHooks.currentRoom) g_GameCommandHooks.currentRoom();
}
void QXOSL_game_end() {
  if (g_GameCommandHooks.endGame) g_GameCommandHooks.endGame();
}
void QXOSL_game_restart() {
  if (g_GameCommandHooks.restartGame) g_GameCommandHooks.restartGame();
}
