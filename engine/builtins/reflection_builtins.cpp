// reflection_builtins.cpp -- variables by name: a built-in variable's name
// wins, otherwise the global or instance name table gives the slot. Readers
// never create names; setters append a missing name so its slot exists for
// every later lookup.
#include "engine/builtins/reflection_builtins.h"

#include "engine/builtins/argument_count.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/global_variables.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/result_setters.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"
#include "engine/object/instance.h"
#include "engine/object/with_obj_iterator.h"

namespace {

// A variable id of a name on object: a built-in row, VARIABLE_ID_SLOT + slot, or -1.
int FindId(QXObjectBase* object, const char* name) {
  if (!name) return -1;
  const int builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) return builtin;
  const int slot = Code_Variable_Find_Slot_From_Name(object, name);
  return slot < 0 ? -1 : VARIABLE_ID_SLOT + slot;
}

int FindAllocId(QXObjectBase* object, const char* name) {
  if (!name) return -1;
  const int builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) return builtin;
  const int slot = Code_Variable_FindAlloc_Slot_From_Name(object, name);
  return slot < 0 ? -1 : VARIABLE_ID_SLOT + slot;
}

bool IsUnset(const RValue& v) { return RValue_Kind(&v) == VALUE_UNSET; }

// Reads the whole variable into a temporary: whether it holds a value.
bool HoldsValue(QXObjectBase* object, int id) {
  RValue value;
  RValue_SetUnset(&value);
  Variable_GetValue_Direct(object, id, ARRAY_INDEX_NONE, &value);
  const bool set = !IsUnset(value);
  FREE_RValue(&value);
  return set;
}

// Built-ins answer undefined, never the unset marker.
void UnsetToUndefined(RValue& result) {
  if (IsUnset(result)) RValue_SetUndefined(&result);
}

// The instance an id names; special targets and object indices name none.
CInstance* InstanceOf(int id) { return id < 0 ? nullptr : Instance_Find(id); }

const char* InstanceSlotName(int slot) {
  return Code_Variable_Find_Name(nullptr, VARIABLE_SCOPE_INSTANCE, VARIABLE_ID_SLOT + slot);
}

}  // namespace

bool DoVariableInstanceExists(CInstance* instance, const char* name) {
  if (!instance) return false;
  const int id = FindId(instance, name);
  return id >= 0 && HoldsValue(instance, id);
}

void F_VariableGlobalExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetBool(result, false);
  if (!Builtin_HasArguments(argc, 1, "variable_global_exists")) return;
  const char* name = QXGetString(args, 0);
  // Without the global object a name would resolve among the instance names.
  if (!g_pGlobal) return;
  const int id = FindId(g_pGlobal, name);
  if (id >= 0) SetBool(result, HoldsValue(g_pGlobal, id));
}

void F_VariableGlobalGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (!Builtin_HasArguments(argc, 1, "variable_global_get")) return;
  const char* name = QXGetString(args, 0);
  if (!g_pGlobal) return;
  const int id = FindId(g_pGlobal, name);
  if (id < 0) return;
  if (id < VARIABLE_ID_SLOT) {
    // The global object is no instance: a built-in row gets no instance,
    // so an instance row reads nothing instead of reading past the object.
    Variable_GetValue_Direct(nullptr, id, ARRAY_INDEX_NONE, &result);
  } else {
    // An unset global named like a function reads as a method of it.
    Variable_Global_GetVar(id, ARRAY_INDEX_NONE, &result);
  }
  UnsetToUndefined(result);
}

void F_VariableGlobalSet(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (!Builtin_HasArguments(argc, 2, "variable_global_set")) return;
  const char* name = QXGetString(args, 0);
  if (!g_pGlobal) return;
  const int id = FindAllocId(g_pGlobal, name);
  if (id < 0) return;
  if (id < VARIABLE_ID_SLOT) {
    Variable_SetValue_Direct(nullptr, id, ARRAY_INDEX_NONE, &args[1]);  // read-only rows ignore it
  } else {
    Variable_Global_SetVar(id, ARRAY_INDEX_NONE, &args[1]);
  }
}

void F_VariableInstanceExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  SetBool(result, false);
  if (!Builtin_HasArguments(argc, 2, "variable_instance_exists")) return;
  const int target = QXGetInt32(args, 0);
  const char* name = QXGetString(args, 1);
  for (WithObjIterator it(target, self, other); *it; it.Next()) {
    CInstance* instance = *it;
    if (!instance->IsLive()) continue;
    if (DoVariableInstanceExists(instance, name)) {
      SetBool(result, true);
      return;
    }
  }
}

void F_VariableInstanceGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (!Builtin_HasArguments(argc, 2, "variable_instance_get")) return;
  const int target = QXGetInt32(args, 0);
  const char* name = QXGetString(args, 1);
  CInstance* instance = InstanceOf(target);
  if (!instance) return;
  const int id = FindId(instance, name);
  if (id < 0) return;
  Variable_GetValue_Direct(instance, id, ARRAY_INDEX_NONE, &result);
  UnsetToUndefined(result);
}

void F_VariableInstanceSet(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (!Builtin_HasArguments(argc, 3, "variable_instance_set")) return;
  const int target = QXGetInt32(args, 0);
  const char* name = QXGetString(args, 1);
  CInstance* instance = InstanceOf(target);
  if (!instance) return;
  const int id = FindAllocId(instance, name);
  if (id >= 0) Variable_SetValue_Direct(instance, id, ARRAY_INDEX_NONE, &args[2]);
}

void F_VariableInstanceGetNames(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = VALUE_ARRAY;
  result.pRefArray = ARRAY_RefAlloc(&result);
  if (!Builtin_HasArguments(argc, 1, "variable_instance_get_names")) return;
  CInstance* instance = InstanceOf(QXGetInt32(args, 0));
  if (!instance) return;
  // Instances keep their variables in flat cells, with the map holding
  // slots beyond them: both are listed, flat cells first.
  auto setFlat = [&](int slot) { return !IsUnset(instance->m_yyvars[slot]); };
  const int flat = instance->m_yyvars ? instance->m_numVars : 0;
  int count = 0;
  for (int s = 0; s < flat; ++s) count += setFlat(s);
  if (instance->m_yyvarsMap)
    instance->m_yyvarsMap->ForEach([&](const SlotMap::Element& e) {
      if (e.k >= flat && e.v && !IsUnset(*e.v)) ++count;
    });
  if (count == 0) return;
  FREE_RValue(&result);
  RValue* cells = CreateArrayRow(&result, count);
  if (!cells) return;  // the error was shown; the result is an array without storage
  int n = 0;
  for (int s = 0; s < flat; ++s)
    if (setFlat(s)) QXCreateString(&cells[n++], InstanceSlotName(s));
  if (instance->m_yyvarsMap)
    instance->m_yyvarsMap->ForEach([&](const SlotMap::Element& e) {
      if (e.k >= flat && e.v && !IsUnset(*e.v)) QXCreateString(&cells[n++], InstanceSlotName(e.k));
    });
}
