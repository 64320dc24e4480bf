// app_delegate.cpp -- the application shell over the platform window layer:
// launch and startGame, the tick, the display-link stand-in and the
// vertical-blank wait, window options and fitting, full screen, closing and
// quitting, cursor, and the window bridge.
#include "engine/core/rvalue.h"  // QXStrDup
#include "engine/room/background_table.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite_table.h"
#include "engine/app/app_delegate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/app/command_line.h"
#include "engine/app/dev_download.h"
#include "engine/app/frame_loop.h"
#include "engine/app/menus.h"
#include "engine/app/message_window_dialogs.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/core/timing.h"
#include "engine/datafile/data_file.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/render_states.h"
#include "engine/platform/input_view.h"
#include "engine/platform/os_services.h"
#include "engine/room/run_state.h"

namespace {
int64_t RealNow() { return Timing_Time(); }
void RealSleep(int64_t us) { Timing_Sleep(us); }
void RealPause(int64_t us) { Timing_SleepCoarse(us); }
}  // namespace

ShellClock g_ShellClock = {RealNow, RealSleep, RealPause};
AppDelegate g_AppDelegate;

double g_backingScaleFactor = 1.0;
bool PassedInitialSetup = false;
bool g_TransitioningToFullScreen = false;
bool g_FS_Flags_AllowDockAndMenuPopup = false;
double g_DisplayRefresh = 60.0;
int64_t g_CurrVSync = 0;
int64_t g_LastVSync = 0;

namespace {

constexpr int kNameBufferSize = 520;
constexpr int64_t kFallbackFrame = 16666;  // one frame at 60 Hz
int s_displayScreen = -1;                  // screen the display link counts for
int64_t s_clockBlank = 0;                  // when the clock's stand-in blank last came

int Flags() { return g_InitialScreenFlags; }

void ShellPause(int64_t us) { (g_ShellClock.pause ? g_ShellClock.pause : g_ShellClock.sleep)(us); }

void ApplyCursor() {
  if (g_CursorHidden || gMainWindowCursor == -1) {
    HideMouseCursor();
  } else {
    ShowMouseCursor();
  }
}

void PropagateName(const char* text) {
  if (text == nullptr) text = kGameIdentifier;  // the application's own name
  char* copy = QXStrDup(text);
  MEM_FREE(DisplayedGameName);
  DisplayedGameName = copy;
  Menus_SetGameName(DisplayedGameName);
  g_WindowSystem.setTitle(DisplayedGameName);
}

void PropagateCopyrightText(const char* text) {
  MEM_FREE(DisplayedCopyright);
  DisplayedCopyright = text ? QXStrDup(text) : nullptr;
}

void EnterEndState() {
  // Before the first start phase has run there is no game to end.
  int s = g_AppDelegate.engineState;
  if (s == kStateQuit) return;
  enterState(s <= kStateStart ? kStateQuit : kStateEndRequested);
}

}  // namespace

void AppDelegate_Launch() {
  if (!g_CommandLineProcessed) CommandLine_ProcessLaunchArguments(g_argc, g_argv);
  g_backingScaleFactor = 1.0;
  dbg_csol->Output("Data path = <%s>\n", pathForDataFile().c_str());
  PropagateName(nullptr);
  g_AppDelegate.bWindowResizable = true;
  g_AppDelegate.fullScreenPrimary = !g_AppDelegate.fullScreenPrimary;
  g_AppDelegate.bHaveInternet = Os().NetworkConnected();
  dbg_csol->Output("Reachable = %s\n", g_AppDelegate.bHaveInternet ? "have internet" : "no internet");
  AppDelegate_StartGame();
}

