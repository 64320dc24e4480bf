// layer_manager.cpp -- the layer manager's operations: layers, elements,
// instances on layers, copying a resource's layers into a live room, the
// run-time data of elements, and the room hooks that call them.
#include "engine/room/layer_manager.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "engine/core/console.h"
#include "engine/core/file_number.h"
#include "engine/core/intrusive_chain.h"
#include "engine/core/memory_in_wad.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/game_header.h"
#include "engine/object/instance.h"
#include "engine/room/instance_commands.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

namespace {

// The copy belongs to the layer, whose destructor frees it, so the caller's string may go away
// after the call. The extra byte holds the terminator ("abc" takes 4 bytes), and a null name stays
// null.
char* CopyName(const char* name) {
  if (!name) return nullptr;
  size_t n = strlen(name) + 1;
  char* copy = static_cast<char*>(MEM_ALLOC(n));
  memcpy(copy, name, n);
  return copy;
}

// Letter case is ignored, and a null on either side is no match, even against another null.
// Nameless layers and elements are therefore never found by name.
bool NameIs(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// A depth read from a saved game or set by a script can be any float.
int TruncDepth(float depth) { return FileNumberClamp<int>(depth); }

// Only the room's list and its count change here. The layer stays in m_LayerLookup, which suits a
// move within the list; a caller that drops the layer for good must delete its id as well.
void UnlinkLayer(CRoom* room, CLayer* layer) {
  Chain_Unlink(room->m_pFirstLayer, room->m_pLastLayer, room->m_layerCount, layer);
}

// Links a layer right before `at` (at the back when at is null).
void LinkLayerBefore(CRoom* room, CLayer* layer, CLayer* at) {
  Chain_InsertBefore(room->m_pFirstLayer, room->m_pLastLayer, room->m_layerCount, layer, at);
}

// With the id back at -1, a later AddInstance picks a layer by depth instead of going back to the
// one just left.
void MarkOffLayer(CInstance* instance) {
  instance->m_onLayer = false;
  instance->m_layerId = -1;
}

// Destroys the instance that was bound to a removed instance element: its
// Destroy and Clean Up events run and it goes with the room's next removal
// of marked instances. Marked and deactivated instances are left alone, and
// so is a live instance that merely shares the id of an unbound element (an
// element of a room resource, or one whose instance has not joined yet).
void DestroyInstance(int id, CInstance* bound) {
  // The instance is looked up afresh by id and compared with the bound pointer before it is used,
  // so a pointer the room no longer knows is not followed.
  CInstance* instance = Instance_Find(id);
  if (!instance || instance != bound || instance->m_marked || instance->m_deactivated) return;
  Command_Destroy(instance);
}

}  // namespace

// ---------------------------------------------------------------- layers

CLayer* CLayerManager::AddLayer(CRoom* room, int depth, const char* name) {
  CLayer* layer = TakeLayer();
  // New ids start above the watermark as well as above every id given out here: with the counter
  // at 5 and the watermark at 100, the next layer gets 101 and the one after it 102.
  if (m_CurrentLayerID < m_LayerIDWatermark) m_CurrentLayerID = m_LayerIDWatermark;
  layer->m_id = ++m_CurrentLayerID;
  layer->m_depth = depth;
  layer->m_pName = CopyName(name);
  // The insertion is handed nothing but the record, so id and depth have to be filled in first.
  InsertLayerIntoActiveList(room, layer);
  return layer;
}

CLayer* CLayerManager::AddDynamicLayer(CRoom* room, int depth) {
  // The layer has no name, so scripts can reach it by id or depth but not by GetLayerFromName. The
  // m_dynamic flag is what later lets it disappear once its last instance leaves, and lets it
  // merge with another such layer.
  CLayer* layer = AddLayer(room, depth, nullptr);
  layer->m_dynamic = true;
  return layer;
}

void CLayerManager::DestroyLayer(CLayer* layer) {
  // The layer must already be empty, unlinked and out of the lookup, because its record goes back
  // to the pool and can be handed out again.
  layer->m_deleting = false;
  m_LayerPool.ReturnToPool(layer);  // runs the destructor (the name)
}

void CLayerManager::RemoveLayer(CRoom* room, int id, bool) {
  CLayer* layer = GetLayerFromID(room, id);
  if (!layer || layer->m_deleting) return;
  // Removing elements runs instance events, and those can ask for this same layer to be removed,
  // directly or by taking its last instance off it. The flag turns such a nested call into a
  // no-op, so the layer is destroyed once, below. The loop reads the head anew each time because
  // those events may also change the list.
  layer->m_deleting = true;
  while (layer->m_elements.head) RemoveElement(room, layer, layer->m_elements.head, true);
  // The layer leaves the list and the lookup only after its elements are gone, so the events that
  // ran above could still find it by id.
  UnlinkLayer(room, layer);
  room->m_LayerLookup.Delete(id);
  DestroyLayer(layer);
}

void CLayerManager::ChangeLayerDepth(CRoom* room, int id, int depth, bool merge) {
  ChangeLayerDepth(room, GetLayerFromID(room, id), depth, merge);
}

// Keeps the room's list in ascending order of depth by relinking the layer only when a neighbour
// is actually passed. A merge returns the layer to the pool, so the caller must not use its
// pointer or id afterwards without looking it up again.
void CLayerManager::ChangeLayerDepth(CRoom* room, CLayer* layer, int depth, bool merge) {
  if (!room || !layer || layer->m_depth == depth) return;
  int old = layer->m_depth;
  layer->m_depth = depth;
  if (depth < old) {
    // Moving to a smaller depth puts the layer in front of those already at that depth, and never
    // merges. With depths 0, 100, 200, 300, moving the last to 100 walks back past 200 and 100,
    // stops at 0 and gives 0, 100 (moved), 100, 200.
    CLayer* at = layer->m_pPrev;
    while (at && at->m_depth >= depth) at = at->m_pPrev;
    // No layer was passed, so the place in the list is still right and the new depth value is
    // enough.
    if (at == layer->m_pPrev) return;
    UnlinkLayer(room, layer);
    // The neighbour is read after the unlink, so it cannot be the moving layer itself. A null at
    // means every layer before it was passed, and it becomes the first.
    LinkLayerBefore(room, layer, at ? at->m_pNext : room->m_pFirstLayer);
    return;
  }
  // Moving to a greater depth puts the layer behind those already at that depth. With depths 0,
  // 100, 200, 300, moving the first to 200 passes 100 and 200 and links it before 300; if the walk
  // runs off the end, it becomes the last.
  CLayer* at = layer->m_pNext;
  while (at && at->m_depth <= depth) {
    // Both layers must be dynamic: a layer that is not keeps its own identity even when another
    // has the same depth.
    if (merge && at->m_depth == depth && at->m_dynamic && layer->m_dynamic) {
      // Merge: the moving layer's elements go, in order, to the back of at.
      CLayer* into = at;
      // Element ids do not change, so the room's element lookups stay valid; only the back pointer
      // and the layer id held by a bound instance need updating.
      while (CLayerElementBase* e = layer->m_elements.head) {
        LayerElements_Unlink(layer->m_elements, e);
        LayerElements_PushBack(into->m_elements, e);
        e->m_pLayer = into;
        if (e->m_type == eLayerElement_Instance) {
          auto* ie = static_cast<CLayerInstanceElement*>(e);
          if (ie->m_pInstance) ie->m_pInstance->m_layerId = into->m_id;
        }
      }
      // The appended elements now stand behind any deactivated instances the target already had,
      // so those are moved to the back again.
      SortDeactivatedInstances(into);
      UnlinkLayer(room, layer);
      room->m_LayerLookup.Delete(layer->m_id);
      DestroyLayer(layer);
      return;
    }
    at = at->m_pNext;
  }
  if (at == layer->m_pNext) return;
  UnlinkLayer(room, layer);
  LinkLayerBefore(room, layer, at);
}

CLayer* CLayerManager::GetLayerFromID(CRoom* room, int id) {
  if (!room) return nullptr;
  // The lookup gives an entry whose v is the layer, or null for an unknown id.
  auto* found = room->m_LayerLookup.Find(id);
  return found ? found->v : nullptr;
}

CLayer* CLayerManager::GetLayerFromName(CRoom* room, const char* name) {
  if (!room || !name) return nullptr;
  for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
    if (NameIs(l->m_pName, name)) return l;
  return nullptr;
}

int CLayerManager::GetLayerDepth(CRoom* room, int id) {
  CLayer* layer = GetLayerFromID(room, id);
  // A missing layer gives -1, which is also a possible depth, so a caller that must tell them
  // apart has to look up the layer itself.
  return layer ? layer->m_depth : -1;
}

CLayer* CLayerManager::GetLayerWithDepth(CRoom* room, int depth, bool dynamicOnly) {
  if (!room) return nullptr;
  // The walk stops at the first greater depth, which is right only while the list is in ascending
  // order. Among equal depths the frontmost wins; with dynamicOnly, a non-dynamic layer at 100 is
  // skipped and a dynamic one behind it at 100 is returned.
  for (CLayer* l = room->m_pFirstLayer; l && l->m_depth <= depth; l = l->m_pNext)
    if (l->m_depth == depth && (!dynamicOnly || l->m_dynamic)) return l;
  return nullptr;
}

CRoom* CLayerManager::GetTargetRoomObj() {
  if (m_nTargetRoom == -1) return Run_Room;
  CRoom* target = Room_Data(m_nTargetRoom);
  return target ? target : Run_Room;
}

int CLayerManager::GetNumLayersInRoom(CRoom* room) { return room ? room->m_layerCount : 0; }

CLayer* CLayerManager::GetNthLayerInRoom(CRoom* room, int n) {
  // Counting starts at 0 from the smallest depth: with three layers, 0 to 2 are valid and 3 gives
  // null.
  if (!room || n < 0 || n >= room->m_layerCount) return nullptr;
  CLayer* l = room->m_pFirstLayer;
  while (l && n-- > 0) l = l->m_pNext;
  return l;
}

// Passing false to RemoveElement means bound instances are only marked as off their layer; they
// are not destroyed and none of their events run. That is the difference from calling RemoveLayer
// on each layer.
void CLayerManager::CleanRoomLayers(CRoom* room) {
  if (!room) return;
  while (CLayer* layer = room->m_pFirstLayer) {
    while (layer->m_elements.head) RemoveElement(room, layer, layer->m_elements.head, false);
    UnlinkLayer(room, layer);
    room->m_LayerLookup.Delete(layer->m_id);
    DestroyLayer(layer);
  }
  room->m_pLastElementLookedUp = nullptr;
}

// ---------------------------------------------------------------- elements

int CLayerManager::AddNewElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool build) {
  if (!room || !layer || !element) return -1;
  // The id must be set before the element is added, since the lookup is keyed by it. An instance
  // element also needs its m_instanceID by then.
  element->m_id = m_CurrentElementID++;
  AddElementToLayer(room, layer, element, false);
  // Run-time data is built once the element is linked and has its layer pointer; an element that
  // already has it is not built twice.
  if (build && !element->m_bRuntimeDataInitialised) BuildElementRuntimeData(room, layer, element);
  return element->m_id;
}

