// game_header.cpp -- storage of the header facts, with their load-time values.
#include "engine/app/game_header.h"

bool g_isVireo = false;
