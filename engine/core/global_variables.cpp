// global_variables.cpp -- the global object and its slots, unset globals
// read as built-in methods, the scope chain's read, write and delete, and
// the globals block of saved games.
#include "engine/core/global_variables.h"

#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"

AccessorHooks g_AccessorHooks;

namespace {

constexpr int kGlobalGeneration = 3;
constexpr uint32_t kMemberDefault = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
// Scope chains are built by scripts; one that loops is cut off here.
constexpr int kMaxScopeDepth = 100000;

bool IsSet(const RValue* cell) { return cell && RValue_Kind(cell) != VALUE_UNSET; }

bool IsAccessor(const RValue* cell) {
  return RValue_Kind(cell) == VALUE_OBJECT && cell->pObj && cell->pObj->m_kind == OBJECT_KIND_ACCESSOR;
}

// An unset variable named like a built-in function reads as a method that
// calls it. Scripts and extension functions have no native routine here.
bool BuiltinMethod(const char* name, RValue* result) {
  int function = -1;
  if (!name || !Code_Function_Find(name, &function)) return false;
  if (function < 0 || function >= the_numb || !the_functions[function].function) return false;
  FREE_RValue(result);
  QXSetScriptRef(result);
  static_cast<CScriptRef*>(result->pObj)->m_callCpp = the_functions[function].function;
  return true;
}

// Writes a slot cell with the object on the context stack; a cell that was
// unset gets the default member flags.
void WriteMember(QXObjectBase* object, RValue* cell, RValue* value, int arrayIndex) {
  PushContextStack(object);
  bool wasSet = IsSet(cell);
  uint32_t flags = cell->flags;
  SET_RValue(cell, value, arrayIndex);
  cell->flags = wasSet ? flags : kMemberDefault;
  PopContextStack();
}

// The innermost scope whose slot holds a value, and that cell.
QXObjectBase* HoldingScope(int slot, RValue** cell) {
  int depth = 0;
  for (QXObjectBase* s = g_pScopeHead; s && depth < kMaxScopeDepth; s = s->m_pScope, ++depth) {
    RValue* c = s->PeekSlotRef(slot);
    if (IsSet(c)) {
      *cell = c;
      return s;
    }
  }
  *cell = nullptr;
  return nullptr;
}


}  // namespace

QXObjectBase* Variable_Global_Create() {
  int count = g_nGlobalVariables > g_nInstanceVariables ? g_nGlobalVariables : g_nInstanceVariables;
  QXObjectBase* global = QXObjectBase::Alloc(static_cast<unsigned>(count > 0 ? count : 0),
                                             static_cast<int>(VALUE_UNSET), false);
  global->m_generation = kGlobalGeneration;
  g_pGlobal = global;
  g_pScopeHead = global;
  return global;
}

void Variable_Global_SetVar(int id, int arrayIndex, RValue* value) {
  if (!g_pGlobal || id < VARIABLE_ID_SLOT) return;
  WriteMember(g_pGlobal, g_pGlobal->GetSlotRef(id - VARIABLE_ID_SLOT), value, arrayIndex);
}

bool Variable_Global_GetVar(int id, int arrayIndex, RValue* result) {
  if (!g_pGlobal || id < VARIABLE_ID_SLOT) return false;
  RValue* cell = g_pGlobal->PeekSlotRef(id - VARIABLE_ID_SLOT);
  if (IsSet(cell)) {
    GET_RValue(result, cell, arrayIndex);
    return true;
  }
  FREE_RValue(result);
  RValue_SetUnset(result);
  return BuiltinMethod(Code_Variable_Find_Name(nullptr, VARIABLE_SCOPE_GLOBAL, id), result);
}

bool Variable_Scope_GetVar(int id, int arrayIndex, RValue* result) {
  FREE_RValue(result);
  RValue_SetUnset(result);
  if (id < VARIABLE_ID_SLOT) return false;
  RValue* cell;
  QXObjectBase* scope = HoldingScope(id - VARIABLE_ID_SLOT, &cell);
  if (scope) {
    if (IsAccessor(cell)) {
      RValue_SetUndefined(result);
      if (g_AccessorHooks.get) g_AccessorHooks.get(scope, cell, result);
    } else {
      GET_RValue(result, cell, arrayIndex);
    }
    return true;
  }
  return BuiltinMethod(Code_Variable_Find_Name(nullptr, VARIABLE_SCOPE_INSTANCE, id), result);
}

void Variable_Scope_SetVar(int id, int arrayIndex, RValue* value) {
  if (id < VARIABLE_ID_SLOT) return;
  int slot = id - VARIABLE_ID_SLOT;
  RValue* cell;
  QXObjectBase* scope = HoldingScope(slot, &cell);
  if (!scope) {
    scope = g_pScopeHead;
    if (!scope) return;
    cell = scope->GetSlotRef(slot);
  }
  if (IsAccessor(cell)) {
    if (g_AccessorHooks.set) g_AccessorHooks.set(scope, value, cell);
    return;
  }
  WriteMember(scope, cell, value, arrayIndex);
}

bool Variable_Scope_DeleteVar(int id, int) {
  if (id < VARIABLE_ID_SLOT) return true;
  RValue* cell;
  QXObjectBase* scope = HoldingScope(id - VARIABLE_ID_SLOT, &cell);
  if (!scope) return true;
  if ((cell->flags & MEMBER_CONFIGURABLE) == 0) return false;
  PushContextStack(scope);
  FREE_RValue(cell);
  RValue_SetUnset(cell);
  PopContextStack();
  return true;
}

