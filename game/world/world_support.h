// world_support.h -- what the world controller's scripts share: calls of
// scripts by index and of built-ins with any script values, with blocks
// over an object or an instance, the world's variables and its maps.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "game/common/scripts.h"

// The world controller's scripts, for the game code that calls them
// directly.
GAME_SCRIPT(create_obj);
GAME_SCRIPT(world_create);
GAME_SCRIPT(world_init);
GAME_SCRIPT(check_goals);
GAME_SCRIPT(play_goal_sound);
// The render surfaces the game keeps from frame to frame, given back.
GAME_SCRIPT(free_surfaces);
// The text and waypoint scripts nothing in the game calls.
GAME_SCRIPT(string_rpad);
GAME_SCRIPT(waypoint_position);

namespace game {

// One placement row of a layout table: position, object index and name
// (the empty string for an unnamed row).
struct PlacementRow {
  int x, y, object;
  const char* name;
};
// create_obj once for each row, in row order, the results dropped: what
// the layout scripts do and nothing else.
void PlaceRows(CInstance* self, CInstance* other, const PlacementRow* rows, size_t count);

// A script by its index in the script table (a script another part of the
// game owns), with number arguments; its result.
inline double ScriptAt(int index, CInstance* self, CInstance* other, std::initializer_list<double> numbers) {
  NumberArgs a(numbers);
  QXRValue result;
  QXOSL_CallScriptFunction(self, other, result, a.count, index, a.args);
  return REAL_RValue_Ex(&result);
}

// A built-in with script values (strings among them) as arguments.
inline QXRValue& CallValues(CInstance* self, CInstance* other, QXRValue& result, const LinkFunctionRecord& f,
                            std::initializer_list<QXRValue*> values) {
  QXRValue* args[12];
  int n = 0;
  for (QXRValue* v : values) args[n++] = v;
  return QXOSL_CallLegacyFunction(self, other, result, n, f.index, args);
}

// A built-in the engine may not offer yet (the audio family): called only
// once the engine has resolved its name, so a game without it still runs.
inline void CallIfOffered(CInstance* self, CInstance* other, const LinkFunctionRecord& f,
                          std::initializer_list<double> numbers) {
  if (f.index < 0) return;
  QXRValue ignored;
  CallBuiltin(self, other, ignored, f, numbers);
}

// Whether a variable holds a value: a variable no event has written yet
// reads as unset, which the number rules refuse.
inline bool HasValue(const QXRValue& v) {
  uint32_t kind = RValue_Kind(&v);
  return kind != VALUE_UNSET && kind != VALUE_UNDEFINED;
}
inline bool SelfHas(CInstance* self, int slot) {
  QXRValue v;
  QXOSL_Variable_GetValue(self, slot, ARRAY_INDEX_NONE, &v);
  return HasValue(v);
}
// A number of an instance that its own Create may not have given yet (an
// instance without the variable, or a missing instance): 0 then.
inline double GetOr0(int target, int slot, int index = ARRAY_INDEX_NONE) {
  QXRValue v;
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &v);
  if (index == ARRAY_INDEX_NONE) return HasValue(v) ? REAL_RValue_Ex(&v) : 0;
  if (RValue_Kind(&v) != VALUE_ARRAY) return 0;
  QXRValue cell;
  QXOSL_Variable_GetValue(target, slot, index, &cell);
  return HasValue(cell) ? REAL_RValue_Ex(&cell) : 0;
}
inline double SelfGetOr0(CInstance* self, int slot) {
  QXRValue v;
  QXOSL_Variable_GetValue(self, slot, ARRAY_INDEX_NONE, &v);
  return HasValue(v) ? REAL_RValue_Ex(&v) : 0;
}

// A global game variable by its slot; 0 until the world's Create gives it.
inline double GetGlobal(int slot) {
  QXRValue v;
  Variable_Global_GetVar(VARIABLE_ID_SLOT + slot, ARRAY_INDEX_NONE, &v);
  return HasValue(v) ? REAL_RValue_Ex(&v) : 0;
}
inline void SetGlobal(int slot, double value) {
  QXRValue v(value);
  Variable_Global_SetVar(VARIABLE_ID_SLOT + slot, ARRAY_INDEX_NONE, &v);
}

}  // namespace game
