// room_draw_pass_test.cpp -- the draw-event passes visit a room's instances
// through its layers from the deepest, skip invisible layers and stop a
// layer's walk at its first deactivated instance; a room without layers is
// walked from the last instance of its active list, and not at all for an
// event none of its instances has.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/event_passes.h"
#include "engine/datafile/game_header.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_draw.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/sprite_rect.h"
#include "tests/room/layered_room_fixture.h"

namespace {

class RoomDrawPass : public room_test::LayeredRoom {
 protected:
  void SetUp() override { SetUpWithEvents({{EVENT_DRAW, DRAW_BEGIN}, {EVENT_DRAW, DRAW_NORMAL}}); }
  std::vector<int> Selves() {
    std::vector<int> ids;
    for (const object_test::Ran& r : object_test::g_ran) ids.push_back(r.self);
    object_test::g_ran.clear();
    return ids;
  }

  tagQXRECT rect{0, 0, 640, 480};
};

TEST_F(RoomDrawPass, LayersFromTheDeepestStoppingAtDeactivated) {
  CLayer* near = CLayerManager::AddLayer(&room, -10, "near");
  CLayer* far = CLayerManager::AddLayer(&room, 100, "far");
  CLayer* hidden = CLayerManager::AddLayer(&room, 50, "hidden");
  hidden->m_visible = false;
  CInstance* n1 = On(near);
  CInstance* n2 = On(near);  // front of the layer: runs first there
  CInstance* f1 = On(far);
  CInstance* off = On(far);
  CInstance* f2 = On(far);
  On(hidden);
  off->m_deactivated = true;
  CLayerManager::UpdateInstanceActivation(&room, off);
  CInstance* invisible = On(near);
  invisible->m_visible = false;

  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_BEGIN);
  EXPECT_EQ(Selves(), (std::vector<int>{f2->m_id, f1->m_id, n2->m_id, n1->m_id}));
  DrawRoomLayers(rect);  // the Draw event of each instance, same order
  EXPECT_EQ(Selves(), (std::vector<int>{f2->m_id, f1->m_id, n2->m_id, n1->m_id}));
  // No object has Draw End: nothing runs.
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_END);
  EXPECT_TRUE(Selves().empty());
}

TEST_F(RoomDrawPass, RoomWithoutLayersWalksTheActiveListBackwards) {
  CInstance* a = Make(0);
  CInstance* b = Make(0);
  CInstance* c = Make(0);
  b->m_marked = true;
  room.m_Active = RoomInstanceList{a, c, 3};
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_BEGIN);
  EXPECT_EQ(Selves(), (std::vector<int>{c->m_id, a->m_id}));
  EXPECT_FALSE(ExecutePreDrawEvent(rect, EVENT_DRAW, DRAW_PRE, false));
  EXPECT_TRUE(Selves().empty());
}

// A pass over a room without layers runs where an object has the event
// itself or by inheritance, also when only a child has instances, and runs
// nothing where no instance has it.
TEST_F(RoomDrawPass, RoomWithoutLayersRunsInheritedEventsAndNothingWhereNoneHasOne) {
  AddObject(1, 0);  // inherits object 0's events
  AddObject(2);     // has none
  Create_Object_Lists();
  CInstance* child = Make(1);
  CInstance* plain = Make(2);
  room.m_Active = RoomInstanceList{child, plain, 2};
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_BEGIN);
  EXPECT_EQ(Selves(), (std::vector<int>{child->m_id}));
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_END);
  EXPECT_FALSE(ExecutePreDrawEvent(rect, EVENT_DRAW, DRAW_PRE, true));
  EXPECT_TRUE(Selves().empty());
}

}  // namespace