int CLayerManager::AddNewElementAtDepth(CRoom* room, int depth, CLayerElementBase* element, bool build,
                                        bool dynamicOnly) {
  // On a result of -1 the element has not been linked or returned to its pool, so it is still the
  // caller's.
  if (!room || !element) return -1;
  CLayer* layer = GetLayerWithDepth(room, depth, dynamicOnly);
  if (!layer) {
    // Only a request for dynamic layers may create one; otherwise a depth without a layer is a
    // failure.
    if (!dynamicOnly) return -1;
    layer = AddDynamicLayer(room, depth);
  }
  return AddNewElement(room, layer, element, build);
}

void CLayerManager::AddElementToLayer(CRoom* room, CLayer* layer, CLayerElementBase* element, bool atBack) {
  if (!room || !layer || !element) return;
  if (atBack) LayerElements_PushBack(layer->m_elements, element);
  else LayerElements_PushFront(layer->m_elements, element);
  element->m_pLayer = layer;
  // Every element is entered under its own id, and an instance element also under the id of its
  // instance. Each path that removes an instance element has to clear both entries.
  room->m_ElementLookup.Insert(element->m_id, element);
  if (element->m_type == eLayerElement_Instance) {
    auto* ie = static_cast<CLayerInstanceElement*>(element);
    room->m_InstanceElementLookup.Insert(ie->m_instanceID, ie);
  }
}

