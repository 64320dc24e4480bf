// startup_states.cpp -- performGameStep: one state step per tick, with the
// frame bracket of the GL view around the states from kStateFirstFramed on.
#include "engine/core/rvalue.h"  // QXStrDup
#include "engine/app/startup_states.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/app/app_delegate.h"
#include "engine/app/dev_download.h"
#include "engine/app/startup.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/gl_view.h"
#include "engine/platform/gl_functions.h"
#include "engine/platform/input_view.h"
#include "engine/platform/window_system.h"
#include "engine/room/run_state.h"

bool g_FirstRun = true;
bool g_SplashWaits = true;

namespace {

// A game ended by Mac_End has dropped its data: the next second phase needs
// the first one again (which reads the game named by the new command line).
bool s_needsStartup = false;

// How long a splash state shows before the next one.
float SplashWait(float seconds) { return g_SplashWaits ? seconds : 0.0f; }

void SplashFrame() {
  GLView_BeginRender(true);
  GLView_EndRender(false);
}

// The end of a game goes back to the second phase only for a pending
// restart (a relaunch, or the return to the game that launched this one);
// otherwise the application ends, also for a game the player run launched
// (a second phase without a restart would find no data to run).
void EndGame() {
  Mac_End();
  s_needsStartup = true;
  if (g_ReStart) {
    enterState(kStateSecondPhase);
    g_FirstRun = false;
  } else {
    enterState(kStateQuit);
  }
}

void Unpack() {
  std::string folder = std::string(GetSavePrePend()) + "game";
  std::string package = g_pGameName ? g_pGameName : folder + "/GameAssetsMac.zip";
  std::error_code ec;
  std::filesystem::create_directories(folder + "/assets", ec);
  dbg_csol->Output("game name - %s\n", g_pGameName ? g_pGameName : "");
  dbg_csol->Output("game dir name - %s\n", folder.c_str());
  dbg_csol->Output("assets dir name - %s\n", (folder + "/assets").c_str());
  // A downloaded package is run only when it is the one the developer
  // named by its digest.
  if (!g_pGameName) {
    std::string error;
    if (!DevDownload_VerifyPackage(package.c_str(), &error)) {
      DevDownload_ShowMessage(error.c_str());
      enterState(DevDownload_ExpectedDigest().empty() ? kStateQuit : kStateDownloadSettings);
      if (g_AppDelegate.engineState == kStateQuit) g_AppDelegate.exitStatus = 1;
      return;
    }
  }
  if (DevDownload_Unpack(package.c_str(), folder.c_str()) <= 0) {
    DevDownload_ShowMessage("Error on Expand, will retry...");
    enterState(g_pGameName ? kStateQuit : kStateDownloadSettings);
    if (g_AppDelegate.engineState == kStateQuit) g_AppDelegate.exitStatus = 1;
    return;
  }
  std::string game = folder + "/assets/game.ios";
  if (std::filesystem::is_regular_file(game, ec)) {
    MEM_FREE(g_requestedExecutableFile);
    g_requestedExecutableFile = QXStrDup(game.c_str());
    MEM_FREE(g_pGameName);
    g_pGameName = QXStrDup(game.c_str());
    g_InitFilePathBuffer = false;
    std::string splash = folder + "/assets/splash.png";
    if (std::filesystem::is_regular_file(splash, ec)) g_AppDelegate.splashFile = splash;
    DevDownload_HidePanel();
    enterState(kStateStart);
  } else {
    DevDownload_ShowMessage("Not an iOS package, will retry...");
    enterState(g_pGameName ? kStateQuit : kStateDownloadSettings);
    if (g_AppDelegate.engineState == kStateQuit) g_AppDelegate.exitStatus = 1;
  }
}

void StartPhaseOne() {
  s_needsStartup = false;
  Mac_Startup();
  if (!g_AppDelegate.splashFile.empty()) GLView_SetSplashFile(g_AppDelegate.splashFile.c_str());
  if (g_InitialScreenFlags & 0x1) {
    g_AppDelegate.fullScreenPrimary = true;
    AppDelegate_ToggleFullScreen();
    wind_fullscreen = true;
  } else if (g_InitialScreenFlags & 0x80) {
    g_AppDelegate.fullScreenPrimary = true;
  }
}

void StartPhaseTwo() {
  g_ReStart = false;
  enterState(kStateRunning);
  if (s_needsStartup) StartPhaseOne();
  GLView_BeginRender(false);
  if (GLView_HasContext()) {
    g_GL.ClearColor(0, 0, 0, 1);
    g_GL.ClearDepth(1);
    g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  GLView_EndRender(false);
  BeginToEnd();
  if (!Run_Running) {
    Mac_End();
    enterState(kStateQuit);
    g_AppDelegate.exitStatus = 1;
  }
}

}  // namespace

void enterState(int state) {
  g_AppDelegate.engineState = state;
  g_AppDelegate.dateStateEntered = g_ShellClock.now();
}

void StartupStates_ReadTestSwitches() {
  const char* value = getenv("TUFFET_NO_SPLASH_WAIT");
  g_SplashWaits = !value || !value[0] || strcmp(value, "0") == 0;
}

bool beenInStateForSecs(float seconds) {
  return g_ShellClock.now() - g_AppDelegate.dateStateEntered >= static_cast<int64_t>(seconds * 1000000.0);
}

void restartDownload() {
  DevDownload_Cancel();
  enterState(kStateDownloadSettings);
}

void performGameStep() {
  AppDelegate& d = g_AppDelegate;
  if (d.engineState == kStateQuit) return;
  bool bracket = d.engineState >= kStateFirstFramed;
  if (bracket) {
    g_fFlip = true;
    GLView_BeginRender(false);
  }
  if (!d.windowMessage) {
    switch (d.engineState) {
      case kStateDownloadSettings:
        DevDownload_StateStart();
        break;
      case kStateDownloading:
        DevDownload_StatePoll();
        break;
      case kStateDownloaded:
        DevDownload_ShowMessage("Downloaded: Expanding...");
        enterState(kStateUnpack);
        break;
      case kStateUnpack:
        Unpack();
        break;
      case kStateRetry:
        enterState(kStateDownloadSettings);
        break;
      case kStateStart:
        StartPhaseOne();
        enterState(kStateSplashOpen);
        break;
      case kStateSplashOpen:
        if (beenInStateForSecs(SplashWait(0.2f))) {
          SplashFrame();
          g_WindowSystem.show();
          enterState(kStateSplashShow);
        }
        break;
      case kStateSplashShow:
        SplashFrame();
        if (beenInStateForSecs(SplashWait(0.2f))) enterState(kStateSplashHold);
        break;
      case kStateSplashHold:
        if (!beenInStateForSecs(SplashWait(3.0f))) {
          SplashFrame();
        } else {
          GLView_BeginRender(false);
          GLView_EndRender(false);
          enterState(kStateSecondPhase);
        }
        break;
      case kStateSecondPhase:
        StartPhaseTwo();
        break;
      case kStateRunning: {
        g_fFlip = false;
        bool paused = Run_Paused;
        bool single = d.singleStep;
        if (single) Run_Paused = false;
        InputView_UpdateEvents();
        Mac_Process();
        if (!Run_Running) EndGame();
        if (single) {
          d.singleStep = false;
          Run_Paused = paused;
        }
        break;
      }
      case kStateEndRequested:
        EndGame();
        break;
      default:
        break;
    }
  }
  if (bracket && GLView_HasContext()) GLView_EndRender(g_fFlip);
}
