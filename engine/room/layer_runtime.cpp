// layer_runtime.cpp -- copying a room resource's layers into a live room, the
// run-time data of elements at room start and end, and the room hooks.
#include <cstring>

#include "engine/core/intrusive_chain.h"
#include "engine/core/memory_in_wad.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/game_header.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/room/instance_commands.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

namespace {

// Pointers that MemoryInWad accepts are shared as they are, and so is null; any other name is
// duplicated with its terminator, so the layer gets a string apart from the resource's.
char* ShareOrCopy(const char* name) {
  if (!name || MemoryInWad(name)) return const_cast<char*>(name);
  size_t n = strlen(name) + 1;
  char* copy = static_cast<char*>(MEM_ALLOC(n));
  memcpy(copy, name, n);
  return copy;
}

// The layer-script instance, the self of the scripts when a layer draws, is
// made once a layer has a begin or end script.
void MakeScriptInstanceFor(const CLayer* layer) {
  // Layers share one instance: the null test makes it for the first layer with a script and leaves
  // it alone for later ones.
  if ((layer->m_beginScript != -1 || layer->m_endScript != -1) && !CLayerManager::m_pScriptInstance)
    CLayerManager::m_pScriptInstance = new CInstance(0, 0, 0, -1, false);
}

}  // namespace

CTileSlabList CLayerManager::GetTilesFromPool(int n) {
  CTileSlabList list;
  // Rounds up, so a partly filled slab still counts: kTiles + 1 tiles take two slabs and 0 tiles
  // take none, leaving an empty list.
  for (int i = 0; i < (n + CTileSlab::kTiles - 1) / CTileSlab::kTiles; ++i) {
    CTileSlab* s = m_TilePool.GetFromPool();
    // GetFromPool hands the slab over with both links null, so only the join to the old tail is
    // written and the last slab already ends the list.
    s->m_pPrev = list.tail;
    if (list.tail) list.tail->m_pNext = s;
    else list.head = s;
    list.tail = s;
    ++list.count;
  }
  return list;
}

// Ties an element, which holds just an instance id until now, to the live instance with that id.
// When no such instance exists the element stays uninitialised, so a later
// BuildRoomLayerRuntimeData tries it again.
void CLayerManager::BuildInstanceElementRuntimeData(CRoom* room, CLayer* layer, CLayerInstanceElement* element) {
  if (element->m_instanceID < 0) return;
  CInstance* instance = Instance_Find(element->m_instanceID);
  if (!instance) return;
  // An instance keeps one bound element. If the lookup yields another element still bound to it,
  // that one is retired first; an entry whose element was cleaned has a null m_pInstance and is
  // passed over.
  if (instance->m_onLayer) {
    auto* found = room->m_InstanceElementLookup.Find(instance->m_id);
    if (found && found->v != element && found->v->m_pInstance == instance) {
      CLayerInstanceElement* other = found->v;
      // Unlinking and forgetting come before the return to the pool, because ReturnToPool rebuilds
      // the element in place and wipes the links and ids those steps work from.
      if (other->m_pLayer) LayerElements_Unlink(other->m_pLayer->m_elements, other);
      ForgetElement(room, other);
      m_InstanceElementPool.ReturnToPool(other);
    }
  }
  room->m_InstanceElementLookup.Insert(instance->m_id, element);
  element->m_pInstance = instance;
  instance->m_layerId = layer->m_id;
  instance->m_onLayer = true;
  element->m_bRuntimeDataInitialised = true;
}

