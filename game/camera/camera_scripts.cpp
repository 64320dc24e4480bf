// camera_scripts.cpp -- finding the camera, deciding per player slot
// whether prompts show keyboard or gamepad labels, and the label texts.
#include "game/camera/camera.h"

using namespace game;
using namespace game_ids;

// Sets the caller's `camera` to the first camera instance, or noone.
GAME_SCRIPT(find_camera) {
  QXStackTraceNode trace("osl_Script_find_camera");
  (void)argc;
  (void)args;
  SelfSet(self, kSlot_camera, FirstInstance(self, other, kObject_o_camera));
  return Zero(result);
}

namespace {

constexpr double kSlot0Keys[] = {90, 88, 188, 190, 37, 39, 38, 40, 27};
constexpr double kSlot1Keys[] = {78, 77, 65, 68, 87, 83};
constexpr double kPadButtons[] = {kGpFace1, kGpFace2,  kGpFace3,      kGpFace4,
                                  kGpStart, kGpSelect, kGpShoulderRB, kGpShoulderLB};

template <size_t N>
bool AnyKeyHeld(CInstance* self, CInstance* other, const double (&keys)[N]) {
  for (double key : keys)
    if (Truthy(Builtin(self, other, g_FUNC_keyboard_check, {key}))) return true;
  return false;
}

bool PadUsed(CInstance* self, CInstance* other, double pad) {
  for (double button : kPadButtons)
    if (Truthy(Builtin(self, other, g_FUNC_gamepad_button_check, {pad, button}))) return true;
  for (double axis : {kGpAxisLH, kGpAxisLV})
    if (Above(std::fabs(Builtin(self, other, g_FUNC_gamepad_axis_value, {pad, axis})), 0.5)) return true;
  return false;
}

// The five rules of one slot; later rules overwrite earlier ones, so a pad
// plugged in or out wins over input of the same step.
template <size_t N>
void UpdateSlot(CInstance* self, CInstance* other, int slot, const double (&keys)[N]) {
  double pad = slot;
  if (AnyKeyHeld(self, other, keys)) SelfSetAt(self, kSlot_gamepad_controls, slot, 0);
  if (PadUsed(self, other, pad)) SelfSetAt(self, kSlot_gamepad_controls, slot, 1);
  double connected = Builtin(self, other, g_FUNC_gamepad_is_connected, {pad});
  if (!Truthy(connected)) SelfSetAt(self, kSlot_gamepad_controls, slot, 0);
  if (Truthy(connected) && !Truthy(SelfGetAt(self, kSlot_gamepad_connected_last, slot)))
    SelfSetAt(self, kSlot_gamepad_controls, slot, 1);
  SelfSetAt(self, kSlot_gamepad_connected_last, slot, connected);
}

}  // namespace

GAME_SCRIPT(set_gamepad_controls) {
  QXStackTraceNode trace("osl_Script_set_gamepad_controls");
  (void)argc;
  (void)args;
  UpdateSlot(self, other, 0, kSlot0Keys);
  UpdateSlot(self, other, 1, kSlot1Keys);
  return Zero(result);
}

namespace game {

// The first player's prompts follow the pad that player reads: gamepad 0
// while the computer drives the neighbour, gamepad 1 while a second player
// does. The second player always reads gamepad 0.
void CameraButtonLabels(CInstance* self) {
  int playerOnePad = Truthy(SelfGet(self, kSlot_tamber_AI)) ? 0 : 1;
  SelfSetText(self, kSlot_use_button, 0, Truthy(SelfGetAt(self, kSlot_gamepad_controls, playerOnePad)) ? "A" : "z");
  SelfSetText(self, kSlot_use_button, 1, Truthy(SelfGetAt(self, kSlot_gamepad_controls, 0)) ? "A" : "m");
}

}  // namespace game
