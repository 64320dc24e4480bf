// engine_interface.h -- the one place the game's code reaches into the
// engine: the compiled-code interface (link record, values, built-in and
// script calls, stack-trace nodes). Every game file includes this header
// and no other header of the engine.
#pragma once

#include "engine/core/compiled_calls.h"
#include "engine/core/link_record.h"
#include "engine/core/qx_rvalue.h"
