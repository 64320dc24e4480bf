// layered_room_fixture.h -- a running second-generation room with layers over
// the object fixture: object 0 has the events a test gives it (each records
// its run), and instances of it are put on layers.
#pragma once

#include <initializer_list>
#include <utility>

#include "engine/datafile/game_header.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "tests/object/object_test_support.h"

namespace room_test {

class LayeredRoom : public object_test::Fixture {
 protected:
  // Object 0 with recording events of the given (type, subtype) pairs.
  void SetUpWithEvents(std::initializer_list<std::pair<int, int>> events) {
    Fixture::SetUp();
    g_isVireo = true;
    CLayerManager::Init();
    obj = AddObject(0);
    for (auto [type, subtype] : events) SetEvent(obj, type, subtype);
    Create_Object_Lists();
    Run_Room = &room;
  }
  void TearDown() override {
    object_test::g_onRun = nullptr;
    CLayerManager::CleanRoomLayers(&room);
    room.m_Active = RoomInstanceList();
    Run_Room = nullptr;
    CLayerManager::Close();
    Fixture::TearDown();
  }
  // A new instance of object 0 on layer.
  CInstance* On(CLayer* layer) {
    CInstance* i = Make(0);
    CLayerManager::AddInstanceToLayer(&room, layer, i);
    return i;
  }

  CObjectZU* obj = nullptr;
  CRoom room;
};

}  // namespace room_test
