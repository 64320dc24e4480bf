// layer_manager.h -- CLayerManager: every change to a room's layers and their
// elements (static members only), the pools, the ids, and the hooks that put
// the live room's instances on layers.
#pragma once

#include <cstdint>

#include "engine/room/layer.h"
#include "engine/room/layer_pool.h"

class CLayerManager {
 public:
  // ---- lifetime
  static void Init();
  static void Close();
  // Registers the layer, tilemap and tile built-ins.
  // Defined in engine/draw/layer_family.cpp: the built-ins sit in draw, above room.
  static void InitLayerFunctions();

  // ---- building from the data file, copying, cleaning
  // The layer list at an image offset of the chunk's image (0: none).
  static void BuildRoomLayers(CRoom* room, DataChunk& chunk, uint32_t list);
  static void DuplicateRoomLayers(CRoom* live, CRoom* resource);
  static void CleanRoomLayers(CRoom* room);
  static void BuildRoomLayerRuntimeData(CRoom* room);
  static void CleanRoomLayerRuntimeData(CRoom* room);
  static void BuildElementRuntimeData(CRoom* room, CLayer* layer, CLayerElementBase* element);
  static void CleanElementRuntimeData(CLayerElementBase* element);
  static CTileSlabList GetTilesFromPool(int n);
  // One step: layer positions by their speeds, element frames.
  static void UpdateLayers(CRoom* room);

  // ---- layers
  static CLayer* AddLayer(CRoom* room, int depth, const char* name);
  static CLayer* AddDynamicLayer(CRoom* room, int depth);
  static void InsertLayerIntoActiveList(CRoom* room, CLayer* layer);
  static void RemoveLayer(CRoom* room, int id, bool unused = false);
  static void ChangeLayerDepth(CRoom* room, CLayer* layer, int depth, bool merge);
  static void ChangeLayerDepth(CRoom* room, int id, int depth, bool merge);
  static CLayer* GetLayerFromID(CRoom* room, int id);
  static CLayer* GetLayerFromName(CRoom* room, const char* name);
  static int GetLayerDepth(CRoom* room, int id);
  static CLayer* GetLayerWithDepth(CRoom* room, int depth, bool dynamicOnly);
  static int GetNumLayersInRoom(CRoom* room);
  static CLayer* GetNthLayerInRoom(CRoom* room, int n);
  // The room the layer built-ins act on: the running room while no target
  // room is set, else the resource of the target room's index (the running
  // room when that index names no room).
  static CRoom* GetTargetRoomObj();

  // ---- elements
  static CLayerBackgroundElement* GetNewBackgroundElement() { return m_BackgroundElementPool.GetFromPool(); }
  static CLayerInstanceElement* GetNewInstanceElement() { return m_InstanceElementPool.GetFromPool(); }
  static CLayerOldTilemapElement* GetNewOldTilemapElement() { return m_OldTilemapElementPool.GetFromPool(); }
  static CLayerSpriteElement* GetNewSpriteElement() { return m_SpriteElementPool.GetFromPool(); }
  static CLayerTilemapElement* GetNewTilemapElement() { return m_TilemapElementPool.GetFromPool(); }
  static CLayerParticleElement* GetNewParticleElement() { return m_ParticleElementPool.GetFromPool(); }
  static CLayerTileElement* GetNewTileElement() { return m_TileElementPool.GetFromPool(); }
  static int AddNewElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool buildRuntimeData);
  static int AddNewElementAtDepth(CRoom* room, int depth, CLayerElementBase* element, bool buildRuntimeData,
                                  bool dynamicOnly);
  static void AddElementToLayer(CRoom* room, CLayer* layer, CLayerElementBase* element, bool atBack);
  static void RemoveElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance);
  static void RemoveElement(CRoom* room, int id, bool removeEmptyDynamicLayer, bool destroyInstance);
  static void MoveElement(CRoom* room, CLayerElementBase* element, CLayer* layer);
  static CLayerElementBase* GetElementFromID(CRoom* room, int id, CLayer** layer = nullptr);
  static CLayerElementBase* GetElementFromID(CLayer* layer, int id);
  static CLayerElementBase* GetElementFromName(CRoom* room, const char* name, CLayer** layer = nullptr);
  static CLayerElementBase* GetElementFromName(CLayer* layer, const char* name);

  // ---- instances
  static void AddInstance(CRoom* room, CInstance* instance);
  static void AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* instance);
  static void RemoveInstance(CRoom* room, CInstance* instance);
  static void RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* instance);
  // The room is about to free the instance: it leaves its layer, and so does
  // an element of its id still bound to it on a layer its layer id does not
  // name (after the integrity report), so that no element outlives it.
  static void RemoveDeletedInstance(CRoom* room, CInstance* instance);
  // A placed instance onto the layer its placement in the room names.
  static void AddPlacedInstance(CRoom* room, CInstance* instance);
  // The depth of instances made on a layer (0 for none).
  static float LayerDepth(CLayer* layer);
  static void RemoveStorageInstanceFromLayer(CRoom* room, CLayer* layer, int id);
  static void UpdateInstanceActivation(CRoom* room, CInstance* instance);
  static void SortDeactivatedInstances(CLayer* layer);
  static void ChangeInstanceDepth(CRoom* room, CInstance* instance);
  static int GetLayerIDForInstance(CRoom* room, int instanceId);

  // ---- checks (debugging; change nothing)
  static bool ElementsHaveLoop(const CLayerElementList* list);
  static bool IsLayerListInOrder(const CRoom* room);
  static void SetLayerIndexWatermark(int watermark) { m_LayerIDWatermark = watermark; }

  // Puts the layer operations into the room's hooks.
  static void InstallRoomHooks();

  // Reads one saved layer record and its elements into the room (appended
  // in saved order); false at the first short or bad item, with what was
  // read already held by the room.
  static bool DeSerializeLayer(CRoom* room, IBuffer* buffer);

  // ---- state
  static ObjectPool<CLayer> m_LayerPool;
  static ObjectPool<CLayerBackgroundElement> m_BackgroundElementPool;
  static ObjectPool<CLayerInstanceElement> m_InstanceElementPool;
  static ObjectPool<CLayerOldTilemapElement> m_OldTilemapElementPool;
  static ObjectPool<CLayerSpriteElement> m_SpriteElementPool;
  static ObjectPool<CLayerTilemapElement> m_TilemapElementPool;
  static ObjectPool<CLayerParticleElement> m_ParticleElementPool;
  static ObjectPool<CLayerTileElement> m_TileElementPool;
  static ObjectPool<CTileSlab> m_TilePool;
  static int32_t m_CurrentElementID;
  static int32_t m_CurrentLayerID;
  static int32_t m_LayerIDWatermark;
  static int32_t m_nTargetRoom;
  static bool m_ForceDepth;
  static int32_t m_ForcedDepth;
  static uint32_t m_TiledataMask;
  static CInstance* m_pScriptInstance;
  static bool m_bInitialised;

 private:
  static void ReturnElement(CLayerElementBase* element);
  static CLayer* TakeLayer();
  static void DestroyLayer(CLayer* layer);
  static void BuildInstanceElementRuntimeData(CRoom* room, CLayer* layer, CLayerInstanceElement* element);
  static void BuildOldTilemapElementRuntimeData(CLayerOldTilemapElement* element);
  static void ForgetElement(CRoom* room, CLayerElementBase* element);
  static void LinkLayerAtBack(CRoom* room, CLayer* layer);
};