// m_type alone selects the pool and the cast, so it must match the real class. The element must be
// unlinked first, because its record can be reused at once.
void CLayerManager::ReturnElement(CLayerElementBase* e) {
  switch (e->m_type) {
    case eLayerElement_Background: m_BackgroundElementPool.ReturnToPool(static_cast<CLayerBackgroundElement*>(e)); break;
    case eLayerElement_Instance: m_InstanceElementPool.ReturnToPool(static_cast<CLayerInstanceElement*>(e)); break;
    case eLayerElement_OldTilemap: m_OldTilemapElementPool.ReturnToPool(static_cast<CLayerOldTilemapElement*>(e)); break;
    case eLayerElement_Sprite: m_SpriteElementPool.ReturnToPool(static_cast<CLayerSpriteElement*>(e)); break;
    case eLayerElement_Tilemap: m_TilemapElementPool.ReturnToPool(static_cast<CLayerTilemapElement*>(e)); break;
    case eLayerElement_Particle: m_ParticleElementPool.ReturnToPool(static_cast<CLayerParticleElement*>(e)); break;
    case eLayerElement_Tile: m_TileElementPool.ReturnToPool(static_cast<CLayerTileElement*>(e)); break;
    default: break;
  }
}

void CLayerManager::ForgetElement(CRoom* room, CLayerElementBase* element) {
  room->m_ElementLookup.Delete(element->m_id);
  // The one-entry cache is checked before the lookup, so leaving the pointer there would let
  // GetElementFromID hand out a record that is back in the pool.
  if (room->m_pLastElementLookedUp == element) room->m_pLastElementLookedUp = nullptr;
}

