// game_header.h -- facts of the loaded data file's header that many modules
// read; the header chunk sets them when a game is loaded.
#pragma once

// Second-generation data file (layers, the game timer, the newer records).
extern bool g_isVireo;
