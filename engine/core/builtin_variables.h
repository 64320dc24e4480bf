// builtin_variables.h -- the table of built-in variables (name, getter,
// setter) reached by row index, access by variable id on one object, and the
// flags of declared globals. Access on a target (all, an object, an instance
// id) is the object module's (engine/object/variable_target.h).
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

struct CInstance;

// Accessors of a built-in variable; arrayIndex is row * 32000 + column, or
// ARRAY_INDEX_NONE for the whole variable.
using TGetVarRoutine = bool (*)(CInstance* self, int arrayIndex, RValue* result);
using TSetVarRoutine = bool (*)(CInstance* self, int arrayIndex, RValue* value);

struct BuiltinVariableEntry {
  char* name;  // owned copy
  TGetVarRoutine getter;
  TSetVarRoutine setter;
  bool settable;  // the row has a setter
};

constexpr int BUILTIN_VARIABLE_ROWS = 500;
// Variable ids: below this a built-in row, from VARIABLE_ID_SLOT up a slot.
constexpr int VARIABLE_ID_BUILTIN_END = 10000;
constexpr int VARIABLE_ID_SLOT = 100000;

extern BuiltinVariableEntry builtin_variables[BUILTIN_VARIABLE_ROWS];
extern int builtin_numb;

// Appends a row (flag is not kept); the table is fixed at 500 rows, a name
// beyond them shows "INTERNAL ERROR: Adding too many variables".
void Variable_BuiltIn_Add(const char* name, TGetVarRoutine getter, TSetVarRoutine setter, bool flag);
// Row index of a built-in variable name, or -1.
int Variable_BuiltIn_Find(const char* name);
// The row's name, or "<unknown built-in variable>".
const char* Variable_BuiltIn_Find_Name(int index);

// Read and write by id on one object (an instance is handed to the getter
// as itself: its script-object part starts the instance). Slot ids read and
// write the object's slot by the array element rules; a null object has no
// storage (reads answer false and leave result, writes do nothing and answer
// true). Ids that are neither a row in use nor a slot answer false.
bool Variable_GetValue_Direct(QXObjectBase* object, int id, int arrayIndex, RValue* result);
bool Variable_SetValue_Direct(QXObjectBase* object, int id, int arrayIndex, RValue* value);

// Declared-global flags, one byte per global slot.
extern uint8_t* g_pGlobalDeclared;
extern int g_GlobalDeclaredSize;
void Variable_Global_Init();
// For a slot id marks the global declared; other ids are ignored.
void Variable_Global_Declare(int id);
bool Variable_Global_Declared(int id);

// Shutdown: frees the rows' names and the declared-global flags.
void FINALIZE_Variable_Main();
