// message_window_dialogs.h -- the windows outside the game view: the modal
// error window (a system alert; the game window's events that queue while
// it is open are taken when it closes), the debug window's actions,
// and the seam to the asynchronous dialog layer that the error window
// answers and the dialog built-ins queue into.
#pragma once

#include "engine/builtins/interaction_builtins.h"

extern int g_idDialog;  // dialog waiting for the error window's OK, -1 none

// Makes the error path show its window here (done at launch).
void ErrorWindow_Install();
// Shows the text modally with the title (the window caption when empty) and
// returns when the window is closed; then answers a waiting dialog. With
// "-headless" no window is shown and the dialog is answered at once.
void ErrorWindow_OpenWithMessage(const char* title, const char* text);
// The OK button: answers a waiting dialog with 1 and "OK".
void ErrorWindow_OKClicked();
// The asynchronous message dialog's form: the window answers dialogId.
void showMessage(const char* title, const char* text, int dialogId);

// Debug window: its buttons run, pause, single-step and stop the game and
// close the window. The debug mode opens it with the main window.
extern bool g_DebugWindowShown;  // the window is on the screen
void debugWindowOpen();          // shows it in front (not in headless runs)
void debugWindowOKClicked();     // closes it
void debugWindowRun();
void debugWindowPause();       // no effect while a message box is open
void debugWindowSingleStep();  // pauses and asks for one frame; not while a message box is open
void debugWindowSingleStop();  // ends the application
