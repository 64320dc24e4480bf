// code_debug.h -- the debug tables of the code entries, read from the
// optional debug-information file (engine/datafile/data_file_debug.h): per
// code entry its debug record and source text, and the instance names. Every
// offset is checked against the image the tables point into.
#pragma once

#include <cstdint>

extern uint8_t* g_pDEBUGBaseAddress;   // offsets in the debug file count from here
// The three tables: a u32 count, then u32 offsets (read with the accessors).
extern const uint8_t* g_ppDebugInfo;
extern uint32_t g_DebugInfoCount;
extern const uint8_t* g_ppDebugInstNames;
extern uint32_t g_DebugInstNameCount;
extern const uint8_t* g_ppDebugScript;
extern uint32_t g_DebugScriptCount;
extern uint32_t g_DebugImageLength;    // length of the image the tables point into

// Points a table into image (length bytes): the count and the offsets start
// at table.
void CodeDebug_SetTable(const uint8_t** slot, uint32_t* countSlot, const uint8_t* table, uint32_t count,
                        uint8_t* image, uint32_t length);
// Forgets all three tables.
void CodeDebug_Clear();

// The debug record of code entry n and the bytes from it to the end of the
// file; null when there is none or its offset lies outside the file.
const uint8_t* DebugInfo_Record(uint32_t n, uint32_t* available);
// Instance name n; null when there is none, or it lies outside the file or
// runs to its end without terminator.
const char* DebugInstName(uint32_t n);
// The source text of code entry n, under the same rules.
const char* DebugScript_Source(uint32_t n);
