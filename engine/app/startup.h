// startup.h -- the road from the process entry to the running game and back:
// start-up, the module initialisers and finalisers in their fixed order, the
// two start phases, shutdown, relaunch and the two path prefixes.
#pragma once

#include <string>
#include <vector>

#include "engine/services/player_run.h"
#include "engine/data/save_paths.h"


// Process state.
extern int g_argc;
extern char** g_argv;
extern char* g_pCommandLine;              // the kept command line: built, or a relaunch's; null before
extern bool g_PackageBuild;               // start-up adds "-game" to the command line
extern char* g_requestedExecutableFile;   // the data file the application found
extern bool g_bGetResolution;             // BeginToEnd runs the first phase
extern bool g_ReStart;                    // a relaunch is pending
extern char* g_pExecuteGame;              // player-run request: the game to start
// The arguments every start processes in place of the command line once a
// relaunch has set them (kept like the command line); empty before.
extern std::vector<std::string> g_RelaunchArguments;
extern char* g_pExitGame;                 //   and the game to return to
extern char* g_pExitGame_CMD;             // "-exit": the game to start after this one
extern char* g_pPrevSaveDirectory;        // save folder of the requesting game
extern bool g_StartFailed;                // the second start phase could not start the game

// Called with the name of every routine the start-up and shutdown sequences
// run, just before it runs; null unless someone (a test) listens.
extern void (*g_pStartupTrace)(const char* routine);

constexpr size_t kCommandLineSize = 8192;          // least size of the built command line
constexpr size_t kRelaunchCommandLineSize = 4096;  // least size of a relaunch's command line

void Mac_Startup();
bool Init();
void BeginToEnd();
bool DoTheWork();
int Mac_Process();
void Mac_End();
// Ends the process in the middle of a game ("-headless" after the first
// room's creation code): no game events, the finalisers run, then exit.
[[noreturn]] void Mac_Exit(int status);
void EndOfGame();
void Quit();
void RunGame();
// The shell's side of qxk_player_run: the game to start at the end of the frame.
void RequestPlayerRun(const PlayerRunRequest& request);
void InitOSLFunctions();
void SetDebugMode(bool mode);
// Marks the game as launched from the player (the name is not used): the
// player that launches games calls it; nothing in this program does.
void SetLaunchedFromPlayer(const char* name, bool flag);

// Platform hooks; nothing to do on this platform.
void ProcessMessages();
void Terminate();
void INITIALIZE_PlatformSpecific();
void FINALIZE_PlatformSpecific();
