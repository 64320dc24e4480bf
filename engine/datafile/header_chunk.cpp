// header_chunk.cpp -- reading the header record in both chunk passes; every
// field is read through the chunk's cursor, so a short header fails the load.
#include "engine/datafile/header_chunk.h"

#include "engine/core/collector.h"
#include "engine/core/file_number.h"
#include "engine/core/launch_options.h"
#include "engine/core/rvalue.h"
#include "engine/core/timing.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/game_header.h"

namespace {

// Header offsets.
constexpr uint32_t kConfigName = 8;
// The highest tile id follows directly at 16, so Header_Load reads it without another seek.
constexpr uint32_t kLastInstance = 12;
constexpr uint32_t kGameId = 20;
constexpr uint32_t kProjectName = 40;
constexpr uint32_t kMajorVersion = 44;
constexpr uint32_t kWindowWidth = 60;
constexpr uint32_t kDisplayName = 100;
constexpr uint32_t kClassifications = 112;
constexpr uint32_t kSteamAppId = 120;
constexpr uint32_t kDebuggerPort = 124;
// Unlike the constants above, this is a number of bytes to skip behind the room order, not an
// offset.
constexpr uint32_t kSecondGenerationReserved = 40;

constexpr int kFlagFullScreen = 0x1;
constexpr int kFlagWorkshop = 0x1000;
constexpr int kFlagCollect = 0x8000;

// The order of the tests matters: 0x600 contains both 0x200 and 0x400, so tested later it would
// come out as 1 instead of 4. With none of the bits set, the current generation stays.
int EditorGeneration(int flags, int current) {
  if ((flags & 0x600) == 0x600) return 4;
  if (flags & 0x200) return 1;
  if (flags & 0x400) return 2;
  if (flags & 0x800) return 3;
  return current;
}

// Leaves the cursor just behind the word it read; both passes use that to read the neighbouring
// word next.
uint32_t U32At(ChunkCursor& c, DataChunk& chunk, uint32_t offset) {
  c.Seek(chunk.offset + offset);
  return c.U32();
}

// Window size and flags of versions 8 and above.
void ReadWindow(ChunkCursor& c, DataChunk& chunk) {
  c.Seek(chunk.offset + kWindowWidth);
  int width = static_cast<int>(c.U32());
  int height = static_cast<int>(c.U32());
  int flags = static_cast<int>(c.U32());
  // All three words count or none: a short header keeps the earlier window values and leaves
  // g_HeaderGaveWindow false.
  if (!c.Ok()) return;
  g_InitialScreenSizeX = width;
  g_InitialScreenSizeY = height;
  g_HeaderGaveWindow = true;
  // A windowed launch drops only the full-screen bit, so 0x8001 becomes 0x8000.
  g_InitialScreenFlags = g_fInAWindow ? (flags & ~kFlagFullScreen) : flags;
}

// Image offset of the room order's count for a file version.
uint32_t RoomOrderAt(int version) {
  // The count sits right behind the last field a version has. Version 13 ends with the word at
  // 120, so its count is at 124; version 14 adds the port at 124 and moves the count to 128.
  if (version < 8) return kMajorVersion;
  if (version < 10) return 100;
  if (version == 10) return 104;
  if (version == 11) return 112;
  if (version == 12) return 120;
  if (version == 13) return 124;
  return 128;
}

}  // namespace

