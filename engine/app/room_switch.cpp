// room_switch.cpp -- room start and end with their events in order, the
// carry-over of persistent instances, persistent rooms, and game start,
// end and restart.
#include "engine/app/room_switch.h"

#include <cstdio>

#include "engine/app/app_delegate.h"
#include "engine/app/command_line.h"
#include "engine/app/event_passes.h"
#include "engine/app/frame_loop.h"
#include "engine/app/startup.h"
#include "engine/audio/voices.h"
#include "engine/core/code_entry.h"
#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/game_format.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/debugger/debug_server.h"
#include "engine/extensions/extension_packages.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/particles/effects.h"
#include "engine/particles/particle_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/object/collision.h"
#include "engine/room/deferred_changes.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_frame.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/room/saved_game.h"
#include "engine/sprite/text.h"

CInstance** persinst = nullptr;
int persnumb = 0;

namespace {

// Other-event subtypes of the game and room life cycle.
constexpr int kOtherGameStart = 2;
constexpr int kOtherGameEnd = 3;
constexpr int kOtherRoomStart = 4;
constexpr int kOtherRoomEnd = 5;

int s_carryCapacity = 0;
bool s_haveDrawColour = false;
uint32_t s_initialDrawColour = 0;

// Layers come with the second-generation rooms; without them nothing is on a layer.
void LayerAdd(CRoom* room, CInstance* inst) { CLayerManager::AddInstance(room, inst); }
void LayerRemove(CRoom* room, CInstance* inst) { CLayerManager::RemoveInstance(room, inst); }

void RemoveMarked(CRoom* room) {
  if (room) room->RemoveMarked();
}

// Runs a code entry with self and other and a scratch result released
// before and after.
void RunCode(CCode* code, CInstance* self) {
  RValue result;
  RValue_SetReal(&result, 0);
  FREE_RValue(&result);
  Code_Execute(self, self, code, &result, 0);
  FREE_RValue(&result);
}

void FreeCarryList() {
  MEM_FREE(persinst);
  persinst = nullptr;
  persnumb = 0;
  s_carryCapacity = 0;
}

void DeleteCarried() {
  for (int i = 0; i < persnumb; ++i) {
    delete persinst[i];
    persinst[i] = nullptr;
  }
  persnumb = 0;
}

void AppendCarried(CInstance* copy) {
  if (persnumb == s_carryCapacity) {
    int grown = persnumb + 6;
    persinst = static_cast<CInstance**>(MEM_REALLOC(persinst, static_cast<size_t>(grown) * sizeof(CInstance*)));
    s_carryCapacity = grown;
  }
  persinst[persnumb++] = copy;
}

CInstance* FindActive(CRoom* room, int id) {
  for (CInstance* inst = room->m_Active.first; inst; inst = inst->m_pNext)
    if (inst->m_id == id) return inst;
  return nullptr;
}

// Puts the carried persistent instances into the room that starts: into an
// instance of the same id when the room has one, else into a new one.
void ArriveCarried(CRoom* room) {
  for (int i = 0; i < persnumb; ++i) {
    CInstance* carried = persinst[i];
    if (!carried) continue;
    CInstance* inst = FindActive(room, carried->m_id);
    if (inst) {
      if (g_isVireo) {
        inst->m_depth = carried->m_depth;
        LayerRemove(room, inst);
      }
      inst->Assign(carried, true);
      Physics_RebuildBody(inst);
      inst->m_carried = true;
      inst->m_onLayer = false;
      inst->m_layerId = -1;
      LayerAdd(room, inst);
    } else {
      inst = new CInstance(carried->m_x, carried->m_y, carried->m_id, carried->m_objectIndex, false);
      if (g_isVireo) inst->m_depth = carried->m_depth;
      inst->Assign(carried, true);
      Physics_RebuildBody(inst);
      room->InsertByDepth(inst);
      Instance_AddToIDTable(inst);
      inst->m_onLayer = false;
      inst->m_layerId = -1;
      LayerAdd(room, inst);
      inst->m_carried = true;
    }
    delete carried;
    persinst[i] = nullptr;
  }
  FreeCarryList();
}

// Pre-Create, pre-creation code, Create and creation code of the placed
// instances, in their stored order.
void CreatePlaced(CRoom* room) {
  for (int i = 0; i < room->m_placedCount; ++i) {
    CInstance* inst = Instance_Find(room->m_pPlacedIds[i]);
    if (!inst) continue;  // destroyed by an earlier creation event
    if (inst->m_carried) {
      inst->m_carried = false;
      continue;
    }
    if (inst->m_marked) continue;
    Perform_Event(inst, inst, EVENT_PRE_CREATE, 0);
    if (inst->m_pPreCreationCode) RunCode(inst->m_pPreCreationCode, inst);
    Perform_Event(inst, inst, EVENT_CREATE, 0);
    if (inst->m_pCreationCode) RunCode(inst->m_pCreationCode, inst);
    inst->m_created = true;
  }
  MEM_FREE(room->m_pPlacedIds);
  room->m_pPlacedIds = nullptr;
  room->m_placedCount = 0;
}

void RunRoomCreationCode(CRoom* room) {
  if (g_fJSGarbageCollection && g_pGlobal) {
    RunCode(room->m_pCreationCode, reinterpret_cast<CInstance*>(g_pGlobal));
  } else {
    CInstance* scratch = new CInstance(0, 0, 0, 0, false);
    RunCode(room->m_pCreationCode, scratch);
    delete scratch;
  }
}

void DeleteLiveRooms() {
  for (int i = 0; i < Run_Room_List.count; ++i) {
    delete Run_Room_List.rooms[i];
    Run_Room_List.rooms[i] = nullptr;
  }
  Run_Room_List.Free();
  Run_Room = nullptr;
}

// ---- seams served here
void SetPendingRoom(int room) { New_Room = room; }
void EndGameRequest() { New_Room = ROOM_ENDGAME; }
void KeepDrawColour(uint32_t colour) {
  s_haveDrawColour = true;
  s_initialDrawColour = colour;
}

}  // namespace

