// script_chunk.h -- the script chunk ("SCPT"): a count and offsets of
// {name offset, code index or source offset} records, read into the script
// table (engine/core/script.h).
#pragma once

struct DataChunk;

bool Script_Load(DataChunk& chunk);
