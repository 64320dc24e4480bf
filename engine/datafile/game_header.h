// game_header.h -- facts of the loaded data file's header that many modules
// read; the header chunk sets them when a game is loaded.
#pragma once

#include <cstdint>
#include "engine/core/game_format.h"



extern const uint8_t* g_pQXHeader;     // the header record in the image, or null
extern int g_wadVersion;               // file version (byte 1)
extern int Game_Id;
extern bool g_DebugBuild;              // built for debugging (byte 0)
extern char* g_pKopaConfig;            // configuration name (memory-manager copy), or null
extern char* g_pGameProjectName;       // project name (copy), or null
extern char* g_pGameDisplayName;       // display name (copy) when the header gives one, else null
extern int g_IDE_Version;              // editor generation 1-4 (3 unless the flags say)
extern uint64_t g_FunctionClassifications;
extern uint32_t g_SteamAppId;
extern int g_DebuggerServerPort;       // 6502 unless the header gives one
extern double g_WadGameSpeed;          // second-generation game speed, 0 when none
extern uint32_t g_HeaderLastInstanceId;  // highest instance id the rooms use
extern uint32_t g_HeaderLastTileId;      // highest tile id the rooms use
// Initial window values; the data file's header overwrites them.
extern int g_InitialScreenSizeX;
extern int g_InitialScreenSizeY;
extern int g_InitialScreenFlags;
// The header chunk's last read gave the window values above (each read
// starts by clearing it).
extern bool g_HeaderGaveWindow;

// The room order: count room indices in play order, in the image.
extern const uint8_t* g_pRoomOrder;
extern uint32_t g_RoomOrderCount;
uint32_t RoomOrder_Room(uint32_t n);   // 0 when n is not below the count

// What the header needs of modules built later; null does nothing. Start-up
// fills it (GameChunks_Install, engine/app/game_chunks.cpp) and leaves none null.
struct HeaderHooks {
  // Builds the script object layer's global objects (collection on).
  void (*initialiseScriptObjects)() = nullptr;
};
extern HeaderHooks g_HeaderHooks;

// Forgets the copied names (before another game is read).
void GameHeader_Free();
// Forgets what points into the image (the header record and the room
// order): called when an image is dropped or another one is read.
void GameHeader_ForgetImage();