void StartRoom(int room, bool startingGame) {
  New_Room = ROOM_NONE;
  if (room < 0) {  // names no room slot: there is nothing to start
    rel_csol->Output("StartRoom: no room %d\n", room);
    return;
  }
  if (startingGame) IO_Clear();
  Effect_Clear();

  Run_Room_List.Grow(room + 1);
  Current_Room = room;
  Run_Room_Set(Run_Room_List.Get(room));

  CRoom* live = Run_Room;
  bool resumed = live != nullptr;
  if (resumed) {
    for (CInstance* inst = live->m_Active.first; inst;) {
      CInstance* next = inst->m_pNext;
      if (inst->m_pObject) inst->m_pObject->AddInstance(inst);
      Instance_AddToIDTable(inst);
      inst = next;
    }
    RebuildTree();
  } else {
    live = new CRoom();
    Run_Room_List.rooms[room] = live;
    live->Assign(Room_Data(room), false, true);
    Run_Room_Set(live);
  }

  BuildTreeWhenMissing();
  if (g_isVireo) g_CM.StartRoom();
  CLayerManager::BuildRoomLayerRuntimeData(live);
  ParticleSystem_AddAllToLayers();
  Draw_Room_SetSize();

  ArriveCarried(live);

  if (!resumed) CreatePlaced(live);
  RemoveMarked(live);

  if (startingGame) {
    Perform_Event_All(EVENT_OTHER, kOtherGameStart);
    RemoveMarked(Run_Room);
  }

  if (!resumed && live->m_pCreationCode) {
    RunRoomCreationCode(live);
    // "-headless" and its kin stop here; the finalisers still run.
    if (g_fExitAfterFirstRoomCreationCode) Mac_Exit(0);
  }

  Perform_Event_All(EVENT_OTHER, kOtherRoomStart);
  RemoveMarked(Run_Room);
}

