// saved_game_world.h -- the small running game the saved-game fuzz target
// loads into and its seeds are saved from: one object, two room resources, a
// running room with a layer holding a sprite element and a tilemap, a
// legacy tile, a view with a camera and two instances, a kept persistent room
// in slot 1, two globals and a virtual key. Built and dropped whole around
// every input, so nothing of one input meets the next.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/wiring.h"
#include "engine/app/room_switch.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/global_variables.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/timing.h"
#include "engine/core/variable_names.h"
#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/camera.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/object/timeline.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/room/saved_game.h"

namespace savedgame_world {

inline void Build() {
  g_ConsoleSettings.inhibitStdout = true;
  g_fSuppressErrors = true;
  g_ErrorSettings.noErrorWindow = true;
  Timing_Init();
  Object_Register();
  Wiring_Install();
  INITIALIZE_Run_Global();
  Object_Init();
  TimeLine_Init();
  Room_Init();
  IO_Init();
  g_isVireo = true;
  CLayerManager::Init();
  g_nGlobalVariables = 2;
  Variable_Global_Init();
  Variable_Global_Create();
  RValue seven;
  RValue_SetReal(&seven, 7);
  Variable_Global_SetVar(100000, ARRAY_INDEX_NONE, &seven);

  int object = Object_Add();
  Create_Object_Lists();
  Room_Add();
  Room_Add();
  auto* room = new CRoom();
  Run_Room_List.Grow(3);
  Run_Room_List.rooms[0] = room;
  Current_Room = 0;
  Run_Room_Set(room);
  New_Room = ROOM_NONE;
  room->m_enableViews = true;
  room->m_views[0].visible = true;
  room->m_views[0].cameraId = g_CM.CreateCamera()->GetID();
  RTile tile;
  room->AddTile(&tile);
  CLayer* layer = CLayerManager::AddLayer(room, 50, "things");
  CLayerManager::AddNewElement(room, layer, CLayerManager::GetNewSpriteElement(), false);
  auto* map = CLayerManager::GetNewTilemapElement();
  map->m_mapWidth = 2;
  map->m_mapHeight = 1;
  map->m_pTiles = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(8));
  CLayerManager::AddNewElement(room, layer, map, false);
  room->AddInstance(10, 20, object);
  room->AddInstance(30, 40, object)->SetDeactivated(true);
  room->UpdateActive();

  auto* kept = new CRoom();
  kept->m_persistent = true;
  CInstance* sleeper = kept->AddInstance(5, 5, object);
  if (sleeper->m_pObject) sleeper->m_pObject->RemoveInstance(sleeper);
  Instance_RemoveFromIDTable(sleeper);
  Run_Room_List.rooms[1] = kept;
  if (SVirtualKeyDef* key = AllocateVirtualKey()) {
    key->flags = 1;
    key->key = 65;
  }
}

// Variables made by name beyond the fixed slots, as variable_global_set and
// variable_instance_set make them: the save carries them in its names block.
inline void NameVariables() {
  // The two fixed globals are named, as a data file names them.
  Code_Variable_Find_Set("seven", VARIABLE_SCOPE_GLOBAL, 0);
  Code_Variable_Find_Set("spare", VARIABLE_SCOPE_GLOBAL, 1);
  RValue level, motto;
  RValue_SetReal(&level, 5);
  int slot = Code_Variable_FindAlloc_Slot_From_Name(g_pGlobal, "level");
  Variable_Global_SetVar(VARIABLE_ID_SLOT + slot, ARRAY_INDEX_NONE, &level);
  RValue_SetUndefined(&motto);
  QXCreateString(&motto, "keep me");
  CInstance* first = Run_Room->m_Active.first;
  slot = Code_Variable_FindAlloc_Slot_From_Name(first, "motto");
  Variable_SetValue_Direct(first, VARIABLE_ID_SLOT + slot, ARRAY_INDEX_NONE, &motto);
  FREE_RValue(&motto);
}

inline void Drop() {
  SavedGame_Clear();
  IO_Quit();
  Run_FreeRooms();
  FINALIZE_Object_Lists();
  FINALIZE_Object_Main();
  TimeLine_Quit();
  g_CM.Clean();
  delete CLayerManager::m_pScriptInstance;
  CLayerManager::m_pScriptInstance = nullptr;
  CLayerManager::Close();
  Room_Free();
  FreeAllBuffers();
  FINALIZE_Variable_Main();
  g_nGlobalVariables = 0;
  g_isVireo = false;
}

// The world's saved form.
inline std::vector<uint8_t> Save() {
  std::vector<uint8_t> bytes;
  int slot = CreateBuffer(4096, buffer_grow, 1);
  if (Command_SaveGame(slot)) {
    IBuffer* b = GetIBuffer(slot);
    bytes.assign(b->m_pData, b->m_pData + b->m_Cursor);
  }
  FreeIBuffer(slot);
  return bytes;
}

}  // namespace savedgame_world
