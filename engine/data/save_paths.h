// save_paths.h -- where the game's files are: the data file's path, the
// folder it lies in (the read-only bundle) and the save folder in the user's
// data folder, each prefix computed once until it is forgotten.
#pragma once

#include <string>

extern char* g_pGameName;           // path of the game data file
extern bool g_InitFilePathBuffer;   // the path prefixes are computed

// The game's identifier, naming its save folder, until the data file
// provides one.
inline constexpr const char* kGameIdentifier = "tuffet";

// The game file's folder and the save folder, each with a trailing "/";
// computed once, again after g_InitFilePathBuffer is cleared (the shell
// clears it when a game ends or another data file is chosen).
const char* GetFilePrePend();
const char* sysGetFilePrePend();
const char* GetSavePrePend();
const char* sysGetSavePrePend();
// The save folder, created (with its parents) when missing.
std::string pathForDataFile();
// Full path of the program's executable; empty when it cannot be read.
const char* GetExeName();
