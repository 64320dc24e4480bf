// room_registry_test.cpp -- room lookups by index and name, rooms added and
// copied at run time, and the room order's neighbours.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/room/room.h"
#include "engine/room/gui_view.h"
#include "engine/room/room_frame.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "room/room_test_file.h"

using datafile::RoomRecord;

namespace {

class RoomRegistry : public ::testing::Test {
 protected:
  void SetUp() override { Room_Init(); }
  void TearDown() override { Room_Free(); }

  static RoomRecord Named(const char* name) {
    RoomRecord r;
    r.name = name;
    return r;
  }
};

void SetOrder(std::vector<uint32_t> order) {
  Room_LoadOrder(reinterpret_cast<const uint8_t*>(order.data()), static_cast<uint32_t>(order.size()));
}

}  // namespace

TEST_F(RoomRegistry, LookupsSkipEmptySlotsAndAnswerTheLowerIndex) {
  roomtest::RoomFile file({Named("rm_a"), RoomRecord(), Named("rm_b"), Named("rm_a")});
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(Room_Number(), 4);
  EXPECT_EQ(Room_Find("rm_a"), 0);
  EXPECT_EQ(Room_Find("rm_b"), 2);
  EXPECT_EQ(Room_Find("RM_B"), -1);  // exact bytes
  EXPECT_EQ(Room_Find(""), -1);      // the empty slot has no name
  EXPECT_EQ(Room_Find(nullptr), -1);
  EXPECT_STREQ(Room_Name(1), "<undefined>");
  EXPECT_STREQ(Room_Name(4), "<undefined>");
  EXPECT_STREQ(Room_Name(-1), "<undefined>");
  EXPECT_EQ(Room_Data(1), nullptr);
  EXPECT_EQ(Room_Data(99), nullptr);
  EXPECT_FALSE(Room_Exists(-1));
  EXPECT_TRUE(Room_Exists(3));
}

TEST_F(RoomRegistry, AddedRoomsAreNamedByTheirIndexAndOwnStorage) {
  roomtest::RoomFile file({Named("a"), Named("b"), Named("c"), Named("d"), Named("e")});
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(Room_Add(), 5);
  EXPECT_STREQ(Room_Name(5), "__newroom5");
  CRoom* room = Room_Data(5);
  EXPECT_TRUE(room->m_ownsStorage);
  ASSERT_NE(room->m_pRecord, nullptr);
  EXPECT_EQ(room->m_pRecord->speed, 30);
  EXPECT_EQ(room->m_pRecord->instances, 88u);
  EXPECT_EQ(room->m_pRecord->tiles, 96u);
  ASSERT_NE(room->m_pStoredTiles, nullptr);
  EXPECT_EQ(room->m_pStoredTiles->count, 0);
  EXPECT_EQ(room->m_pStoredInstances, nullptr);
  EXPECT_EQ(Room_Find("__newroom5"), 5);
}

TEST_F(RoomRegistry, DuplicateCopiesTheStoredRecordsIntoItsOwn) {
  RoomRecord r = Named("rm_src");
  r.width = 1234;
  datafile::RoomInstanceRecord inst;
  inst.object = 3;
  inst.id = 100005;
  r.instances = {inst};
  datafile::RoomTileRecord tile;
  tile.id = 10000002;
  tile.depth = 50;
  r.tiles = {tile};
  roomtest::RoomFile file({r});
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(Room_Duplicate(7), -1);
  int copy = Room_Duplicate(0);
  ASSERT_EQ(copy, 1);
  EXPECT_STREQ(Room_Name(1), "__newroom1");
  CRoom* room = Room_Data(1);
  EXPECT_EQ(room->m_width, 1234);
  ASSERT_NE(room->m_pStoredInstances, nullptr);
  ASSERT_EQ(room->m_pStoredInstances->count, 1);
  EXPECT_NE(room->m_pStoredInstances->items[0], Room_Data(0)->m_pStoredInstances->items[0]);
  EXPECT_EQ(room->m_pStoredInstances->items[0]->id, 100005);
  ASSERT_EQ(room->m_pStoredTiles->count, 1);
  EXPECT_EQ(room->m_pStoredTiles->items[0]->depth, 50);
  EXPECT_EQ(room->m_Active.count, 0);  // no live instances
  // Editing the copy leaves the source as it was.
  room->AddTileToStorage(0, 0, 0, 8, 8, 0, 0, 10, 1, 1, 0xFFFFFFFF);
  EXPECT_EQ(room->m_pStoredTiles->count, 2);
  EXPECT_EQ(Room_Data(0)->m_pStoredTiles->count, 1);
}

