// layer_remove_events_test.cpp -- removing a layer destroys the instances on
// it through the instance code: their Destroy and Clean Up events run, and
// what those events do to the layers finds no half-removed element.
#include <gtest/gtest.h>

#include <vector>

#include "engine/datafile/game_header.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "tests/room/layered_room_fixture.h"

namespace {

class LayerRemoveEvents : public room_test::LayeredRoom {
 protected:
  void SetUp() override { SetUpWithEvents({{EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}}); }
};

TEST_F(LayerRemoveEvents, InstancesOnARemovedLayerRunDestroyThenCleanUp) {
  CLayer* layer = CLayerManager::AddLayer(&room, 0, "doomed");
  CInstance* a = On(layer);
  CInstance* off = On(layer);
  off->m_deactivated = true;
  CLayerManager::UpdateInstanceActivation(&room, off);
  CInstance* b = On(layer);
  CLayerManager::RemoveLayer(&room, layer->m_id);

  std::vector<object_test::Ran> want;
  // Elements go from the front: the later instance was added at the front.
  for (CInstance* i : {b, a}) {
    want.push_back({0, EVENT_DESTROY, 0, i->m_id});
    want.push_back({0, EVENT_CLEANUP, 0, i->m_id});
  }
  EXPECT_EQ(object_test::g_ran, want);
  EXPECT_TRUE(a->m_marked);
  EXPECT_TRUE(b->m_marked);
  EXPECT_FALSE(off->m_marked);  // a deactivated instance is not destroyed
  EXPECT_FALSE(a->m_onLayer);
}

TEST_F(LayerRemoveEvents, AnEventRemovingTheSameLayerAgainIsIgnored) {
  CLayer* layer = CLayerManager::AddLayer(&room, 0, "doomed");
  CLayer* other = CLayerManager::AddLayer(&room, 10, "other");
  On(layer);
  On(layer);
  CInstance* elsewhere = On(other);
  static int s_layer, s_other;
  static CRoom* s_room;
  s_layer = layer->m_id;
  s_other = other->m_id;
  s_room = &room;
  object_test::g_onRun = [](CInstance*, CInstance*) {
    CLayerManager::RemoveLayer(s_room, s_layer);  // already being removed
    CLayerManager::RemoveLayer(s_room, s_other);
  };
  CLayerManager::RemoveLayer(&room, s_layer);
  EXPECT_EQ(CLayerManager::GetLayerFromID(&room, s_layer), nullptr);
  EXPECT_EQ(CLayerManager::GetLayerFromID(&room, s_other), nullptr);
  EXPECT_EQ(room.m_pFirstLayer, nullptr);
  EXPECT_TRUE(elsewhere->m_marked);
}

}  // namespace
