// gfx_error.h -- how the renderer reports script misuse: a replaceable hook
// (the run-time error window later), printing on the debug console by default.
#pragma once

// Shows a run-time error; fatal ones would end the game in the full runtime.
void GfxError_Show(const char* message, bool fatal);
// Replaces the reporter (null puts the console default back).
void GfxError_SetHook(void (*hook)(const char* message, bool fatal));
