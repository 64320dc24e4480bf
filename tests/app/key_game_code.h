// key_game_code.h -- compiled game code of the input test game, written as a
// game file is: it sees the engine only through the compiled-code header.
#pragma once

#include "engine/game_api/compiled_code.h"

namespace key_game {

// Rows of the compiled-function table (the data file's code indices).
enum Row : int { kRowCreate, kRowKeyPressR, kRowMouseLeftPressed, kRowMouseEnter, kRowMouseLeave, kRowCount };
// Fixed instance slots the events count in.
enum Slot : int { kSlotPresses, kSlotHeld, kSlotClicks, kSlotEnters, kSlotLeaves, kSlotMouseX, kSlotCount };

extern CompiledFunctionEntry g_OSLFuncs[kRowCount];

// Hands the engine this code's InitLLVM, as the game's registration does.
void Register();

}  // namespace key_game
