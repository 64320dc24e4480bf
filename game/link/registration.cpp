// registration.cpp -- hands the engine the game's InitLLVM before start-up
// reads the game. The program links the game code whole, so this object's
// initialiser always runs.
#include "game/link/game_link.h"

void Game_Register() { g_pInitLLVM = Game_InitLLVM; }

namespace {
struct Registration {
  Registration() { Game_Register(); }
} s_registration;
}  // namespace
