// room_storage.cpp -- editing a room resource's stored instances and tiles
// (the room built-ins that add to rooms that are not running).
#include "engine/room/room_storage.h"

#include "engine/core/file_number.h"
#include "engine/room/room_registry.h"

int CRoom::AddInstanceToStorage(float x, float y, int object) {
  if (m_pStoredInstances == nullptr) {
    m_pStoredInstances = RoomRecords_Make<QXRoomInstance>(0);
    m_ownsStoredInstances = true;
  }
  RoomRecords_Grow(m_pStoredInstances, 1);
  QXRoomInstance* r = m_pStoredInstances->items[m_pStoredInstances->count - 1];
  // A script may pass any number: a NaN or one past the integer range is
  // clamped, never converted unchecked.
  r->x = FileNumberClamp<int32_t>(x);
  r->y = FileNumberClamp<int32_t>(y);
  r->object = object;
  r->id = ++room_maxid;
  r->creationCode = -1;
  r->xscale = 1;
  r->yscale = 1;
  r->colour = 0xFFFFFFFF;
  r->angle = 0;
  r->preCreationCode = -1;
  return r->id;
}

int CRoom::AddTileToStorage(int background, int left, int top, int width, int height, int x, int y, int depth,
                            float xscale, float yscale, unsigned colour) {
  if (m_pStoredTiles == nullptr) {
    m_pStoredTiles = RoomRecords_Make<QXRoomTile>(0);
    m_ownsStoredTiles = true;
  }
  RoomRecords_Grow(m_pStoredTiles, 1);
  QXRoomTile* r = m_pStoredTiles->items[m_pStoredTiles->count - 1];
  *r = {x, y, background, left, top, width, height, depth, ++room_maxtileid, xscale, yscale, colour};
  return r->id;
}

void CRoom::ClearStorageTiles() {
  if (m_pStoredTiles == nullptr) {
    m_pStoredTiles = RoomRecords_Make<QXRoomTile>(0);
    m_ownsStoredTiles = true;
  } else {
    RoomRecords_Empty(m_pStoredTiles);
  }
}

// The placed instances of the resource are dropped, as room_instance_clear
// asks; the list stays (empty) for rooms that share it.
void CRoom::ClearStorageInstances() {
  if (m_pStoredInstances != nullptr) RoomRecords_Empty(m_pStoredInstances);
}
