// input_dispatch.h -- the step's three input passes: the input tables turned
// into Keyboard, Key Press, Key Release and Mouse events of the instances
// whose objects listen for them (joysticks raise nothing on this platform).
#pragma once

struct CInstance;

// What the passes need of modules built elsewhere; null gives the default.
// Start-up sets handleGestures to the gesture pass (module_seams.cpp).
struct InputDispatchHooks {
  // The instance's point test with precise checking (default: never inside).
  bool (*pointInInstance)(CInstance* instance, float x, float y) = nullptr;
  // The gesture recognisers' pass, run first by the mouse pass (default none).
  void (*handleGestures)() = nullptr;
};
extern InputDispatchHooks g_InputDispatchHooks;

// The keyboard pass: codes 8-255 in order, then "any key" or "no key" of
// each of the three keyboard event types.
void HandleKeyboard();
// Raise one event subtype for every listener (self and other the instance).
void HandleKey(int subtype);
void HandleKeyPress(int subtype);
void HandleKeyRelease(int subtype);

// The mouse pass: gestures, held, pressed and released buttons, enter and
// leave, the wheel.
void HandleMouse();
// A Mouse event for the listeners the mouse point lies in.
void HandleButton(int subtype);
// A Mouse event for every listener.
void HandleMouseGlobal(int subtype);
// Updates every listener's mouse-over state and raises enter and leave.
void HandleEnter();

// The joystick pass: nothing on this platform.
void HandleJoystick();
void HandleJoy(int subtype);
