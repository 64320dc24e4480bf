// builtin_variables.cpp -- built-in variable rows and their name lookup,
// read and write of a variable id on one object and on a target, and the
// declared-global flags.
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
InstanceTargetHooks g_InstanceTargetHooks;
bool g_fInstanceNotFound = false;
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

// ---- access by target ----

namespace {

constexpr int kTargetAll = -3;
constexpr int kObjectIndexEnd = 100000;

bool Usable(CInstance* instance) {
  if (!instance) return false;
  int state = g_InstanceTargetHooks.state ? g_InstanceTargetHooks.state(instance) : 0;
  return (state & (INSTANCE_STATE_MARKED | INSTANCE_STATE_DEACTIVATED)) == 0;
}

bool NotMarked(CInstance* instance) {
  if (!instance) return false;
  int state = g_InstanceTargetHooks.state ? g_InstanceTargetHooks.state(instance) : 0;
  return (state & INSTANCE_STATE_MARKED) == 0;
}

// A pending entry counts for an object: exactly its index, or (by name and
// id) also an entry whose object descends from it.
bool EntryMatches(int entryObject, int object, bool exact) {
  if (entryObject == object) return true;
  if (exact || !g_InstanceTargetHooks.isObjectOrChild) return false;
  return g_InstanceTargetHooks.isObjectOrChild(entryObject, object);
}

struct PickContext {
  int object;
  bool exact;
  bool filter;  // only entries matching object count
  CInstance* found;
};

bool PickVisit(CInstance* instance, int entryObject, void* context) {
  auto* pick = static_cast<PickContext*>(context);
  if (pick->filter && !EntryMatches(entryObject, pick->object, pick->exact)) return true;
  if (!Usable(instance)) return true;
  pick->found = instance;
  return false;
}

CInstance* FirstOf(InstanceList list, int object, bool filter, bool exact) {
  if (!g_InstanceTargetHooks.forEach) return nullptr;
  PickContext pick{object, exact, filter, nullptr};
  g_InstanceTargetHooks.forEach(list, object, PickVisit, &pick);
  return pick.found;
}

// The one instance a read of a target uses, or null.
CInstance* PickInstance(int target, bool exact) {
  if (target == kTargetAll) return FirstOf(INSTANCE_LIST_ACTIVE, 0, false, false);
  if (target >= 0 && target < kObjectIndexEnd) {
    if (CInstance* i = FirstOf(INSTANCE_LIST_OBJECT, target, false, false)) return i;
    if (CInstance* i = FirstOf(INSTANCE_LIST_PENDING_CHANGES, target, true, exact)) return i;
    return FirstOf(INSTANCE_LIST_PENDING_ACTIVATIONS, target, true, exact);
  }
  if (target >= kObjectIndexEnd && g_InstanceTargetHooks.find) {
    CInstance* i = g_InstanceTargetHooks.find(target);
    return NotMarked(i) ? i : nullptr;
  }
  return nullptr;
}

// The instances a write of a target visits, gathered before any write so
// that setters that change the lists do not disturb the walk.
class Selection {
 public:
  Selection() = default;
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  ~Selection() {
    if (items_ != inline_) delete[] items_;
  }
  void Add(CInstance* instance) {
    if (count_ == capacity_) {
      int grown = capacity_ * 2;
      auto* items = new CInstance*[static_cast<size_t>(grown)];
      for (int i = 0; i < count_; ++i) items[i] = items_[i];
      if (items_ != inline_) delete[] items_;
      items_ = items;
      capacity_ = grown;
    }
    items_[count_++] = instance;
  }
  int Count() const { return count_; }
  CInstance* operator[](int i) const { return items_[i]; }