void CLayerManager::RemoveElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance) {
  if (!layer || !element) return;
  if (room) ForgetElement(room, element);
  // The instance is noted before the run-time data is cleaned, so the steps below do not depend on
  // what the cleaning leaves in the element.
  CInstance* bound = element->m_type == eLayerElement_Instance
                         ? static_cast<CLayerInstanceElement*>(element)->m_pInstance
                         : nullptr;
  CleanElementRuntimeData(element);
  int destroyId = -1;
  switch (element->m_type) {
    case eLayerElement_Background: {
      auto* e = static_cast<CLayerBackgroundElement*>(element);
      MEM_FREE(e->m_pBackground);
      e->m_pBackground = nullptr;
      break;
    }
    case eLayerElement_Instance: {
      auto* e = static_cast<CLayerInstanceElement*>(element);
      if (room) room->m_InstanceElementLookup.Delete(e->m_instanceID);
      // Once marked off, the instance is ignored by RemoveInstanceFromLayer, so its later
      // destruction does not try to take it off this layer a second time.
      if (bound) MarkOffLayer(bound);
      // The destruction is only noted here and carried out at the end. An unbound element, or one
      // with instance id -14, destroys nothing.
      if (destroyInstance && e->m_instanceID != -14 && bound) destroyId = e->m_instanceID;
      break;
    }
    case eLayerElement_OldTilemap: {
      auto* e = static_cast<CLayerOldTilemapElement*>(element);
      MEM_FREE(e->m_pTiles);
      e->m_pTiles = nullptr;
      break;
    }
    case eLayerElement_Tilemap: {
      auto* e = static_cast<CLayerTilemapElement*>(element);
      // Tile words may lie inside the loaded data file, which is not a heap block of their own;
      // only an owned grid is freed.
      if (e->m_pTiles && !MemoryInWad(e->m_pTiles)) MEM_FREE(e->m_pTiles);
      e->m_pTiles = nullptr;
      break;
    }
    case eLayerElement_Sprite:
    case eLayerElement_Particle:
    case eLayerElement_Tile:
      break;
    default:
      return;  // not a kind of ours: left alone
  }
  LayerElements_Unlink(layer->m_elements, element);
  ReturnElement(element);
  // The instance's events run once the element is gone, so whatever they do
  // to the layers never meets a half-removed element.
  if (destroyId != -1) DestroyInstance(destroyId, bound);
}

