// script_support.h -- what the game's compiled scripts share: the built-ins
// and built-in variables they name through the link record, the script
// runtime's comparison and truth rules, argument reading, variable access
// on instances by id (or on the world by its object index) and calls of
// built-ins and of other scripts with number arguments.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "game/link/engine_interface.h"
#include "generated/game_ids.h"

// Link records of the generated game_link.cpp that the scripts use.
extern LinkFunctionRecord g_FUNC_draw_get_colour, g_FUNC_draw_get_alpha, g_FUNC_point_distance,
    g_FUNC_point_distance_3d, g_FUNC_angle_difference, g_FUNC_sqrt, g_FUNC_instance_number,
    g_FUNC_distance_to_point, g_FUNC_ds_priority_create, g_FUNC_ds_priority_add, g_FUNC_ds_priority_delete_min,
    g_FUNC_ds_priority_destroy, g_FUNC_array_get, g_FUNC_array_set, g_FUNC_array_length_1d,
    g_FUNC_ds_list_find_index, g_FUNC_ds_map_delete, g_FUNC_ds_map_find_value, g_FUNC_instance_activate_object,
    g_FUNC_instance_deactivate_object, g_FUNC_variable_instance_exists, g_FUNC_object_is_ancestor,
    g_FUNC_sprite_get_width, g_FUNC_sprite_get_height, g_FUNC_instance_nearest, g_FUNC_draw_set_colour;
extern LinkVariableRecord g_VAR_x, g_VAR_y, g_VAR_id, g_VAR_object_index, g_VAR_view_wview, g_VAR_view_hview,
    g_VAR_depth;

namespace game {

constexpr int kNoone = -4;
constexpr int kWorld = game_ids::kObject_world;
// The target of a with block over every live, active instance.
constexpr int kWithAll = -3;

// ---- comparisons and truth, as compiled comparisons make them

// p > q, p < q and p = q within the math epsilon.
inline bool Above(double p, double q) { return p - q > g_OSLMathEpsilon; }
inline bool Below(double p, double q) { return p - q < -g_OSLMathEpsilon; }
inline bool Same(double p, double q) { return !Above(p, q) && !Below(p, q); }
// A number tested as a condition: true above 0.5.
inline bool Truthy(double v) { return Above(v, 0.5); }
// The springs' push and pull flags: on when the value truncated towards zero
// is above 0 (0.5 is off, 2 is on).
inline bool FlagOn(double v) { return std::trunc(v) > 0; }
// Lengths at or below the epsilon count as zero: no impulse and no
// direction is taken from them, so nothing divides by a zero length.
inline bool Degenerate(double length) { return !(length > g_OSLMathEpsilon); }

// ---- arguments

inline double Arg(QXRValue** args, int i) { return REAL_RValue_Ex(args[i]); }
// Argument i when the call passes more than i arguments, else the default.
inline double ArgOr(int argc, QXRValue** args, int i, double fallback) {
  return argc > i ? REAL_RValue_Ex(args[i]) : fallback;
}
inline int ArgInt(QXRValue** args, int i) { return INT32_RValue(args[i]); }
inline double Real(QXRValue& v) { return REAL_RValue_Ex(&v); }
inline QXRValue& Zero(QXRValue& result) {
  result = 0.0;
  return result;
}

// ---- variables of instances by id, or of every instance of an object

// A game variable; a missing instance reads as undefined, that is 0.
inline double Get(int target, int slot) {
  QXRValue v;
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &v);
  return REAL_RValue_Ex(&v);
}
inline void Set(int target, int slot, double value) {
  QXRValue v(value);
  QXOSL_Variable_SetValue(target, slot, ARRAY_INDEX_NONE, &v);
}
inline void SetValue(int target, int slot, QXRValue& value) {
  QXOSL_Variable_SetValue(target, slot, ARRAY_INDEX_NONE, &value);
}
inline void Add(int target, int slot, double delta) { Set(target, slot, Get(target, slot) + delta); }
// Element i of an array variable; the write grows the array.
inline double GetAt(int target, int slot, int i) {
  QXRValue v;
  QXOSL_Variable_GetValue(target, slot, i, &v);
  return REAL_RValue_Ex(&v);
}
inline void GetValueAt(int target, int slot, int i, QXRValue* out) { QXOSL_Variable_GetValue(target, slot, i, out); }
inline void SetAt(int target, int slot, int i, double value) {
  QXRValue v(value);
  QXOSL_Variable_SetValue(target, slot, i, &v);
}
inline void SetValueAt(int target, int slot, int i, QXRValue& value) {
  QXOSL_Variable_SetValue(target, slot, i, &value);
}

