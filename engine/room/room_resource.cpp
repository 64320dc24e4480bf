// room_resource.cpp -- the resource side of CRoom: construction, Clear, the
// room record of the "ROOM" chunk read within the image, the own storage of
// rooms made at run time, the older stream form and the debugging dump.
#include <cstring>

#include "engine/core/code_entry.h"
#include "engine/core/console.h"
#include "engine/core/file_number.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/stream.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/camera.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/room_storage.h"

RoomHooks g_RoomHooks;

namespace {

constexpr int kStreamMagic = 541;
constexpr int kSlots = 8;

uint32_t LE32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A list of the room record: count record offsets in the image, each record
// (when not 0) checked to lie within the image.
struct ListView {
  uint32_t count = 0;
  const uint8_t* offsets = nullptr;
  uint32_t At(uint32_t i) const { return LE32(offsets + 4 * i); }
};

bool ReadList(ChunkCursor& image, uint32_t at, uint32_t recordSize, ListView* out) {
  *out = ListView();
  if (at == 0) return true;
  ChunkCursor list = image.At(at, 4);
  uint32_t count = list.Count(4);
  const uint8_t* offsets = list.Bytes(4 * count);
  if (!list.Ok()) return false;
  ListView view{count, offsets};
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = view.At(i);
    if (offset != 0 && image.Range(offset, recordSize) == nullptr) return false;
  }
  *out = view;
  return true;
}

}  // namespace

void CViewZU::Clear() {
  int surface = surfaceId;
  if (g_isVireo && cameraId != -1) g_CM.DestroyCamera(cameraId);
  *this = CViewZU();
  surfaceId = surface;
}

CRoom::CRoom() { Clear(); }

CRoom::~CRoom() {
  CRoom* previous = Run_Room;
  Run_Room = this;
  if (g_isVireo) CleanUpActive();
  MEM_FREE(m_pCaption);
  m_pCaption = nullptr;
  MEM_FREE(m_pCode);
  m_pCode = nullptr;
  Clear();
  if (m_pPhysicsWorldObject && g_RoomHooks.destroyPhysicsWorld) g_RoomHooks.destroyPhysicsWorld(m_pPhysicsWorldObject);
  m_pPhysicsWorldObject = nullptr;
  MEM_FREE(m_pName);
  Run_Room = previous == this ? nullptr : previous;
}

void CRoom::FreeStorage() {
  if (m_ownsStoredInstances) RoomRecords_Free(m_pStoredInstances);
  if (m_ownsStoredTiles) RoomRecords_Free(m_pStoredTiles);
  if (m_ownsRecord) MEM_FREE(m_pRecord);
  m_pStoredInstances = nullptr;
  m_pStoredTiles = nullptr;
  m_ownsStoredInstances = m_ownsStoredTiles = m_ownsRecord = false;
  m_pRecord = nullptr;
  m_pRecordBase = nullptr;
}

void CRoom::Clear() {
  FreeStorage();
  MEM_FREE(m_pCaption);
  m_pCaption = nullptr;
  MEM_FREE(m_pCode);
  m_pCode = nullptr;
  m_speed = 30;
  m_width = 640;
  m_height = 480;
  m_persistent = false;
  m_colour = 0xC0C0C0;
  m_showColour = true;
  for (CBackZU& b : m_backgrounds) b.Clear();
  m_enableViews = false;
  m_clearScreen = false;
  m_clearDisplayBuffer = false;
  for (CViewZU& v : m_views) v.Clear();
  m_physicsWorld = false;
  ClearInstances();
  ClearDeactiveInstances();
  MEM_FREE(m_pPlacedIds);
  m_pPlacedIds = nullptr;
  m_placedCount = 0;
  ClearTiles();
  CLayerManager::CleanRoomLayers(this);
  m_pLastElementLookedUp = nullptr;
}

