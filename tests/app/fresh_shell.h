// fresh_shell.h -- the shell as a new process finds it: the start-up state
// machine at its first state, the launch arguments not read yet and no error
// kept. Shell cases start from it, since an earlier case in the process may
// have launched, quit or failed.
#pragma once

#include "engine/app/app_delegate.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/core/console.h"
#include "engine/core/game_format.h"
#include "engine/core/launch_options.h"
#include "engine/core/link_record.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"
#include "engine/data/save_paths.h"
#include "engine/app/command_line.h"
#include "engine/core/timing.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/gl_view.h"
#include "engine/physics/physics_world.h"
#include "tests/support/script_errors.h"

namespace shell_test {

// The program's clock (constant-initialised), for cases that fake only a part.
inline const ShellClock kProgramShellClock = g_ShellClock;

// The launch options as the program starts, before any command line is read:
// an earlier case's "-headless" would end the next game after its first room,
// its "-debug" would change what the next start-up prints.
inline void FreshLaunchOptions() {
  ProcessCommandLine("");  // the options every pass resets, no tokens kept
  g_CommandLineProcessed = false;
  g_fVMTrace = g_fVMDebug = false;
  QXStrReplace(&g_pIO_RecordFileName, nullptr);
  QXStrReplace(&g_pCommandLineDir, nullptr);
  QXStrReplace(&g_pExitGame_CMD, nullptr);
  g_SteamWorkshop = g_bManualClear = g_DebugNetworkOutput = false;
  g_ConsoleOutput = g_DebugConsoleOutput = false;
  g_fHeadless = g_fExitAfterFirstRoomCreationCode = g_fDisableWindow = false;
  QXStrReplace(&g_ProfileDumpFileName, nullptr);
  g_ProfileDumpInterval = 0;
  QXStrReplace(&g_pPlayerLaunchArg, nullptr);
  g_SleepMargin = 10;
  CPhysicsWorld::ms_debugMode = false;
}

inline void FreshShell() {
  FreshLaunchOptions();
  g_AppDelegate = AppDelegate{};
  g_ShellClock = kProgramShellClock;
  g_CommandLineProcessed = false;
  g_argc = 0;  // an earlier case's arguments may be gone
  g_argv = nullptr;
  MEM_FREE(g_pGameName);
  g_pGameName = nullptr;
  g_ReStart = false;
  g_RelaunchArguments.clear();  // no relaunch of an earlier case is pending
  g_SplashWaits = true;  // the splash waits unless main reads the test switch
  g_bGetResolution = true;  // the next start-up begins with its first phase
  g_StartFailed = false;
  g_PackageBuild = true;  // a start without a data file turns it off
  MEM_FREE(g_requestedExecutableFile);
  g_requestedExecutableFile = nullptr;
  MEM_FREE(g_pCommandLine);  // the kept command line is built from this case's arguments
  g_pCommandLine = nullptr;
  g_InitFilePathBuffer = false;  // the save and file prefixes follow this case's folders
  Console_Reset();
  g_isVireo = false;                // until a header says otherwise
  // No compiled game registered or linked yet, and no variable slots.
  LinkRecord_Register(nullptr);
  MEM_FREE(g_pLLVMVars);
  g_pLLVMVars = nullptr;
  g_ppQXStackTrace = nullptr;
  g_nInstanceVariables = g_nGlobalVariables = 0;
  Variable_ForgetNameList();  // the binding's ids start at 100000 again
  test_errors::ClearErrorState();
  // No device and no window: start-up opens its own.
  if (g_GraphicsInitialised) GR_D3D_End();
  if (GLView_HasContext()) GLView_Destroy();
}

}  // namespace shell_test
