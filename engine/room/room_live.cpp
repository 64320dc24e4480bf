// room_live.cpp -- the live room: building it from its resource, the active
// list kept by depth and the deactivated list, activation moves, removal of
// marked instances, the per-step advance of layers and legacy backgrounds.
#include <cstring>

#include "engine/core/code_entry.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/gfx/camera.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/collision.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/room_storage.h"

namespace {

constexpr int kCleanUpEvent = 12;
constexpr int kRebuildThreshold = 250;  // more marked instances than this: one tree rebuild
constexpr int kDebugLines = 1000;

}  // namespace

// The list passed in must be the one that holds the instance, since Unlink works on that list's
// ends. The delete comes last because the layer, ID table and list steps all still use the
// instance; a caller walking the list must have read m_pNext beforehand.
void CRoom::Destroy(RoomInstanceList& list, CInstance* instance) {
  CLayerManager::RemoveDeletedInstance(this, instance);
  Instance_RemoveFromIDTable(instance);
  Unlink(list, instance);
  delete instance;
}

// Shared by the AddInstance overloads that create an instance. The depth must be final before this
// call, as InsertByDepth picks the list position from it. Layer membership and the collision entry
// are left to the caller, because the overloads choose the layer differently.
void CRoom::Place(CInstance* instance) {
  if (g_RoomHooks.createPhysicsBody) g_RoomHooks.createPhysicsBody(instance, this);
  InsertByDepth(instance);
  Instance_AddToIDTable(instance);
}

// ---- building the live room

