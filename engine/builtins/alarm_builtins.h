// alarm_builtins.h -- the alarm built-ins (the calling instance's twelve
// counters) and the game-speed built-ins (the rate of the game timer).
#pragma once

#include "engine/core/function_table.h"

// Speed units of game_set_speed and game_get_speed.
constexpr int GAME_SPEED_FPS = 0;
constexpr int GAME_SPEED_MICROSECONDS = 1;

void F_AlarmSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_AlarmGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GameSetSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_GameGetSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