// Unpacks the packed tile block into pooled slabs. The block is a 4-byte count, then count
// pointers, then count records of 48 bytes each. An element without a block still ends up marked
// as initialised.
void CLayerManager::BuildOldTilemapElementRuntimeData(CLayerOldTilemapElement* element) {
  element->m_slabs = GetTilesFromPool(element->m_numTiles);
  if (element->m_pTiles) {
    auto* base = static_cast<uint8_t*>(element->m_pTiles);
    int32_t count;
    memcpy(&count, base, 4);
    // Steps over the pointer table, which is not read here: with 3 tiles and 8-byte pointers the
    // records start at byte 4 + 24 = 28.
    const uint8_t* records = base + 4 + static_cast<size_t>(count) * sizeof(void*);
    CTileSlab* slab = element->m_slabs.head;
    // Bounded by the block's own count, by m_numTiles, which sized the slabs, and by the slabs
    // really at hand, so a disagreement between the two counts cannot run past either.
    for (int i = 0; i < count && i < element->m_numTiles && slab; ++i) {
      int32_t f[9];
      float sc[2];
      uint32_t colour;
      // A record is nine 32-bit integers (36 bytes), two floats (8) and the colour (4), 48 in all;
      // memcpy reads them without assuming the block's alignment.
      memcpy(f, records + 48 * i, 36);
      memcpy(sc, records + 48 * i + 36, 8);
      memcpy(&colour, records + 48 * i + 44, 4);
      // The index wraps just as the slab pointer moves on below; the two stay in step because a
      // slab starts with a count of 0.
      RTile& t = slab->tiles[i % CTileSlab::kTiles];
      t.x = static_cast<float>(f[0]);
      t.y = static_cast<float>(f[1]);
      t.index = f[2];
      t.xo = f[3];
      t.yo = f[4];
      t.w = f[5];
      t.h = f[6];
      t.depth = static_cast<float>(f[7]);
      t.id = f[8];
      t.xscale = sc[0];
      t.yscale = sc[1];
      // The low 24 bits are the blend and the top 8 the alpha: 0x80FFFFFF gives blend 0xFFFFFF and
      // alpha 128 / 255, about 0.5.
      t.blend = colour & 0xFFFFFF;
      t.alpha = static_cast<float>(colour >> 24) / 255.0f;
      t.visible = true;
      ++slab->count;
      if (slab->count == CTileSlab::kTiles) slab = slab->m_pNext;
    }
  }
  element->m_bRuntimeDataInitialised = true;
}

// Does nothing for an element already initialised, so a repeated call cannot take a second set of
// slabs for the same tilemap.
void CLayerManager::BuildElementRuntimeData(CRoom* room, CLayer* layer, CLayerElementBase* element) {
  if (!room || !layer || !element || element->m_bRuntimeDataInitialised) return;
  if (element->m_type == eLayerElement_Instance)
    BuildInstanceElementRuntimeData(room, layer, static_cast<CLayerInstanceElement*>(element));
  else if (element->m_type == eLayerElement_OldTilemap)
    BuildOldTilemapElementRuntimeData(static_cast<CLayerOldTilemapElement*>(element));
  else
    element->m_bRuntimeDataInitialised = true;
}

// Undoes BuildElementRuntimeData but leaves the element linked in its layer, so callers may go on
// walking the list and the element can be built again.
void CLayerManager::CleanElementRuntimeData(CLayerElementBase* element) {
  if (!element) return;
  if (element->m_type == eLayerElement_Instance) {
    auto* e = static_cast<CLayerInstanceElement*>(element);
    // Only the instance bound to this element leaves its layer: an element
    // of a room resource shares its id with a live instance on another.
    CInstance* instance = Instance_Find(e->m_instanceID);
    if (instance && instance == e->m_pInstance) {
      instance->m_onLayer = false;
      instance->m_layerId = -1;
    }
    e->m_pInstance = nullptr;
  } else if (element->m_type == eLayerElement_OldTilemap) {
    auto* e = static_cast<CLayerOldTilemapElement*>(element);
    // The head moves on before the slab is returned, since ReturnToPool overwrites the slab's
    // links with those of the free list.
    while (CTileSlab* s = e->m_slabs.head) {
      e->m_slabs.head = s->m_pNext;
      m_TilePool.ReturnToPool(s);
    }
    // Clears the tail and the count too, which the loop leaves at their old values.
    e->m_slabs = CTileSlabList();
  }
  element->m_bRuntimeDataInitialised = false;
}

