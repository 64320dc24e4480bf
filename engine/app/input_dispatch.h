// input_dispatch.h -- the step's three input passes: the input tables turned
// into Keyboard, Key Press, Key Release and Mouse events of the instances
// whose objects listen for them (joysticks raise nothing on this platform).
#pragma once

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

// The joystick pass: raises nothing on this platform (gamepads are read by
// their built-ins, not through events).
void HandleJoystick();
// A Mouse event of a joystick subtype for every listener, as
// HandleMouseGlobal: a joystick pass that raises events calls it, and this
// platform's pass raises none, so nothing in the program does.
void HandleJoy(int subtype);
