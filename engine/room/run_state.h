// run_state.h -- the run globals: the current live room and the
// live room of every room index, the run flags, the pending room change, the
// score/lives/health variables and the application-surface requests.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"  // RefString
#include "engine/object/instance_world.h"  // New_Room, ROOM_NONE

class CRoom;

// Pending room change codes (New_Room, kept with the running world; ROOM_NONE
// there: nothing pending).
constexpr int ROOM_ENDGAME = -100;  // end the game
constexpr int ROOM_RESTART = -200;  // restart the game
constexpr int ROOM_LOADGAME = -300;  // load the saved game named by Load_GameName
constexpr int ROOM_ABORT = -400;    // stop (relaunch, or a fatal stop)

// Run_Room, the current live room, is kept with the room table
// (engine/room/room_registry.h).
extern int Current_Room;  // index of the current room

// Live room per room index: the current room's and each kept persistent
// room's; other slots are null. Grows, never shrinks while a game runs.
struct RunRoomList {
  CRoom** rooms = nullptr;
  int count = 0;
  // Makes the list at least n slots long; new slots are null.
  void Grow(int n);
  CRoom* Get(int index) const { return index >= 0 && index < count ? rooms[index] : nullptr; }
  void Free();
};
extern RunRoomList Run_Room_List;

extern bool Run_Running;  // true while the game runs; cleared to stop the loop
extern bool Run_Paused;   // true while the game is paused
extern bool Run_Exit;
extern bool Draw_Automatic;  // the step draws the room
extern int Transition_Kind;
extern int Score;
extern bool Score_ShowCaption, Score_ShowCaptionSet;
extern int Lives;
extern bool Lives_ShowCaption;
extern double Health;
extern bool Health_ShowCaption;
extern RefString* Score_Caption;
extern RefString* Lives_Caption;
extern RefString* Health_Caption;
extern int Current_View;
extern bool Secure_Mode;
extern int Cursor_Sprite;    // -1: none
extern int Cursor_Subimage;  // advanced once per step
extern bool g_Application_Surface_Autodraw;
extern int g_NewApplicationWidth, g_NewApplicationHeight;
extern bool g_NewApplicationSize;
extern void* g_CurrViewSurfaceTexture;
extern int g_MouseTimer;
extern char* Load_GameName;  // the saved game a load request names, or null

// Makes a live room current (null: none).
void Run_Room_Set(CRoom* room);

void INITIALIZE_Run_Global();
void FINALIZE_Run_Global();

// The frame loop's state (the shell's frame loop keeps it; built-ins read
// and set it).
extern int64_t curtime;      // time read at the start of the frame
extern int64_t lasttime;     // end of the previous frame's wait
extern int64_t diff;
extern int64_t slp;          // sleep of this frame, microseconds
extern int64_t lastfpstime;
extern int newfps;           // frames counted in the running second
extern int Fps;              // frames in the last whole second (the fps variable)
extern int g_RoomSpeed;      // rate of this frame
extern bool g_DoResizeEvent; // raise the window-resize draw event next step
extern int64_t g_OSL_LastTime;   // start of the last step
extern int64_t g_OSL_DeltaTime;  // between the starts of the last two steps (delta_time)
extern bool g_bRoomSpeedSync;    // pace the frames to the rate
