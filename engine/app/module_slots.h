// module_slots.h -- routines and globals of modules the start-up and shutdown
// sequences call but that do not exist yet; each one moves to its module.
//
// A module that takes one of these over declares it in its own header,
// defines it in its own file and deletes the declaration here and the empty
// body in module_slots.cpp.
#pragma once

#include <cstdint>

class IniFile;

// Installs the stand-ins below that lower layers reach through their hook
// tables (start-up calls it first).
void ModuleSlots_Install();


// ---- Second start phase and the running game.

// ---- Shutdown (called by Mac_End, EndOfGame and Quit).
void FINALIZE_Graphics_Display();  // renderer core
void FINALIZE_Graphics_Texture();  // renderer core
extern void* g_pMainWindow;      // renderer core: the main window, null when none
extern bool g_bWindowFirstShow;  // renderer core: the next game shows its window again

