// motion_planners_test.cpp -- the step planners in a small live room, against
// walls of solid 16 x 16 blocks: the straight step and path, the potential
// step's settings and its way round a wall, and a pocket it cannot leave.
// The planners test their places with the world's own free and meeting
// queries, as the program runs them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/object/motion_grid.h"
#include "engine/object/path.h"
#include "room/instance_commands_fixture.h"
#include "tests/support/line_console.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

Points PathPoints(int path) {
  Points r;
  const CPath* p = Path_Data(path);
  for (int i = 0; p && i < p->GetCount(); ++i) r.push_back({p->GetPoint(i).x, p->GetPoint(i).y});
  return r;
}

struct Planners : commands_test::Room {
  void SetUp() override {
    Room::SetUp();
    INITIALIZE_Path();
    mover = Object();
    wall = Object();
    path = Path_Add();
    Motion_Potential_Settings(30, 10, 3, true);
  }
  void TearDown() override {
    Path_Quit();
    Room::TearDown();
  }
  // A wall of solid blocks covering x 55..70 and y -48..99: a 16 x 16 mover
  // is blocked with its corner at x 40..70, y -63..99.
  void Wall() {
    for (int y = -48; y <= 84; y += 16) Block(wall, 55, static_cast<float>(y), true);
  }
  bool FreeAt(CInstance* i, float x, float y) { return Real(Call("place_free", {N(x), N(y)}, i)) == 1; }
  int mover = -1, wall = -1, path = -1;
};

TEST_F(Planners, LinearStepReachesAGoalWithinOneStepEvenWhenBlocked) {
  Wall();
  CInstance* i = Block(mover, 0, 0);
  EXPECT_TRUE(Motion_Linear_Step(i, 3, 0, 5, -3, false));
  EXPECT_FLOAT_EQ(i->m_x, 3);
  CInstance* j = Block(mover, 37, 0);
  EXPECT_TRUE(Motion_Linear_Step(j, 40, 0, 5, -3, false));  // blocked goal: stays, still true
  EXPECT_FLOAT_EQ(j->m_x, 37);
  EXPECT_FALSE(Motion_Linear_Step(i, 3, 100, 10, -3, false));
  EXPECT_FLOAT_EQ(i->m_y, 10);
  EXPECT_FLOAT_EQ(i->m_direction, 270);  // straight down the screen
}

TEST_F(Planners, LinearPathStopsAtTheWallAndLeavesTheInstanceInPlace) {
  Wall();
  CInstance* i = Block(mover, 0, 50);
  i->SetDirection(45);
  EXPECT_FALSE(Motion_Linear_Path(i, path, 100, 50, 10, -3, false));
  Points p = PathPoints(path);
  ASSERT_EQ(p.size(), 4u);  // 0, 10, 20, 30: the step to 40 is blocked
  EXPECT_EQ(p.back(), (std::pair<float, float>{30, 50}));
  EXPECT_FLOAT_EQ(i->m_x, 0);
  EXPECT_FLOAT_EQ(i->m_direction, 45);
  EXPECT_TRUE(Motion_Linear_Path(i, path, 0, 0, 10, -3, false));
  EXPECT_EQ(PathPoints(path).back(), (std::pair<float, float>{0, 0}));
  EXPECT_FALSE(Motion_Linear_Path(i, path, 0, 0, 0, -3, false));
  EXPECT_FALSE(Motion_Linear_Path(i, -1, 0, 0, 10, -3, false));
  // Against the wall's object only, as against every solid instance.
  EXPECT_FALSE(Motion_Linear_Path(i, path, 100, 50, 10, wall, false));
  EXPECT_EQ(PathPoints(path).back(), (std::pair<float, float>{30, 50}));
}

TEST_F(Planners, PotentialSettingsAreRaisedToOne) {
  Motion_Potential_Settings(0, 0.5f, -2, false);
  EXPECT_EQ(Motion_Potential::Pot_Maxrot, 1);
  EXPECT_EQ(Motion_Potential::Pot_Step, 1);
  EXPECT_EQ(Motion_Potential::Pot_Ahead, 1);
  EXPECT_FALSE(Motion_Potential::Pot_OnSpot);
}

TEST_F(Planners, PotentialPathGoesAroundTheWall) {
  Wall();
  CInstance* i = Block(mover, 0, 50);
  EXPECT_TRUE(Motion_Potential_Path(i, path, 100, 50, 4, 10, -3, false));
  Points p = PathPoints(path);
  ASSERT_GT(p.size(), 2u);
  EXPECT_EQ(p.back(), (std::pair<float, float>{100, 50}));
  for (auto [x, y] : p) EXPECT_TRUE(FreeAt(i, x, y)) << x << "," << y;
  EXPECT_FLOAT_EQ(i->m_x, 0);
  EXPECT_FLOAT_EQ(i->m_y, 50);
}

// A route grows by its points one at a time, yet its smoothed points, length
// and time are those a whole recompute of the path gives.
TEST_F(Planners, ARouteKeepsTheLengthAndTimeAWholeRecomputeGives) {
  Wall();
  CInstance* i = Block(mover, 0, 50);
  ASSERT_TRUE(Motion_Potential_Path(i, path, 100, 50, 4, 10, -3, false));
  CPath* p = Path_Data(path);
  const float length = p->GetPathLength(), time = p->GetPathTime();
  const int internal = p->GetInternalCount();
  ASSERT_GT(length, 100);
  p->SetPrecision(p->GetPrecision());  // recomputes the whole path
  EXPECT_EQ(p->GetPathLength(), length);
  EXPECT_EQ(p->GetPathTime(), time);
  EXPECT_EQ(p->GetInternalCount(), internal);
}

// A goal two million steps away: the route stops at its limit of a million
// points, says so and answers false (each point once cost a recompute of the
// whole path, so such a route never ended).
TEST_F(Planners, ARouteOfMoreThanAMillionPointsIsRefusedAndSaid) {
  CInstance* i = Block(mover, 0, 0);
  LineConsole console;
  tagIConsole* previous = dbg_csol;
  dbg_csol = &console;
  const bool found = Motion_Linear_Path(i, path, 2e6f, 0, 1, -3, false);
  dbg_csol = previous;
  EXPECT_FALSE(found);
  EXPECT_EQ(Path_Data(path)->GetCount(), 1 << 20);
  EXPECT_EQ(console.Count("Motion planning: a route of more than 1048576 points is refused"), 1);
  EXPECT_FLOAT_EQ(i->m_x, 0);
}

TEST_F(Planners, PotentialPathGivesUpInAClosedPocket) {
  // A ring of solid blocks round the mover's own square.
  for (int k = -16; k <= 16; k += 16) {
    Block(wall, static_cast<float>(k), -16, true);
    Block(wall, static_cast<float>(k), 16, true);
  }
  Block(wall, -16, 0, true);
  Block(wall, 16, 0, true);
  CInstance* i = Block(mover, 0, 0);
  ASSERT_TRUE(FreeAt(i, 0, 0));
  i->SetDirection(90);
  EXPECT_FALSE(Motion_Potential_Path(i, path, 200, 0, 4, 2, -3, false));
  EXPECT_FLOAT_EQ(i->m_x, 0);
  EXPECT_FLOAT_EQ(i->m_y, 0);
  EXPECT_FLOAT_EQ(i->m_direction, 90);
  EXPECT_FALSE(Motion_Potential_Path(i, path, 200, 0, 4, 0.5f, -3, false));  // factor below 1
}

}  // namespace
