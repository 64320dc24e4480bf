// data_file_debug.h -- the optional debug-information file beside the data
// file (".qxdebug"): per code entry its debug record and source text, and the
// instance names, all read in place and bounded by the file.
#pragma once

#include <cstdint>

struct DataChunk;

extern uint8_t* g_pDebugFile;          // the whole debug file, or null
extern int64_t g_DebugFileSize;
extern uint8_t* g_pDEBUGBaseAddress;   // offsets in the debug file count from here
// The three tables: a u32 count, then u32 offsets (read with the accessors).
extern const uint8_t* g_ppDebugInfo;
extern uint32_t g_DebugInfoCount;
extern const uint8_t* g_ppDebugInstNames;
extern uint32_t g_DebugInstNameCount;
extern const uint8_t* g_ppDebugScript;
extern uint32_t g_DebugScriptCount;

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

// The debug record of code entry n and the bytes from it to the end of the
// file; null when there is none or its offset lies outside the file.
const uint8_t* DebugInfo_Record(uint32_t n, uint32_t* available);
// Instance name n; null when there is none, or it lies outside the file or
// runs to its end without terminator.
const char* DebugInstName(uint32_t n);
// The source text of code entry n, under the same rules.
const char* DebugScript_Source(uint32_t n);
