// room_start_frame_test.cpp -- what room start and end do for the frame in
// second-generation data: the room's cameras start (the camera script
// instance), the layers' run-time data is built and cleaned, so an instance
// of a persistent room is back on its own layer when the room resumes, and
// the window region takes the room's size.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/room_switch.h"
#include "engine/core/memory_in_wad.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/window_view.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_frame.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "room/room_test_file.h"
#include "tests/object/object_test_support.h"
#include "tools/datafile/room_layer_writer.h"

namespace {

class RoomStartFrame : public object_test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    g_wadVersion = 6;
    g_isVireo = true;
    Room_Init();
    Room_Install();
    CLayerManager::Init();
    CLayerManager::InstallRoomHooks();
    RoomFrame_Install();
    g_CM.Clean();
    AddObject(0);
    Create_Object_Lists();
  }
  void TearDown() override {
    Run_FreeRooms();
    Room_Free();
    CLayerManager::Close();
    g_RoomHooks = RoomHooks();
    g_CM.Clean();
    g_pWADBaseAddress = g_pWADEndAddress = nullptr;
    Fixture::TearDown();
  }

  std::unique_ptr<roomtest::RoomFile> file;
};

TEST_F(RoomStartFrame, PersistentRoomResumesWithItsInstanceOnItsLayer) {
  datafile::RoomRecord r;
  r.name = "rm_keep";
  r.persistent = true;
  r.width = 320;
  r.height = 200;
  r.flags = 2 << 16;
  datafile::RoomInstanceRecord placed;
  placed.id = 100001;
  placed.x = 10;
  r.instances = {placed};
  datafile::RoomLayerRecord layer;
  layer.id = 7;
  layer.type = 2;
  layer.depth = 50;
  layer.name = "things";
  layer.instances = {100001};
  r.layers = datafile::RoomLayers({layer});
  file = std::make_unique<roomtest::RoomFile>(std::vector<datafile::RoomRecord>{r});
  g_pWADBaseAddress = file->bytes.data();
  g_pWADEndAddress = file->bytes.data() + file->bytes.size();
  ASSERT_TRUE(file->Load());

  StartRoom(0, false);
  CRoom* live = Run_Room;
  ASSERT_NE(live, nullptr);
  EXPECT_NE(g_CM.ScriptInstance(), nullptr);  // the cameras started
  EXPECT_EQ(wind_regionwidth, 320);
  EXPECT_EQ(wind_regionheight, 200);
  CInstance* inst = Instance_Find(100001);
  ASSERT_NE(inst, nullptr);
  EXPECT_TRUE(inst->m_onLayer);
  EXPECT_EQ(inst->m_layerId, 7);

  EndRoom(false);
  EXPECT_EQ(g_CM.ScriptInstance(), nullptr);
  EXPECT_FALSE(inst->m_onLayer);  // the layers let go of it

  StartRoom(0, false);
  ASSERT_EQ(Run_Room, live);  // resumed
  EXPECT_TRUE(inst->m_onLayer);
  EXPECT_EQ(inst->m_layerId, 7);
  CLayer* things = CLayerManager::GetLayerFromID(live, 7);
  ASSERT_NE(things, nullptr);
  ASSERT_NE(things->m_elements.head, nullptr);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(things->m_elements.head)->m_pInstance, inst);
  EXPECT_EQ(things->m_elements.count, 1);
}

}  // namespace
