// function_table.h -- the table of built-in functions scripts can call: one
// row per registered name, the row index being the function id, and the one
// rule that turns any callable name (script, extension function, built-in)
// into a function id.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/rvalue.h"

struct CInstance;

// The one signature of every built-in: writes its result into result (which
// the caller has released and made undefined); the arguments belong to the
// caller.
using TRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Width of the in-row name field; a name that does not fit (with its
// terminator) is kept in its own block and the field stays empty.
constexpr int FUNCTION_NAME_FIELD = 64;

struct FunctionTableEntry {
  char name[FUNCTION_NAME_FIELD];  // zero-terminated name when it fits
  TRoutine function;
  int32_t argumentCount;  // -1: any number
  bool flag;              // stored for whoever asks; nothing here depends on it
  char* longName;         // memory-manager copy of a name too long for the field, else null

  const char* Name() const { return longName ? longName : name; }
};

// Function id ranges.
constexpr int FUNCTION_ID_SCRIPT = 100000;             // + script index
constexpr int FUNCTION_ID_SCRIPT_EXECUTE = 499999;     // "script_execute" when interpreting
constexpr int FUNCTION_ID_EXTENSION = 500000;          // + extension function id
constexpr int FUNCTION_ARGUMENTS_UNKNOWN = -100;       // Function_GetArguments of no function

extern FunctionTableEntry* the_functions;  // contiguous rows; index = built-in id
extern int the_numb;                       // rows in use
extern int the_capacity;                   // rows allocated (grows by 500)
// The row of the built-in that is running; set and restored by the call path.
extern FunctionTableEntry* g_pFunction;
// Compiled-code mode: the game code is compiled into the program.
extern bool g_fQXC;

// The lookups of the extension packages, a higher layer that owns the other
// callable names after the scripts (script.h); null means no extension
// functions. Both entries are set by GameChunks_Install (game_chunks.cpp)
// with Extension_Function_GetId and Extension_Function_GetArguments; no
// start-up leaves them null.
struct FunctionTableHooks {
  int (*extensionFunctionGetId)(const char* name) = nullptr;  // extension function id, or -1
  int (*extensionGetArguments)(int id) = nullptr;             // argument count of an extension function
};
extern FunctionTableHooks g_FunctionTableHooks;

// Appends a row; a repeated name gets another row and lookups find the first.
void Function_Add(const char* name, TRoutine function, int argumentCount, bool flag);

// One row of a family's table of built-ins, as Function_Add takes it.
struct FunctionRow {
  const char* name;
  TRoutine function;
  int arguments;  // -1: any number
  bool flag;
};
// Appends the rows in order, each as Function_Add does.
void Function_AddRows(std::span<const FunctionRow> rows);
// Puts function into the first row of exactly that name; no row, no change.
void Function_Replace(const char* name, TRoutine function);
// Whether name is callable; *id gets its function id, -1 when it is not.
// Scripts, then extension functions, then (interpreting only)
// "script_execute", then the first built-in row of that name.
bool Code_Function_Find(const char* name, int* id);
// Argument count of any function id; FUNCTION_ARGUMENTS_UNKNOWN for none.
int Function_GetArguments(int id);
// The row at index; writes nothing for an index outside the rows.
void Code_Function_GET_the_function(int index, const char** name, TRoutine* function, int* argumentCount,
                                    int* flag);
// Name of the running built-in for argument errors ("" when none runs).
const char* Function_RunningName();
// Frees the table; called once at shutdown.
void FINALIZE_Code_Function();

// Registered by the platform-service family for names this platform does
// not offer: the result is the number -1.
void F_Platform_Function_Not_Supported(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