// Built-in variables (x, y, id, object_index) of an instance by id.
inline double GetBuiltin(int target, const LinkVariableRecord& var) {
  QXRValue v;
  Variable_GetValue(target, var.id, ARRAY_INDEX_NONE, &v);
  return REAL_RValue_Ex(&v);
}
inline void SetBuiltin(int target, const LinkVariableRecord& var, double value) {
  QXRValue v(value);
  Variable_SetValue(target, var.id, ARRAY_INDEX_NONE, &v);
}
inline double X(int id) { return GetBuiltin(id, g_VAR_x); }
inline double Y(int id) { return GetBuiltin(id, g_VAR_y); }

// The calling instance: its id, its game variables and built-ins.
inline int SelfId(CInstance* self) {
  QXRValue v;
  Variable_GetValue_Direct(self, g_VAR_id.id, ARRAY_INDEX_NONE, &v);
  return INT32_RValue(&v);
}
inline double SelfGet(CInstance* self, int slot) {
  QXRValue v;
  QXOSL_Variable_GetValue(self, slot, ARRAY_INDEX_NONE, &v);
  return REAL_RValue_Ex(&v);
}
inline void SelfSet(CInstance* self, int slot, double value) {
  QXRValue v(value);
  QXOSL_Variable_SetValue(self, slot, ARRAY_INDEX_NONE, &v);
}
inline double SelfGetAt(CInstance* self, int slot, int i) {
  QXRValue v;
  QXOSL_Variable_GetValue(self, slot, i, &v);
  return REAL_RValue_Ex(&v);
}
inline void SelfSetAt(CInstance* self, int slot, int i, double value) {
  QXRValue v(value);
  QXOSL_Variable_SetValue(self, slot, i, &v);
}
// Whether the instance has a variable of that name (variable_instance_exists).
inline bool HasVariable(CInstance* self, CInstance* other, int inst, const char* name) {
  QXRValue target(static_cast<double>(inst)), text, found;
  QXCreateString(&text, name);
  QXRValue* args[] = {&target, &text};
  QXOSL_CallLegacyFunction(self, other, found, 2, g_FUNC_variable_instance_exists.index, args);
  return REAL_RValue_Ex(&found) > 0.5;
}
inline double ViewElement0(CInstance* self, const LinkVariableRecord& var) {
  QXRValue v;
  Variable_GetValue_Direct(self, var.id, 0, &v);
  return REAL_RValue_Ex(&v);
}

// ---- calls

// Number arguments as the call paths take them: values and pointers.
struct NumberArgs {
  QXRValue values[16];
  QXRValue* args[16];
  int count = 0;
  NumberArgs(std::initializer_list<double> numbers) {
    for (double d : numbers) {
      values[count] = d;
      args[count] = &values[count];
      ++count;
    }
  }
};

// A built-in by its link-record index with number arguments.
inline QXRValue& CallBuiltin(CInstance* self, CInstance* other, QXRValue& result, const LinkFunctionRecord& f,
                             std::initializer_list<double> numbers) {
  NumberArgs a(numbers);
  return QXOSL_CallLegacyFunction(self, other, result, a.count, f.index, a.args);
}
inline double Builtin(CInstance* self, CInstance* other, const LinkFunctionRecord& f,
                      std::initializer_list<double> numbers) {
  QXRValue result;
  CallBuiltin(self, other, result, f, numbers);
  return REAL_RValue_Ex(&result);
}

// Another script, called directly with the same self and other.
inline double Script(TCompiledScript script, CInstance* self, CInstance* other, std::initializer_list<double> numbers) {
  NumberArgs a(numbers);
  QXRValue result;
  script(self, other, result, a.count, a.args);
  return REAL_RValue_Ex(&result);
}

// The engine's lerp: a + (b - a) * t, t not clamped.
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
// The engine's clamp: lo when lo > v, else v; then that when below hi, else hi.
inline double Clamp(double v, double lo, double hi) {
  double m = lo > v ? lo : v;
  return m < hi ? m : hi;
}