// Elements that came with the layers are bound first, then the active and deactivated instances
// are passed to AddInstance, and the sorting of deactivated instances comes last so that it sees
// the elements of both.
void CLayerManager::BuildRoomLayerRuntimeData(CRoom* room) {
  if (!g_isVireo || !room) return;
  for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext) {
    // A persistent room resumed keeps its layers, scripts included, while
    // the layer-script instance went with the room's end: made again here.
    MakeScriptInstanceFor(l);
    for (CLayerElementBase* e = l->m_elements.head; e;) {
      CLayerElementBase* next = e->m_pNext;
      if (!e->m_bRuntimeDataInitialised) BuildElementRuntimeData(room, l, e);
      e = next;
    }
  }
  for (CInstance* i = room->m_Active.first; i; i = i->m_pNext) AddInstance(room, i);
  for (CInstance* i = room->m_Deactive.first; i; i = i->m_pNext) AddInstance(room, i);
  for (CLayer* l = room->m_pLastLayer; l; l = l->m_pPrev) SortDeactivatedInstances(l);
}

void CLayerManager::CleanRoomLayerRuntimeData(CRoom* room) {
  if (!room) return;
  for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
    for (CLayerElementBase* e = l->m_elements.head; e; e = e->m_pNext) CleanElementRuntimeData(e);
  // Cleared as well as deleted, because MakeScriptInstanceFor makes a new instance only while this
  // pointer is null.
  delete m_pScriptInstance;
  m_pScriptInstance = nullptr;
}

