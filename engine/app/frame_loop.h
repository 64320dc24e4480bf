// frame_loop.h -- the frame loop: one timer tick becomes one paced frame
// with one game step, in which the event passes run in a fixed order with
// the deferred instance changes applied between them; then the room change,
// restart, end or load the step asked for.
#pragma once

#include <cstdint>

#include "engine/room/run_state.h"

// How the step draws the room: Draw_Room, or, when null, only the room's
// draw events (DrawEventPasses) for runs that never look at the picture.
// Benchmarks wrap it to time the drawing.
extern void (*g_FrameLoopDrawRoom)();

// Pacing of one frame: the sleep before it and the presenter's swap interval.
struct FramePacing {
  int64_t sleep;     // microseconds, 0 .. 1,000,000
  int syncInterval;  // unchanged when sleep timing is forced or pacing is off
};
// rate: frames per second; diff: microseconds since the end of the last
// wait; noSleep: a second-generation game timer without a rate.
FramePacing FrameLoop_Pace(int rate, int64_t diff, bool noSleep, bool allowMatch, double refresh, int sync,
                           bool forceSleep, bool roomSpeedSync, int currentInterval);

// Runs one frame; answers the rate it paced to.
int MainLoop_Process();
// Resets the frame clocks and prints the start banner, without a game.
void MainLoop_Init();
// One game step.
void DoAStep();
// The device reset a frame runs before its step while one is asked for
// (g_DoReset): partial while the countdown runs, then full. A game whose
// header does not allow switching (option 0x80) keeps its device: only the
// vertical-sync choice of a reset request is applied.
void FrameLoop_ResetDevice(bool full);
// One step outside the normal frame (debug single step).
void SingleStep();

void Run_Start();
void Run_Stop();
void Run_Pause();
void Run_Step();
// Asks for the window-resize draw event in the next step (sizes ignored).
void Run_ResizeEvent(int width, int height);

// The motion stage: friction, gravity, paths and speeds of every active
// instance, or the room's physics world; true when the world stepped.
bool HandleInstanceMovement(bool anyPath);

// The rate of the current frame: game timer (second generation) or room speed.
int FrameLoop_Rate();

void INITIALIZE_Main();

// Serves the input dispatch's instance test (the wiring list).
void FrameLoop_Install();
