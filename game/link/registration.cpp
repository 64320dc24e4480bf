// registration.cpp -- hands the engine the game's InitLLVM; the program
// calls this before start-up reads the game.
#include "game/link/game_link.h"

void Game_RegisterCompiledCode() { LinkRecord_Register(Game_InitLLVM); }
