// launch_options.h -- what the command line asked for: the token table the
// parameter built-ins read and the option results the modules they steer
// read. The shell's command-line pass (engine/app/command_line.h) fills them.
#pragma once

#include <cstddef>

constexpr size_t kCmdBufferSize = 4096;  // one token, terminator included
constexpr int kMaxArgs = 100;            // tokens kept for parameter_string

// The current token and the token table (copies from the memory manager).
extern char g_CmdBuffer[kCmdBufferSize];
extern char* g_pArgV[kMaxArgs];
extern int g_nArgC;
// The launch-time pass has run.
extern bool g_CommandLineProcessed;

// Option results read by the modules they steer.
extern bool DebugMode;                          // "-debug" (only before a game name)
extern bool ExtDisabled;                        // "-ext": external calls off
extern bool g_IO_Record;                        // "-record"
extern bool g_IO_Playback;                      // "-playback"
extern char* g_pIO_RecordFileName;              // "-record" / "-playback" file
extern bool g_fVMUse;                           // cleared by "-oldexec"
extern bool g_fVMTrace;                         // "-trace"
extern bool g_fVMDebug;                         // "-vmtrace"
extern bool g_fNoAudio;                         // "-noaudio"
extern bool g_fInAWindow;                       // "-inawindow": full screen dropped
extern bool& g_bLaunchedFromPlayer;             // started by a player-run relaunch
extern bool& option_displayerrors;              // cleared by "-noerrors"
extern char* g_pCommandLineDir;                 // "-dir": kept, not used
extern bool g_SteamWorkshop;                    // "-steam"
extern bool g_bManualClear;                     // "-intel"
extern bool g_DebugNetworkOutput;               // "-networkdebug"
extern bool g_ConsoleOutput;                    // "-output" (file in g_ConsoleSettings)
extern bool g_DebugConsoleOutput;               // "-debugoutput" (file in g_ConsoleSettings)
extern bool g_fHeadless;                        // "-headless" sets this and the next four
extern bool g_fExitAfterFirstRoomCreationCode;  //   (standard output is inhibited through
extern bool& g_fNoErrorWindow;                  //   g_ConsoleSettings.inhibitStdout)
extern bool g_fDisableWindow;
extern char* g_ProfileDumpFileName;             // "-profiledump" file
extern int g_ProfileDumpInterval;               // "-profiledump" interval
extern char* g_pPlayerLaunchArg;                // "zuplayer:" launch argument