void CRoom::Assign(CRoom* source, bool clear, bool createInstances) {
  // With clear set and a null source the result is simply an emptied room. The source must be a
  // different room, since this room's strings are freed before the source's are duplicated.
  if (clear) Clear();
  if (source == nullptr) return;
  MEM_FREE(m_pCaption);
  m_pCaption = source->m_pCaption ? QXStrDup(source->m_pCaption) : nullptr;
  m_width = source->m_width;
  m_height = source->m_height;
  m_speed = source->m_speed;
  m_persistent = source->m_persistent;
  m_colour = source->m_colour;
  m_showColour = source->m_showColour;
  MEM_FREE(m_pCode);
  m_pCode = source->m_pCode ? QXStrDup(source->m_pCode) : nullptr;
  m_pCreationCode = source->m_pCreationCode;
  m_physicsWorld = source->m_physicsWorld;
  m_physicsGravityX = source->m_physicsGravityX;
  m_physicsGravityY = source->m_physicsGravityY;
  m_physicsPixToMeters = source->m_physicsPixToMeters;

  for (int i = 0; i < 8; ++i) m_backgrounds[i] = source->m_backgrounds[i];
  m_enableViews = source->m_enableViews;
  m_clearScreen = source->m_clearScreen;
  m_clearDisplayBuffer = source->m_clearDisplayBuffer;
  for (int i = 0; i < 8; ++i) {
    // The view is copied as a whole, so this room's own surface id is saved first and put back;
    // otherwise the view would draw into the source's surface.
    int surface = m_views[i].surfaceId;
    m_views[i] = source->m_views[i];
    m_views[i].surfaceId = surface;
    if (g_isVireo) {
      // Each room gets its own camera, so moving one in the live room leaves the source's camera
      // as it was. A view without a camera, or a failed clone, ends with -1.
      CCamera* clone = source->m_views[i].cameraId != -1 ? g_CM.CloneCamera(source->m_views[i].cameraId) : nullptr;
      m_views[i].cameraId = clone ? clone->GetID() : -1;
    }
  }

  if (source->m_pPhysicsWorldObject && g_RoomHooks.copyPhysicsWorld) {
    // The old world is destroyed before its pointer is overwritten. When the source has no world,
    // this block is skipped and the room keeps the one it had.
    if (m_pPhysicsWorldObject && g_RoomHooks.destroyPhysicsWorld) g_RoomHooks.destroyPhysicsWorld(m_pPhysicsWorldObject);
    m_pPhysicsWorldObject = g_RoomHooks.copyPhysicsWorld(source->m_pPhysicsWorldObject);
  }
  CLayerManager::DuplicateRoomLayers(this, source);

  if (m_ownsStorage) {
    // A room that owns its storage takes deep copies of the record lists, so later changes to them
    // do not reach the source.
    CreateWADStorage();
    if (source->m_pRecord) m_pRecord->speed = source->m_pRecord->speed;
    if (source->m_pStoredInstances) {
      m_pStoredInstances = RoomRecords_Copy(source->m_pStoredInstances, 0);
      m_ownsStoredInstances = true;
    }
    if (source->m_pStoredTiles) {
      RoomRecords_Free(m_pStoredTiles);
      m_pStoredTiles = RoomRecords_Copy(source->m_pStoredTiles, 0);
    }
  } else {
    // Otherwise the room drops its own storage and points at the source's records, which must then
    // outlive this room's use of them.
    FreeStorage();
    m_pRecord = source->m_pRecord;
    m_pRecordBase = source->m_pRecordBase;
    m_pStoredInstances = source->m_pStoredInstances;
    m_pStoredTiles = source->m_pStoredTiles;
  }

  if (createInstances && source->m_pRecord) {
    const RoomRecordList<QXRoomTile>* tiles = source->m_pStoredTiles;
    if (const RoomRecordList<QXRoomInstance>* stored = source->m_pStoredInstances) {
      MEM_FREE(m_pPlacedIds);
      // Sized for every record, though skipped records add no id, so m_placedCount can end below
      // stored->count.
      m_pPlacedIds = stored->count > 0 ? static_cast<int*>(MEM_ALLOC(sizeof(int) * static_cast<size_t>(stored->count))) : nullptr;
      m_placedCount = 0;
      for (int i = 0; i < stored->count; ++i) {
        const QXRoomInstance* r = stored->items[i];
        if (r == nullptr || r->object < 0) continue;
        auto* instance = new CInstance(static_cast<float>(r->x), static_cast<float>(r->y), r->id, r->object, true);
        instance->m_pCreationCode = Code_GetEntry(r->creationCode);
        instance->m_pPreCreationCode = Code_GetEntry(r->preCreationCode);
        instance->m_imageScaleX = r->xscale;
        instance->m_imageScaleY = r->yscale;
        instance->m_imageBlend = r->colour & 0xFFFFFF;
        // The top byte is alpha and the lower three are the blend colour: 0x80FF0000 gives blend
        // 0xFF0000 and alpha 128/255, about 0.5.
        instance->m_imageAlpha = static_cast<float>(r->colour >> 24) * (1.0f / 255.0f);
        instance->m_imageAngle = r->angle;
        // Scale and angle were changed after construction, so the bounding box is marked stale
        // before CollisionInsert below needs it.
        instance->m_bboxDirty = true;
        if (g_RoomHooks.createPhysicsBody) g_RoomHooks.createPhysicsBody(instance, this);
        CLayerManager::AddPlacedInstance(this, instance);
        InsertByDepth(instance);
        Instance_AddToIDTable(instance);
        CollisionInsert(instance);
        m_pPlacedIds[m_placedCount++] = instance->m_id;
      }
    }
    ClearTiles();
    if (tiles && tiles->count > 0) {
      m_pTiles = static_cast<RTile*>(MEM_ALLOC(sizeof(RTile) * static_cast<size_t>(tiles->count)));
      // Capacity stays 0 when the allocation fails, and the loop condition then skips all records.
      // Null records are passed over too: three records with one null give a capacity of 3 and a
      // count of 2.
      m_tileCapacity = m_pTiles ? tiles->count : 0;
      if (!m_pTiles) dbg_csol->Output("Room: out of memory for its %d tiles; it has none\n", tiles->count);
      for (int i = 0; m_pTiles && i < tiles->count; ++i) {
        const QXRoomTile* r = tiles->items[i];
        if (r == nullptr) continue;
        RTile& t = m_pTiles[m_tileCount++];
        // The array is raw memory, so the tile is first set to its defaults; fields not filled
        // from the record would otherwise hold garbage.
        t = RTile();
        t.x = static_cast<float>(r->x);
        t.y = static_cast<float>(r->y);
        t.depth = static_cast<float>(r->depth);
        t.index = r->background;
        t.xo = r->left;
        t.yo = r->top;
        t.w = r->width;
        t.h = r->height;
        t.id = r->id;
        t.xscale = r->xscale;
        t.yscale = r->yscale;
        t.blend = r->colour & 0xFFFFFF;
        t.alpha = static_cast<float>(r->colour >> 24) * (1.0f / 255.0f);
        t.visible = true;
      }
      // Every record was null, so the unused array is released.
      if (m_tileCount == 0) ClearTiles();
    }
  } else if (!m_ownsStorage) {
    // Not building from records: a room without storage of its own copies the source's live tiles
    // instead. A room that owns its storage keeps its tiles untouched in this case.
    ClearTiles();
    if (source->m_tileCount > 0 && source->m_pTiles) {
      m_pTiles = static_cast<RTile*>(MEM_ALLOC(sizeof(RTile) * static_cast<size_t>(source->m_tileCount)));
      if (m_pTiles) {
        std::memcpy(m_pTiles, source->m_pTiles, sizeof(RTile) * static_cast<size_t>(source->m_tileCount));
        m_tileCount = m_tileCapacity = source->m_tileCount;
      } else {
        dbg_csol->Output("Room: out of memory for its %d tiles; it has none\n", source->m_tileCount);
      }
    }
  }

  // Live instances of the source are duplicated as well, on top of any built from records. Each
  // copy starts as a blank and is linked and registered only after Assign has given it its values.
  for (CInstance* from = source->m_Active.first; from; from = from->m_pNext) {
    auto* copy = new CInstance(0, 0, 0, -1, false);
    copy->Assign(from, true);
    InsertByDepth(copy);
    Instance_AddToIDTable(copy);
  }
  for (CInstance* from = source->m_Deactive.first; from; from = from->m_pNext) {
    auto* copy = new CInstance(0, 0, 0, -1, false);
    copy->Assign(from, false);
    Append(m_Deactive, copy);
    Instance_AddToIDTable(copy);
  }
}

