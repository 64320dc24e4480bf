// room_switch.h -- starting and ending rooms, carrying persistent instances
// from room to room, keeping persistent rooms alive, and starting, ending
// and restarting the game.
#pragma once

struct CInstance;

// Detached copies of the persistent instances of the room being left; empty
// except between EndRoom and the following StartRoom.
extern CInstance** persinst;
extern int persnumb;

void StartRoom(int room, bool startingGame);
void EndRoom(bool endingGame);
void SwitchRoom(int room);
// Starts a game at the first room of the room order; false (said on the
// release console) when the extensions could not be initialised: no room
// starts then.
bool StartGame();
void Run_EndGame();
// Queues the load of the saved game named by Load_GameName.
void LoadGame();
// Deletes every live room without raising events and forgets the carry
// list (a process that ends in the middle of a game).
void Run_FreeRooms();

// Deletes the carried instances still in the carry list.
void FINALIZE_Run_Main();

// Serves the seams the room switch answers (error path, instances,
// timelines, options); start-up installs it with the module initialisers.
void RoomSwitch_Install();
