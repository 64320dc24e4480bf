// variable_chunk.h -- the variable references chunk ("VARI"), read by the
// first pass: the variable counts, every referenced name's variable id, and
// that id patched into each of its occurrences in the bytecode.
#pragma once

#include "engine/core/script_object.h"  // g_nGlobalVariables

struct DataChunk;

extern int g_nLocalVariables;
// (g_nInstanceVariables lives with the script objects, script_object.h.)

// False when a record or a count lies past the chunk's end or a name has no
// variable; a chunk shorter than 32 bytes is read for what it holds.
bool VARI_Load(DataChunk& chunk);
bool OLD_VARI_Load(DataChunk& chunk);

// A load error of the variable and function chunks: shown as an aborting
// error, then the chunk fails, naming what was not found (the failed load
// ends the start-up with status 1); the loader's noGame hook runs when set.
void ChunkLoadError(DataChunk& chunk, const char* format, const char* name);
