// data_file_debug.h -- the optional debug-information file beside the data
// file (".qxdebug"): per code entry its debug record and source text, and the
// instance names, all read in place and bounded by the file.
#pragma once

#include <cstdint>
#include "engine/core/code_debug.h"


struct DataChunk;

extern uint8_t* g_pDebugFile;          // the whole debug file, or null
extern int64_t g_DebugFileSize;

// Takes over a debug file read whole (a block of the memory manager) and
// reads its tables; a file whose length field does not match is dropped.
void DebugFile_Take(uint8_t* file, int64_t length);
// Walks the chunks of a debug file kept elsewhere and sets the tables; false
// when its frame is broken or a table does not fit.
bool LoadDebugInfo(uint8_t* file, int64_t length);
// The per-chunk readers of "DBGI", "INST" and "SCPT".
bool DebugInfo_Load(DataChunk& chunk);
bool DebugInstNames_Load(DataChunk& chunk);
bool DebugScript_Load(DataChunk& chunk);
// Frees the file and clears the tables.
void DebugFile_Free();
