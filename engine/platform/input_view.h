// input_view.h -- the game view's own input tables, written from the window
// system's key, mouse and wheel events and handed to the engine once a step.
// Only the event handler sees SDL; the tables are plain globals.
#pragma once

#include <cstdint>

union SDL_Event;

constexpr int kViewKeyCount = 256;
constexpr int kIOStringSize = 1025;  // 1024 characters and the terminator
constexpr int kInputEventCount = 128;

// Keys by engine code: held, went down and went up since the engine last
// took the edges.
extern uint8_t g_mac_keysDown[kViewKeyCount];
extern uint8_t g_mac_keysDownEdge[kViewKeyCount];
extern uint8_t g_mac_keysUpEdge[kViewKeyCount];
extern int32_t g_mac_curkey;   // most recent key while held, 0 once released
extern int32_t g_mac_lastkey;  // last key pressed
extern int32_t g_mac_lastchar;  // last character accepted, 0 after a rejected one
extern uint16_t g_mac_IO_String[kIOStringSize];  // keyboard string, zero-terminated
extern int32_t g_IO_String_Curr;                 // its length

extern int32_t g_MouseX, g_MouseY;  // in device pixels
extern int32_t g_DoMouseButton;       // bit 0 left, bit 1 right held
extern int32_t g_DoMouseButton_Last;  // the engine's copy of the previous step
extern bool g_MouseWheelUp, g_MouseWheelDown;

// The engine's key map, applied to every key code before the tables see it;
// the input layer installs it (null: codes as they are).
extern int (*g_pInputViewKeyMap)(int code);

// One pointer record of the touch table; active while bit 31 of state is
// set. Record 0 is the mouse.
struct SInputEvent {
  int32_t state;
  int32_t x;
  int32_t y;
  int32_t reserved0;
  int32_t reserved1;
};
extern SInputEvent g_InputEvents[kInputEventCount];

// Turns one window-system event into the tables; true when it was an input
// event. Positions are scaled from window points to the drawable's pixels
// of the event's window (unscaled when the window is unknown).
bool InputView_HandleEvent(const SDL_Event* event);

// A key of engine code going down or up as if typed, without the keyboard
// string (the built-ins that press keys from scripts).
void InputView_FakeKeyDown(int32_t code);
void InputView_FakeKeyUp(int32_t code);
extern "C" void _FakeKeyDown(int code);
extern "C" void _FakeKeyUp(int code);

// One character for the keyboard string: 32-255 are appended, 127 deletes
// the last one, anything else only clears the last character.
void InputView_AppendToIOString(int32_t character);

// The per-frame hand-over of the mouse as pointer 0 of the touch table.
void InputView_UpdateEvents();
// All three key tables to zero.
void InputView_ClearKeys();
// Releases one key: its released edge when it was down, not down, and no
// longer the current key.
void InputView_ClearKey(int32_t code);
// Every table back to its start state (start-up and tests).
void InputView_Reset();
