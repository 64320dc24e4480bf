// room_registry.cpp -- the room table and its names, the "ROOM" chunk
// reader, the room built-in back-ends that add, duplicate and replace rooms,
// the room order and the id counters.
#include "engine/room/room_registry.h"

#include <cstdio>
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/gfx/view_room.h"
#include "engine/room/room.h"
#include "engine/room/room_frame.h"

RunRoomPointer Run_Room;
RoomTable g_RoomItems;
RoomNameTable g_RoomNames;
RoomOrder g_RoomList;
int room_maxid = 0;
int room_maxtileid = 0;

namespace {

// Rooms replaced by Room_Assign: a live room may still share their stored
// lists, so they are kept until the table is freed.
RoomTable s_retired;

void ResizeTables(int count) {
  size_t n = static_cast<size_t>(count > 0 ? count : 1);
  g_RoomItems.items = static_cast<CRoom**>(MEM_REALLOC(g_RoomItems.items, sizeof(CRoom*) * n));
  g_RoomNames.items = static_cast<char**>(MEM_REALLOC(g_RoomNames.items, sizeof(char*) * n));
  for (int i = g_RoomItems.count; i < count; ++i) g_RoomItems.items[i] = nullptr;
  for (int i = g_RoomNames.count; i < count; ++i) g_RoomNames.items[i] = nullptr;
  g_RoomItems.count = count;
  g_RoomNames.count = count;
}

void FreeTables() {
  for (int i = 0; i < g_RoomItems.count; ++i) delete g_RoomItems.items[i];
  for (int i = 0; i < s_retired.count; ++i) delete s_retired.items[i];
  for (int i = 0; i < g_RoomNames.count; ++i) MEM_FREE(g_RoomNames.items[i]);
  MEM_FREE(g_RoomItems.items);
  MEM_FREE(s_retired.items);
  MEM_FREE(g_RoomNames.items);
  MEM_FREE(g_RoomList.items);
  g_RoomItems = RoomTable();
  s_retired = RoomTable();
  g_RoomNames = RoomNameTable();
  g_RoomList = RoomOrder();
}

// Appends a room under "__newroom<n>", n the number of slots before it.
int Append(CRoom* room) {
  int index = g_RoomItems.count;
  ResizeTables(index + 1);
  char name[32];
  std::snprintf(name, sizeof(name), "__newroom%d", index);
  g_RoomItems.items[index] = room;
  g_RoomNames.items[index] = QXStrDup(name);
  MEM_FREE(room->m_pName);
  room->m_pName = QXStrDup(name);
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
  if (g_RoomItems.count < static_cast<int>(count)) ResizeTables(static_cast<int>(count));
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = c.U32();
    if (!c.Ok()) return false;
    delete g_RoomItems.items[i];
    g_RoomItems.items[i] = nullptr;
    MEM_FREE(g_RoomNames.items[i]);
    g_RoomNames.items[i] = nullptr;
    if (offset == 0) continue;
    auto* room = new CRoom();
    if (!room->LoadFromChunk(chunk, offset)) {
      delete room;
      return false;
    }
    g_RoomItems.items[i] = room;
    g_RoomNames.items[i] = QXStrDup(room->m_pName);
  }
  return true;
}

void Room_RegisterChunk() { ChunkDispatch_Register(ChunkTag("ROOM"), nullptr, Room_Load); }

void Room_Free() {
  Run_Room = nullptr;
  FreeTables();
}

void FINALIZE_Room_Main() { Room_Free(); }

int Room_Number() { return g_RoomItems.count; }

bool Room_Exists(int index) {
  return index >= 0 && index < g_RoomItems.count && g_RoomItems.items[index] != nullptr;
}

CRoom* Room_Data(int index) { return Room_Exists(index) ? g_RoomItems.items[index] : nullptr; }

const char* Room_Name(int index) {
  return Room_Exists(index) && g_RoomNames.items[index] != nullptr ? g_RoomNames.items[index] : "<undefined>";
}

int Room_Find(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < g_RoomItems.count; ++i)
    if (g_RoomItems.items[i] != nullptr && g_RoomNames.items[i] != nullptr && std::strcmp(g_RoomNames.items[i], name) == 0)
      return i;
  return -1;
}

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
  room->m_pName = QXStrDup(g_RoomNames.items[index] ? g_RoomNames.items[index] : "");
  s_retired.items = static_cast<CRoom**>(MEM_REALLOC(s_retired.items, sizeof(CRoom*) * static_cast<size_t>(s_retired.count + 1)));
  s_retired.items[s_retired.count++] = g_RoomItems.items[index];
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