void CLayerManager::RemoveElement(CRoom* room, int id, bool removeEmptyDynamicLayer, bool destroyInstance) {
  CLayer* layer = nullptr;
  CLayerElementBase* element = GetElementFromID(room, id, &layer);
  // An unknown id changes nothing. The layer comes from the element's own back pointer, so the
  // caller need not know it.
  if (!element || !layer) return;
  RemoveElement(room, layer, element, destroyInstance);
  if (removeEmptyDynamicLayer && layer->m_dynamic && layer->m_elements.count == 0) RemoveLayer(room, layer->m_id);
}

void CLayerManager::MoveElement(CRoom* room, CLayerElementBase* element, CLayer* layer) {
  if (!room || !element || !layer || element->m_pLayer == layer) return;
  // Both lookups are keyed by ids rather than layers and need no change. The old layer stays in
  // the room even if this leaves it empty.
  if (element->m_pLayer) LayerElements_Unlink(element->m_pLayer->m_elements, element);
  LayerElements_PushFront(layer->m_elements, element);
  element->m_pLayer = layer;
  if (element->m_type == eLayerElement_Instance) {
    auto* ie = static_cast<CLayerInstanceElement*>(element);
    if (ie->m_pInstance) {
      // The layer id must be set before the activation update, which finds the layer through it
      // and sends a deactivated instance from the front to the back.
      ie->m_pInstance->m_layerId = layer->m_id;
      ie->m_pInstance->m_onLayer = true;
      UpdateInstanceActivation(room, ie->m_pInstance);
    }
  }
}

CLayerElementBase* CLayerManager::GetElementFromID(CRoom* room, int id, CLayer** layer) {
  if (!room) return nullptr;
  // Repeated calls for the same element are answered from the last hit. A failed lookup leaves
  // that cache, and the caller's layer pointer, as they were.
  CLayerElementBase* e = room->m_pLastElementLookedUp;
  if (!e || e->m_id != id) {
    auto* found = room->m_ElementLookup.Find(id);
    e = found ? found->v : nullptr;
    if (e) room->m_pLastElementLookedUp = e;
  }
  if (e && layer) *layer = e->m_pLayer;
  return e;
}

CLayerElementBase* CLayerManager::GetElementFromID(CLayer* layer, int id) {
  if (!layer) return nullptr;
  for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext)
    if (e->m_id == id) return e;
  return nullptr;
}

CLayerElementBase* CLayerManager::GetElementFromName(CRoom* room, const char* name, CLayer** layer) {
  if (!room || !name) return nullptr;
  // Layers are searched from the smallest depth up and each from front to back, so the first match
  // wins when names repeat.
  for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
    if (CLayerElementBase* e = GetElementFromName(l, name)) {
      if (layer) *layer = l;
      return e;
    }
  return nullptr;
}

CLayerElementBase* CLayerManager::GetElementFromName(CLayer* layer, const char* name) {
  if (!layer || !name) return nullptr;
  for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext)
    if (NameIs(e->m_pName, name)) return e;
  return nullptr;
}

// ---------------------------------------------------------------- instances

void CLayerManager::AddInstance(CRoom* room, CInstance* instance) {
  if (!g_isVireo || !room || !instance || instance->m_onLayer) return;
  // A layer id already on the instance takes precedence over its depth. If that layer no longer
  // exists, the instance is placed by depth as if it had none.
  if (instance->m_layerId != -1) {
    if (CLayer* layer = GetLayerFromID(room, instance->m_layerId)) {
      AddInstanceToLayer(room, layer, instance);
      return;
    }
  }
  int d = TruncDepth(instance->m_depth);
  // Only dynamic layers are considered: an instance at depth 100 gets a new dynamic layer even
  // when a non-dynamic one already stands at 100.
  CLayer* layer = GetLayerWithDepth(room, d, true);
  if (!layer) layer = AddDynamicLayer(room, d);
  AddInstanceToLayer(room, layer, instance);
}

