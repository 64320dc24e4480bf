// message_box.h -- the system's own modal alert (a window of its own, outside
// the game view) with a title, a text and buttons; used by the error window.
#pragma once

// Shows the alert (main thread only) and returns when a button closes it: the index of that
// button, or -1 when no alert could be shown (no display, no video).
int MessageBox_Show(const char* title, const char* text, const char* const* buttons, int buttonCount);

// The alert in use; starts as the SDL one. Tests replace it.
extern int (*g_pMessageBoxShow)(const char* title, const char* text, const char* const* buttons, int buttonCount);
