// alarm_builtins.cpp -- alarm_set/alarm_get on the calling instance and
// game_set_speed/game_get_speed on the game timer.
#include "engine/builtins/alarm_builtins.h"

#include "engine/builtins/argument_count.h"
#include "engine/core/timing.h"
#include "engine/object/instance.h"

namespace {

constexpr double kMicrosecondsPerSecond = 1000000.0;

}  // namespace

void F_AlarmSet(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
  if (!Builtin_HasArguments(argc, 2, "alarm_set")) return;
  const int index = QXGetInt32(args, 0);
  const int steps = QXGetInt32(args, 1);
  // SetTimer ignores an index outside the twelve counters.
  if (self) self->SetTimer(index, steps);
}

void F_AlarmGet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  if (!Builtin_HasArguments(argc, 1, "alarm_get")) return;
  const int index = QXGetInt32(args, 0);
  // Without a calling instance there is no counter: -1 as for a bad index.
  RValue_SetReal(&result, self ? self->GetTimer(index) : -1);
}

void F_GameSetSpeed(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (!Builtin_HasArguments(argc, 2, "game_set_speed")) return;
  const double value = QXGetReal(args, 0);
  const int type = QXGetInt32(args, 1);
  if (!(value >= 0)) {  // negative or not a number
    Error_Show_Action("game_set_speed() - game time can't run backwards", false);
    return;
  }
  if (value == 0) {
    g_GameTimer.SetFrameRate(0);
  } else if (type == GAME_SPEED_MICROSECONDS) {
    g_GameTimer.SetFrameRate(kMicrosecondsPerSecond / value);
  } else if (type == GAME_SPEED_FPS) {
    g_GameTimer.SetFrameRate(value);
  }
}

void F_GameGetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (!Builtin_HasArguments(argc, 1, "game_get_speed")) return;
  const int type = QXGetInt32(args, 0);
  if (!(g_GameTimer.m_FrameRate > 0)) {
    RValue_SetReal(&result, 0);
    return;
  }
  const double fps = g_GameTimer.GetFPS();
  RValue_SetReal(&result, type == GAME_SPEED_FPS ? fps : kMicrosecondsPerSecond / fps);
}
