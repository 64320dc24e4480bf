// nature_support.h -- what the garden's creatures, decor and small tools
// share: texts in variables, the draw depth and colour, random picks,
// existence by id (culled instances included) and the instance a
// reference variable names.
#pragma once

#include <initializer_list>
#include <string>

#include "game/character/character.h"
#include "game/kit/kit_scripts.h"
#include "game/physics/physics_support.h"
#include "game/world/world_support.h"

extern LinkFunctionRecord g_FUNC_instance_nearest;
extern LinkVariableRecord g_VAR_depth, g_VAR_xstart, g_VAR_ystart, g_VAR_image_number, g_VAR_room_speed;

namespace game {

inline bool SelfTextIs(CInstance* self, int slot, const char* text) {
  QXRValue v, want(text);
  QXOSL_Variable_GetValue(self, slot, ARRAY_INDEX_NONE, &v);
  if (RValue_Kind(&v) != VALUE_STRING) return false;
  return QXCompareVal(&v, &want, g_OSLMathEpsilon) == 0;
}
// Entry i of a text array of an instance; "" when it holds no text.
inline std::string TextAt(int target, int slot, int i) {
  QXRValue v;
  QXOSL_Variable_GetValue(target, slot, i, &v);
  const char* s = RValue_Kind(&v) == VALUE_STRING ? QXGetString(&v, 0) : nullptr;
  return s ? s : "";
}

// One of the numbers, each equally likely, drawn as the engine's choose.
inline double ChooseOf(std::initializer_list<double> numbers) {
  NumberArgs a(numbers);
  QXRValue result;
  QXOSL_choose(result, a.count, a.args);
  return REAL_RValue_Ex(&result);
}


inline void SetDrawColour(double colour) { QXOSL_draw_set_colour(static_cast<uint32_t>(colour)); }

// The distance of two points on the ground plane.
inline double PlanarDistance(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2) {
  return Script(osl_Script_point_dist, self, other, {x1, y1, x2, y2});
}

// The first active instance of an object (or its descendants), noone when
// there is none.
inline int FirstInstance(int object) {
  int found = kNoone;
  SWithIterator it;
  CInstance* s = nullptr;
  CInstance* o = nullptr;
  if (QXOSL_NewWithIterator(&it, &s, &o, object) > 0) found = SelfId(s);
  QXOSL_DeleteWithIterator(&it, &s, &o);
  return found;
}

// A smoke puff at (x, y).
inline int Puff(double x, double y) {
  return QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), game_ids::kObject_obj_smoke);
}

}  // namespace game

// The grass scripts, for the code and tests that call them directly.
GAME_SCRIPT(grass_update);
GAME_SCRIPT(grass_draw);
