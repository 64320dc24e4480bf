// game_family.h -- the game built-in family: its registration, the room and
// game requests it hands to the instance commands, and the direct forms of
// the room and game built-ins for compiled code.
#pragma once

// Registers the whole game family in the built-in function table in its
// fixed order (once, during the first start phase).
void InitGameFunctions();

void QXOSL_room_goto_previous();
void QXOSL_room_goto_next();
void QXOSL_room_restart();
void QXOSL_game_end();
void QXOSL_game_restart();