TEST_F(RoomRegistry, AssignReplacesTheSlotWithACopy) {
  RoomRecord r = Named("rm_src");
  r.height = 999;
  datafile::RoomInstanceRecord inst;
  inst.object = 0;
  inst.id = 100009;
  r.instances = {inst};
  roomtest::RoomFile file({Named("rm_dst"), r});
  ASSERT_TRUE(file.Load());
  EXPECT_FALSE(Room_Assign(0, 5));
  EXPECT_FALSE(Room_Assign(5, 1));
  ASSERT_TRUE(Room_Assign(0, 1));
  CRoom* room = Room_Data(0);
  EXPECT_EQ(room->m_height, 999);
  EXPECT_STREQ(Room_Name(0), "rm_dst");
  // It carries the source's stored instances and makes none live.
  ASSERT_NE(room->m_pStoredInstances, nullptr);
  EXPECT_EQ(room->m_pStoredInstances->items[0]->id, 100009);
  EXPECT_EQ(room->m_Active.count, 0);
}

TEST_F(RoomRegistry, OrderNeighbours) {
  struct Case {
    std::vector<uint32_t> order;
    int room, next, previous;
  } cases[] = {
      {{3, 1, 2}, 3, 1, -1}, {{3, 1, 2}, 2, -1, 1}, {{3, 1, 2}, 1, 2, 3}, {{3, 1, 2}, 7, -1, -1},
      {{4, 4}, 4, 4, 4},     {{5}, 5, -1, -1},      {{}, 0, -1, -1},
      // With duplicates, next follows the last occurrence before the end and
      // previous the first after the start.
      {{1, 2, 1, 3}, 1, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    SetOrder(c.order);
    EXPECT_EQ(Room_Next(c.room), c.next);
    EXPECT_EQ(Room_Previous(c.room), c.previous);
    EXPECT_EQ(Room_First(), c.order.empty() ? -1 : static_cast<int>(c.order.front()));
    EXPECT_EQ(Room_Last(), c.order.empty() ? -1 : static_cast<int>(c.order.back()));
  }
}

TEST_F(RoomRegistry, FinaliserFreesTheRoomsAndRewindsTheCursorFrame) {
  roomtest::RoomFile file({Named("a")});
  ASSERT_TRUE(file.Load());
  Cursor_Subimage = 7;
  FINALIZE_Room_Main();
  EXPECT_EQ(Room_Number(), 0);
  EXPECT_EQ(Cursor_Subimage, 0);
}

TEST_F(RoomRegistry, InitResetsTheDisplayScaleAndTheGuiSettings) {
  g_DisplayScaleX = g_DisplayScaleY = 3;
  g_GUI_Width = g_GUI_Height = 100;
  g_GUI_Maximise = true;
  g_GUI_Xoffset = g_GUI_Yoffset = 5;
  g_GUI_X_Scale = g_GUI_Y_Scale = 2;
  g_InGUI_Zone = true;
  Room_Init();
  EXPECT_EQ(g_DisplayScaleX, 1.0f);
  EXPECT_EQ(g_DisplayScaleY, 1.0f);
  EXPECT_EQ(g_GUI_Width, -1);
  EXPECT_EQ(g_GUI_Height, -1);
  EXPECT_FALSE(g_GUI_Maximise);
  EXPECT_EQ(g_GUI_Xoffset, 2147483648.0f);
  EXPECT_EQ(g_GUI_Yoffset, 2147483648.0f);
  EXPECT_EQ(g_GUI_X_Scale, 1.0f);
  EXPECT_EQ(g_GUI_Y_Scale, 1.0f);
  EXPECT_FALSE(g_InGUI_Zone);
}
