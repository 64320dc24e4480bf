// room.h -- CRoom: a room resource built from the data file (or made at run
// time), and the live room copied from it at room start with its instances,
// legacy tiles, eight legacy backgrounds and eight views.
#pragma once

#include <cstdint>

#include "engine/core/hash_map.h"
#include "engine/object/instance_world.h"
#include "engine/room/room_records.h"
#include "engine/room/tile.h"

struct CInstance;
struct CCode;
struct DataChunk;
class CStream;
class CLayer;
class CLayerElementBase;
class CLayerInstanceElement;
class IBuffer;

// One legacy background slot.
struct CBackZU {
  bool visible = false;
  bool foreground = false;
  int32_t index = -1;  // background
  float x = 0, y = 0;
  bool htiled = true, vtiled = true;
  float hspeed = 0, vspeed = 0;
  float xscale = 1, yscale = 1;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;

  void Clear() { *this = CBackZU(); }
  // The saved-game record (room_save.cpp); a bad record leaves the slot.
  void Serialise(IBuffer* buffer) const;
  bool DeSerialise(IBuffer* buffer);
};

// One view: the room rectangle it shows and the window port it shows it in.
struct CViewZU {
  bool visible = false;
  float xview = 0, yview = 0, wview = 640, hview = 480;
  int32_t xport = 0, yport = 0, wport = 640, hport = 480;
  float angle = 0;
  int32_t hborder = 32, vborder = 32;
  int32_t hspeed = -1, vspeed = -1;  // -1: unlimited
  int32_t index = -1;                // followed object or instance
  int32_t surfaceId = -1;            // set by scripts; the view draws into it
  int32_t cameraId = -1;

  // Every field but the surface id; the camera (second-generation data) is
  // destroyed first.
  void Clear();
  // The saved-game record (room_save.cpp); a bad record leaves the view.
  void Serialise(IBuffer* buffer) const;
  bool DeSerialise(IBuffer* buffer);
};

// The records of a room resource (count + record pointers; an empty pointer
// makes nothing). The pointers lie in the data file, or in own, which holds
// count copied records when the list was built at run time.
template <class Record>
struct RoomRecordList {
  int count = 0;
  Record** items = nullptr;
  Record* own = nullptr;
};

// The live room's instance lists and its persistence are the running
// world's (RoomInstances, engine/object/instance_world.h).
class CRoom : public RoomInstances {
 public:
  CRoom();
  ~CRoom();
  CRoom(const CRoom&) = delete;
  CRoom& operator=(const CRoom&) = delete;

  // ---- the resource (room_resource.cpp)
  void Clear();
  // Builds the resource from the record at an image offset of the chunk's
  // image. False, with the chunk marked failed and the fault reported, when
  // the record or one of its lists lies outside the image; the room then
  // stays cleared and nothing in the image has been changed.
  bool LoadFromChunk(DataChunk& chunk, uint32_t offset);
  // A storage record of the room's own, for rooms made at run time.
  void CreateWADStorage();
  // The older stream form; false when the stream does not begin with 541.
  bool LoadFromStream(CStream* stream);
  void Debug();

  // ---- saved games (room_save.cpp)
  // Writes the live room's record; a room with a physics world raises the
  // error that ends the game and writes nothing (false).
  bool Serialise(IBuffer* buffer);
  // Reads a record into a room made fresh for the load. With
  // registerInstances its instances join their object lists, the id table
  // and their layers. False at the first short or bad item: the room holds
  // what was read so far and is the caller's to discard.
  bool DeSerialise(IBuffer* buffer, bool registerInstances);

  // ---- the live room (room_live.cpp)
  void Assign(CRoom* source, bool clear, bool createInstances);
  CInstance* AddInstance(float x, float y, int object);
  CInstance* AddInstance(float x, float y, int depth, int object);
  CInstance* AddInstance(float x, float y, CLayer* layer, int object);
  void AddInstance(CInstance* instance);
  void DeleteInstance(CInstance* instance);
  void RemoveMarked();
  void UpdateActive();
  void ClearInstances();
  void ClearDeactiveInstances();
  void CleanPersistent();
  void UpdateLayers();
  void ScrollBackground();

  // ---- stored instances and tiles of the resource (room_storage.cpp)
  int AddInstanceToStorage(float x, float y, int object);
  int AddTileToStorage(int background, int left, int top, int width, int height, int x, int y, int depth,
                       float xscale, float yscale, unsigned colour);
  void ClearStorageTiles();
  void ClearStorageInstances();

