// command_line.h -- splits the command-line text into tokens, keeps them for
// the parameter built-ins and applies the options to their settings.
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

// Reads the token starting at or after pos into g_CmdBuffer, keeps a copy in
// the token table and returns the position of the byte that ended it.
size_t GetNextCmd(size_t pos, const char* text);

// Resets the option state, then tokenises text and applies every option.
void ProcessCommandLine(const char* text);

// The launch-time pass: joins the process arguments, the program path first,
// each in double quotes and followed by a blank, and processes them; only the
// first call of a process does anything.
void CommandLine_ProcessLaunchArguments(int argc, char** argv);