void AppDelegate_StartGame() {
  MEM_FREE(g_requestedExecutableFile);
  g_requestedExecutableFile = nullptr;
  // Without "-game" the data file is "game.ios" beside the program.
  std::error_code ec;
  std::string candidate = g_pGameName ? g_pGameName : (std::filesystem::path(GetExeName()).parent_path() / "game.ios").string();
  if (!candidate.empty() && std::filesystem::is_regular_file(candidate, ec)) {
    std::filesystem::path p(candidate);
    dbg_csol->Output("requested file - %s\n", p.filename().c_str());
    if (p.extension() != ".zip") {
      std::string full = std::filesystem::absolute(p, ec).lexically_normal().string();
      g_requestedExecutableFile = QXStrDup(full.c_str());
      MEM_FREE(g_pGameName);
      g_pGameName = QXStrDup(full.c_str());
      g_InitFilePathBuffer = false;  // the file prefix follows the game
      enterState(kStateStart);
    } else {
      g_requestedExecutableFile = QXStrDup(p.filename().c_str());
      enterState(kStateUnpack);
    }
  } else if (!DevDownload_Enabled()) {
    // No data file and no download asked for: the file named (or the one
    // beside the program) is missing, and the program ends saying so.
    g_PackageBuild = false;
    DataFile_Error("The game data file %s does not exist\n", candidate.c_str());
    g_AppDelegate.exitStatus = 1;
    enterState(kStateQuit);
  } else {
    g_PackageBuild = false;
    enterState(kStateDownloadSettings);
  }
  AppDelegate_SetupDisplayLink();
}

void AppDelegate_TimerFunc() {
  g_AppDelegate.bDoGameEngineStep = false;
  if (!g_WindowSystem.isMinimised()) performGameStep();
  if (g_AppDelegate.engineState == kStateQuit) g_AppDelegate.terminated = true;
}

int AppDelegate_Run(int frameLimit, void (*atLimit)()) {
  AppDelegate_Launch();
  int frames = 0;
  while (!g_AppDelegate.terminated) {
    g_WindowSystem.pumpEvents(AppDelegate_HandleWindowEvent);
    if (g_AppDelegate.terminated) break;
    bool running = g_AppDelegate.engineState == kStateRunning;
    AppDelegate_TimerFunc();
    if (running && frameLimit > 0 && ++frames >= frameLimit && g_AppDelegate.engineState == kStateRunning) {
      if (atLimit) atLimit();
      // The frame limit closes the window as a person would.
      AppDelegate_HandleWindowEvent(WindowEvent::CloseRequested, 0, 0);
    }
    // The tick stands for a timer of 1/6000 s; the running game paces
    // itself by the frame loop and the vertical-blank wait. Between ticks
    // the thread sleeps: a late tick costs nothing, a spinning one a core.
    if (g_AppDelegate.engineState != kStateRunning) ShellPause(166);
  }
  DevDownload_Cancel();
  GLView_Destroy();
  if (g_AppDelegate.exitStatus == 0 && g_FatalErrorEndsProcess) return 1;
  return g_AppDelegate.exitStatus;
}

// ---- Display link and vertical blank.

void AppDelegate_SetupDisplayLink() {
  g_AppDelegate.displayLink = false;
  s_displayScreen = g_WindowSystem.windowScreen();
  double rate = g_WindowSystem.refreshRate();
  // The link is the engine's own clock. A rate nobody knows (no screen yet,
  // as at launch, or one that does not say) is no failure: the clock stands
  // in for the blanks (WaitForVBlank). Only a screen that cannot be read is.
  if (rate < 0) dbg_csol->Output("DisplayLink created with error:%d\n", -1);
  if (rate <= 0) return;
  g_DisplayRefresh = rate;
  g_AppDelegate.displayLink = true;
  g_AppDelegate.displayLinkPeriod = static_cast<int64_t>(1000000.0 / rate);
  g_AppDelegate.displayLinkLast = g_ShellClock.now();
}

void DisplayLink_Poll() {
  if (!g_AppDelegate.displayLink || g_AppDelegate.displayLinkPeriod <= 0) return;
  int64_t now = g_ShellClock.now();
  int64_t n = (now - g_AppDelegate.displayLinkLast) / g_AppDelegate.displayLinkPeriod;
  if (n > 0) {
    g_CurrVSync += n;
    g_AppDelegate.displayLinkLast += n * g_AppDelegate.displayLinkPeriod;
  }
}

