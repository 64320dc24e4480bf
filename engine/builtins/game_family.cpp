// game_family.cpp -- InitGameFunctions: the game family's groups registered
// in their fixed order, and the direct room and game forms.
#include "engine/builtins/game_family.h"

#include "engine/builtins/activation_builtins.h"
#include "engine/builtins/motion_builtins.h"
#include "engine/builtins/query_builtins.h"
#include "engine/builtins/room_builtins.h"
#include "engine/room/instance_commands.h"


void InitGameFunctions() {
  MotionBuiltins_Register();      // move_random ... distance_to_object
  Game_RegisterPathFunctions();   // path_start ... mp_grid_to_ds_grid
  QueryBuiltins_Register();       // collision_point ... instance_id_get
  Activation_Register();          // instance_deactivate_all ... instance_deactivate_region_special
  Game_RegisterRoomFunctions();   // room_goto ... rectangle_in_circle
}

void QXOSL_room_goto_previous() {
  Command_PreviousRoom();
}
void QXOSL_room_goto_next() {
  Command_NextRoom();
}
void QXOSL_room_restart() {
  Command_CurrentRoom();
}
void QXOSL_game_end() {
  Command_EndGame();
}
void QXOSL_game_restart() {
  Command_RestartGame();
}
