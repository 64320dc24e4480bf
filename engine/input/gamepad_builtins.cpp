// gamepad_builtins.cpp -- the gamepad family's F_ functions: every per-pad
// row takes the device first; a device outside the pad table or a slot
// without a pad answers false, 0 or "" and changes nothing.
#include "engine/core/result_setters.h"
#include "engine/input/gamepad_builtins.h"

#include <string>

#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"
#include "engine/input/gamepad.h"
#include "engine/input/gamepad_mapping.h"
#include "engine/input/gamepad_source.h"

namespace {

// Exposes the pad table to scripts as functions that read their arguments, find the pad through
// Gamepad_Get and store a number or string in the result. Button queries go through ButtonArgs,
// which translates the script constant for the device before the pad is asked, and the axis query
// does the same with the axis translator. The setters leave the result untouched.
// InitGamepadBuiltins registers the functions by name together with their argument counts.
ZUGamePad* PadArg(RValue* args) { return Gamepad_Get(QXGetInt32(args, 0)); }

void F_GamepadSupported(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetNumber(result, GamepadSupportedM() ? 1 : 0);
}

void F_GamepadGetDeviceCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // Counts the slots of the table, including empty ones and pads that are disconnected, so scripts
  // need gamepad_is_connected to tell them apart.
  SetNumber(result, ZUGamePad::msGamePadCount);
}

void F_GamepadConnected(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ZUGamePad* pad = PadArg(args);
  SetNumber(result, pad && pad->IsConnected() ? 1 : 0);
}

void F_GamepadGetDescription(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ZUGamePad* pad = PadArg(args);
  // The text outlives a disconnection, since losing a pad clears its values but not its
  // description.
  QXCreateString(&result, pad ? pad->GetDeviceId() : "");
}

void F_GamepadGetButtonThreshold(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ZUGamePad* pad = PadArg(args);
  // Stored as a float, so a threshold set to 0.2 reads back as about 0.200000003. The 0 given for
  // a missing pad cannot be told from a threshold of 0.
  SetNumber(result, pad ? pad->m_buttonThreshold : 0.0);
}

void F_GamepadSetButtonThreshold(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The pad lookup and the 0 to 1 range check both happen in the callee.
  Gamepad_SetButtonThreshold(QXGetInt32(args, 0), QXGetFloat(args, 1));
}

void F_GamepadGetAxisDeadzone(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ZUGamePad* pad = PadArg(args);
  SetNumber(result, pad ? pad->m_axisDeadzone : 0.0);
}

void F_GamepadSetAxisDeadzone(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Gamepad_SetAxisDeadzone(QXGetInt32(args, 0), QXGetFloat(args, 1));
}

void F_GamepadButtonCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ZUGamePad* pad = PadArg(args);
  // ButtonCount gives 0 while the pad is disconnected, although its value arrays stay allocated.
  SetNumber(result, pad ? pad->ButtonCount() : 0);
}

void F_GamepadAxisCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ZUGamePad* pad = PadArg(args);
  SetNumber(result, pad ? pad->AxisCount() : 0);
}

// The pad and the button code of (device, constant); null when no pad.
ZUGamePad* ButtonArgs(RValue* args, int* code) {
  // The device index is needed twice, because the same constant can mean different codes on
  // different pads. The code is filled in even when null is returned.
  const int device = QXGetInt32(args, 0);
  *code = TranslateGamepadButtonM(device, QXGetInt32(args, 1));
  return Gamepad_Get(device);
}

void F_GamepadButtonCheck(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  int code;
  ZUGamePad* pad = ButtonArgs(args, &code);
  SetNumber(result, pad && pad->ButtonDown(code) ? 1 : 0);
}

void F_GamepadButtonCheckPressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  int code;
  ZUGamePad* pad = ButtonArgs(args, &code);
  // True between the Update in which the value reaches the threshold and the following one;
  // repeated queries in between give the same answer.
  SetNumber(result, pad && pad->ButtonPressed(code) ? 1 : 0);
}

void F_GamepadButtonCheckReleased(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  int code;
  ZUGamePad* pad = ButtonArgs(args, &code);
  SetNumber(result, pad && pad->ButtonReleased(code) ? 1 : 0);
}

