// builtin_variables.cpp -- built-in variable rows and their name lookup,
// read and write of a variable id on one object, and the declared-global
// flags.
#include "engine/core/builtin_variables.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"

BuiltinVariableEntry builtin_variables[BUILTIN_VARIABLE_ROWS];
int builtin_numb = 0;
uint8_t* g_pGlobalDeclared = nullptr;
int g_GlobalDeclaredSize = 0;

namespace {

constexpr int kDeclaredStart = 10000;
constexpr int kDeclaredStep = 1000;

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Name to row; a repeated name points at its latest row. Keys are copies,
// so callers may pass names that do not outlive the call.
std::unordered_map<std::string, int, NameHash, std::equal_to<>>& RowOfName() {
  static std::unordered_map<std::string, int, NameHash, std::equal_to<>> map;
  return map;
}

// An instance is a script object whose object part sits at its start.
CInstance* AsInstance(QXObjectBase* object) { return reinterpret_cast<CInstance*>(object); }

}  // namespace

void Variable_BuiltIn_Add(const char* name, TGetVarRoutine getter, TSetVarRoutine setter, bool) {
  if (builtin_numb >= BUILTIN_VARIABLE_ROWS) {
    ShowMessage("INTERNAL ERROR: Adding too many variables");
    return;
  }
  if (!name) name = "";
  BuiltinVariableEntry& row = builtin_variables[builtin_numb];
  QXStrFree(row.name);
  row.name = QXStrDup(name);
  row.getter = getter;
  row.setter = setter;
  row.settable = setter != nullptr;
  RowOfName().insert_or_assign(std::string(name), builtin_numb);
  ++builtin_numb;
}

int Variable_BuiltIn_Find(const char* name) {
  if (!name) return -1;
  auto& map = RowOfName();
  auto it = map.find(std::string_view(name));
  return it == map.end() ? -1 : it->second;
}

const char* Variable_BuiltIn_Find_Name(int index) {
  if (index < 0 || index >= builtin_numb) return "<unknown built-in variable>";
  return builtin_variables[index].name;
}

bool Variable_GetValue_Direct(QXObjectBase* object, int id, int arrayIndex, RValue* result) {
  if (id >= VARIABLE_ID_SLOT) {
    if (!object) return false;
    // A slot never written reads as unset, without making its cell.
    RValue unset;
    unset.v64 = 0;
    unset.flags = 0;
    unset.kind = VALUE_UNSET;
    RValue* cell = object->PeekSlotRef(id - VARIABLE_ID_SLOT);
    return GET_RValue(result, cell ? cell : &unset, arrayIndex);
  }
  // An unresolved id (-1) or a row never registered has no getter to call.
  if (static_cast<unsigned>(id) >= static_cast<unsigned>(builtin_numb)) return false;
  TGetVarRoutine getter = builtin_variables[id].getter;
  return getter ? getter(AsInstance(object), arrayIndex, result) : false;
}

bool Variable_SetValue_Direct(QXObjectBase* object, int id, int arrayIndex, RValue* value) {
  if (id >= VARIABLE_ID_SLOT) {
    if (object) SET_RValue(object->GetSlotRef(id - VARIABLE_ID_SLOT), value, arrayIndex);
    return true;
  }
  if (static_cast<unsigned>(id) >= static_cast<unsigned>(builtin_numb)) return false;
  const BuiltinVariableEntry& row = builtin_variables[id];
  if (!row.settable) return false;
  return row.setter(AsInstance(object), arrayIndex, value);
}

void Variable_Global_Init() {
  MEM_FREE(g_pGlobalDeclared);
  g_pGlobalDeclared = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(kDeclaredStart));
  g_GlobalDeclaredSize = kDeclaredStart;
}

void Variable_Global_Declare(int id) {
  if (id < VARIABLE_ID_SLOT) return;
  int slot = id - VARIABLE_ID_SLOT;
  if (slot >= g_GlobalDeclaredSize) {
    // Steps of 1,000 until the slot fits: one step is not enough for a slot
    // far past the end.
    int64_t missing = int64_t{slot} + 1 - g_GlobalDeclaredSize;
    int64_t size = g_GlobalDeclaredSize + (missing + kDeclaredStep - 1) / kDeclaredStep * kDeclaredStep;
    if (size > INT32_MAX) return;
    auto* grown = static_cast<uint8_t*>(MEM_REALLOC(g_pGlobalDeclared, static_cast<size_t>(size)));
    if (!grown) return;
    g_pGlobalDeclared = grown;
    g_GlobalDeclaredSize = static_cast<int>(size);
  }
  g_pGlobalDeclared[slot] = 1;
}

bool Variable_Global_Declared(int id) {
  if (id < VARIABLE_ID_SLOT) return false;
  int slot = id - VARIABLE_ID_SLOT;
  return slot < g_GlobalDeclaredSize && g_pGlobalDeclared[slot] != 0;
}

void FINALIZE_Variable_Main() {
  for (BuiltinVariableEntry& row : builtin_variables) {
    QXStrFree(row.name);
    row = BuiltinVariableEntry{};
  }
  builtin_numb = 0;
  RowOfName().clear();
  MEM_FREE(g_pGlobalDeclared);
  g_pGlobalDeclared = nullptr;
  g_GlobalDeclaredSize = 0;
}