bool CRoom::LoadFromChunk(DataChunk& chunk, uint32_t offset) {
  Clear();
  ChunkCursor image(chunk, 0, chunk.imageLength);
  ChunkCursor rec = image.At(offset, kRoomRecordBase);
  const char* name = rec.ReadString();
  const char* caption = rec.ReadString();
  if (!rec.Ok()) return false;
  auto* record = reinterpret_cast<QXRoom*>(chunk.image + offset);
  int format = record->flags >> 16;
  if (format >= kRoomLayerFormat && image.Range(offset, sizeof(QXRoom)) == nullptr) return false;

  // Every list is checked before anything is built or patched in place.
  ListView backgrounds, views, instances, tiles;
  if (!ReadList(image, record->backgrounds, sizeof(QXRoomBackground), &backgrounds) ||
      !ReadList(image, record->views, sizeof(QXRoomView), &views) ||
      !ReadList(image, record->instances, sizeof(QXRoomInstance), &instances) ||
      !ReadList(image, record->tiles, sizeof(QXRoomTile), &tiles))
    return false;
  // Records past the eighth background or view are passed over without a word.

  m_pRecord = record;
  m_pRecordBase = chunk.image;
  MEM_FREE(m_pName);
  m_pName = QXStrDup(name ? name : "");
  m_pCaption = caption ? QXStrDup(caption) : nullptr;
  m_width = record->width;
  m_height = record->height;
  m_speed = record->speed;
  m_persistent = record->persistent != 0;
  m_colour = record->colour;
  m_showColour = record->showColour != 0;

  m_pCode = QXStrDup("");
  // A negative index other than -1 names no code either (its entry would be
  // listed nowhere and never freed).
  m_pCreationCode = record->creationCode >= 0 ? new CCode(record->creationCode, false) : nullptr;

  m_enableViews = (record->flags & kRoomFlagViews) != 0;
  m_clearScreen = (record->flags & kRoomFlagClearViewBackground) != 0;
  m_clearDisplayBuffer = (record->flags & kRoomFlagKeepDisplayBuffer) == 0;

  if (g_wadVersion >= 6) {
    m_physicsWorld = record->physicsWorld != 0;
    if (!FileNumberToInt(record->gravityX, &m_physicsGravityX) ||
        !FileNumberToInt(record->gravityY, &m_physicsGravityY)) {
      dbg_csol->Output("Room %s: physics gravity (%g, %g) is out of range\n", name ? name : "",
                       static_cast<double>(record->gravityX), static_cast<double>(record->gravityY));
      return false;
    }
    m_physicsPixToMeters = record->pixelsToMetres;
    if (m_physicsWorld && g_RoomHooks.createPhysicsWorld) {
      // The header refuses a game speed no int holds.
      int speed = g_isVireo ? static_cast<int>(g_WadGameSpeed) : m_speed;
      if (m_pPhysicsWorldObject && g_RoomHooks.destroyPhysicsWorld) g_RoomHooks.destroyPhysicsWorld(m_pPhysicsWorldObject);
      m_pPhysicsWorldObject = g_RoomHooks.createPhysicsWorld(m_physicsPixToMeters, speed,
                                                             static_cast<float>(m_physicsGravityX),
                                                             static_cast<float>(m_physicsGravityY));
    }
  }

  for (uint32_t i = 0; i < backgrounds.count && i < kSlots; ++i) {
    if (backgrounds.At(i) == 0) continue;
    QXRoomBackground r;
    std::memcpy(&r, chunk.image + backgrounds.At(i), sizeof(r));
    CBackZU& b = m_backgrounds[i];
    b.visible = r.visible != 0;
    b.foreground = r.foreground != 0;
    b.index = r.index;
    b.x = static_cast<float>(r.x);
    b.y = static_cast<float>(r.y);
    b.htiled = r.tileH != 0;
    b.vtiled = r.tileV != 0;
    b.hspeed = static_cast<float>(r.speedH);
    b.vspeed = static_cast<float>(r.speedV);
    b.blend = 0xFFFFFF;
    b.alpha = 1;
    CBackground* background = r.stretch ? Background_Data(r.index) : nullptr;
    if (background) {
      if (background->GetWidth() >= 1)
        b.xscale = static_cast<float>(static_cast<double>(m_width) / background->GetWidth());
      if (background->GetHeight() >= 1)
        b.yscale = static_cast<float>(static_cast<double>(m_height) / background->GetHeight());
    }
  }

  for (uint32_t i = 0; i < views.count && i < kSlots; ++i) {
    if (views.At(i) == 0) continue;
    QXRoomView r;
    std::memcpy(&r, chunk.image + views.At(i), sizeof(r));
    CViewZU& v = m_views[i];
    v.visible = r.visible != 0;
    v.xview = static_cast<float>(r.viewX);
    v.yview = static_cast<float>(r.viewY);
    v.wview = static_cast<float>(r.viewW);
    v.hview = static_cast<float>(r.viewH);
    v.xport = r.portX;
    v.yport = r.portY;
    v.wport = r.portW;
    v.hport = r.portH;
    v.angle = 0;
    v.hborder = r.borderH;
    v.vborder = r.borderV;
    v.hspeed = r.speedH;
    v.vspeed = r.speedV;
    v.index = r.object;
    if (g_isVireo) {
      CCamera* camera = g_CM.CreateCameraFromView(&r);
      v.cameraId = camera ? camera->GetID() : -1;
    }
  }

  if (instances.count != 0) {
    m_pStoredInstances = RoomRecords_Make<QXRoomInstance>(static_cast<int>(instances.count));
    m_ownsStoredInstances = true;
    for (uint32_t i = 0; i < instances.count; ++i) {
      if (instances.At(i) == 0) continue;
      auto* r = reinterpret_cast<QXRoomInstance*>(chunk.image + instances.At(i));
      r->creationCode = Code_CreateEntry(r->creationCode, false);
      r->preCreationCode = Code_CreateEntry(r->preCreationCode, false);
      m_pStoredInstances->items[i] = r;
    }
  } else {
    record->instances = 0;
  }

  m_pStoredTiles = RoomRecords_Make<QXRoomTile>(static_cast<int>(tiles.count));
  m_ownsStoredTiles = true;
  for (uint32_t i = 0; i < tiles.count; ++i)
    if (tiles.At(i) != 0) m_pStoredTiles->items[i] = reinterpret_cast<QXRoomTile*>(chunk.image + tiles.At(i));
  // The live tiles are made when a live room is built from this resource;
  // until then the resource has none (its count matches its empty array).

  if (format >= kRoomLayerFormat) CLayerManager::BuildRoomLayers(this, chunk, record->layers);
  return true;
}

