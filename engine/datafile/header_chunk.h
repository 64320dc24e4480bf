// header_chunk.h -- the readers of the data file's header chunk ("GEN8", or
// the older "GEN7" and "GENL"): the first pass takes the game's identity,
// window and options, the second pass the room order and game speed.
#pragma once

struct DataChunk;

bool Header_FirstPass(DataChunk& chunk);
bool Header_Load(DataChunk& chunk);
