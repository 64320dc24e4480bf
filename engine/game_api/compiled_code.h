// compiled_code.h -- the one engine header the game's compiled code includes:
// the link record and its registration, script values, calls, variables,
// with blocks, the call-stack node and the typed direct entry points.
//
// For a new game programmer. Game files include this header and nothing
// else from engine/ (a test fails otherwise). The game holds instances only
// as CInstance*; it never needs their definition.
//
// Start-up. The game defines Game_RegisterCompiledCode(), which calls
// LinkRecord_Register(InitLLVM, &identity); the program calls it before the
// game loads. InitLLVM fills the SLLVMVars record: variable records
// (g_VAR_...), built-ins called by name (g_FUNC_...), one
// CompiledFunctionEntry per code entry of the data file, named as the entry,
// and &SQXStackTrace::s_pStart. The identity is the game id and project name
// of the data file's header. The engine binds the record only to that data
// file; another file runs its own bytecode in the interpreter.
//
// Values. QXRValue is a script value: `QXRValue v = 3;`, `v = 2.5;`,
// `v = true;`, `v = "name";`, `v += 1;`, `v -= 0.5;`, `v == 3.5` (within the
// math epsilon), `a[i] *= 2` on an array cell. Other comparisons:
// QXCompareVal(&a, &b, g_OSLMathEpsilon) < 0.
//
// Calls. A built-in by its resolved index:
//   QXRValue r; QXRValue* args[] = {&a, &b};
//   QXOSL_CallLegacyFunction(self, other, r, 2, g_FUNC_point_distance.index, args);
// a script by index: QXOSL_CallScriptFunction(self, other, r, argc, script, args);
// an extension function: QXOSL_CallExtensionFunction(..., 500000 + id, args);
// or a typed direct form where one exists: QXOSL_instance_exists(self, other, obj).
//
// Variables. Built-ins by the id the link record resolved:
//   Variable_GetValue_Direct(self, g_VAR_x.id, ARRAY_INDEX_NONE, &v);
// game variables by fixed slot, on an instance or on a target (object index,
// instance id, -3 all): QXOSL_Variable_GetValue(self, slot, ARRAY_INDEX_NONE, &v),
// QXOSL_Variable_SetValue(target, slot, ARRAY_INDEX_NONE, &v); globals by
// slot id: Variable_Global_GetVar(VARIABLE_ID_SLOT + slot, ARRAY_INDEX_NONE, &v).
//
// With blocks:
//   SWithIterator it;
//   if (QXOSL_NewWithIterator(&it, &self, &other, target) > 0) {
//     do { /* body, self is the visited instance */ } while (QXOSL_WithIteratorNext(&it, &self, &other));
//   }
//   QXOSL_DeleteWithIterator(&it, &self, &other);
//
// Call stack. Every compiled function opens with
//   QXStackTraceNode trace("osl_Object_world_Step_0");
// and calls trace.Line(n) before statement n, so error reports show the chain.
#pragma once

#include "engine/core/builtin_variables.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/error.h"
#include "engine/core/global_variables.h"
#include "engine/core/link_record.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/ref_array.h"
#include "engine/data/value_compare.h"
#include "engine/object/variable_target.h"
#include "engine/object/with_iterator.h"

// Typed direct entry points of the built-in families.
#include "engine/builtins/activation_builtins.h"
#include "engine/builtins/event_builtins.h"
#include "engine/builtins/game_family.h"
#include "engine/builtins/interaction_builtins.h"
#include "engine/builtins/math_builtins.h"
#include "engine/builtins/misc_builtins.h"
#include "engine/builtins/motion_builtins.h"
#include "engine/builtins/query_builtins.h"
#include "engine/builtins/query_builtins_collision.h"
#include "engine/builtins/random_builtins.h"
#include "engine/builtins/string_builtins.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_stack.h"
#include "engine/draw/colour_builtins.h"
#include "engine/draw/shader_builtins.h"
#include "engine/draw/sprite_builtins.h"
#include "engine/draw/surface_builtins.h"
#include "engine/draw/text_builtins.h"
#include "engine/draw/window_builtins.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"

// Defined by the game: registers its InitLLVM and its data file's identity
// through LinkRecord_Register.
// The program calls it once before start-up reads the game, so nothing
// depends on a static initialiser of the game surviving the link.
void Game_RegisterCompiledCode();

// Access on an instance as compiled code holds it (self, other, a with
// block's instance): a built-in id or a slot id (VARIABLE_ID_SLOT + slot),
// by the rules of the QXObjectBase forms; a null instance has no storage.
bool Variable_GetValue_Direct(CInstance* instance, int id, int arrayIndex, RValue* result);
bool Variable_SetValue_Direct(CInstance* instance, int id, int arrayIndex, RValue* value);
// A fixed slot of the instance itself; false for a negative slot or a null
// instance.
bool QXOSL_Variable_GetValue(CInstance* instance, int slot, int arrayIndex, RValue* result);
bool QXOSL_Variable_SetValue(CInstance* instance, int slot, int arrayIndex, RValue* value);

// instance_destroy with the argument pointer array compiled code holds (a
// QXRValue is exactly an RValue).
inline void QXOSL_instance_destroy(CInstance* self, CInstance* other, int argc, QXRValue** args) {
  QXOSL_instance_destroy(self, other, argc, reinterpret_cast<RValue**>(args));
}