void CLayerManager::AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* instance) {
  if (!room || !layer || !instance || instance->m_onLayer) return;
  CLayerInstanceElement* element = nullptr;
  // An element may already wait for this instance id without being bound, as those of a room
  // resource do. It is then reused and keeps its id and place; one that is already bound means the
  // instance was added twice.
  if (auto* found = room->m_InstanceElementLookup.Find(instance->m_id)) {
    element = found->v;
    if (element->m_pInstance) {
      dbg_csol->Output("Attempting to add instance %d multiple times to a layer", instance->m_id);
      return;
    }
  }
  bool fresh = element == nullptr;
  if (fresh) {
    // The pools have to be set up before the first element is taken from one.
    if (!m_bInitialised) Init();
    element = m_InstanceElementPool.GetFromPool();
    element->m_id = m_CurrentElementID++;
    element->m_instanceID = instance->m_id;
  }
  element->m_pInstance = instance;
  instance->m_layerId = layer->m_id;
  instance->m_onLayer = true;
  // The layer decides the depth: an instance with depth 10 put on a layer at 300 now has depth
  // 300.
  instance->m_depth = static_cast<float>(layer->m_depth);
  element->m_bRuntimeDataInitialised = true;
  // Active instances enter at the front and deactivated ones at the back. A reused element is
  // already linked and moves only if its instance is deactivated; that update relies on the layer
  // id and flag set above.
  if (fresh) AddElementToLayer(room, layer, element, instance->m_deactivated);
  else if (instance->m_deactivated) UpdateInstanceActivation(room, instance);
}

void CLayerManager::RemoveInstance(CRoom* room, CInstance* instance) {
  if (!instance) return;
  CLayer* layer = GetLayerFromID(room, instance->m_layerId);
  if (layer) RemoveInstanceFromLayer(room, layer, instance);
  else MarkOffLayer(instance);
}

void CLayerManager::RemoveDeletedInstance(CRoom* room, CInstance* instance) {
  if (!room || !instance) return;
  RemoveInstance(room, instance);
  auto* found = room->m_InstanceElementLookup.Find(instance->m_id);
  // Normally the call above has already removed the element. What is left is of interest only if
  // it is still bound to this very instance, not merely to the same id.
  if (!found || found->v->m_pInstance != instance) return;
  CLayerInstanceElement* e = found->v;
  if (e->m_pLayer) {
    // RemoveInstance may have cleared the flag, and RemoveInstanceFromLayer does nothing without
    // it. Passing the element's own layer makes the check there succeed.
    instance->m_onLayer = true;
    RemoveInstanceFromLayer(room, e->m_pLayer, instance);
  } else {
    e->m_pInstance = nullptr;
  }
}

void CLayerManager::RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* instance) {
  if (!room || !layer || !instance || !instance->m_onLayer) return;
  auto* found = room->m_InstanceElementLookup.Find(instance->m_id);
  if (!found) return;
  CLayerInstanceElement* e = found->v;
  if (e->m_pLayer != layer) {
    dbg_csol->Output("Layer system integrity compromised, instance %d not on layer %d\n", instance->m_id,
                    layer->m_id);
    return;
  }
  // Both lookups and the list let go of the element before its record returns to the pool. No
  // instance event runs on this path.
  room->m_InstanceElementLookup.Delete(instance->m_id);
  ForgetElement(room, e);
  LayerElements_Unlink(layer->m_elements, e);
  m_InstanceElementPool.ReturnToPool(e);
  MarkOffLayer(instance);
  // The last element to leave takes a dynamic layer with it, so callers must not use the layer
  // pointer after this call. If RemoveLayer is already emptying the layer, its m_deleting flag
  // makes this call return at once.
  if (layer->m_dynamic && layer->m_elements.count == 0) RemoveLayer(room, layer->m_id);
}

// Works from the id alone, for use where there is no instance object at hand; no instance's layer
// fields are changed. An id of -1 stands for no instance.
void CLayerManager::RemoveStorageInstanceFromLayer(CRoom* room, CLayer* layer, int id) {
  if (!room || !layer || id == -1) return;
  auto* found = room->m_InstanceElementLookup.Find(id);
  if (!found) return;
  CLayerInstanceElement* e = found->v;
  if (e->m_pLayer != layer) {
    dbg_csol->Output("Layer system integrity compromised, instance %d not on layer %d\n", id, layer->m_id);
    return;
  }
  room->m_InstanceElementLookup.Delete(id);
  ForgetElement(room, e);
  LayerElements_Unlink(layer->m_elements, e);
  m_InstanceElementPool.ReturnToPool(e);
  if (layer->m_dynamic && layer->m_elements.count == 0) RemoveLayer(room, layer->m_id);
}

