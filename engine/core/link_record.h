// link_record.h -- the link record through which the compiled game code hands
// the engine its variable names, the built-ins it calls by name and its
// compiled functions, and the binding of those tables while a game loads.
#pragma once

#include <cstdint>

#include "engine/core/error.h"

struct CInstance;
struct QXRValue;

// A variable the compiled code refers to: fixed-slot records carry their slot
// as id, the others -1 until the binding gives them their variable id.
struct LinkVariableRecord {
  const char* pName;
  int32_t id;
};
// A built-in the compiled code calls by name; the binding writes its id.
struct LinkFunctionRecord {
  const char* pName;
  int32_t index;
};

// The two shapes of compiled functions: a script returns its result, an
// object event has none.
using TCompiledScript = QXRValue& (*)(CInstance* self, CInstance* other, QXRValue& result, int argc, QXRValue** args);
using TCompiledEvent = void (*)(CInstance* self, CInstance* other);

// Row n of the compiled-function table belongs to code entry n.
struct CompiledFunctionEntry {
  const char* pName;
  void (*pFunc)();  // a TCompiledScript for script rows, a TCompiledEvent for event rows

  TCompiledScript Script() const { return reinterpret_cast<TCompiledScript>(pFunc); }
  TCompiledEvent Event() const { return reinterpret_cast<TCompiledEvent>(pFunc); }
};
template <typename F>
inline void (*CompiledFunction(F f))() {
  return reinterpret_cast<void (*)()>(f);
}

// The link record, in the layout the generated link file fills.
struct SLLVMVars {
  uint8_t* pWAD;                    // in-memory data file, or null
  uint32_t nWADFileLength;          // its length (written even without the pointer)
  uint32_t nGlobalVariables;        // global variable names with fixed slots
  uint32_t nInstanceVariables;      // instance variable names with fixed slots
  uint32_t nCompiledFunctions;      // rows of pOSLFuncs
  LinkVariableRecord** pVars;       // g_Vars, null-terminated
  LinkFunctionRecord** pFuncs;      // g_Funcs, null-terminated
  CompiledFunctionEntry* pOSLFuncs; // g_OSLFuncs
  SQXStackTrace** ppStackTrace;     // head pointer of the script call stack
};

// The record, made at the first game load and kept for the process; null
// before. g_ppQXStackTrace is its stack head pointer.
extern SLLVMVars* g_pLLVMVars;
extern SQXStackTrace** g_ppQXStackTrace;
// Number of code entries: the record's compiled functions, then the data
// file's code table once it is read.
extern int g_nQXCode;
// The generated InitLLVM of the game linked into the program; null when no
// game code is linked (then the record stays empty).
extern void (*g_pInitLLVM)(SLLVMVars* record);
// The data file the compiled code was built from, as its header names it.
struct LinkedGameIdentity {
  int32_t gameId;
  const char* projectName;
};
// The linked game's identity; null when the game gave none (then the code
// entries' names alone identify its data file).
extern const LinkedGameIdentity* g_pLinkedGame;
// The game hands over its InitLLVM and the identity of its data file (from
// Game_RegisterCompiledCode).
void LinkRecord_Register(void (*initLLVM)(SLLVMVars* record), const LinkedGameIdentity* game = nullptr);
// Optional hook of the compiled code: (0, the new global object) after the
// global object is made, (1, the new epsilon) when math_set_epsilon changes it.
extern void (*g_pSetLLVMVar)(int which, void* value);

// Rows of the compiled-function table; 0 without a record.
uint32_t LinkRecord_RowCount();
// Row n of the compiled-function table; null when n is not a row.
const CompiledFunctionEntry* LinkRecord_Row(int n);
// The first entry of the loaded code table (g_pCodeRecords) that row n of
// the compiled-function table does not belong to: a row of another name, or
// none. The number of entries when every entry has its row but rows are
// left over; -1 when the rows are exactly the entries, name for name.
int LinkRecord_FirstUnmatchedEntry();