void F_GamepadButtonValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  int code;
  ZUGamePad* pad = ButtonArgs(args, &code);
  // Not compared with the threshold: a half-pulled trigger can give 0.4 here while
  // gamepad_button_check is false. For an axis used as a button this is the magnitude beyond the
  // dead zone, not rescaled.
  SetNumber(result, pad ? pad->ButtonValue(code) : 0.0);
}

void F_GamepadAxisValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int device = QXGetInt32(args, 0);
  // Needs the axis translator rather than the button one, because the two number spaces overlap:
  // code 2 is a button in one and an axis in the other.
  const int code = TranslateGamepadAxisM(device, QXGetInt32(args, 1));
  ZUGamePad* pad = Gamepad_Get(device);
  SetNumber(result, pad ? pad->AxisValue(code) : 0.0);
}

void F_GamepadSetVibration(RValue&, CInstance*, CInstance*, int, RValue* args) {
  ZUGamePad* pad = PadArg(args);
  const float left = QXGetFloat(args, 1), right = QXGetFloat(args, 2);
  // SetMotorSpeeds clamps each speed to 0 to 1 and keeps it in the pad, so 1.5 is stored as 1.
  if (pad) pad->SetMotorSpeeds(left, right);
}

void F_GamepadAddMappingFromString(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const char* text = QXGetString(args, 0);
  // A parsed mapping also reaches the open controller layer.
  if (!SGamepadMapping::CreateFromString(text))
    rel_csol->Output("Unable to parse mapping string - %s\n", text ? text : "");
}

void F_GamepadAddMappingFromFile(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, SGamepadMapping::CreateFromFile(QXGetString(args, 0)));
}

void F_GamepadGetDatabase(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // The named string keeps the buffer behind c_str() alive until the result has been made.
  const std::string text = Gamepad_DatabaseText();
  QXCreateString(&result, text.c_str());
}

void F_GamepadSetColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  ZUGamePad* pad = PadArg(args);
  const int colour = QXGetInt32(args, 1);
  // The mask drops everything above the low 24 bits and the added bit keeps leading zeros visible:
  // 0xFF prints as 0x10000ff. The pad itself is given the unmasked value.
  dbg_csol->Output("setting pad color to 0x%x\n", (static_cast<unsigned>(colour) & 0xFFFFFFu) + 0x1000000u);
  if (pad) pad->SetColour(colour);
}

}  // namespace

void InitGamepadBuiltins() {
  // The third column must cover the highest argument index a function reads, since the functions
  // ignore the argument count they are passed: gamepad_set_vibration reads 0 to 2 and has 3.
  // Static storage keeps the rows valid after this call returns. Both spellings of colour share
  // one function.
  static const FunctionRow kRows[] = {
      {"gamepad_is_supported", F_GamepadSupported, 0, true},
      {"gamepad_get_device_count", F_GamepadGetDeviceCount, 0, true},
      {"gamepad_is_connected", F_GamepadConnected, 1, true},
      {"gamepad_get_description", F_GamepadGetDescription, 1, true},
      {"gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1, true},
      {"gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2, true},
      {"gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1, true},
      {"gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2, true},
      {"gamepad_button_count", F_GamepadButtonCount, 1, true},
      {"gamepad_button_check", F_GamepadButtonCheck, 2, true},
      {"gamepad_button_check_pressed", F_GamepadButtonCheckPressed, 2, true},
      {"gamepad_button_check_released", F_GamepadButtonCheckReleased, 2, true},
      {"gamepad_button_value", F_GamepadButtonValue, 2, true},
      {"gamepad_axis_count", F_GamepadAxisCount, 1, true},
      {"gamepad_axis_value", F_GamepadAxisValue, 2, true},
      {"gamepad_set_vibration", F_GamepadSetVibration, 3, true},
      {"gamepad_add_hardware_mapping_from_string", F_GamepadAddMappingFromString, 1, true},
      {"gamepad_add_hardware_mapping_from_file", F_GamepadAddMappingFromFile, 1, true},
      {"gamepad_get_hardware_mappings", F_GamepadGetDatabase, 0, true},
      {"gamepad_set_color", F_GamepadSetColour, 2, true},
      {"gamepad_set_colour", F_GamepadSetColour, 2, true},
  };
  Function_AddRows(kRows);
}
