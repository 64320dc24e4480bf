// gamepad_sdl.h -- the platform's game controllers: controller n in device
// order read into slot n with the extended layout (face buttons, shoulders,
// start as a one-read pulse, d-pad, triggers, two sticks).
#pragma once

constexpr int kControllerSlots = 4;
constexpr int kControllerButtons = 23;
constexpr int kControllerAxes = 4;

// What a slot holds after a read.
enum class ControllerRead {
  None,          // no controller at this position
  Unrecognised,  // a controller the layer could not open
  Read,          // buttons and axes filled
};

// Opens the controller layer; false when it cannot be opened.
bool Controllers_Open();
// Closes every slot and the layer.
void Controllers_Close();
bool Controllers_IsOpen();
// Hands a mapping line (GUID, name, bindings) to the layer while it is open.
void Controllers_AddMapping(const char* text);
// Takes the controllers' new state (once a step, before reading slots).
void Controllers_Update();
// Reads slot n. *replaced is set when another controller took the position
// since the last read (the old one counts as lost first).
ControllerRead Controllers_Read(int slot, bool* replaced, float buttons[kControllerButtons],
                                float axes[kControllerAxes]);
