// gamepad_virtual.h -- virtual game controllers for tests: attached to the
// controller layer like real ones and driven by hand, so the pad source and
// the gamepad built-ins can be exercised without hardware.
#pragma once

// Controls in the controller layer's order.
enum VirtualPadButton : int {
  kVirtualPadA = 0,
  kVirtualPadB,
  kVirtualPadX,
  kVirtualPadY,
  kVirtualPadBack,
  kVirtualPadGuide,
  kVirtualPadStart,
  kVirtualPadLeftStick,
  kVirtualPadRightStick,
  kVirtualPadLeftShoulder,
  kVirtualPadRightShoulder,
  kVirtualPadUp,
  kVirtualPadDown,
  kVirtualPadLeft,
  kVirtualPadRight,
};
enum VirtualPadAxis : int {
  kVirtualPadLeftX = 0,
  kVirtualPadLeftY,
  kVirtualPadRightX,
  kVirtualPadRightY,
  kVirtualPadLeftTrigger,
  kVirtualPadRightTrigger,
};

// Attaches a virtual controller (the controller layer must be open:
// GamepadInitM); its handle, or -1.
int VirtualPad_Attach();
void VirtualPad_SetButton(int handle, VirtualPadButton button, bool down);
// value -1 to 1 (triggers 0 to 1).
void VirtualPad_SetAxis(int handle, VirtualPadAxis axis, float value);
void VirtualPad_Detach(int handle);
