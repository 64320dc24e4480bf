// camera.h -- what the camera's events share: the debug flag, calls of
// scripts by index (the window scripts live with the drawing kit), the
// gamepad constants, and the stages of the camera's Step built in the
// follow and menu files.
#pragma once

#include "game/common/scripts.h"

GAME_SCRIPT(find_camera);
GAME_SCRIPT(set_gamepad_controls);

extern LinkFunctionRecord g_FUNC_draw_set_colour;

namespace game {

// Gamepad buttons and axes as the engine numbers them.
constexpr double kGpFace1 = 32769, kGpFace2 = 32770, kGpFace3 = 32771, kGpFace4 = 32772;
constexpr double kGpShoulderLB = 32775, kGpShoulderRB = 32776, kGpSelect = 32777, kGpStart = 32778;
constexpr double kGpAxisLH = 32785, kGpAxisLV = 32786, kGpAxisRH = 32787, kGpAxisRV = 32788;

// The editor's debug flag, read through its object index: with no editor
// the read is undefined and counts as off.
inline bool DebugOn() { return Truthy(Get(game_ids::kObject_editor, game_ids::kSlot_is_active)); }



// A script by its index with number arguments; a script not built yet runs
// the placeholder and answers nothing.
inline double ScriptAt(CInstance* self, CInstance* other, int index, std::initializer_list<double> numbers = {}) {
  QXRValue values[8];
  QXRValue* args[8];
  int n = 0;
  for (double d : numbers) {
    values[n] = d;
    args[n] = &values[n];
    ++n;
  }
  QXRValue result;
  QXOSL_CallScriptFunction(self, other, result, n, index, args);
  return REAL_RValue_Ex(&result);
}

inline void SelfSetText(CInstance* self, int slot, int i, const char* text) {
  QXRValue v(text);
  QXOSL_Variable_SetValue(self, slot, i, &v);
}

// The first instance of an object, or noone.
inline int FirstInstance(CInstance* self, CInstance* other, int object) {
  return static_cast<int>(Builtin(self, other, g_FUNC_instance_find, {static_cast<double>(object), 0}));
}

// A ground circle of radius r at the instance in the colour, flattened by
// the camera's tilt (the editor's outlines of areas).
inline void GroundEllipse(CInstance* self, CInstance* other, double colour, double r) {
  Builtin(self, other, g_FUNC_draw_set_colour, {colour});
  double yscale = Get(static_cast<int>(SelfGet(self, game_ids::kSlot_camera)), game_ids::kSlot_yscale);
  Script(osl_Script_circle, self, other, {SelfBuiltin(self, g_VAR_x), SelfBuiltin(self, g_VAR_y), 0, r, 1, yscale});
}

// Stages of the camera's Step that the follow and the menus own; each takes
// the step's debug flag where it matters.
void CameraButtonLabels(CInstance* self);
void CameraStickEdges(CInstance* self);
void CameraPauseToggle(CInstance* self, CInstance* other);
void CameraFollow(CInstance* self, CInstance* other, bool debug);
void CameraAfterFollow(CInstance* self, CInstance* other);
void CameraTitleTrigger(CInstance* self, CInstance* other);
void CameraMenuInput(CInstance* self, CInstance* other);
void CameraOptionTexts(CInstance* self, CInstance* other);
void CameraMoveWeights(CInstance* self);
void CameraTamberWeight(CInstance* self);

}  // namespace game
