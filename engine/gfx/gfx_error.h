// gfx_error.h -- how the renderer reports script misuse: as a run-time error
// naming the running object and event (a fatal one ends the game), unless a
// test has put its own reporter in.
#pragma once

// Shows a run-time error (Error_Show_Action); a fatal one ends the game.
void GfxError_Show(const char* message, bool fatal);
// Replaces the reporter (null puts the run-time error back).
void GfxError_SetHook(void (*hook)(const char* message, bool fatal));