// ---- instances entering and leaving

CInstance* CRoom::AddInstance(float x, float y, int object) {
  // room_maxid holds the last id handed out, so it is raised before use: at 100005 the new
  // instance gets 100006.
  auto* instance = new CInstance(x, y, ++room_maxid, object, true);
  Place(instance);
  CLayerManager::AddInstance(this, instance);
  CollisionInsert(instance);
  return instance;
}

CInstance* CRoom::AddInstance(float x, float y, int depth, int object) {
  auto* instance = new CInstance(x, y, ++room_maxid, object, true);
  // Replaces the depth from construction, and must happen before Place sorts the instance into the
  // active list.
  instance->m_depth = static_cast<float>(depth);
  Place(instance);
  CLayerManager::AddInstance(this, instance);
  CollisionInsert(instance);
  return instance;
}

CInstance* CRoom::AddInstance(float x, float y, CLayer* layer, int object) {
  // Rejected before room_maxid is raised, so a null layer uses up no id.
  if (layer == nullptr) return nullptr;
  auto* instance = new CInstance(x, y, ++room_maxid, object, true);
  instance->m_depth = CLayerManager::LayerDepth(layer);
  Place(instance);
  CLayerManager::AddInstanceToLayer(this, layer, instance);
  CollisionInsert(instance);
  return instance;
}

void CRoom::AddInstance(CInstance* instance) {
  // Takes in an instance that already exists: its id and depth are used as they are and no physics
  // body is made. The room owns it from here on, as Destroy deletes it.
  if (instance == nullptr) return;
  InsertByDepth(instance);
  Instance_AddToIDTable(instance);
  CLayerManager::AddInstance(this, instance);
  CollisionInsert(instance);
}

void CRoom::PlaceStreamInstance(float x, float y, int id, int object) {
  // The id comes from the caller and room_maxid is not advanced. Unlike AddInstance, this makes no
  // physics body, layer entry or collision entry.
  auto* instance = new CInstance(x, y, id, object, true);
  InsertByDepth(instance);
  Instance_AddToIDTable(instance);
}