void WaitForVBlank(int count) {
  DisplayLink_Poll();
  int64_t target = g_LastVSync + count;
  int64_t t0 = g_ShellClock.now();
  int64_t frame = g_DisplayRefresh > 0 ? static_cast<int64_t>(1000000.0 / g_DisplayRefresh) : 0;
  if (!g_AppDelegate.displayLink || g_AppDelegate.displayLinkPeriod <= 0) {
    // No counter runs: the clock stands in for it. The wait ends count
    // frames after the previous one ended, so the frames keep their rate
    // whatever the game spent between them; a frame that comes late does
    // not wait, and after a stall of more than a frame (or at the first
    // wait) the count starts again from now.
    int64_t period = frame > 0 ? frame : kFallbackFrame;
    int64_t due = s_clockBlank + count * period;
    if (due < t0 - period || due > t0 + count * period) due = t0;
    if (due > t0) ShellPause(due - t0);
    s_clockBlank = due;
    g_LastVSync = g_CurrVSync;
    return;
  }
  int64_t remaining = target - g_CurrVSync;
  int64_t slept = 0;
  if (remaining >= 2) {
    slept = (remaining - 1) * frame - 2000;
    if (slept > 0) g_ShellClock.sleep(slept);
  }
  // The last blank: the thread sleeps (without the closing active wait)
  // until the display link's next tick is due and then counts it, so the
  // wait costs no processor time; it gives up about one frame after the
  // sleep should the ticks stop.
  int64_t limit = std::max<int64_t>(slept, 0) + frame + 2000;
  for (;;) {
    DisplayLink_Poll();
    int64_t now = g_ShellClock.now();
    if (g_CurrVSync >= target || now - t0 >= limit) break;
    int64_t due = std::min(t0 + limit, g_AppDelegate.displayLinkLast + g_AppDelegate.displayLinkPeriod);
    ShellPause(std::max<int64_t>(due - now, 1));
  }
  g_LastVSync = g_CurrVSync;
}

// ---- Window options and size.

void AppDelegate_SetWindowOptions() {
  int f = Flags();
  if (f & 0x100) g_FS_Flags_AllowDockAndMenuPopup = true;
  Window_Center();
  g_InterpolatePixels = (f & 0x8) != 0;
  GR_D3D_Set_Texture_Interpolation(g_InterpolatePixels);
  if (!(f & 0x20)) HideMouseCursor();
  g_Sync = (f & 0x2) != 0;
  GLView_SetWaitForVBlank(g_Sync);
  g_WindowSystem.setResizable((f & 0x40) != 0);
  Menus_ApplyWindowOptions(f);
  PassedInitialSetup = true;
  g_WindowSystem.show();
  // The debug mode ("-debug", or "Debug" in "options.ini") shows the debug
  // window beside the game's (not in headless runs).
  if (DebugMode && !g_ErrorSettings.noErrorWindow) debugWindowOpen();
}

void FitContentSize(int width, int height, int availableW, int availableH, int* outW, int* outH) {
  double w = width, h = height;
  if (w > availableW && w > 0) {
    h = h * availableW / w;
    w = availableW;
  }
  if (h > availableH && h > 0) {
    w = w * availableH / h;
    h = availableH;
  }
  *outW = static_cast<int>(w);
  *outH = static_cast<int>(h);
}

void AppDelegate_SetContentSize() {
  WindowRect usable{0, 0, 0, 0};
  if (!g_WindowSystem.screenUsableBounds(0, &usable)) {
    // Without a screen to measure, the window keeps the initial size.
    usable.w = g_InitialScreenSizeX;
    usable.h = g_InitialScreenSizeY + g_WindowSystem.titleBarHeight();
  }
  int w = 0, h = 0;
  FitContentSize(g_InitialScreenSizeX, g_InitialScreenSizeY, usable.w, usable.h - g_WindowSystem.titleBarHeight(), &w,
                 &h);
  dbg_csol->Output("Setting content size to %f %f\n", static_cast<double>(w), static_cast<double>(h));
  g_WindowSystem.setContentSize(w, h);
}

void AppDelegate_UpdateRoomSize() {
  int initialW = g_InitialScreenSizeX, initialH = g_InitialScreenSizeY;
  AppDelegate_SetContentSize();
  ApplyCursor();
  if (g_WindowSystem.isFullScreen()) {
    WindowRect screen;
    ScreenOfWindow(&screen);
    dbg_csol->Output("updateRoomSize setting new style glView frame to width %d height %d\n", screen.w, screen.h);
  } else {
    dbg_csol->Output("Not updating glView as not fullscreen (1)\n");
  }
  GLView_SetRenderSize(initialW, initialH);
}

void AppDelegate_MainWindowResized(int width, int height) {
  if (!g_AppDelegate.bWindowResizable) return;
  dbg_csol->Output("window width = %f, window height = %f\n", static_cast<double>(width), static_cast<double>(height));
  if (width > 0 && height > 0) GLView_RequireClear();
}

