// events.h -- the object events of the characters' shared body, by the
// names of their code entries, for code and tests that run them directly.
#pragma once

#include "game/common/scripts.h"

#define GAME_EVENT(name) void osl_Object_##name(CInstance* self, CInstance* other)

GAME_EVENT(man_parent_Create_0);
GAME_EVENT(man_parent_Alarm_0);
