// game_format.cpp -- the format facts with their values before a game loads.
#include "engine/core/game_format.h"

bool g_isVireo = false;
bool g_UseNewAudio = false;
bool g_fCompiledToVM = false;