  // ---- live legacy tiles (room_tiles.cpp)
  int AddTile(const RTile* tile);
  int FindTile(int id);
  void DeleteTile(int index);
  void SortTiles();
  void HideTilesDepth(float depth);
  void ShowTilesDepth(float depth);
  void DeleteTilesDepth(float depth);
  void ShiftTilesDepth(float depth, float dx, float dy);
  void ChangeTilesDepth(float from, float to);
  int FindTileAtDepth(float depth, float x, float y);
  void DeleteTilesAtDepth(float depth, float x, float y);
  void ClearTiles();

  // ---- fields
  int m_lastTile = -1;  // index of the tile FindTile found last
  char* m_pCaption = nullptr;
  int m_speed = 30;
  int m_width = 640, m_height = 480;
  uint32_t m_colour = 0xC0C0C0;
  bool m_showColour = true;
  CBackZU m_backgrounds[8];
  bool m_enableViews = false;
  bool m_clearScreen = false;         // clear the target before the views are drawn
  bool m_clearDisplayBuffer = false;  // clear the window when the application surface is used
  CViewZU m_views[8];
  char* m_pCode = nullptr;            // creation code text
  CCode* m_pCreationCode = nullptr;   // shared with copies
  bool m_physicsWorld = false;
  int m_physicsGravityX = 0, m_physicsGravityY = 0;
  float m_physicsPixToMeters = 0.1f;
  int* m_pPlacedIds = nullptr;  // ids Assign created, in creation order
  int m_placedCount = 0;
  QXRoom* m_pRecord = nullptr;        // the data-file record, or the own storage record
  uint8_t* m_pRecordBase = nullptr;   // the image, or the own storage record
  void* m_pPhysicsWorldObject = nullptr;
  int m_tileCount = 0;
  int m_tileCapacity = 0;
  RTile* m_pTiles = nullptr;
  RoomRecordList<QXRoomTile>* m_pStoredTiles = nullptr;
  RoomRecordList<QXRoomInstance>* m_pStoredInstances = nullptr;
  char* m_pName = nullptr;
  bool m_ownsStorage = false;  // made by Room_Add or Room_Duplicate
  // Which stored lists this room made itself and frees (a live room shares
  // its resource's lists).
  bool m_ownsStoredTiles = false;
  bool m_ownsStoredInstances = false;
  bool m_ownsRecord = false;
  // Layers (second-generation data), built and kept by the layer manager.
  CLayer* m_pFirstLayer = nullptr;
  CLayer* m_pLastLayer = nullptr;
  int m_layerCount = 0;
  CHashMap<int, CLayer*, 7> m_LayerLookup;
  CHashMap<int, CLayerElementBase*, 7> m_ElementLookup;
  CLayerElementBase* m_pLastElementLookedUp = nullptr;
  CHashMap<int, CLayerInstanceElement*, 7> m_InstanceElementLookup;

 private:
  void FreeStorage();
  // Runs Clean Up of every active instance that is neither marked,
  // deactivated nor persistent (a second-generation room going away).
  void CleanUpActive();
  // An instance of the stream form: placed by depth, without code.
  void PlaceStreamInstance(float x, float y, int id, int object);
  // Appends a tile keeping its id.
  int AppendTile(const RTile& tile);
  // Off its layer and out of the id table, unlinked and deleted.
  void Destroy(RoomInstanceList& list, CInstance* instance);
  void Place(CInstance* instance);  // a new instance: physics body, list, id table
};

// What a room needs of the physics module, built above it; null entries do
// nothing.
// Start-up fills every entry (Physics_Install, engine/physics/physics_world.cpp)
// and leaves none null.
struct RoomHooks {
  // Physics world of a room: made with its scale, update speed and gravity,
  // copied, and destroyed.
  void* (*createPhysicsWorld)(float pixelsToMetres, int speed, float gravityX, float gravityY) = nullptr;
  void* (*copyPhysicsWorld)(void* world) = nullptr;
  void (*destroyPhysicsWorld)(void* world) = nullptr;
  // The instance's physics body when the room has a physics world.
  void (*createPhysicsBody)(CInstance* instance, CRoom* room) = nullptr;
};
extern RoomHooks g_RoomHooks;
