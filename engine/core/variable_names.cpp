// variable_names.cpp -- slot names of globals, instances and function locals,
// the older single name list, and the name <-> slot and id rules over them.
#include "engine/core/variable_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"

cARRAY_OF_POINTERS g_VariableGlobalNames{8, 0, 8, nullptr};
cARRAY_OF_POINTERS g_VariableInstanceNames{8, 0, 8, nullptr};
cARRAY_OF_POINTERS g_VariableLocalNames{8, 0, 8, nullptr};
LocalNameRecord* g_pLocalNameRecords = nullptr;
int g_LocalNameRecordCount = 0;
char** VarNames = nullptr;
int VarNumb = 0;
bool g_subFunctionsOption = false;
VariableNameHooks g_VariableNameHooks;

namespace {

constexpr const char* kUnknown = "<unknown variable>";

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameMap = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

// Instance name -> instance slot (also names beyond the instance array).
NameMap g_instanceMap;
// Global name -> its first global slot, kept in step with the global array.
NameMap g_globalFirstSlot;
// Older list: name -> first position.
NameMap g_varNamesPosition;
int g_varNamesCapacity = 0;
// Function name -> first local-name record of it.
NameMap g_localRecordOfFunction;

int Lookup(const NameMap& map, const char* name) {
  if (!name) return -1;
  auto it = map.find(std::string_view(name));
  return it == map.end() ? -1 : it->second;
}

char** Items(cARRAY_OF_POINTERS* a) {
  if (!a->items && a->capacity > 0)
    a->items = static_cast<char**>(MEM_ALLOC_CLEAR(sizeof(char*) * static_cast<size_t>(a->capacity)));
  return a->items;
}

void Grow(cARRAY_OF_POINTERS* a, int capacity) {
  if (capacity <= a->capacity && a->items) return;
  if (capacity < a->capacity) capacity = a->capacity;
  Items(a);
  MemoryManager::SetLengthOrStop(&a->items, sizeof(char*) * static_cast<size_t>(capacity), __FILE__, __LINE__);
  a->capacity = capacity;
}

void FreeArray(cARRAY_OF_POINTERS* a, int capacity) {
  if (a->items)
    for (int i = 0; i < a->count; ++i) QXStrFree(a->items[i]);
  MEM_FREE(a->items);
  a->items = nullptr;
  a->count = 0;
  a->capacity = capacity;
  a->firstFree = 0;
}

// Puts name (owned) into item slot, which lies below the capacity.
void PutItem(cARRAY_OF_POINTERS* a, int slot, char* name) {
  char** items = Items(a);
  QXStrFree(items[slot]);
  items[slot] = name;
  if (!name && slot < a->firstFree) a->firstFree = slot;
  if (a->count < slot + 1) a->count = slot + 1;
}

// The global array changed at slot from oldName to the name now there.
void GlobalSlotChanged(int slot, const char* oldName) {
  if (oldName) {
    auto it = g_globalFirstSlot.find(std::string_view(oldName));
    if (it != g_globalFirstSlot.end() && it->second == slot) {
      g_globalFirstSlot.erase(it);
      for (int i = 0; i < g_VariableGlobalNames.count; ++i) {
        const char* n = g_VariableGlobalNames.items[i];
        if (n && strcmp(n, oldName) == 0) {
          g_globalFirstSlot.emplace(oldName, i);
          break;
        }
      }
    }
  }
  const char* name = g_VariableGlobalNames.items[slot];
  if (!name) return;
  auto [it, added] = g_globalFirstSlot.try_emplace(name, slot);
  if (!added && slot < it->second) it->second = slot;
}

void SetGlobalName(int slot, char* name) {
  char* old = Items(&g_VariableGlobalNames)[slot];
  g_VariableGlobalNames.items[slot] = nullptr;
  PutItem(&g_VariableGlobalNames, slot, name);  // a null name lowers the mark
  GlobalSlotChanged(slot, old);
  QXStrFree(old);
}

// A name made at run time takes a slot past the fixed global slots (the
// g_nGlobalVariables slots of the data file, which compiled code addresses
// by position and a save keeps by position), never a fixed one the file left
// without a name: two names would share one variable there, and a save would
// keep it by position only, to come back under whatever name the loading run
// put on that slot.
int AddGlobalName(const char* name) {
  cARRAY_OF_POINTERS* a = &g_VariableGlobalNames;
  const int fixed = g_nGlobalVariables > 0 ? g_nGlobalVariables : 0;
  if (a->count < fixed) {
    Grow(a, fixed);
    a->count = fixed;  // the fixed items without a name stay null
  }
  if (a->firstFree < fixed) a->firstFree = fixed;
  int slot = AddPointer(a, QXStrDup(name));
  GlobalSlotChanged(slot, nullptr);
  return slot;
}

int AddInstanceName(const char* name) {
  int slot = AddPointer(&g_VariableInstanceNames, QXStrDup(name));
  g_instanceMap.insert_or_assign(std::string(name), slot);
  return slot;
}

bool UsesGlobalSlots(QXObjectBase* object) { return object == g_pGlobal && !g_fJSGarbageCollection; }

// The names of global and instance slots, null for a slot without one.
const char* GlobalSlotName(int index) {
  if (index < 0 || index >= g_VariableGlobalNames.count) return nullptr;
  return g_VariableGlobalNames.items[index];
}

const char* InstanceSlotName(int index) {
  if (index < 0) return nullptr;
  if (index < g_VariableInstanceNames.count && g_VariableInstanceNames.items[index])
    return g_VariableInstanceNames.items[index];
  for (const auto& [name, slot] : g_instanceMap)
    if (slot == index) return name.c_str();
  return nullptr;
}

const LocalNameRecord* RecordOf(const char* functionName) {
  int r = Lookup(g_localRecordOfFunction, functionName);
  return r < 0 ? nullptr : &g_pLocalNameRecords[r];
}

int LocalPosition(const char* name) {
  if (!g_VariableNameHooks.runningFunctionName) return -1;
  const LocalNameRecord* record = RecordOf(g_VariableNameHooks.runningFunctionName());
  if (!record) return -1;
  for (int i = 0; i < record->count; ++i)
    if (record->names[i] && strcmp(record->names[i], name) == 0) return i;
  return -1;
}

void FreeLocalRecords() {
  for (int r = 0; r < g_LocalNameRecordCount; ++r) {
    LocalNameRecord& record = g_pLocalNameRecords[r];
    QXStrFree(record.functionName);
    for (int i = 0; i < record.count; ++i) QXStrFree(record.names[i]);
    MEM_FREE(record.names);
  }
  MEM_FREE(g_pLocalNameRecords);
  g_pLocalNameRecords = nullptr;
  g_LocalNameRecordCount = 0;
  g_localRecordOfFunction.clear();
}

// Bounded little-endian reader over the loaded data image.
struct ImageReader {
  const uint8_t* image;
  size_t length;
  size_t at;
  bool ok = true;

