// game_header.cpp -- storage of the header facts, with their load-time values.
#include "engine/datafile/game_header.h"

#include <cstring>

#include "engine/core/memory_manager.h"

// Globals hold the header facts, starting from the values in force before a header is read.
// Cleanup is split by ownership: GameHeader_Free releases the three strings, while
// GameHeader_ForgetImage only drops pointers into the image, whose memory the loader manages.
const uint8_t* g_pQXHeader = nullptr;
int g_wadVersion = 0;
int Game_Id = 0;
bool g_DebugBuild = false;
char* g_pKopaConfig = nullptr;
char* g_pGameProjectName = nullptr;
char* g_pGameDisplayName = nullptr;
int g_IDE_Version = 3;
uint64_t g_FunctionClassifications = ~0ull;
uint32_t g_SteamAppId = 0;
int g_DebuggerServerPort = 6502;
double g_WadGameSpeed = 0.0;
uint32_t g_HeaderLastInstanceId = 0;
uint32_t g_HeaderLastTileId = 0;
const uint8_t* g_pRoomOrder = nullptr;
uint32_t g_RoomOrderCount = 0;
HeaderHooks g_HeaderHooks;

uint32_t RoomOrder_Room(uint32_t n) {
  // Answers 0 without a table or past its end, which a stored 0 looks the same as.
  if (!g_pRoomOrder || n >= g_RoomOrderCount) return 0;
  uint32_t v;
  // Copied bytewise because the table may be unaligned; entry 3 starts at byte 12.
  memcpy(&v, g_pRoomOrder + 4 * static_cast<size_t>(n), 4);
  return v;
}

void GameHeader_Free() {
  MEM_FREE(g_pKopaConfig);
  MEM_FREE(g_pGameProjectName);
  MEM_FREE(g_pGameDisplayName);
  g_pKopaConfig = g_pGameProjectName = g_pGameDisplayName = nullptr;
}

void GameHeader_ForgetImage() {
  g_pQXHeader = nullptr;
  g_pRoomOrder = nullptr;
  g_RoomOrderCount = 0;
}

int g_InitialScreenSizeX = 800;
int g_InitialScreenSizeY = 480;
bool g_HeaderGaveWindow = false;
int g_InitialScreenFlags = 2;  // wait for vertical blank
