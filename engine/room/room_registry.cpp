// room_registry.cpp -- the room table and its names, the "ROOM" chunk
// reader, the room built-in back-ends that add, duplicate and replace rooms,
// the room order and the id counters.
#include "engine/room/room_registry.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/gfx/view_room.h"
#include "engine/room/room.h"
#include "engine/room/room_frame.h"
#include "engine/room/run_state.h"

RunRoomPointer Run_Room;
RoomTable g_RoomItems;
RoomOrder g_RoomList;
int room_maxid = 0;
int room_maxtileid = 0;

namespace {

// Rooms replaced by Room_Assign: a live room may still share their stored
// lists, so they are kept until the table is freed.
std::vector<CRoom*> s_retired;

void FreeTables() {
  g_RoomItems.FreeAll();
  for (CRoom* room : s_retired) delete room;
  s_retired.clear();
  MEM_FREE(g_RoomList.items);
  g_RoomList = RoomOrder();
}

// Appends a room under "__newroom<n>", n the number of slots before it.
int Append(CRoom* room) {
  const int index = g_RoomItems.Append(room, "__newroom", 1);
  MEM_FREE(room->m_pName);
  room->m_pName = QXStrDup(g_RoomItems.names[index]);
  return index;
}

// What cameras and window views read of the running room.
bool RunRoomSize(int* width, int* height) {
  if (Run_Room == nullptr) return false;
  *width = Run_Room->m_width;
  *height = Run_Room->m_height;
  return true;
}
bool RunRoomView(int view, RoomViewInfo* info) {
  if (Run_Room == nullptr || view < 0 || view > 7) return false;
  const CViewZU& v = Run_Room->m_views[view];
  *info = {v.visible, v.surfaceId, v.cameraId};
  return true;
}

}  // namespace

void Room_Release(CRoom* room) { delete room; }

RunRoomPointer& RunRoomPointer::operator=(CRoom* room) {
  m_room = room;
  g_RunInstances = room;
  return *this;
}

void Room_Init() {
  Run_Room = nullptr;
  FreeTables();
  RoomFrame_Reset();
}

void Room_Install() {
  g_RoomViewHooks.roomSize = RunRoomSize;
  g_RoomViewHooks.roomView = RunRoomView;
}

bool Room_Prepare() { return true; }

bool Room_Load(DataChunk& chunk) {
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  // Slots past the chunk's count keep what they held.
  if (g_RoomItems.Number() < static_cast<int>(count)) g_RoomItems.SetNumber(static_cast<int>(count));
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = c.U32();
    if (!c.Ok()) return false;
    const int slot = static_cast<int>(i);
    g_RoomItems.Put(slot, nullptr, nullptr);
    if (offset == 0) continue;
    auto* room = new CRoom();
    if (!room->LoadFromChunk(chunk, offset)) {
      delete room;
      return false;
    }
    g_RoomItems.Put(slot, room, room->m_pName);
  }
  return true;
}

void Room_RegisterChunk() { ChunkDispatch_Register(ChunkTag("ROOM"), nullptr, Room_Load); }

void Room_Free() {
  Run_Room = nullptr;
  FreeTables();
}

void FINALIZE_Room_Main() {
  Room_Free();
  Cursor_Subimage = 0;
}

int Room_Number() { return g_RoomItems.Number(); }
bool Room_Exists(int index) { return g_RoomItems.Exists(index); }
CRoom* Room_Data(int index) { return g_RoomItems.At(index); }
const char* Room_Name(int index) { return g_RoomItems.Name(index); }
int Room_Find(const char* name) { return g_RoomItems.Find(name); }

int Room_Add() {
  auto* room = new CRoom();
  room->CreateWADStorage();
  return Append(room);
}

int Room_Duplicate(int index) {
  CRoom* source = Room_Data(index);
  if (source == nullptr) return -1;
  auto* room = new CRoom();
  room->m_ownsStorage = true;
  int at = Append(room);
  room->Assign(source, false, false);
  return at;
}

bool Room_Assign(int index, int source) {
  if (!Room_Exists(index) || !Room_Exists(source)) return false;
  // The copy carries the source's properties and stored lists; it is a
  // resource, not a running room, so it holds no live instances.
  auto* room = new CRoom();
  room->Assign(g_RoomItems.items[source], false, false);
  MEM_FREE(room->m_pName);
  room->m_pName = QXStrDup(g_RoomItems.names[index] ? g_RoomItems.names[index] : "");
  s_retired.push_back(g_RoomItems.items[index]);
  g_RoomItems.items[index] = room;
  return true;
}

bool Room_LoadOrder(const uint8_t* indices, uint32_t count) {
  MEM_FREE(g_RoomList.items);
  g_RoomList = RoomOrder();
  if (count == 0 || indices == nullptr) return true;
  g_RoomList.items = static_cast<int*>(MEM_ALLOC(sizeof(int) * count));
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t v;
    std::memcpy(&v, indices + 4 * i, 4);
    g_RoomList.items[i] = static_cast<int>(v);
  }
  g_RoomList.count = static_cast<int>(count);
  return true;
}

int Room_First() { return g_RoomList.count > 0 ? g_RoomList.items[0] : -1; }
int Room_Last() { return g_RoomList.count > 0 ? g_RoomList.items[g_RoomList.count - 1] : -1; }

int Room_Next(int room) {
  if (g_RoomList.count < 2) return -1;
  for (int i = g_RoomList.count - 2; i >= 0; --i)
    if (g_RoomList.items[i] == room) return g_RoomList.items[i + 1];
  return -1;
}

int Room_Previous(int room) {
  if (g_RoomList.count < 2) return -1;
  for (int i = 1; i < g_RoomList.count; ++i)
    if (g_RoomList.items[i] == room) return g_RoomList.items[i - 1];
  return -1;
}

int Room_Get_maxid() { return room_maxid; }
void Room_Set_maxid(int id) { room_maxid = id; }
int Room_Get_maxtileid() { return room_maxtileid; }
void Room_Set_maxtileid(int id) { room_maxtileid = id; }