bool Header_FirstPass(DataChunk& chunk) {
  g_HeaderGaveWindow = false;
  ChunkCursor c(chunk);
  uint8_t debug = c.U8();
  int version = c.U8();
  uint32_t configName = U32At(c, chunk, kConfigName);
  uint32_t gameId = U32At(c, chunk, kGameId);
  uint32_t projectName = U32At(c, chunk, kProjectName);
  // Reads the word at kMajorVersion, where the read of the project name has left the cursor.
  uint32_t major = c.U32();
  const char* config = c.String(configName);
  const char* project = c.String(projectName);
  // The identity fields are all read before the first of them is stored, so a header too short for
  // them keeps the previous game's identity.
  if (!c.Ok()) return false;
  g_pQXHeader = chunk.Data();
  g_DebugBuild = debug != 0;
  QXStrReplace(&g_pKopaConfig, config);
  QXStrReplace(&g_pGameProjectName, project);
  Game_Id = static_cast<int>(gameId);

  int flags = g_InitialScreenFlags;
  if (version >= 8) {
    // The flags are the third word of the window block, at 60 + 8 = 68. They are taken unmasked
    // here, before ReadWindow may clear the full-screen bit.
    c.Seek(chunk.offset + kWindowWidth + 8);
    flags = static_cast<int>(c.U32());
  }
  g_IDE_Version = EditorGeneration(flags, g_IDE_Version);
  if ((version >= 8 && (flags & kFlagWorkshop)) || g_bLaunchedFromPlayer) g_SteamWorkshop = true;

  // Set before the version tests, so that a file below version 12 does not inherit the value of an
  // earlier game.
  g_FunctionClassifications = ~0ull;
  if (version >= 10) {
    uint32_t displayName = U32At(c, chunk, kDisplayName);
    if ((g_IDE_Version == 2 || g_IDE_Version == 3) && displayName) QXStrReplace(&g_pGameDisplayName, c.String(displayName));
    if (version >= 12) g_FunctionClassifications = (c.Seek(chunk.offset + kClassifications), c.U64());
    if (version >= 13) g_SteamAppId = U32At(c, chunk, kSteamAppId);
    if (version >= 14) g_DebuggerServerPort = static_cast<int>(U32At(c, chunk, kDebuggerPort));
  }
  if (version >= 8) {
    ReadWindow(c, chunk);
    g_fJSGarbageCollection = (flags & kFlagCollect) != 0;
  }
  g_subFunctionsOption = version > 14;
  // Header_Load tests this for the speed field and the options reader for fast collision, so this
  // pass has to come before both.
  g_isVireo = major > 1;
  return c.Ok();
}

bool Header_Load(DataChunk& chunk) {
  g_HeaderGaveWindow = false;
  ChunkCursor c(chunk);
  c.U8();
  int version = c.U8();
  uint32_t gameId = U32At(c, chunk, kGameId);
  uint32_t lastInstance = U32At(c, chunk, kLastInstance);
  uint32_t lastTile = c.U32();
  if (!c.Ok()) return false;
  g_pQXHeader = chunk.Data();
  g_wadVersion = version;
  Game_Id = static_cast<int>(gameId);
  g_HeaderLastInstanceId = lastInstance;
  g_HeaderLastTileId = lastTile;
  if (version >= 8) ReadWindow(c, chunk);

  c.Seek(chunk.offset + RoomOrderAt(version));
  uint32_t rooms = c.Count(4);
  const uint8_t* order = c.Bytes(4 * rooms);
  if (!c.Ok()) return false;
  // Borrowed from the image, not copied; GameHeader_ForgetImage must drop it when the image goes.
  g_pRoomOrder = order;
  g_RoomOrderCount = rooms;

  if (g_fJSGarbageCollection && g_HeaderHooks.initialiseScriptObjects) g_HeaderHooks.initialiseScriptObjects();
  if (g_isVireo && version >= 14) {
    // The cursor stands behind the last room index, so the speed's place depends on the room
    // count.
    c.Skip(kSecondGenerationReserved);
    uint32_t at = c.Position();
    float speed = c.F32();
    if (!c.Ok()) return false;
    // Rooms and the timer take the speed as a whole number of steps.
    int whole = 0;
    // The whole number only serves as a range test; the timer gets the speed as read.
    if (!FileNumberToInt(speed, &whole)) {
      c.Fail("game speed out of range", at);
      return false;
    }
    g_WadGameSpeed = speed;
    g_GameTimer.SetFrameRate(g_WadGameSpeed);
  }
  return true;
}