// Rebuilds the live room's layers from the resource, dropping those it had. What changes during
// play is copied, so the resource stays as loaded for the next start; instance elements carry only
// their id and are bound later by BuildRoomLayerRuntimeData.
void CLayerManager::DuplicateRoomLayers(CRoom* live, CRoom* resource) {
  if (!live || !resource) return;
  CleanRoomLayers(live);
  for (CLayer* src = resource->m_pFirstLayer; src; src = src->m_pNext) {
    CLayer* layer = TakeLayer();
    layer->m_id = src->m_id;
    layer->m_depth = src->m_depth;
    layer->m_xoffset = src->m_xoffset;
    layer->m_yoffset = src->m_yoffset;
    layer->m_hspeed = src->m_hspeed;
    layer->m_vspeed = src->m_vspeed;
    layer->m_visible = src->m_visible;
    layer->m_beginScript = src->m_beginScript;
    layer->m_endScript = src->m_endScript;
    layer->m_shaderID = src->m_shaderID;
    MakeScriptInstanceFor(layer);
    layer->m_pName = ShareOrCopy(src->m_pName);
    for (CLayerElementBase* se = src->m_elements.head; se; se = se->m_pNext) {
      CLayerElementBase* copy = nullptr;
      switch (se->m_type) {
        case eLayerElement_Background: {
          auto* s = static_cast<CLayerBackgroundElement*>(se);
          // Leaving the switch with copy still null drops the element from the live layer.
          if (!s->m_pBackground) break;
          auto* e = m_BackgroundElementPool.GetFromPool();
          // A separate record, because UpdateLayers advances its imageIndex in the live room.
          e->m_pBackground = new (MEM_ALLOC(sizeof(CBackZU2))) CBackZU2(*s->m_pBackground);
          copy = e;
          break;
        }
        case eLayerElement_Instance: {
          auto* e = m_InstanceElementPool.GetFromPool();
          e->m_instanceID = static_cast<CLayerInstanceElement*>(se)->m_instanceID;
          copy = e;
          break;
        }
        case eLayerElement_OldTilemap: {
          auto* s = static_cast<CLayerOldTilemapElement*>(se);
          if (!s->m_pTiles && !s->m_slabs.head) break;
          auto* e = m_OldTilemapElementPool.GetFromPool();
          e->m_numTiles = s->m_numTiles;
          if (s->m_pTiles) {
            int32_t count;
            memcpy(&count, s->m_pTiles, 4);
            // The whole block, pointer table included: 3 tiles with 8-byte pointers make 4 + 3 *
            // 56 = 172 bytes.
            size_t size = 4 + static_cast<size_t>(count) * (sizeof(void*) + 48);
            e->m_pTiles = MEM_ALLOC(size);
            if (e->m_pTiles) memcpy(e->m_pTiles, s->m_pTiles, size);
            else e->m_numTiles = 0;  // memory for the copy's tiles could not be had: it has none
          }
          for (CTileSlab* ss = s->m_slabs.head; ss; ss = ss->m_pNext) {
            CTileSlab* slab = m_TilePool.GetFromPool();
            memcpy(slab->tiles, ss->tiles, sizeof(slab->tiles));
            slab->count = ss->count;
            slab->m_pPrev = e->m_slabs.tail;
            if (e->m_slabs.tail) e->m_slabs.tail->m_pNext = slab;
            else e->m_slabs.head = slab;
            e->m_slabs.tail = slab;
            ++e->m_slabs.count;
          }
          // Copied slabs already hold the tiles, so the element counts as built and
          // BuildElementRuntimeData leaves it alone; without slabs the flag stays false and the
          // tiles are unpacked from the block at room start.
          e->m_bRuntimeDataInitialised = e->m_slabs.head != nullptr;
          copy = e;
          break;
        }
        case eLayerElement_Sprite: {
          auto* e = m_SpriteElementPool.GetFromPool();
          // The whole-object assignment also overwrites the base part, links and flags included,
          // with the source's. The pooled element's own base is saved and put back so the copy
          // does not point into the resource's list.
          CLayerElementBase header = *e;
          *e = *static_cast<CLayerSpriteElement*>(se);
          static_cast<CLayerElementBase&>(*e) = header;
          copy = e;
          break;
        }
        case eLayerElement_Tilemap: {
          auto* s = static_cast<CLayerTilemapElement*>(se);
          auto* e = m_TilemapElementPool.GetFromPool();
          e->m_backgroundIndex = s->m_backgroundIndex;
          e->m_x = s->m_x;
          e->m_y = s->m_y;
          e->m_mapWidth = s->m_mapWidth;
          e->m_mapHeight = s->m_mapHeight;
          e->m_animationFrame = s->m_animationFrame;
          // Widened before multiplying, so a large map does not overflow 32-bit integer
          // arithmetic.
          size_t words = static_cast<size_t>(s->m_mapWidth) * static_cast<size_t>(s->m_mapHeight);
          if (s->m_pTiles && words) {
            e->m_pTiles = static_cast<uint32_t*>(MEM_ALLOC(words * 4));
            if (e->m_pTiles) memcpy(e->m_pTiles, s->m_pTiles, words * 4);
            else e->m_mapWidth = e->m_mapHeight = 0;  // the copy could not be had: no cells
          }
          copy = e;
          break;
        }
        case eLayerElement_Particle: {
          auto* e = m_ParticleElementPool.GetFromPool();
          e->m_systemID = static_cast<CLayerParticleElement*>(se)->m_systemID;
          copy = e;
          break;
        }
        case eLayerElement_Tile: {
          auto* e = m_TileElementPool.GetFromPool();
          CLayerElementBase header = *e;
          *e = *static_cast<CLayerTileElement*>(se);
          static_cast<CLayerElementBase&>(*e) = header;
          copy = e;
          break;
        }
        default:
          break;
      }
      if (!copy) continue;
      // Set here for every type, after the base part has been restored. The name pointer is shared
      // with the resource element, unlike the layer's name.
      copy->m_id = se->m_id;
      copy->m_pName = se->m_pName;
      AddElementToLayer(live, layer, copy, false);
    }
    // Appending while walking the source front to back keeps the layers in the resource's order.
    LinkLayerAtBack(live, layer);
  }
}

// Chain and lookup are filled together; the id must be set before the call, as it is the lookup
// key.
void CLayerManager::LinkLayerAtBack(CRoom* room, CLayer* layer) {
  Chain_PushBack(room->m_pFirstLayer, room->m_pLastLayer, room->m_layerCount, layer);
  room->m_LayerLookup.Insert(layer->m_id, layer);
}

// ---------------------------------------------------------------- room hooks

namespace {

// An instance on no layer (its layer went while it was deactivated) stays
// on none when reactivated.
void HookLayerActivation(CInstance* instance, bool) { CLayerManager::UpdateInstanceActivation(Run_Room, instance); }

}  // namespace

void CLayerManager::AddPlacedInstance(CRoom* room, CInstance* instance) {
  AddInstanceToLayer(room, GetLayerFromID(room, GetLayerIDForInstance(room, instance->m_id)), instance);
}

// No layer reads as depth 0, the same as a layer placed at 0.
float CLayerManager::LayerDepth(CLayer* layer) { return layer ? static_cast<float>(layer->m_depth) : 0.0f; }

void CLayerManager::InstallRoomHooks() {
  // Activation moves an instance's element within its layer.
  g_InstanceWorldHooks.layerActivation = HookLayerActivation;
}