void CRoom::CreateWADStorage() {
  FreeStorage();
  auto* record = static_cast<QXRoom*>(MEM_ALLOC_CLEAR(kRoomOwnRecordSize));
  record->speed = 30;
  record->instances = 88;  // the lists lie in the record itself
  record->tiles = 96;
  m_pRecord = record;
  m_pRecordBase = reinterpret_cast<uint8_t*>(record);
  m_ownsRecord = true;
  m_pStoredTiles = RoomRecords_Make<QXRoomTile>(0);
  m_ownsStoredTiles = true;
  m_ownsStorage = true;
}

bool CRoom::LoadFromStream(CStream* stream) {
  Clear();
  if (stream == nullptr || stream->ReadInteger() != kStreamMagic) return false;
  MEM_FREE(m_pCaption);
  m_pCaption = stream->ReadString();
  m_width = stream->ReadInteger();
  m_height = stream->ReadInteger();
  m_speed = stream->ReadInteger();
  m_persistent = stream->ReadBoolean();
  m_colour = static_cast<uint32_t>(stream->ReadInteger());
  m_showColour = stream->ReadBoolean();
  MEM_FREE(m_pCode);
  m_pCode = stream->ReadString();
  int backgrounds = stream->ReadInteger();
  for (int i = 0; i < backgrounds && stream->GetPosition() < stream->GetSize(); ++i) {
    CBackZU scratch;
    CBackZU& b = i < kSlots ? m_backgrounds[i] : scratch;
    b.visible = stream->ReadBoolean();
    b.foreground = stream->ReadBoolean();
    b.index = stream->ReadInteger();
    b.x = static_cast<float>(stream->ReadInteger());
    b.y = static_cast<float>(stream->ReadInteger());
    b.htiled = stream->ReadBoolean();
    b.vtiled = stream->ReadBoolean();
    b.hspeed = static_cast<float>(stream->ReadInteger());
    b.vspeed = static_cast<float>(stream->ReadInteger());
    bool stretch = stream->ReadBoolean();
    CBackground* background = stretch ? Background_Data(b.index) : nullptr;
    if (background) {
      if (background->GetWidth() >= 1) b.xscale = static_cast<float>(static_cast<double>(m_width) / background->GetWidth());
      if (background->GetHeight() >= 1) b.yscale = static_cast<float>(static_cast<double>(m_height) / background->GetHeight());
    }
  }
  m_enableViews = stream->ReadBoolean();
  int views = stream->ReadInteger();
  for (int i = 0; i < views && stream->GetPosition() < stream->GetSize(); ++i) {
    CViewZU scratch;
    CViewZU& v = i < kSlots ? m_views[i] : scratch;
    v.visible = stream->ReadBoolean();
    v.xview = static_cast<float>(stream->ReadInteger());
    v.yview = static_cast<float>(stream->ReadInteger());
    v.wview = static_cast<float>(stream->ReadInteger());
    v.hview = static_cast<float>(stream->ReadInteger());
    v.xport = stream->ReadInteger();
    v.yport = stream->ReadInteger();
    v.wport = stream->ReadInteger();
    v.hport = stream->ReadInteger();
    v.angle = 0;
    v.hborder = stream->ReadInteger();
    v.vborder = stream->ReadInteger();
    v.hspeed = stream->ReadInteger();
    v.vspeed = stream->ReadInteger();
    v.index = stream->ReadInteger();
  }
  int instances = stream->ReadInteger();
  for (int i = 0; i < instances && stream->GetPosition() < stream->GetSize(); ++i) {
    int x = stream->ReadInteger();
    int y = stream->ReadInteger();
    int object = stream->ReadInteger();
    int id = stream->ReadInteger();
    char* code = stream->ReadString();  // the creation code text is not kept
    MEM_FREE(code);
    PlaceStreamInstance(static_cast<float>(x), static_cast<float>(y), id, object);
  }
  int tiles = stream->ReadInteger();
  for (int i = 0; i < tiles && stream->GetPosition() < stream->GetSize(); ++i) {
    RTile t;
    t.x = static_cast<float>(stream->ReadInteger());
    t.y = static_cast<float>(stream->ReadInteger());
    t.index = stream->ReadInteger();
    t.xo = stream->ReadInteger();
    t.yo = stream->ReadInteger();
    t.w = stream->ReadInteger();
    t.h = stream->ReadInteger();
    t.depth = static_cast<float>(stream->ReadInteger());
    t.id = stream->ReadInteger();
    AppendTile(t);
  }
  return true;
}
