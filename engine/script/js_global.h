// js_global.h -- the start-up of the script object layer: Function, the
// global object with its global functions, the built-ins object "zu",
// Object, the later standard objects, the resource-name object, and the
// script objects that present built-in functions and built-in variables.
#pragma once

#include "engine/core/builtin_variables.h"
#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// The built-ins object: every built-in function, constant and global
// built-in variable as an enumerable, read-only member.
extern QXObjectBase* g_pZUObject;
// undefined, NaN and +infinity as values, and the Object constructor.
extern RValue s_JSundefined;
extern RValue s_JSnan;
extern RValue s_JSinfinity;
extern RValue s_JSObject;

// Builds every standard object (only while collection is on): Function,
// the global object's members, Object, then Array, String, Math, Boolean,
// Error, Number, Date, RegExp and JSON. Needs the global object.
void INITIALIZE_JavaScript();
// Drops the layer's pointers to the standard objects (after the collector's
// teardown freed them).
void JS_ForgetStandardObjects();
void JS_FunctionSetup();
void JS_GlobalObjectSetup();
void JS_ObjectSetup();

// Where the resource-name object finds the names of one kind of resource:
// the number of indices and the name at an index (null for an empty index).
struct JSResourceNames {
  int (*count)() = nullptr;
  const char* (*name)(int index) = nullptr;
};
// Resource kinds in the order their names go in (a later kind wins a name).
enum JSResourceKind {
  JS_RESOURCE_OBJECT,
  JS_RESOURCE_SPRITE,
  JS_RESOURCE_SOUND,
  JS_RESOURCE_AUDIO,
  JS_RESOURCE_BACKGROUND,
  JS_RESOURCE_PATH,
  JS_RESOURCE_FONT,
  JS_RESOURCE_TIMELINE,
  JS_RESOURCE_SCRIPT,
  JS_RESOURCE_ROOM,
  JS_RESOURCE_SHADER,
  JS_RESOURCE_KIND_COUNT
};
// Filled by the start-up (the resource modules sit above this layer).
extern JSResourceNames g_JSResourceNames[JS_RESOURCE_KIND_COUNT];
// The object mapping every resource name to its index, as the global
// object's "resource".
void JS_ResourceSetup();

// An accessor holder over two built-in functions (no construct hook,
// "length" 0 each); either may be null.
QXObjectBase* JS_SetupProperty(TRoutine getter, TRoutine setter);
// The accessor holder of a built-in variable; either routine may be null.
QXObjectBase* JS_SetupBuiltinProperty(TGetVarRoutine getter, TSetVarRoutine setter);
// One script reference of such a holder: the routine in
// "[[Call_Cpp_Builtin]]", "length" = argc.
CScriptRef* JS_SetupBuiltinAccessorFunction(void* routine, int argc);
// Whether a built-in variable has one value for the whole game.
bool isGlobalBuiltinVar(const char* name);
// Gives a new instance its per-instance built-in variables as accessor
// members (enumerable only); nothing while collection is off.
void JS_AddBuiltinVariableAccessors(QXObjectBase* instance);

// The digit value of c in radix (0-9, then a-z or A-Z), or -1.
int getRadixChar(int c, int radix);
bool isValidRadixChar(int c, int radix);

void F_JS_IsNaN(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_IsFinite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Global_parseInt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Global_parseFloat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Global_unimplemented(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