  uint32_t U32() {
    if (!ok || at > length || length - at < 4) {
      ok = false;
      return 0;
    }
    const uint8_t* p = image + at;
    at += 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }
  // Copy of the zero-terminated text at offset; null for offset 0 or a text
  // that does not end inside the image.
  char* Text(uint32_t offset) const {
    if (offset == 0 || offset >= length) return nullptr;
    const void* end = memchr(image + offset, 0, length - offset);
    return end ? QXStrDup(reinterpret_cast<const char*>(image + offset)) : nullptr;
  }
  bool Room(uint64_t bytes) const { return ok && at <= length && length - at >= bytes; }
};

}  // namespace

int AddPointer(cARRAY_OF_POINTERS* array, char* name) {
  char** items = Items(array);
  // The search starts at the low-water mark: each item is passed over once
  // between the mark's lowerings.
  for (int i = array->firstFree; i < array->count; ++i) {
    if (!items[i]) {
      items[i] = name;
      array->firstFree = i + 1;
      return i;
    }
  }
  array->firstFree = array->count + 1;
  if (array->count >= array->capacity || !items)
    Grow(array, array->capacity + std::max(array->step > 0 ? array->step : 8, array->capacity / 2));
  array->items[array->count] = name;
  return array->count++;
}

void Code_Variable_Init(int globalCount, int instanceCount, int) {
  FreeArray(&g_VariableGlobalNames, globalCount > 0 ? globalCount : 0);
  FreeArray(&g_VariableInstanceNames, instanceCount > 0 ? instanceCount : 0);
  g_globalFirstSlot.clear();
  g_instanceMap = NameMap(128);
}

