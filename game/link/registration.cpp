// registration.cpp -- hands the engine the game's InitLLVM and the identity
// of its data file; the program calls this before start-up reads the game.
#include "game/link/game_link.h"

void Game_RegisterCompiledCode() { LinkRecord_Register(Game_InitLLVM, &g_LinkedGame); }
