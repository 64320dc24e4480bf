// frame_loop.h -- the frame loop: one timer tick becomes one paced frame
// with one game step, in which the event passes run in a fixed order with
// the deferred instance changes applied between them; then the room change,
// restart, end or load the step asked for.
#pragma once

#include <cstdint>

class CRoom;

// Frame-loop state.
extern int64_t curtime;      // time read at the start of the frame
extern int64_t lasttime;     // end of the previous frame's wait
extern int64_t diff;
extern int64_t slp;          // sleep of this frame, microseconds
extern int64_t lastfpstime;
extern int newfps;           // frames counted in the running second
extern int Fps;              // frames in the last whole second (the fps variable)
extern int g_RoomSpeed;      // rate of this frame
extern int g_DoReset;        // device reset: 2 or more partial (counting down), 1 full
extern bool g_DoResizeEvent; // raise the window-resize draw event next step
extern int64_t g_OSL_LastTime;   // start of the last step
extern int64_t g_OSL_DeltaTime;  // between the starts of the last two steps (delta_time)
extern bool g_bRoomSpeedSync;    // pace the frames to the rate
extern bool g_ForceSleepTiming;  // pace by sleeping, never by the vertical blank
extern int g_SyncInterval;       // vertical blanks the presenter waits for

// What the frame needs of services built later; null entries do nothing
// (the step runs those stages empty).
// Left null by start-up, and who fills them:
//   soundTick: audio (sound tick)
//   deviceReset, ioRender: renderer core (device reset, drawing shown virtual keys)
//   checkLoadGameState, commandLoadGame: saved games
//   platformUpdate: platform services
//   networking: networking
//   physicsStep: physics (physics step)
//   particlesUpdate: particles
//   debuggerTick: platform services (debugger)
struct FrameLoopHooks {
  void (*soundTick)() = nullptr;                     // audio, also while paused
  void (*deviceReset)(bool full) = nullptr;          // renderer: partial or full reset
  void (*checkLoadGameState)() = nullptr;            // saved games: apply a queued load
  void (*commandLoadGame)(const char* name) = nullptr;  // saved games: queue a load
  void (*platformUpdate)() = nullptr;                // per-step platform update
  void (*networking)() = nullptr;                    // networking and platform callbacks
  void (*keyboardEvents)() = nullptr;                // keyboard, key press, key release
  void (*joystickEvents)() = nullptr;
  void (*mouseEvents)() = nullptr;
  // Steps the room's physics world when it has one; true then.
  bool (*physicsStep)(CRoom* room, int rate, bool anyPath) = nullptr;
  void (*collisionEvents)() = nullptr;
  void (*particlesUpdate)() = nullptr;
  // Draws the room; null runs the draw-event passes alone (DrawEventPasses).
  void (*drawRoom)() = nullptr;
  void (*ioRender)() = nullptr;                      // on-screen virtual keys
  void (*debuggerTick)() = nullptr;
};
extern FrameLoopHooks g_FrameLoopHooks;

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

// Serves the seams the deferred lists and the room switch answer
// (instances, error path); start-up calls it once.
void FrameLoop_Install();
