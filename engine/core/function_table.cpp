// function_table.cpp -- registration of built-in functions, their lookup by
// name (once, at load) and by id, and the function-id rule for any callable
// name.
#include "engine/core/function_table.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/memory_manager.h"
#include "engine/core/script.h"

// Keeps the built-in functions in one growing array where a row's index is its function id, with a
// hash map from each name to its first row beside it. Registration appends to both, so the two
// must be filled and cleared together. Name lookup tries scripts, extension functions and
// built-ins in turn and folds the answer into one integer, whose range later tells which kind of
// callable it is.
FunctionTableEntry* the_functions = nullptr;
int the_numb = 0;
int the_capacity = 0;
FunctionTableEntry* g_pFunction = nullptr;
bool g_fQXC = true;
FunctionTableHooks g_FunctionTableHooks;

namespace {

constexpr int kGrowthRows = 500;

// The transparent hash, paired with std::equal_to<>, lets find take a string_view, so a lookup
// builds no temporary std::string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Name to the first row of that name. Rows move when the array grows, so
// the keys are copies.
std::unordered_map<std::string, int, NameHash, std::equal_to<>>& FirstRowOfName() {
  static std::unordered_map<std::string, int, NameHash, std::equal_to<>> map;
  return map;
}

int FindBuiltIn(const char* name) {
  auto& map = FirstRowOfName();
  auto it = map.find(std::string_view(name));
  return it == map.end() ? -1 : it->second;
}

}  // namespace

void Function_Add(const char* name, TRoutine function, int argumentCount, bool flag) {
  if (!name) name = "";
  if (the_numb == the_capacity) {
    the_capacity += kGrowthRows;
    MemoryManager::SetLengthOrStop(&the_functions, sizeof(FunctionTableEntry) * static_cast<size_t>(the_capacity),
                                   __FILE__, __LINE__);
  }
  FunctionTableEntry& row = the_functions[the_numb];
  size_t length = strlen(name);
  // The terminator needs a byte too: a 63-character name still fits the 64-byte field, a
  // 64-character one goes to its own block.
  if (length < sizeof row.name) {
    memcpy(row.name, name, length + 1);
    row.longName = nullptr;
  } else {
    row.name[0] = '\0';
    row.longName = static_cast<char*>(MEM_ALLOC(length + 1));
    memcpy(row.longName, name, length + 1);
  }
  row.function = function;
  row.argumentCount = argumentCount;
  row.flag = flag;
  // try_emplace leaves an existing key alone, so a repeated name still maps to its first row while
  // the new row is reachable by id only.
  FirstRowOfName().try_emplace(std::string(name, length), the_numb);
  ++the_numb;
}

void Function_AddRows(std::span<const FunctionRow> rows) {
  for (const FunctionRow& row : rows) Function_Add(row.name, row.function, row.arguments, row.flag);
}

void Function_Replace(const char* name, TRoutine function) {
  if (!name) return;
  int row = FindBuiltIn(name);
  // Only the routine changes; the id, argument count and flag stay, so ids already looked up
  // remain valid.
  if (row >= 0) the_functions[row].function = function;
}

bool Code_Function_Find(const char* name, int* id) {
  *id = -1;
  if (!name || !*name) return false;
  // Scripts come first, so a script hides a built-in of the same name. Script index 3 gives id
  // 100003.
  int script = Script_Find(name);
  if (script >= 0) {
    *id = FUNCTION_ID_SCRIPT + script;
    return true;
  }
  if (g_FunctionTableHooks.extensionFunctionGetId) {
    int extension = g_FunctionTableHooks.extensionFunctionGetId(name);
    if (extension >= 0) {
      *id = FUNCTION_ID_EXTENSION + extension;
      return true;
    }
  }
  // Tested before the table, so when interpreting this name yields 499999 even if a built-in row
  // carries it.
  if (!g_fQXC && strcmp(name, "script_execute") == 0) {
    *id = FUNCTION_ID_SCRIPT_EXECUTE;
    return true;
  }
  int row = FindBuiltIn(name);
  if (row < 0) return false;
  *id = row;
  return true;
}

int Function_GetArguments(int id) {
  // Ranges are tested from the highest down, because an extension id such as 500007 (extension
  // function 7) would also pass the script test.
  if (id >= FUNCTION_ID_EXTENSION) {
    if (!g_FunctionTableHooks.extensionGetArguments) return FUNCTION_ARGUMENTS_UNKNOWN;
    return g_FunctionTableHooks.extensionGetArguments(id - FUNCTION_ID_EXTENSION);
  }
  // Also catches 499999, so script_execute takes any number of arguments, like a script.
  if (id >= FUNCTION_ID_SCRIPT) return -1;
  if (id < 0 || id >= the_numb) return FUNCTION_ARGUMENTS_UNKNOWN;
  return the_functions[id].argumentCount;
}

void Code_Function_GET_the_function(int index, const char** name, TRoutine* function, int* argumentCount,
                                    int* flag) {
  if (index < 0 || index >= the_numb) return;
  const FunctionTableEntry& row = the_functions[index];
  *name = row.Name();
  *function = row.function;
  *argumentCount = row.argumentCount;
  *flag = row.flag ? 1 : 0;
}

const char* Function_RunningName() { return g_pFunction ? g_pFunction->Name() : ""; }

void FINALIZE_Code_Function() {
  // The long names go first, since their only pointers lie in the rows freed next.
  for (int i = 0; i < the_numb; ++i) MEM_FREE(the_functions[i].longName);
  MEM_FREE(the_functions);
  the_functions = nullptr;
  the_numb = 0;
  the_capacity = 0;
  g_pFunction = nullptr;
  // Left filled, the map would still give row numbers for a table that is gone.
  FirstRowOfName().clear();
}

void F_Platform_Function_Not_Supported(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, -1.0);
}
