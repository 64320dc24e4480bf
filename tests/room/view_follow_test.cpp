// view_follow_test.cpp -- views of first-generation rooms following their
// instance: the border rule, centring, the room clamp (a view wider than the
// room ends at a negative x), the speed limit after the clamp, and what the
// view's index names (an instance id or the first live instance of an object).
#include <gtest/gtest.h>

#include "engine/datafile/game_header.h"
#include "engine/gfx/window_view.h"
#include "engine/room/room.h"
#include "engine/room/room_frame.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/object/object_test_support.h"

namespace {

struct FollowCase {
  const char* name;
  int roomWidth;
  float viewX, viewW;
  int border, speed;
  float instanceX;
  float expectedX;
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class ViewFollow : public object_test::Fixture, public ::testing::WithParamInterface<FollowCase> {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    g_isVireo = false;
    AddObject(0);
    AddObject(1);
    Run_Room = &room;
    room.m_enableViews = true;
    room.m_height = 480;
    CViewZU& v = room.m_views[0];
    v.visible = true;
    v.yview = 0;
    v.hview = 480;
    v.vborder = 0;
  }
  void TearDown() override {
    Run_Room = nullptr;
    Fixture::TearDown();
  }
  CRoom room;
};

TEST_P(ViewFollow, TakesTheNewX) {
  const FollowCase& c = GetParam();
  room.m_width = c.roomWidth;
  CViewZU& v = room.m_views[0];
  v.xview = c.viewX;
  v.wview = c.viewW;
  v.hborder = c.border;
  v.hspeed = c.speed;
  CInstance* i = Make(0, c.instanceX, 100.7f);
  v.index = i->m_id;
  UpdateViews();
  EXPECT_FLOAT_EQ(v.xview, c.expectedX);
  EXPECT_FLOAT_EQ(v.yview, 0);  // inside the vertical border already
  EXPECT_FLOAT_EQ(g_WindowViews[0].viewX, c.expectedX);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ViewFollow,
    ::testing::Values(
        // A border of at least half the width keeps the instance centred.
        FollowCase{"BorderOfHalfWidthCentres", 2000, 0, 200, 100, -1, 500.6f, 400},
        FollowCase{"InsideTheBorderStays", 2000, 100, 200, 32, -1, 200, 100},
        FollowCase{"PastTheRightBorder", 2000, 0, 200, 32, -1, 190, 22},
        FollowCase{"PastTheLeftBorder", 2000, 300, 200, 32, -1, 310, 278},
        FollowCase{"ClampedAtTheRoomStart", 2000, 100, 200, 32, -1, 10, 0},
        FollowCase{"ClampedAtTheRoomEnd", 1000, 700, 200, 32, -1, 995, 800},
        // A room 300 wide seen through a view 400 wide.
        FollowCase{"ViewWiderThanTheRoom", 300, 0, 400, 32, -1, 150, -100},
        FollowCase{"SpeedLimitsTheMove", 2000, 0, 200, 32, 10, 1500, 10},
        FollowCase{"SpeedZeroNeverMoves", 2000, 50, 200, 32, 0, 1500, 50},
        // The limit applies after the clamp: back into the room at the speed.
        FollowCase{"OutsideComesBackAtTheSpeed", 2000, -100, 200, 32, 30, 50, -70}),
    [](const ::testing::TestParamInfo<FollowCase>& i) { return i.param.name; });

class ViewTarget : public ViewFollow {};

TEST_F(ViewTarget, ObjectIndexFollowsItsFirstLiveInstance) {
  room.m_width = 2000;
  CViewZU& v = room.m_views[0];
  v.wview = 200;
  v.hborder = 100;  // centred on what it follows
  CInstance* off = Make(1, 1000, 0);
  off->m_deactivated = true;
  CInstance* gone = Make(1, 1100, 0);
  gone->m_marked = true;
  Make(1, 700, 0);
  Make(0, 1500, 0);
  v.index = 1;
  UpdateViews();
  EXPECT_FLOAT_EQ(v.xview, 600);

  // A deactivated instance named by id, and no target at all: the view stays.
  v.index = off->m_id;
  UpdateViews();
  EXPECT_FLOAT_EQ(v.xview, 600);
  v.index = -1;
  UpdateViews();
  EXPECT_FLOAT_EQ(v.xview, 600);
}

TEST_F(ViewTarget, InvisibleViewsAndViewsOffStayPut) {
  room.m_width = 2000;
  CViewZU& v = room.m_views[0];
  v.wview = 200;
  v.hborder = 100;
  v.index = Make(0, 1000, 0)->m_id;
  v.visible = false;
  UpdateViews();
  EXPECT_FLOAT_EQ(v.xview, 0);
  EXPECT_FALSE(g_WindowViews[0].defined);
  v.visible = true;
  room.m_enableViews = false;
  UpdateViews();
  EXPECT_FLOAT_EQ(v.xview, 0);
}

}  // namespace
