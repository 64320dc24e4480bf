// app_delegate.h -- the application shell: the one main window and its
// options, full screen, the repeating tick that drives the start-up state
// machine, the vertical-blank counter and wait and orderly closing.
#pragma once

#include "engine/app/startup_states.h"
#include "engine/services/platform_steps.h"  // g_OSPauseEventRaised

#include "engine/gfx/window_view.h"  // window region and size limits

#include <cstdint>
#include <string>

#include "engine/gfx/window_bridge.h"
#include "engine/platform/window_system.h"

// The shell's clock, in microseconds (tests inject a fake one). sleep ends
// on time (its last moments wait actively); pause may end late by the
// scheduler's wake-up and never waits actively (null: sleep is used).
struct ShellClock {
  int64_t (*now)();
  void (*sleep)(int64_t microseconds);
  void (*pause)(int64_t microseconds) = nullptr;
};
extern ShellClock g_ShellClock;

struct AppDelegate {
  int engineState = kStateDownloadSettings;  // state of the start-up state machine
  int64_t dateStateEntered = 0;  // clock time the state was last entered
  bool bWindowResizable = false;
  bool bHaveInternet = false;
  bool singleStep = false;       // one frame while paused
  bool windowMessage = false;    // a message window of the game view is open
  bool bDoGameEngineStep = false;
  bool fullScreenPrimary = false;  // the window may go full screen
  bool terminated = false;         // the tick reached the quit state
  int exitStatus = 0;              // of the process once terminated
  // The display-link stand-in: blanks counted from the clock at the
  // screen's refresh period.
  bool displayLink = false;
  int64_t displayLinkPeriod = 0;  // microseconds
  int64_t displayLinkLast = 0;    // clock time of the last counted blank
  std::string splashFile;         // splash of an unpacked package, empty for none
};
extern AppDelegate g_AppDelegate;

extern double g_backingScaleFactor;
extern bool PassedInitialSetup;
extern bool g_TransitioningToFullScreen;
extern bool g_FS_Flags_AllowDockAndMenuPopup;
extern double g_DisplayRefresh;
extern int64_t g_CurrVSync;
extern int64_t g_LastVSync;

// Launch: command line, names, notifications, then startGame.
void AppDelegate_Launch();
void AppDelegate_StartGame();
// One tick: one state step unless the window is minimised; the quit state
// ends the application.
void AppDelegate_TimerFunc();
// The whole program: launch, then events and ticks until the application
// ends; a frame limit above 0 ends the game after that many running frames,
// calling atLimit (if given) first, while the room still stands.
int AppDelegate_Run(int frameLimit, void (*atLimit)() = nullptr);

void AppDelegate_SetupDisplayLink();
// Counts the blanks that passed on the display-link stand-in.
void DisplayLink_Poll();
void WaitForVBlank(int count);

void AppDelegate_SetWindowOptions();
// The initial size fitted into the available area, keeping the aspect ratio.
void FitContentSize(int width, int height, int availableW, int availableH, int* outW, int* outH);
void AppDelegate_SetContentSize();
void AppDelegate_UpdateRoomSize();
void AppDelegate_MainWindowResized(int width, int height);
// The size a resize may take: the proposal limited, or the current size.
void AppDelegate_WindowWillResize(int* width, int* height);

bool AppDelegate_UseOldSchoolFullScreenSwitching();
void AppDelegate_ToggleFullScreen();
void AppDelegate_SafeToggleFullScreen();
void AppDelegate_WindowWillEnterFullScreen();
void AppDelegate_WindowDidEnterFullScreen();
void AppDelegate_WindowWillExitFullScreen();
void AppDelegate_WindowDidExitFullScreen();
// Full-screen presentation options for the current ones (bits as the
// window system's: 0x1 auto-hide dock, 0x2 hide dock, 0x4 auto-hide menu
// bar, 0x8 hide menu bar, 0x400 full screen).
unsigned AppDelegate_FullScreenPresentationOptions(unsigned current);

bool AppDelegate_WindowShouldClose();
void AppDelegate_WindowWillClose();
bool AppDelegate_ApplicationShouldTerminate();
void AppDelegate_ApplicationWillTerminate();
void AppDelegate_HandleWindowEvent(WindowEvent event, int a, int b);

void AppDelegate_MouseEntered();
void AppDelegate_MouseExited();

// The bracket of one frame drawn outside the frame loop (message boxes):
// begin the view's render, hand over its input events and start the device
// frame; finish the device frame and present it.
void AppDelegate_BeginFrame();
void AppDelegate_EndFrame();

// Window bridge.
void DisplayMainWindow();
void MacExitFullScreen();
void GraphicsResetM();
void PropagateGameName(const char* text);
void PropagateCopyright(const char* text);
// The text without surrounding double quotes, cut to fit size - 1 bytes.
void RemoveBeginingAndEndQuotes(const char* text, char* out, int size);

// The desktop window of the first start phase, and the device on it. The
// window belongs to the window system for the whole run: no main-window
// object is made, so shutdown has none to destroy.
void CreateDesktopWindow(int width, int height);
bool InitGraphics();

