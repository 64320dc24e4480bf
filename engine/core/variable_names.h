// variable_names.h -- the names behind variable slots in both directions:
// global, instance and per-function local names, the older single name list,
// and the rules that turn a name into a slot or a variable id and back.
#pragma once

#include <cstddef>
#include <cstdint>

struct QXObjectBase;

// Growable array of owned names; item n names slot n, empty items are null.
struct cARRAY_OF_POINTERS {
  int capacity = 0;
  int count = 0;
  int step = 8;
  char** items = nullptr;  // made on first use when capacity is set
  int firstFree = 0;       // no item below it is empty (in the global table: free for a new name)
};
// Stores name (taking ownership) into the first empty item below the count,
// else appends, growing by the step or by half again, whichever is more (so
// a run of additions costs time linear in their number); answers the index.
int AddPointer(cARRAY_OF_POINTERS* array, char* name);

extern cARRAY_OF_POINTERS g_VariableGlobalNames;
extern cARRAY_OF_POINTERS g_VariableInstanceNames;
extern cARRAY_OF_POINTERS g_VariableLocalNames;  // nothing fills it

// Names of one function's locals; the position of a name is its local slot.
struct LocalNameRecord {
  char* functionName;  // owned, null when the data gave none
  int count;
  char** names;  // owned; null items for names the data did not give
};
extern LocalNameRecord* g_pLocalNameRecords;
extern int g_LocalNameRecordCount;

// The older data format's single list: position n has id VARIABLE_ID_SLOT + n.
extern char** VarNames;
extern int VarNumb;
// Empties that list, as a new process finds it. A run keeps its names to the
// end and never calls this; a process that loads one game after another (a
// test program) does, so the second game's names get the ids the first would.
void Variable_ForgetNameList();

// Set from the data file's header: the current format with separate global,
// instance and local lists. With script objects collected
// (g_fJSGarbageCollection, collector.h) the global object uses instance
// slots.
extern bool g_subFunctionsOption;

// Scopes of a variable name.
constexpr int VARIABLE_SCOPE_INSTANCE = -1;
constexpr int VARIABLE_SCOPE_GLOBAL = -5;
constexpr int VARIABLE_SCOPE_NO_SLOT = -6;
constexpr int VARIABLE_SCOPE_LOCAL = -7;

// Which names New_Code_Variable_Find searches after the built-ins.
enum EVariableType { eVT_Global = 0, eVT_Instance = 1, eVT_Local = 2, eVT_Any = 3 };

// What the name tables need of later modules; null means none.
// Filled by the interpreter (VM::Init): runningFunctionName.
struct VariableNameHooks {
  // Function name of the code that is running.
  const char* (*runningFunctionName)() = nullptr;
};
extern VariableNameHooks g_VariableNameHooks;

// Starts the global and instance names afresh with exactly these capacities
// and an empty instance name map; the local count is not used.
void Code_Variable_Init(int globalCount, int instanceCount, int localCount);
// Registers name for slot in a scope and answers its variable id; scope -6
// only looks the name up (global slot, instance slot, built-in, else -1).
int Code_Variable_Find_Set(const char* name, int scope, int slot);
// Slot of a name in an object's storage, or -1; the Alloc form gives a new
// name a slot.
int Code_Variable_Find_Slot_From_Name(QXObjectBase* object, const char* name);
int Code_Variable_FindAlloc_Slot_From_Name(QXObjectBase* object, const char* name);
// The name of an object's slot as the two above give it, or null.
const char* Code_Variable_Slot_Name(QXObjectBase* object, int slot);
int Code_Variable_Find_Slot_From_Local_Name(const char* name);   // instance name map
int Code_Variable_Find_Slot_From_Global_Name(const char* name);  // first global slot
// Variable id of a name as the debugger sees it, or -1.
int New_Code_Variable_Find(const char* name, EVariableType type);

// Older list: built-in index, else the list position (appended when new).
int Code_Variable_Find(const char* name);
int Variable_FindName(const char* name);
int Variable_FindNameNoAlloc(const char* name);
const char* Variable_GetName(int id);

// Name of a variable id for messages; "<unknown variable>" when none.
const char* Code_Variable_Find_Name(const char* functionName, int scope, int id);
const char* Variable_GetName_Scope(const char* functionName, int scope, int id);

// Reads the local-name records at position of the loaded data image (the
// tail of the function-name chunk); replaces earlier records. False when
// the records run past the image (the records read completely stay).
bool Code_Variable_Read_Local_Names(const uint8_t* image, size_t imageLength, size_t position);

// Shutdown: the names stay for the whole run.
void FINALIZE_Code_Variable();
