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

inline void SetText(int target, int slot, const char* text) {
  QXRValue v(text);
  QXOSL_Variable_SetValue(target, slot, ARRAY_INDEX_NONE, &v);
}
inline void SelfSetText(CInstance* self, int slot, const char* text) {
  QXRValue v(text);
  QXOSL_Variable_SetValue(self, slot, ARRAY_INDEX_NONE, &v);
}
// Whether the variable holds exactly this text (bytewise, as the script
// comparison orders texts); a number never equals a text.
inline bool TextIs(int target, int slot, const char* text) {
  QXRValue v, want(text);
  QXOSL_Variable_GetValue(target, slot, ARRAY_INDEX_NONE, &v);
  if (RValue_Kind(&v) != VALUE_STRING) return false;
  return QXCompareVal(&v, &want, g_OSLMathEpsilon) == 0;
}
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

inline double SelfBuiltin(CInstance* self, const LinkVariableRecord& var) {
  QXRValue v;
  Variable_GetValue_Direct(self, var.id, ARRAY_INDEX_NONE, &v);
  return REAL_RValue_Ex(&v);
}
inline void SelfSetBuiltin(CInstance* self, const LinkVariableRecord& var, double value) {
  QXRValue v(value);
  Variable_SetValue_Direct(self, var.id, ARRAY_INDEX_NONE, &v);
}
inline void SetDepth(CInstance* self, double depth) { SelfSetBuiltin(self, g_VAR_depth, depth); }
inline double DepthOf(int id) { return GetBuiltin(id, g_VAR_depth); }

// The draw depth of a world point through the caller's camera.
inline double DepthAt(CInstance* self, CInstance* other, double x, double y, double z) {
  return Script(osl_Script_position_to_depth, self, other, {x, y, z});
}
// The engine colour of a colour written 0xRRGGBB.
inline double Hex(CInstance* self, CInstance* other, double rgb) {
  return Script(osl_Script_color_hex, self, other, {rgb});
}
inline void SetDrawColour(double colour) { QXOSL_draw_set_colour(static_cast<uint32_t>(colour)); }

// The distance of two points on the ground plane.
inline double PlanarDistance(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2) {
  return Script(osl_Script_point_dist, self, other, {x1, y1, x2, y2});
}

// Whether the instance exists, active or kept deactivated by the culling.
inline bool ExistsReal(CInstance* self, CInstance* other, int id) {
  return Truthy(Script(osl_Script_instance_exists_real, self, other, {double(id)}));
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