void CLayerManager::UpdateInstanceActivation(CRoom* room, CInstance* instance) {
  if (!g_isVireo || !room || !instance || !instance->m_onLayer) return;
  CLayer* layer = GetLayerFromID(room, instance->m_layerId);
  auto* found = room->m_InstanceElementLookup.Find(instance->m_id);
  if (!layer || !found || !found->v->m_pLayer) return;
  CLayerInstanceElement* e = found->v;
  // The element stands on the layer the instance names; the count is kept.
  LayerElements_Unlink(layer->m_elements, e);
  // A reactivated instance goes to the front, not to its former place: with A, B, C, deactivating
  // B gives A, C, B and activating it again gives B, A, C.
  if (instance->m_deactivated) LayerElements_PushBack(layer->m_elements, e);
  else LayerElements_PushFront(layer->m_elements, e);
}

void CLayerManager::SortDeactivatedInstances(CLayer* layer) {
  if (!layer) return;
  // Walking from back to front, each deactivated instance goes to the back;
  // n bounds the walk to the elements that were there at the start.
  CLayerElementBase* e = layer->m_elements.tail;
  for (int n = layer->m_elements.count; e && n > 0; --n) {
    // The previous link is saved first because moving the element to the back overwrites it. For
    // A1, D1, A2, D2 with the D's deactivated, D2 is already last, D1 moves behind it, and the
    // result is A1, A2, D2, D1.
    CLayerElementBase* prev = e->m_pPrev;
    if (e->m_type == eLayerElement_Instance) {
      auto* ie = static_cast<CLayerInstanceElement*>(e);
      if (ie->m_pInstance && ie->m_pInstance->m_deactivated && e != layer->m_elements.tail) {
        LayerElements_Unlink(layer->m_elements, e);
        LayerElements_PushBack(layer->m_elements, e);
      }
    }
    e = prev;
  }
}

void CLayerManager::ChangeInstanceDepth(CRoom* room, CInstance* instance) {
  if (!room || !instance || !instance->m_onLayer) return;
  CLayer* layer = GetLayerFromID(room, instance->m_layerId);
  if (!layer || TruncDepth(instance->m_depth) == layer->m_depth) return;
  // AddInstance ignores an instance that is still on a layer, so it has to come off first. This
  // can also remove the old layer if it was dynamic and is now empty.
  RemoveInstanceFromLayer(room, layer, instance);
  // With the old id still set, AddInstance would put the instance back on the old layer, if it
  // still exists, and overwrite the new depth with that layer's.
  instance->m_layerId = -1;
  AddInstance(room, instance);
}

int CLayerManager::GetLayerIDForInstance(CRoom* room, int instanceId) {
  if (!room) return -1;
  // The answer comes from the element, not from the instance's own layer id, so it also works for
  // an element whose instance is not bound yet.
  auto* found = room->m_InstanceElementLookup.Find(instanceId);
  return found && found->v->m_pLayer ? found->v->m_pLayer->m_id : -1;
}

// ---------------------------------------------------------------- checks

bool CLayerManager::ElementsHaveLoop(const CLayerElementList* list) {
  if (!list || !list->head) return false;
  const CLayerElementBase* slow = list->head;
  const CLayerElementBase* fast = list->head;
  // One pointer moves one step while the other moves two; they can meet again only on a loop. For
  // a, b, c with c linked back to b, they stand at b and c, then both at c, and the result is
  // true. Only the forward links are tested.
  while (fast && fast->m_pNext) {
    slow = slow->m_pNext;
    fast = fast->m_pNext->m_pNext;
    if (slow == fast) return true;
  }
  return false;
}

bool CLayerManager::IsLayerListInOrder(const CRoom* room) {
  // Equal depths are in order, so 0, 100, 100 passes and 100, 0 does not; a null room or an empty
  // list passes too. GetLayerWithDepth and ChangeLayerDepth rely on this order.
  for (const CLayer* l = room ? room->m_pFirstLayer : nullptr; l && l->m_pNext; l = l->m_pNext)
    if (l->m_pNext->m_depth < l->m_depth) return false;
  return true;
}
