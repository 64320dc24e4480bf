// global_variables.h -- the global variables: the global object that holds
// them by slot, their read and write (with built-in functions read as
// methods), the chain of scopes of script-object code, and saving and
// restoring all globals for saved games.
#pragma once

#include "engine/core/rvalue.h"

class IBuffer;

// Makes the global object for a load: no flat slots, a variable count of
// the larger of the global and instance counts, generation 3; it becomes
// g_pGlobal and the head of the scope chain.
QXObjectBase* Variable_Global_Create();

// Slot id (VARIABLE_ID_SLOT + slot) access on the global object. A write gives a slot
// that was unset the member flags 7 and keeps the flags of a set one. A
// read answers whether the slot held a value; an unset global named like a
// built-in function reads as a method that calls it.
void Variable_Global_SetVar(int id, int arrayIndex, RValue* value);
bool Variable_Global_GetVar(int id, int arrayIndex, RValue* result);

// Member flags of a set slot.
constexpr uint32_t MEMBER_ENUMERABLE = 1;
constexpr uint32_t MEMBER_CONFIGURABLE = 2;
constexpr uint32_t MEMBER_WRITABLE = 4;

// Accessor properties (script objects of kind 2) of the script object layer;
// null: a read gives undefined and a write is dropped. The script object
// layer's install fills them.
struct AccessorHooks {
  void (*get)(QXObjectBase* scope, RValue* accessor, RValue* result) = nullptr;
  void (*set)(QXObjectBase* scope, RValue* value, RValue* accessorSlot) = nullptr;
};
extern AccessorHooks g_AccessorHooks;

// The scope chain from g_pScopeHead outwards: the innermost scope holding
// the slot decides. A write to a slot no scope holds goes to the innermost
// scope; a delete of a slot without the configurable flag answers false.
bool Variable_Scope_GetVar(int id, int arrayIndex, RValue* result);
void Variable_Scope_SetVar(int id, int arrayIndex, RValue* value);
bool Variable_Scope_DeleteVar(int id, int arrayIndex);

