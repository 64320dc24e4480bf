// run_state.cpp -- the run globals, their start values and their
// release at the end of a game.
#include "engine/room/run_state.h"
#include "engine/room/saved_game.h"

#include "engine/core/collector.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script_object.h"
#include "engine/data/full_path.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/surface.h"
#include "engine/room/room_registry.h"

// Holds the run globals and brings them to a known state at both ends of a game.
// INITIALIZE_Run_Global may run again on a restart, so it releases what it is about to replace;
// FINALIZE_Run_Global frees the owned strings and script objects. Neither touches the frame timing
// values, Current_Room or Run_Room_List, which keep what they held.
int64_t curtime = 0;
int64_t lasttime = 0;
int64_t diff = 0;
int64_t slp = 0;
int64_t lastfpstime = 0;
int newfps = 0;
int Fps = 0;
int g_RoomSpeed = 60;
bool g_DoResizeEvent = false;
int64_t g_OSL_LastTime = 0;
int64_t g_OSL_DeltaTime = 0;
bool g_bRoomSpeedSync = true;

int Current_Room = 0;
RunRoomList Run_Room_List;

bool Run_Running = false;
bool Run_Paused = false;
bool Run_Exit = false;
bool Draw_Automatic = true;
int Transition_Kind = 0;
int Score = 0;
bool Score_ShowCaption = true, Score_ShowCaptionSet = false;
int Lives = -1;
bool Lives_ShowCaption = false;
double Health = 100.0;
bool Health_ShowCaption = false;
RefString* Score_Caption = nullptr;
RefString* Lives_Caption = nullptr;
RefString* Health_Caption = nullptr;
int Current_View = 0;
bool Secure_Mode = false;
int Cursor_Sprite = -1;
int Cursor_Subimage = 0;
bool g_Application_Surface_Autodraw = true;
int g_NewApplicationWidth = -1, g_NewApplicationHeight = -1;
bool g_NewApplicationSize = false;
void* g_CurrViewSurfaceTexture = nullptr;
int g_MouseTimer = -1;
char* Load_GameName = nullptr;

// Never shrinks: with count 3, Grow(5) adds null slots 3 and 4, while Grow(2) does nothing.
void RunRoomList::Grow(int n) {
  if (n <= count) return;
  // ReAlloc zero-fills the growth: the new slots hold no room.
  rooms = static_cast<CRoom**>(MEM_REALLOC(rooms, static_cast<size_t>(n) * sizeof(CRoom*)));
  count = n;
}

// Releases only the pointer array. The rooms themselves must be discarded first, as the saved-game
// load does, or their last pointers are lost.
void RunRoomList::Free() {
  MEM_FREE(rooms);
  rooms = nullptr;
  count = 0;
}

// Changes the pointer alone; Current_Room has to be set separately to match.
void Run_Room_Set(CRoom* room) { Run_Room = room; }

namespace {

// Takes the pointer by reference so the global itself becomes null, which makes a second release
// harmless.
void ReleaseCaption(RefString*& caption) {
  if (caption) caption->dec();
  caption = nullptr;
}

void ResetApplicationSurface() {
  g_ApplicationSurface = kNoApplicationSurface;
  g_ApplicationWidth = -1;
  g_ApplicationHeight = -1;
  g_Application_Surface_Autodraw = true;
  g_NewApplicationWidth = -1;
  g_NewApplicationHeight = -1;
  g_NewApplicationSize = false;
}

}  // namespace

void INITIALIZE_Run_Global() {
  // Cancels a load still queued, so it cannot fire in the newly started game, and frees the buffer
  // a queued file load made.
  SavedGame_Clear();
  Run_Room = nullptr;
  Run_Running = false;
  Run_Paused = false;
  Run_Exit = false;
  Draw_Automatic = true;
  Transition_Kind = 0;
  Score = 0;
  Score_ShowCaption = true;
  Score_ShowCaptionSet = false;
  Lives = -1;
  Lives_ShowCaption = false;
  Health = 100.0;
  Health_ShowCaption = false;
  // A restart runs the initialisers again: the old captions go first.
  ReleaseCaption(Score_Caption);
  ReleaseCaption(Lives_Caption);
  ReleaseCaption(Health_Caption);
  // Each global holds its own reference to its caption, given up later through ReleaseCaption.
  Score_Caption = RefString::Create("Score: '");
  Lives_Caption = RefString::Create("Lives: ");
  Health_Caption = RefString::Create("Health: ");
  Current_View = 0;
  Secure_Mode = false;
  Cursor_Sprite = -1;
  Cursor_Subimage = 0;
  Game_Id = 0;
  ResetApplicationSurface();
  g_CurrViewSurfaceTexture = nullptr;
  g_MouseTimer = -1;
}

void FINALIZE_Run_Global() {
  SavedGame_Clear();
  ReleaseCaption(Score_Caption);
  ReleaseCaption(Lives_Caption);
  ReleaseCaption(Health_Caption);
  MEM_FREE(Load_GameName);
  // Nulled after the free, so a later finalise cannot free the same block twice.
  Load_GameName = nullptr;
  MEM_FREE(g_pGameName);
  g_pGameName = nullptr;
  MEM_FREE(g_pWorkingDirectory);
  g_pWorkingDirectory = nullptr;
  Game_Id = 0;
  ResetApplicationSurface();
  // With collection on the teardown has freed the global object already.
  if (g_pGlobal) {
    // The scope head may be the global object itself and would dangle once that is freed.
    if (g_pScopeHead == g_pGlobal) g_pScopeHead = nullptr;
    QXObjectBase::Free(g_pGlobal);
    g_pGlobal = nullptr;
  }
  QXObjectBase::FreeAll();
}