int Code_Variable_Find_Set(const char* name, int scope, int slot) {
  if (!name) name = "";
  switch (scope) {
    case VARIABLE_SCOPE_INSTANCE:
      if (slot >= 0 && slot < g_VariableInstanceNames.capacity)
        PutItem(&g_VariableInstanceNames, slot, QXStrDup(name));
      g_instanceMap.insert_or_assign(std::string(name), slot);
      return VARIABLE_ID_SLOT + slot;
    case VARIABLE_SCOPE_GLOBAL:
      // A slot past the capacity (data that disagrees with its own counts)
      // grows the array rather than writing past it.
      if (slot >= 0) {
        if (slot >= g_VariableGlobalNames.capacity) Grow(&g_VariableGlobalNames, slot + 1);
        SetGlobalName(slot, QXStrDup(name));
      }
      return VARIABLE_ID_SLOT + slot;
    case VARIABLE_SCOPE_NO_SLOT: {
      int global = Lookup(g_globalFirstSlot, name);
      if (global >= 0) return VARIABLE_ID_SLOT + global;
      int instance = Lookup(g_instanceMap, name);
      if (instance >= 0) return VARIABLE_ID_SLOT + instance;
      return Variable_BuiltIn_Find(name);
    }
    default:
      return VARIABLE_ID_SLOT + slot;
  }
}

int Code_Variable_Find_Slot_From_Name(QXObjectBase* object, const char* name) {
  return UsesGlobalSlots(object) ? Lookup(g_globalFirstSlot, name) : Lookup(g_instanceMap, name);
}

int Code_Variable_FindAlloc_Slot_From_Name(QXObjectBase* object, const char* name) {
  if (!name) return -1;
  int slot = Code_Variable_Find_Slot_From_Name(object, name);
  if (slot >= 0) return slot;
  return UsesGlobalSlots(object) ? AddGlobalName(name) : AddInstanceName(name);
}

const char* Code_Variable_Slot_Name(QXObjectBase* object, int slot) {
  return UsesGlobalSlots(object) ? GlobalSlotName(slot) : InstanceSlotName(slot);
}

int Code_Variable_Find_Slot_From_Local_Name(const char* name) { return Lookup(g_instanceMap, name); }

int Code_Variable_Find_Slot_From_Global_Name(const char* name) { return Lookup(g_globalFirstSlot, name); }

int New_Code_Variable_Find(const char* name, EVariableType type) {
  if (!name) return -1;
  int builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) return builtin;
  int slot = -1;
  if (type == eVT_Instance || type == eVT_Any) slot = Lookup(g_instanceMap, name);
  if (slot < 0 && (type == eVT_Global || type == eVT_Any)) slot = Lookup(g_globalFirstSlot, name);
  if (slot < 0 && (type == eVT_Local || type == eVT_Any)) slot = LocalPosition(name);
  return slot < 0 ? -1 : VARIABLE_ID_SLOT + slot;
}

int Code_Variable_Find(const char* name) {
  int builtin = Variable_BuiltIn_Find(name);
  return builtin >= 0 ? builtin : Variable_FindName(name);
}

