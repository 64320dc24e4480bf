// function_chunk.h -- the function references chunk ("FUNC"), read by the
// second pass: every referenced name's function id patched into each of its
// occurrences, then the local-variable names of every code entry.
#pragma once

struct DataChunk;

bool FUNC_Load(DataChunk& chunk);
bool OLD_FUNC_Load(DataChunk& chunk);
