// launch_options.cpp -- the launch options with their values before the
// command line is read.
#include "engine/core/launch_options.h"

#include "engine/core/error.h"

char g_CmdBuffer[kCmdBufferSize];
char* g_pArgV[kMaxArgs];
int g_nArgC = 0;
bool g_CommandLineProcessed = false;

bool DebugMode = false;
bool ExtDisabled = false;
bool g_IO_Record = false;
bool g_IO_Playback = false;
char* g_pIO_RecordFileName = nullptr;
bool g_fVMUse = true;
bool g_fVMTrace = false;
bool g_fVMDebug = false;
bool g_fNoAudio = false;
bool g_fInAWindow = false;
// The error path reads these settings; the command line writes them.
bool& g_bLaunchedFromPlayer = g_ErrorSettings.launchedFromPlayer;
bool& option_displayerrors = g_ErrorSettings.displayErrors;
char* g_pCommandLineDir = nullptr;
bool g_SteamWorkshop = false;
bool g_bManualClear = false;
bool g_DebugNetworkOutput = false;
bool g_ConsoleOutput = false;
bool g_DebugConsoleOutput = false;
bool g_fHeadless = false;
bool g_fExitAfterFirstRoomCreationCode = false;
bool& g_fNoErrorWindow = g_ErrorSettings.noErrorWindow;
bool g_fDisableWindow = false;
char* g_ProfileDumpFileName = nullptr;
int g_ProfileDumpInterval = 0;
char* g_pPlayerLaunchArg = nullptr;