void EndRoom(bool endingGame) {
  if (g_isVireo) g_CM.EndRoom();
  CRoom* room = Run_Room;
  if (!room) return;
  // The room's last events run with its layers whole: an instance still
  // knows its layer, and instances can be made on the room's layers.
  RemoveMarked(room);
  int pending = New_Room;
  New_Room = ROOM_NONE;  // lets the room's last events through the room-change filter
  Perform_Event_All(EVENT_OTHER, kOtherRoomEnd);
  RemoveMarked(room);
  if (endingGame) {
    room->CleanPersistent();
    Perform_Event_All(EVENT_OTHER, kOtherGameEnd);
    RemoveMarked(room);
  }
  New_Room = pending;
  ParticleSystem_RemoveAllFromLayers();
  DeleteAllVirtualKeys();

  // Detached copies of the persistent instances; the instances themselves go.
  persnumb = 0;
  persinst = static_cast<CInstance**>(MEM_REALLOC(persinst, 10 * sizeof(CInstance*)));
  if (s_carryCapacity < 10) s_carryCapacity = 10;
  for (CInstance* inst = room->m_Active.first; inst;) {
    CInstance* next = inst->m_pNext;
    if (inst->m_persistent && !inst->m_marked && !inst->m_deactivated) {
      CInstance* copy = new CInstance(inst->m_x, inst->m_y, inst->m_id, inst->m_objectIndex, false);
      copy->Assign(inst, false);
      AppendCarried(copy);
      inst->m_marked = true;
      ++CInstance::ms_markedCount;
    }
    inst = next;
  }
  RemoveMarked(room);

  if (room->m_persistent) {
    // The layers let go of their instances and tile slabs, built again when
    // the room is resumed; the instances' elements stay on their layers, so
    // each instance is back on its own layer then.
    CLayerManager::CleanRoomLayerRuntimeData(room);
    // The room keeps its other instances, out of every table until resumed.
    for (CInstance* inst = room->m_Active.first; inst; inst = inst->m_pNext) {
      if (inst->m_persistent || inst->m_marked || inst->m_deactivated) continue;
      if (inst->m_pObject) inst->m_pObject->RemoveInstance(inst);
      LayerRemove(room, inst);
      Instance_RemoveFromIDTable(inst);
    }
    CleanCollisions();
  } else {
    CLayerManager::CleanRoomLayerRuntimeData(room);
    for (int i = 0; i < Run_Room_List.count; ++i)
      if (Run_Room_List.rooms[i] == room) Run_Room_List.rooms[i] = nullptr;
    Run_Room = nullptr;  // never left pointing at the deleted room
    delete room;
  }
  g_InstanceActivateDeactive.Clear();
}

void SwitchRoom(int room) {
  Debug_AddEngineTag(eTagNameType_GameFlow, "Room switch from %s to %s", Room_Name(Current_Room), Room_Name(room));
  memLogEvent("SwitchRoom to %s", Room_Name(room));
  EndRoom(false);
  StartRoom(room, false);
}

bool StartGame() {
  if (g_isVireo && s_haveDrawColour) QXOSL_draw_set_colour(s_initialDrawColour);
  Create_Object_Lists();
  Score = 0;
  Lives = -1;
  Cursor_Sprite = -1;
  Cursor_Subimage = 0;
  Transition_Kind = 0;
  if (!Extension_Initialize()) {
    rel_csol->Output("The extensions could not be initialised: the game does not start\n");
    return false;
  }
  GR_Window_Set_Cursor(option_showcursor ? 0 : -1);
  GR_D3D_Set_Texture_Interpolation(option_interpolate);

  Run_Room_List.Grow(Room_Number());
  for (int i = 0; i < Run_Room_List.count; ++i) Run_Room_List.rooms[i] = nullptr;
  DeleteCarried();

  int first = Room_First();
  if (first < 0) {
    // A data file without rooms (or with no chunk at all) is refused, and the
    // refusal says why.
    DataFile_Error("The game has no room to start in\n");
    return false;
  }
  New_Room = first;
  StartRoom(first, true);
  if (New_Room >= 0) SwitchRoom(New_Room);
  MemoryManager::DumpMemory("Current Memory Stats");
  return true;
}

void Run_EndGame() {
  EndRoom(true);
  DeleteLiveRooms();
  if (!Extension_Finalize()) return;
  GR_Window_Set_Cursor(0);
  Audio_StopAll(true);
  GR_Text_Set_Font(-1);
  GR_Text_Set_HAlign(0);
  GR_Text_Set_VAlign(0);
  if (g_GraphicsInitialised) g_States.Force();
  CleanCollisions();
  MarkAndSweep(nullptr);
}

void LoadGame() {
  New_Room = ROOM_NONE;
  IO_Clear();
  Command_LoadGame(Load_GameName);
}

void Run_FreeRooms() {
  DeleteLiveRooms();
  DeleteCarried();
  FreeCarryList();
}

void FINALIZE_Run_Main() {
  for (int i = 0; i < persnumb; ++i) {
    CInstance* inst = persinst[i];
    // With collection on, an instance the collector no longer tracks has
    // been freed by the teardown already.
    if (inst && !(g_fJSGarbageCollection && inst->m_slot < 0)) delete inst;
  }
  FreeCarryList();
  DeferredLists_Free();
  AsyncEvents_Clear();
}

void RoomSwitch_Install() {
  g_ErrorHooks.setPendingRoom = SetPendingRoom;
  g_ErrorHooks.gameEnd = EndGameRequest;
  if (!g_GameOptionsHooks.initialDrawColour) g_GameOptionsHooks.initialDrawColour = KeepDrawColour;
}
