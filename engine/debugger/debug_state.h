// debug_state.h -- the writers that put the running game's state into a
// debugger reply: value records, variable lists, the instance record, the
// call stack, render and surface facts, container dumps and the pokes that
// change one container cell. Every pointer written is an opaque handle
// (debug_handles.h).
#pragma once

#include <cstdint>

#include "engine/core/builtin_variables.h"
#include "engine/core/rvalue.h"
#include "engine/debugger/debug_wire.h"

struct CInstance;
struct QXObjectBase;
struct VMExec;

// The instance-variable id base of instance lists.
constexpr int kDebugInstanceIdBase = VARIABLE_ID_SLOT;
// Container entries and grid cells a dump sends at most.
constexpr int kDebugDumpEntries = 50;
constexpr int kDebugDumpGridCells = 400;

// Runtime-state flag bits.
enum : uint32_t {
  DEBUG_STATE_INSTANCE_IDS = 1u << 0,
  DEBUG_STATE_RENDER_STATES = 1u << 1,
  DEBUG_STATE_SURFACES = 1u << 2,
  DEBUG_STATE_GLOBALS = 1u << 3,
  DEBUG_STATE_LOCALS = 1u << 4,
  DEBUG_STATE_SELF = 1u << 5,
  DEBUG_STATE_CALL_STACK = 1u << 6,
};

// Container kinds of the dump and poke requests.
enum : uint32_t {
  DEBUG_DS_LIST = 0,
  DEBUG_DS_MAP = 1,
  DEBUG_DS_STACK = 2,
  DEBUG_DS_QUEUE = 3,
  DEBUG_DS_PRIORITY = 4,
  DEBUG_DS_GRID = 5,
};

void WriteString(DebugReply& out, const char* text);

// The pending error text shown to the debugger (owned), or null.
extern char* g_pszDebuggerErrorMsg;
void Debug_SetErrorMessage(const char* text);  // null clears
void Debug_WriteOutput(DebugReply& out);
void Debug_WriteErrorMessage(DebugReply& out);
void Debug_WriteSurfaceIds(DebugReply& out, bool flag);

// The table of global names already sent (made by the structure dump).
bool DebuggerNeedsGlobalName(int id);
void Debugger_ResetGlobalNames(int slots);  // slots < 0: no table
void Debugger_MarkGlobalNameSent(int id);

namespace VM {
void WriteRValueToBuffer(const RValue* value, DebugReply& out);
void GetLocalVariables(DebugReply& out, QXObjectBase* scope, bool flag);
void GetInstanceVariables(DebugReply& out, QXObjectBase* object, bool flag, int idBase);
void GetObjectBaseVariables(DebugReply& out, QXObjectBase* object, bool flag);
void GetGlobalVariables(DebugReply& out, bool flag);
void WriteInstanceBuiltInVariables(DebugReply& out, CInstance* instance);
void GetStructureCounts(DebugReply& out);
void GetAllInstanceIDs(DebugReply& out, bool flag);
void WriteCallStack(DebugReply& out, VMExec* frame, bool flag);
void WriteRenderStates(DebugReply& out, bool flag);
void GetRuntimeState(DebugReply& out, uint32_t flags);
void GetRuntimeStateRealtime(DebugReply& out, uint32_t flags);
// Writes size and n for a dump from *start (a negative start becomes 0);
// answers n, never negative.
int WriteDSSizeCount(DebugReply& out, int size, int* start);
void GetDSList(DebugReply& out, int id, int start);
void GetDSMap(DebugReply& out, int id, int start);
void GetDSStack(DebugReply& out, int id, int start);
void GetDSQueue(DebugReply& out, int id, int start);
void GetDSPriority(DebugReply& out, int id, int start);
void GetDSGrid(DebugReply& out, int id, int start);
// Dumps a container of a request's kind; an unknown kind is not found.
void GetDS(DebugReply& out, uint32_t kind, int id, int start);
bool PokeDSList(int id, int index, const RValue* value);
bool PokeDSMap(int id, int index, const RValue* value);
bool PokeDSStack(int id, int index, const RValue* value);
bool PokeDSQueue(int id, int index, const RValue* value);
bool PokeDSPriority(int id, int index, const RValue* value);
bool PokeDSGrid(int id, int x, int y, const RValue* value);
}  // namespace VM

// The debugger's output buffer (console text since the last reply).
constexpr int kDebugOutputBufferSize = 32768;
void Debug_BufferOutput(const char* text);
void Debug_FreeOutput();
// The output buffer's size: 0 until the first text made it.
int Debug_OutputBufferSize();
