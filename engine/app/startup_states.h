// startup_states.h -- the start-up state machine one tick of the shell runs:
// development download, unpacking, the first start phase, the splash, the
// second start phase, one frame per tick, and the end of the game.
#pragma once

// The states, in the order a start passes them; from kStateRunning on, each
// tick is bracketed by the GL view's frame (10 is not used).
enum EngineState : int {
  kStateDownloadSettings = 0,  // development download: asks for its settings
  kStateDownloading = 1,
  kStateDownloaded = 2,
  kStateUnpack = 3,
  kStateRetry = 4,
  kStateStart = 5,        // the first start phase
  kStateSplashOpen = 6,   // the splash waits, then the window shows
  kStateSplashShow = 7,
  kStateSplashHold = 8,
  kStateSecondPhase = 9,  // the second start phase: the game begins
  kStateRunning = 11,     // one frame per tick
  kStateEndRequested = 12,
  kStateQuit = 13,
};
constexpr int kStateFirstFramed = 10;  // states from here on draw inside the frame bracket

void performGameStep();
void enterState(int state);
bool beenInStateForSecs(float seconds);
// Cancels a running download and starts over from kStateDownloadSettings.
void restartDownload();

extern bool g_FirstRun;  // cleared when a game restarts

// The splash states wait 0.2, 0.2 and 3 s (true, the default) or pass on
// at their first tick each (false).
extern bool g_SplashWaits;
// Reads the test switch TUFFET_NO_SPLASH_WAIT: set and not "0", the splash
// states do not wait (tests that start the program and do not look at the
// splash); unset, empty or "0", they wait.
void StartupStates_ReadTestSwitches();
