// debug_window.h -- the small debug window beside the game's own: a row of
// buttons that run, pause, single-step and stop the game, and one that
// closes the window. It is a window of its own with its own drawing; its
// events are taken out of the main window's event pump. Without a video
// system (headless runs) it cannot open and nothing is shown.
#pragma once

enum DebugWindowButton {
  kDebugButtonRun,
  kDebugButtonPause,
  kDebugButtonStep,
  kDebugButtonStop,
  kDebugButtonClose,
  kDebugButtonCount,
};

// Shows the window in front (opening it when it is not open); a click on a
// button calls onButton with it. False when no window could be shown.
bool DebugWindow_Open(void (*onButton)(int button));
// Closes the window; nothing when it is not open.
void DebugWindow_Close();
bool DebugWindow_IsOpen();
// The window's system id (0 when it is not open) and a button's rectangle in
// the window's coordinates, for the event pump and tests.
unsigned DebugWindow_Id();
void DebugWindow_ButtonRect(int button, int* x, int* y, int* w, int* h);
// Called by the event pump with every event: true when the event was the
// debug window's own (it is then handled here and goes nowhere else).
bool DebugWindow_HandleEvent(const void* sdlEvent);
