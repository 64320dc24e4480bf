// builtin_variables.h -- the table of built-in variables (name, getter,
// setter) reached by row index, access by variable id on one object and on
// a target (self/other resolved by the caller, all, an object, an instance),
// and the flags of declared globals.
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

// What access by target needs of the instances and objects. Null entries
// mean no instances and no objects: reads find nothing, writes report that
// they found no instance.
enum InstanceList : int {
  INSTANCE_LIST_ACTIVE,               // the running room's active instances
  INSTANCE_LIST_OBJECT,               // an object's own-and-descendants list
  INSTANCE_LIST_PENDING_CHANGES,      // pending object changes
  INSTANCE_LIST_PENDING_ACTIVATIONS,  // pending activations
};
constexpr int INSTANCE_STATE_MARKED = 1;       // being destroyed
constexpr int INSTANCE_STATE_DEACTIVATED = 2;
// Visits one entry of a list; objectIndex is the object the entry stands
// for (for a pending change, the object it changes to). Answers false to
// stop the walk.
using InstanceVisitor = bool (*)(CInstance* instance, int objectIndex, void* context);
struct InstanceTargetHooks {
  // Walks a list in order; objectIndex names the object of INSTANCE_LIST_OBJECT.
  void (*forEach)(InstanceList list, int objectIndex, InstanceVisitor visit, void* context) = nullptr;
  CInstance* (*find)(int id) = nullptr;  // by id, deactivated ones too; null when none
  int (*state)(CInstance* instance) = nullptr;  // INSTANCE_STATE_* bits
  int (*objectIndex)(CInstance* instance) = nullptr;
  // Whether object is ancestor or one of its descendants.
  bool (*isObjectOrChild)(int object, int ancestor) = nullptr;
  // Name of an object, null when there is no such object.
  const char* (*objectName)(int object) = nullptr;
};
extern InstanceTargetHooks g_InstanceTargetHooks;

// Set by Variable_GetValue when no instance matched (read by the interpreter).
extern bool g_fInstanceNotFound;

// Targets: -3 all, 0-99999 an object index, 100000 and above an instance id;
// -1 and -2 are resolved to objects by the caller. Reads pick one instance,
// writes visit every selected instance; a write that finds none is a fatal
// script error.
bool Variable_GetValue(int target, int id, int arrayIndex, RValue* result);
bool Variable_SetValue(int target, int id, int arrayIndex, RValue* value);
// The compiled-code forms with a plain slot: pending entries count only for
// exactly the object index, nothing is reported.
bool QXOSL_Variable_GetValue(int target, int slot, int arrayIndex, RValue* result);
bool QXOSL_Variable_SetValue(int target, int slot, int arrayIndex, RValue* value);
// The object name of the instance a read would pick, for messages.
const char* Variable_GetObjectName(int target, int id);

// Declared-global flags, one byte per global slot.
extern uint8_t* g_pGlobalDeclared;
extern int g_GlobalDeclaredSize;
void Variable_Global_Init();
// For a slot id marks the global declared; other ids are ignored.
void Variable_Global_Declare(int id);
bool Variable_Global_Declared(int id);

// Shutdown: frees the rows' names and the declared-global flags.
void FINALIZE_Variable_Main();
