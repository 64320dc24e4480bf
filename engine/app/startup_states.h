// startup_states.h -- the start-up state machine one tick of the shell runs:
// development download, unpacking, the first start phase, the splash, the
// second start phase, one frame per tick, and the end of the game.
#pragma once

// States: 0 download settings, 1 downloading, 2 downloaded, 3 unpack,
// 4 retry, 5 start, 6-8 splash, 9 second start phase, 11 running,
// 12 end requested, 13 quit (10 is not used).
void performGameStep();
void enterState(int state);
bool beenInStateForSecs(float seconds);
// Cancels a running download and starts over from state 0.
void restartDownload();

extern bool g_FirstRun;  // cleared when a game restarts

// The splash states wait 0.2, 0.2 and 3 s (true, the default) or pass on
// at their first tick each (false).
extern bool g_SplashWaits;
// Reads the test switch TUFFET_NO_SPLASH_WAIT: set and not "0", the splash
// states do not wait (tests that start the program and do not look at the
// splash); unset, empty or "0", they wait.
void StartupStates_ReadTestSwitches();
