// debug_structure.h -- the game's structure as the debugger first asks for
// it (code entries with their bytecode, objects and their events, scripts,
// names, room and instance creation code, timelines) and the debug
// information file as loaded.
#pragma once

#include "engine/debugger/debug_wire.h"

// Section tags: the four characters, most significant byte first.
constexpr uint32_t kDebugTagVersion = 0x5645525F;   // VER_
constexpr uint32_t kDebugTagCode = 0x434F4445;      // CODE
constexpr uint32_t kDebugTagObjects = 0x4F424A5F;   // OBJ_
constexpr uint32_t kDebugTagScripts = 0x53435254;   // SCRT
constexpr uint32_t kDebugTagNames = 0x46554E43;     // FUNC
constexpr uint32_t kDebugTagCreation = 0x43434F44;  // CCOD
constexpr uint32_t kDebugTagTimelines = 0x544D4C4E; // TMLN
constexpr uint32_t kDebugStructureVersion = 9;
constexpr uint32_t kDebugPlatformCode = 1;

// u32 count, the bytes, zero bytes up to a multiple of 4.
void WriteData(DebugReply& out, const uint8_t* bytes, uint32_t count);

void AddVMCodeBuffers(DebugReply& out);
void TraverseObjects(DebugReply& out);
void AddScripts(DebugReply& out);
void AddFunctionNames(DebugReply& out);
void AddCreationCode(DebugReply& out);
void AddTimelineCode(DebugReply& out);

// Both replies whole, header included (total length patched in).
void Debug_BuildGameStructure(DebugReply& out);
void Debug_BuildQXDebug(DebugReply& out);
