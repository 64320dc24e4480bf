// room_switch.h -- starting and ending rooms, carrying persistent instances
// from room to room, keeping persistent rooms alive, and starting, ending
// and restarting the game.
#pragma once

struct CInstance;

// Detached copies of the persistent instances of the room being left; empty
// except between EndRoom and the following StartRoom.
extern CInstance** persinst;
extern int persnumb;

// What starting and ending a game needs of services built later; null
// entries succeed and do nothing.
// Left null by start-up, and who fills them:
//   rebuildPhysicsBody: physics
// extensionsInitialise and extensionsFinalise are set by ModuleSeams_Install
// (the extension packages' start and end functions).
// The particle entries are set by ModuleSeams_Install (Effect_Clear and the
// systems' layer moves).
struct RoomSwitchHooks {
  bool (*extensionsInitialise)() = nullptr;  // false: the game does not start
  bool (*extensionsFinalise)() = nullptr;    // false: the rest of the game end is skipped
  void (*clearEffects)() = nullptr;          // the built-in effects
  void (*particlesToLayers)() = nullptr;     // add every particle system to its layer
  void (*particlesFromLayers)() = nullptr;   // remove them again
  void (*rebuildPhysicsBody)(CInstance* instance) = nullptr;
};
extern RoomSwitchHooks g_RoomSwitchHooks;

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
