// bytecode_game.h -- a small game whose code entries all carry bytecode,
// written as a data file the way a compiler without native code would write
// it: a controller with Create, Step and Draw events, five globals and two
// instance variables of its own, scripts that call scripts and built-ins,
// a second room it moves on to, and an object there that ends the game.
// Every variable and call is named through the variable and function
// chunks' occurrence chains, every text through the string table. It prints
// what it does with show_debug_message, each line starting "game: ", so a
// run's console output shows each step.
#pragma once

#include <cstdint>
#include <vector>

namespace datafile {

std::vector<uint8_t> BuildBytecodeGame();

}  // namespace datafile