void AppDelegate_WindowWillResize(int* width, int* height) {
  // A window in full screen has its screen's size.
  if (g_WindowSystem.isFullScreen()) return;
  if (!PassedInitialSetup || (Flags() & 0x40)) {
    // Sizes here are content sizes, so the frame's extra is 0.
    *width = std::max(*width, g_WindowMinWidth);
    if (g_WindowMaxWidth >= 1) *width = std::min(*width, g_WindowMaxWidth);
    *height = std::max(*height, g_WindowMinHeight);
    if (g_WindowMaxHeight >= 1) *height = std::min(*height, g_WindowMaxHeight);
    return;
  }
  *width = g_WindowWidth;
  *height = g_WindowHeight;
}

// ---- Full screen.

bool AppDelegate_UseOldSchoolFullScreenSwitching() { return false; }

void AppDelegate_ToggleFullScreen() {
  if (g_WindowSystem.isFullScreen()) {
    AppDelegate_WindowWillExitFullScreen();
    if (g_WindowSystem.setFullScreen(false)) {
      AppDelegate_WindowDidExitFullScreen();
    } else {
      g_TransitioningToFullScreen = false;
      dbg_csol->Output("Leaving full screen failed\n");
    }
  } else {
    AppDelegate_WindowWillEnterFullScreen();
    if (g_WindowSystem.setFullScreen(true)) {
      AppDelegate_WindowDidEnterFullScreen();
    } else {
      g_TransitioningToFullScreen = false;
      dbg_csol->Output("Entering full screen failed\n");
    }
  }
}

void AppDelegate_SafeToggleFullScreen() {
  if (Flags() & 0x80) AppDelegate_ToggleFullScreen();
}

unsigned AppDelegate_FullScreenPresentationOptions(unsigned current) {
  if (!(Flags() & (0x1 | 0x80))) return current;
  unsigned kept = current & ~(0x1u | 0x2u | 0x4u | 0x8u | 0x400u);
  return kept | (g_FS_Flags_AllowDockAndMenuPopup ? 0x405u : 0x40Au);
}

void AppDelegate_WindowWillEnterFullScreen() {
  WindowRect screen;
  ScreenOfWindow(&screen);
  dbg_csol->Output("window will enter setting glView frame to width %d height %d\n", screen.w, screen.h);
  g_TransitioningToFullScreen = true;
  ApplyCursor();
}

void AppDelegate_WindowDidEnterFullScreen() {
  g_TransitioningToFullScreen = false;
  wind_fullscreen = true;
  GLView_RequireClear();
}

void AppDelegate_WindowWillExitFullScreen() {
  AppDelegate_SetContentSize();
  g_TransitioningToFullScreen = true;
}

void AppDelegate_WindowDidExitFullScreen() {
  g_TransitioningToFullScreen = false;
  if (g_NeedsResizeAfterFullScreen) {
    dbg_csol->Output("Call to updateRoomSize as we exited full screen\n");
    g_NeedsResizeAfterFullScreen = false;
    AppDelegate_UpdateRoomSize();
  }
  wind_fullscreen = false;
  GLView_RequireClear();
}

// ---- Closing and quitting.

bool AppDelegate_WindowShouldClose() {
  if (g_bLaunchedFromPlayer || g_ReStart) {
    Run_Running = false;
    enterState(kStateEndRequested);
    return false;
  }
  return true;
}

void AppDelegate_WindowWillClose() {
  Run_Running = false;
  EnterEndState();
}

bool AppDelegate_ApplicationShouldTerminate() {
  if (g_bLaunchedFromPlayer || g_ReStart) {
    Run_Running = false;
    enterState(kStateEndRequested);
    return false;
  }
  if (g_AppDelegate.engineState == kStateRunning && Run_Running) {
    Run_Running = false;
    Mac_End();
    enterState(kStateQuit);
  }
  return true;
}

void AppDelegate_ApplicationWillTerminate() {
  if (g_bLaunchedFromPlayer) {
    enterState(kStateEndRequested);
  } else if (Run_Running || g_AppDelegate.engineState != kStateQuit) {
    Run_Running = false;
    EnterEndState();
  }
}