 private:
  static constexpr int kInline = 32;
  CInstance* inline_[kInline];
  CInstance** items_ = inline_;
  int count_ = 0;
  int capacity_ = kInline;
};

struct GatherContext {
  int object;
  bool filter;
  bool exact;
  Selection* selection;
};

bool GatherVisit(CInstance* instance, int entryObject, void* context) {
  auto* g = static_cast<GatherContext*>(context);
  if (g->filter && !EntryMatches(entryObject, g->object, g->exact)) return true;
  if (Usable(instance)) g->selection->Add(instance);
  return true;
}

void Gather(InstanceList list, int object, bool filter, bool exact, Selection* selection) {
  if (!g_InstanceTargetHooks.forEach) return;
  GatherContext g{object, filter, exact, selection};
  g_InstanceTargetHooks.forEach(list, object, GatherVisit, &g);
}

// Selects the instances a write of a target visits; false for a target
// that names nothing (another negative value).
bool SelectForWrite(int target, bool exact, bool withActivations, Selection* selection) {
  if (target == kTargetAll) {
    Gather(INSTANCE_LIST_ACTIVE, 0, false, false, selection);
  } else if (target >= 0 && target < kObjectIndexEnd) {
    Gather(INSTANCE_LIST_OBJECT, target, false, false, selection);
    Gather(INSTANCE_LIST_PENDING_CHANGES, target, true, exact, selection);
    if (withActivations) Gather(INSTANCE_LIST_PENDING_ACTIVATIONS, target, true, exact, selection);
  } else if (target >= kObjectIndexEnd) {
    CInstance* i = g_InstanceTargetHooks.find ? g_InstanceTargetHooks.find(target) : nullptr;
    if (NotMarked(i)) selection->Add(i);
  } else {
    return false;
  }
  return true;
}

QXObjectBase* AsObject(CInstance* instance) { return reinterpret_cast<QXObjectBase*>(instance); }

const char* ObjectName(int object) {
  return g_InstanceTargetHooks.objectName ? g_InstanceTargetHooks.objectName(object) : nullptr;
}

const char* InstanceObjectName(CInstance* instance) {
  if (!instance || !g_InstanceTargetHooks.objectIndex) return nullptr;
  return ObjectName(g_InstanceTargetHooks.objectIndex(instance));
}

}  // namespace

bool Variable_GetValue(int target, int id, int arrayIndex, RValue* result) {
  g_fInstanceNotFound = false;
  CInstance* instance = PickInstance(target, false);
  if (!instance) {
    g_fInstanceNotFound = true;
    return false;
  }
  return Variable_GetValue_Direct(AsObject(instance), id, arrayIndex, result);
}

bool Variable_SetValue(int target, int id, int arrayIndex, RValue* value) {
  Selection selection;
  if (!SelectForWrite(target, false, true, &selection)) return false;
  if (selection.Count() == 0) {
    if (target >= 0 && target < kObjectIndexEnd) {
      const char* name = ObjectName(target);
      QXError("Unable to find any instance for object index '%d' name '%s'", target, name ? name : "(null)");
    } else {
      QXError("Unable to find any instance for object index '%d'", target);
    }
    return false;
  }
  bool answer = true;
  for (int i = 0; i < selection.Count(); ++i) answer = Variable_SetValue_Direct(AsObject(selection[i]), id, arrayIndex, value);
  return answer;
}

bool QXOSL_Variable_GetValue(int target, int slot, int arrayIndex, RValue* result) {
  if (slot < 0) return false;
  CInstance* instance = PickInstance(target, true);
  if (!instance) return false;
  return Variable_GetValue_Direct(AsObject(instance), VARIABLE_ID_SLOT + slot, arrayIndex, result);
}

bool QXOSL_Variable_SetValue(int target, int slot, int arrayIndex, RValue* value) {
  Selection selection;
  if (!SelectForWrite(target, true, false, &selection)) return false;
  if (slot < 0) return true;
  for (int i = 0; i < selection.Count(); ++i)
    SET_RValue(AsObject(selection[i])->GetSlotRef(slot), value, arrayIndex);
  return true;
}

const char* Variable_GetObjectName(int target, int) {
  const char* name = nullptr;
  if (target == kTargetAll) {
    CInstance* first = FirstOf(INSTANCE_LIST_ACTIVE, 0, false, false);
    if (!first) g_fInstanceNotFound = true;
    name = InstanceObjectName(first);
  } else if (target >= 0 && target < kObjectIndexEnd) {
    name = ObjectName(target);
  } else if (target >= kObjectIndexEnd && g_InstanceTargetHooks.find) {
    name = InstanceObjectName(g_InstanceTargetHooks.find(target));
  }
  return name ? name : "<unknown_object>";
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
