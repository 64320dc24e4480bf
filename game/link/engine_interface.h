// engine_interface.h -- the one place the game's code reaches into the
// engine: the compiled-code interface (link record and its registration,
// values, built-in and script calls, variables, with blocks, stack-trace
// nodes). Every game file includes this header and no header of the engine.
#pragma once

#include "engine/game_api/compiled_code.h"
