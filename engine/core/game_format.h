// game_format.h -- the format facts of the loaded data file that modules of
// every layer branch on; the data file's header and option chunks set them
// while a game loads.
#pragma once

// Second-generation data file (layers, the game timer, the newer records).
extern bool g_isVireo;
// The audio engine rather than the older sound system.
extern bool g_UseNewAudio;
// The data file carries bytecode to run.
extern bool g_fCompiledToVM;
