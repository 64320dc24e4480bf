// room_registry.h -- every room resource by index with its name, the room
// order from the data-file header, the running room, and the two counters
// that placed instances and tiles take their ids from.
#pragma once

#include <cstdint>

#include "engine/core/resource_table.h"

class CRoom;
struct DataChunk;

// The live room while it runs, else null. Setting it makes that room's
// instance lists the running world's (g_RunInstances), which instances,
// events and with blocks read.
class RunRoomPointer {
 public:
  RunRoomPointer() = default;
  RunRoomPointer(const RunRoomPointer&) = default;
  RunRoomPointer& operator=(CRoom* room);
  RunRoomPointer& operator=(const RunRoomPointer& other) { return *this = other.m_room; }
  operator CRoom*() const { return m_room; }
  CRoom* operator->() const { return m_room; }

 private:
  CRoom* m_room = nullptr;
};
extern RunRoomPointer Run_Room;

// How the room table lets go of a room it owns.
void Room_Release(CRoom* room);
// The room resources by index (an empty slot is null; the table owns its
// rooms), with the name of each beside it (g_RoomItems.names, the room
// names' table).
using RoomTable = ResourceTable<CRoom, Room_Release>;
struct RoomOrder {
  int count = 0;
  int* items = nullptr;
};
extern RoomTable g_RoomItems;
extern RoomOrder g_RoomList;
extern int room_maxid;      // highest instance id used so far
extern int room_maxtileid;  // highest tile id used so far

// Empties the room tables and forgets the running room.
void Room_Init();
// Lets cameras and window views read the running room: its size and its views.
void Room_Install();
bool Room_Prepare();
// The "ROOM" chunk reader: one room per non-empty slot; false (the chunk
// marked failed) when a record or list lies outside the image.
bool Room_Load(DataChunk& chunk);
void Room_RegisterChunk();
void Room_Free();
void FINALIZE_Room_Main();

int Room_Number();
bool Room_Exists(int index);
CRoom* Room_Data(int index);
const char* Room_Name(int index);
int Room_Find(const char* name);
int Room_Add();
int Room_Duplicate(int index);
bool Room_Assign(int index, int source);

// The room order: count room indices (little-endian u32, as the header holds
// them). A count of 0 empties it.
bool Room_LoadOrder(const uint8_t* indices, uint32_t count);
int Room_First();
int Room_Last();
int Room_Next(int room);
int Room_Previous(int room);

int Room_Get_maxid();
void Room_Set_maxid(int id);
int Room_Get_maxtileid();
void Room_Set_maxtileid(int id);