int Variable_FindName(const char* name) {
  if (!name) name = "";
  int position = Variable_FindNameNoAlloc(name);
  if (position >= 0) return position;
  if (VarNumb == g_varNamesCapacity) {
    g_varNamesCapacity = g_varNamesCapacity ? g_varNamesCapacity * 2 : 64;
    MemoryManager::SetLengthOrStop(&VarNames, sizeof(char*) * static_cast<size_t>(g_varNamesCapacity), __FILE__,
                                   __LINE__);
  }
  VarNames[VarNumb] = QXStrDup(name);
  g_varNamesPosition.emplace(name, VarNumb);
  return VARIABLE_ID_SLOT + VarNumb++;
}

void Variable_ForgetNameList() {
  for (int i = 0; i < VarNumb; ++i) QXStrFree(VarNames[i]);
  MEM_FREE(VarNames);
  VarNames = nullptr;
  VarNumb = 0;
  g_varNamesCapacity = 0;
  g_varNamesPosition.clear();
}

int Variable_FindNameNoAlloc(const char* name) {
  int position = Lookup(g_varNamesPosition, name);
  return position < 0 ? -1 : VARIABLE_ID_SLOT + position;
}

const char* Variable_GetName(int id) {
  if (id < VARIABLE_ID_SLOT || id - VARIABLE_ID_SLOT >= VarNumb) return kUnknown;
  return VarNames[id - VARIABLE_ID_SLOT];
}

const char* Code_Variable_Find_Name(const char* functionName, int scope, int id) {
  if (id < VARIABLE_ID_SLOT) return Variable_BuiltIn_Find_Name(id);
  return Variable_GetName_Scope(functionName, scope, id);
}

const char* Variable_GetName_Scope(const char* functionName, int scope, int id) {
  if (!g_subFunctionsOption) return Variable_GetName(id);
  if (id < VARIABLE_ID_SLOT) return kUnknown;
  int index = id - VARIABLE_ID_SLOT;
  if (scope == VARIABLE_SCOPE_LOCAL || scope == -12) {
    const LocalNameRecord* record = RecordOf(functionName);
    if (!record && g_fJSGarbageCollection && functionName) {
      CScript* script = Script_Find_Parent(functionName);
      if (script && script->m_pName) {
        std::string parent = std::string("osl_Script_") + script->m_pName;
        record = RecordOf(parent.c_str());
      }
    }
    if (!record || index >= record->count || !record->names[index]) return kUnknown;
    return record->names[index];
  }
  if (scope == VARIABLE_SCOPE_GLOBAL) {
    const char* name = GlobalSlotName(index);
    return name ? name : kUnknown;
  }
  if (scope == VARIABLE_SCOPE_INSTANCE || scope == -9 || scope == -11 || scope >= VARIABLE_ID_SLOT) {
    const char* name = InstanceSlotName(index);
    return name ? name : kUnknown;
  }
  return kUnknown;
}

bool Code_Variable_Read_Local_Names(const uint8_t* image, size_t imageLength, size_t position) {
  FreeLocalRecords();
  if (!image) return false;
  ImageReader in{image, imageLength, position};
  uint32_t functions = in.U32();
  if (!in.Room(uint64_t{functions} * 8)) return false;  // each record is at least 8 bytes
  g_pLocalNameRecords =
      static_cast<LocalNameRecord*>(MEM_ALLOC_CLEAR(sizeof(LocalNameRecord) * (functions ? functions : 1)));
  for (uint32_t f = 0; f < functions; ++f) {
    uint32_t locals = in.U32();
    uint32_t nameOffset = in.U32();
    if (!in.Room(uint64_t{locals} * 8)) return false;
    LocalNameRecord& record = g_pLocalNameRecords[g_LocalNameRecordCount];
    record.functionName = in.Text(nameOffset);
    record.count = static_cast<int>(locals);
    record.names = static_cast<char**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(char*) * (locals ? locals : 1)));
    for (uint32_t i = 0; i < locals; ++i) {
      in.U32();  // the local's index: its position says the same
      record.names[i] = in.Text(in.U32());
    }
    if (record.functionName) g_localRecordOfFunction.try_emplace(record.functionName, g_LocalNameRecordCount);
    ++g_LocalNameRecordCount;
  }
  return in.ok;
}

void FINALIZE_Code_Variable() {}
