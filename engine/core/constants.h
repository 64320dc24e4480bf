// constants.h -- the named constants scripts use by name (targets, colours,
// keys, events, ...): registration, checked addition from game options and
// extensions, and lookup by name with resource names first.
#pragma once

#include "engine/core/rvalue.h"

// The table: name i (an owned copy) has value i. Names repeat; the newest
// entry of a name wins every lookup.
extern char** const_names;
extern RValue* const_values;
extern int const_numb;


// Resource kinds asked for a name before the constants, in asking order.
enum ConstantResourceKind {
  CONSTANT_RESOURCE_SPRITE,
  CONSTANT_RESOURCE_SOUND,
  CONSTANT_RESOURCE_OBJECT,
  CONSTANT_RESOURCE_AUDIO,
  CONSTANT_RESOURCE_BACKGROUND,
  CONSTANT_RESOURCE_PATH,
  CONSTANT_RESOURCE_FONT,
  CONSTANT_RESOURCE_TIMELINE,
  CONSTANT_RESOURCE_SCRIPT,
  CONSTANT_RESOURCE_ROOM,
  CONSTANT_RESOURCE_SHADER,
  CONSTANT_RESOURCE_COUNT
};
// Find-by-name of each resource module (index, or -1), filled by start-up
// (engine/app/wiring.cpp); start-up leaves none null.
extern int (*g_ConstantResourceFind[CONSTANT_RESOURCE_COUNT])(const char* name);

void AddConstant(const char* name, const RValue* value);
void AddRealConstant(const char* name, double value);
void AddStringConstant(const char* name, const char* text);

// A name starts with an ASCII letter or "_" and goes on with letters, digits
// or "_".
bool CheckConstName(const char* name);
// Adds a constant given as text: the name is trimmed and checked (an invalid
// one shows "Constant name %s  is not valid." and gives false). The value
// text is a number (decimal, "$" or "0x" hex), a quoted string, or the name
// of a constant or resource; anything else gives the number 0.
bool Code_Constant_Add(const char* name, const char* valueText);
// Adds the game options' constants in their order; false at the first
// invalid name (those before it stay).
bool Code_Constant_Prepare(int count, const char* const* names, const char* const* values);
// Whether name is a resource or a constant. value is overwritten (not
// released): first the number -1, then the resource index, else a copy of
// the newest constant of that name.
bool Code_Constant_Find(const char* name, RValue* value);
// The value of the newest constant whose name equals name ignoring ASCII
// case, or null.
RValue* Code_Constant_Find_IgnoreCase(const char* name);

// Registers the built-in constants for the generation and workshop mode
// given, then the platform-service constants.
void Code_Constant_RegisterBuiltIns(bool secondGeneration, bool workshop);
// The value of a built-in constant of every generation and mode by its name,
// read from the table itself (the tools read the key codes there); false for
// any other name.
bool Code_Constant_BuiltInValue(const char* name, double* value);
// Start-up: the built-in constants for the flags as they stand.
void INITIALIZE_Code_Constant();
// Shutdown: frees names and values, empties the table.
void FINALIZE_Code_Constant();

// The constants of families built above this layer, appended after the
// built-in ones; null appends none. Start-up fills it with the platform
// services' constants (engine/app/wiring.cpp) and leaves none null.
struct ConstantHooks {
  void (*platformServiceConstants)() = nullptr;
};
extern ConstantHooks g_ConstantHooks;