// Runs body(visited) once for each instance a with block over target
// visits (an object with its descendants, or one instance id); self and
// other are the block's own inside.
template <typename Body>
void With(CInstance* self, CInstance* other, int target, Body body) {
  SWithIterator it;
  CInstance* s = self;
  CInstance* o = other;
  if (QXOSL_NewWithIterator(&it, &s, &o, target) > 0) {
    do {
      body(s, o);
    } while (QXOSL_WithIteratorNext(&it, &s, &o));
  }
  QXOSL_DeleteWithIterator(&it, &s, &o);
}

// ---- helpers every object family shares

// The engine's direct forms take single precision.
inline float F(double v) { return static_cast<float>(v); }
inline double LengthX(double length, double dir) { return QXOSL_lengthdir_x(F(length), F(dir)); }
inline double LengthY(double length, double dir) { return QXOSL_lengthdir_y(F(length), F(dir)); }
inline double Direction(double x1, double y1, double x2, double y2) {
  return QXOSL_point_direction(F(x1), F(y1), F(x2), F(y2));
}
// One of the numbers, each equally likely, drawn as the engine's choose.
inline double Choose(std::initializer_list<double> numbers) {
  NumberArgs a(numbers);
  QXRValue pick;
  QXOSL_choose(pick, a.count, a.args);
  return REAL_RValue_Ex(&pick);
}
// An instance id held as a number.
inline int IdOf(double v) { return static_cast<int>(std::trunc(v)); }
// The object an instance was made from (not its parents).
inline int ObjectOf(int id) { return static_cast<int>(GetBuiltin(id, g_VAR_object_index)); }
inline bool Exists(CInstance* self, CInstance* other, int id) {
  return id != kNoone && QXOSL_instance_exists(self, other, id);
}
// The active instance of the object nearest (x, y), or noone.
inline int Nearest(CInstance* self, CInstance* other, double x, double y, int object) {
  return IdOf(Builtin(self, other, g_FUNC_instance_nearest, {x, y, double(object)}));
}

// A variable of another instance that its own Create gives it; while that
// Create has not set it, the fallback, so nothing stops the game on it.
inline double GetOr(int target, int slot, double fallback) {
  QXRValue v;
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &v);
  uint32_t kind = RValue_Kind(&v);
  return kind == VALUE_UNSET || kind == VALUE_UNDEFINED ? fallback : REAL_RValue_Ex(&v);
}

// Texts in variables.
inline void SetText(int target, int slot, const char* text) {
  QXRValue v(text);
  QXOSL_Variable_SetValue(target, slot, ARRAY_INDEX_NONE, &v);
}
inline void SelfSetText(CInstance* self, int slot, const char* text) {
  QXRValue v(text);
  QXOSL_Variable_SetValue(self, slot, ARRAY_INDEX_NONE, &v);
}
// Whether the variable holds the text, by the runtime's comparison.
inline bool TextIs(int target, int slot, const char* text) {
  QXRValue v, want(text);
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &v);
  return RValue_Kind(&v) == VALUE_STRING && QXCompareVal(&v, &want, g_OSLMathEpsilon) == 0;
}

// Built-in variables of the calling instance (or of the view when it has no
// instance of its own: view_wview and the like read element 0).
inline double SelfBuiltin(CInstance* self, const LinkVariableRecord& var, int index = ARRAY_INDEX_NONE) {
  QXRValue v;
  Variable_GetValue_Direct(self, var.id, index, &v);
  return REAL_RValue_Ex(&v);
}
inline void SelfSetBuiltin(CInstance* self, const LinkVariableRecord& var, double value,
                           int index = ARRAY_INDEX_NONE) {
  QXRValue v(value);
  Variable_SetValue_Direct(self, var.id, index, &v);
}
inline double DepthOf(int id) { return GetBuiltin(id, g_VAR_depth); }
inline void SetDepth(CInstance* self, double depth) { SelfSetBuiltin(self, g_VAR_depth, depth); }

inline void DrawColour(CInstance* self, CInstance* other, double colour) {
  QXRValue ignored;
  CallBuiltin(self, other, ignored, g_FUNC_draw_set_colour, {colour});
}

}  // namespace game