void AppDelegate_HandleWindowEvent(WindowEvent event, int a, int b) {
  switch (event) {
    case WindowEvent::CloseRequested:
      if (AppDelegate_WindowShouldClose()) {
        AppDelegate_WindowWillClose();
        // The closing main window ends the application.
        if (AppDelegate_ApplicationShouldTerminate()) AppDelegate_ApplicationWillTerminate();
      }
      break;
    case WindowEvent::QuitRequested:
      if (AppDelegate_ApplicationShouldTerminate()) AppDelegate_ApplicationWillTerminate();
      break;
    case WindowEvent::Resized: {
      int w = a, h = b;
      AppDelegate_WindowWillResize(&w, &h);
      if (w != a || h != b) g_WindowSystem.setContentSize(w, h);
      AppDelegate_MainWindowResized(w, h);
      break;
    }
    case WindowEvent::Moved:
      if (g_WindowSystem.windowScreen() != s_displayScreen) AppDelegate_SetupDisplayLink();
      break;
    case WindowEvent::FocusGained: g_OSPauseEventRaised = false; break;
    case WindowEvent::FocusLost: g_OSPauseEventRaised = true; break;
    case WindowEvent::MouseEntered: AppDelegate_MouseEntered(); break;
    case WindowEvent::MouseLeft: AppDelegate_MouseExited(); break;
  }
}

void AppDelegate_MouseEntered() {
  if (g_CursorHidden || gMainWindowCursor == -1) {
    g_WindowSystem.showCursor(false);
  } else {
    g_WindowSystem.showCursor(true);
  }
}

void AppDelegate_MouseExited() { g_WindowSystem.showCursor(true); }

// ---- Frames outside the frame loop.

void AppDelegate_BeginFrame() {
  GLView_BeginRender(false);
  InputView_UpdateEvents();
  GR_D3D_Start_Frame();
}

void AppDelegate_EndFrame() {
  // The device frame is only flushed here: the view presents it.
  GR_D3D_Finish_Frame(false);
  Graphics::Flip();
  GLView_EndRender(true);
}

void DisplayMainWindow() { AppDelegate_SetWindowOptions(); }

void MacExitFullScreen() {
  if (wind_fullscreen != g_WindowSystem.isFullScreen()) AppDelegate_SafeToggleFullScreen();
}

void GraphicsResetM() {
  dbg_csol->Output("Calling GraphicsResetM\n");
  MacExitFullScreen();
  GLView_SetWaitForVBlank(g_Sync);
}

void RemoveBeginingAndEndQuotes(const char* text, char* out, int size) {
  if (size <= 0) return;
  out[0] = '\0';
  if (!text) return;
  size_t n = strlen(text);
  if (n > 0 && text[0] == '"') {
    ++text;
    n = n >= 2 ? n - 2 : 0;
  }
  if (n > static_cast<size_t>(size - 1)) {
    n = static_cast<size_t>(size - 1);
    // A cut never splits a UTF-8 sequence.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  memcpy(out, text, n);
  out[n] = '\0';
}

void PropagateGameName(const char* text) {
  char buffer[kNameBufferSize];
  RemoveBeginingAndEndQuotes(text, buffer, sizeof buffer);
  PropagateName(text ? buffer : nullptr);
}

void PropagateCopyright(const char* text) {
  char buffer[kNameBufferSize];
  RemoveBeginingAndEndQuotes(text, buffer, sizeof buffer);
  PropagateCopyrightText(text ? buffer : nullptr);
}

// ---- Desktop window and graphics.

void CreateDesktopWindow(int width, int height) {
  if (!GLView_HasContext() && !GLView_Create(width, height)) {
    rel_csol->Output("Could not open the main window\n");
    return;
  }
  if (DisplayedGameName) g_WindowSystem.setTitle(DisplayedGameName);
  SetWindowSize(width, height);
  g_WindowClientX = g_WindowClientY = 0;
  g_WindowWidth = wind_regionwidth = width;
  g_WindowHeight = wind_regionheight = height;
  DisplayMainWindow();
}

bool InitGraphics() {
  init_csol->Output("GR_D3D_Init()\n");
  if (!GR_D3D_Init(nullptr, g_InitialScreenSizeX, g_InitialScreenSizeY, g_InitialScreenFlags)) return false;
  init_csol->Output("Background_InitTextures()\n");
  Background_InitTextures();
  init_csol->Output("Sprite_InitTextures()\n");
  Sprite_InitTextures();
  init_csol->Output("Font_InitTextures()\n");
  Font_InitTextures();
  return true;
}