void CRoom::DeleteInstance(CInstance* instance) {
  RoomInstanceList* list = ListOf(instance);
  if (list == nullptr) {
    // In neither list of this room: it only leaves its layer and the table.
    if (instance == nullptr) return;
    CLayerManager::RemoveDeletedInstance(this, instance);
    Instance_RemoveFromIDTable(instance);
    delete instance;
    return;
  }
  Destroy(*list, instance);
}

void CRoom::RemoveMarked() {
  int marked = CInstance::ms_markedCount;
  // Above the threshold the tree is dropped once and rebuilt from what is left, instead of being
  // updated for each deletion: 250 marked instances still go one by one, 251 cause a rebuild.
  bool rebuild = marked > kRebuildThreshold && option_use_fast_collision;
  if (rebuild) DestroyTree();
  for (CInstance* instance = m_Active.first; instance;) {
    // Read first, because Destroy frees the instance. Only the active list is swept here.
    CInstance* next = instance->m_pNext;
    // The instance's destructor takes it out of every pending list.
    if (instance->m_marked) Destroy(m_Active, instance);
    instance = next;
  }
  if (rebuild) RebuildTree();
  CInstance::ms_markedCount = 0;
}

void CRoom::UpdateActive() {
  // The m_deactivated flag is the request and this moves instances to match it. Those coming back
  // are handled first; their flag is clear, so the second loop leaves them alone. The object's own
  // instance list is kept in step with each move.
  for (CInstance* instance = m_Deactive.first; instance;) {
    // Saved before the move, since relinking overwrites m_pNext and the walk would continue in the
    // other list.
    CInstance* next = instance->m_pNext;
    if (!instance->m_deactivated) {
      Unlink(m_Deactive, instance);
      InsertByDepth(instance);
      if (instance->m_pObject) instance->m_pObject->AddInstance(instance);
    }
    instance = next;
  }
  for (CInstance* instance = m_Active.first; instance;) {
    CInstance* next = instance->m_pNext;
    if (instance->m_deactivated) {
      Unlink(m_Active, instance);
      Append(m_Deactive, instance);
      if (instance->m_pObject) instance->m_pObject->RemoveInstance(instance);
    }
    instance = next;
  }
}

// The head is taken afresh each time rather than a saved next, so the loop ends only when the list
// is really empty.
void CRoom::ClearInstances() {
  while (m_Active.first) Destroy(m_Active, m_Active.first);
  m_Active = RoomInstanceList();
}

void CRoom::ClearDeactiveInstances() {
  while (m_Deactive.first) Destroy(m_Deactive, m_Deactive.first);
  m_Deactive = RoomInstanceList();
}

void CRoom::CleanPersistent() {
  for (CInstance* instance = m_Active.first; instance;) {
    CInstance* next = instance->m_pNext;
    // Only runs the event; nothing is removed. Marked and deactivated instances are not filtered
    // out here, unlike in CleanUpActive.
    if (instance->m_persistent) Perform_Event(instance, instance, kCleanUpEvent, 0);
    instance = next;
  }
}

void CRoom::CleanUpActive() {
  for (CInstance* instance = m_Active.first; instance;) {
    CInstance* next = instance->m_pNext;
    // Persistent instances are left out, so CleanPersistent and this method never cover the same
    // instance.
    if (!instance->m_marked && !instance->m_deactivated && !instance->m_persistent)
      Perform_Event(instance, instance, kCleanUpEvent, 0);
    instance = next;
  }
}

// ---- the step

void CRoom::UpdateLayers() {
  if (g_isVireo) CLayerManager::UpdateLayers(this);
}

void CRoom::ScrollBackground() {
  // All slots move, visible or not, and the position is not wrapped: x = 10 with hspeed = -2 is 4
  // after three calls.
  for (CBackZU& b : m_backgrounds) {
    b.x += b.hspeed;
    b.y += b.vspeed;
  }
}

void CRoom::Debug() {
  dbg_csol->Output("Dump active list\n");
  // The line limit also ends the dump if the list's links form a loop.
  int lines = 0;
  for (CInstance* i = m_Active.first; i && lines < kDebugLines; i = i->m_pNext, ++lines)
    dbg_csol->Output("0x%p\t%f\t%s\n", static_cast<void*>(i), static_cast<double>(i->m_depth), Object_Name(i->m_objectIndex));
}
