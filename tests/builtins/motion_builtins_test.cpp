// motion_builtins_test.cpp -- the placement, movement and distance built-ins
// on a small live room: grid tests, wrapping with a margin, motion setting,
// point and box distances, and the random coordinate of empty ranges.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/builtins/motion_builtins.h"
#include "engine/core/random.h"
#include "room/instance_commands_fixture.h"

using commands_test::Room;

namespace {

using Motion = Room;

TEST_F(Motion, PlaceSnappedToleratesAThousandth) {
  CInstance* i = Add(Object());
  struct Case {
    float x, y;
    double hsnap, vsnap, want;
  } cases[] = {
      {32.0005f, 7, 16, 0, 1}, {32.01f, 7, 16, 0, 0}, {32, 7, 16, 16, 0},
      {32, 48, 16, 16, 1},     {3, 5, -1, 0, 1},
  };
  for (const Case& c : cases) {
    i->SetPosition(c.x, c.y);
    EXPECT_EQ(Real(Call("place_snapped", {N(c.hsnap), N(c.vsnap)}, i)), c.want) << c.x << "," << c.y;
  }
}

TEST_F(Motion, MoveWrapUsesTheMarginAndIgnoresMotion) {
  CInstance* i = Add(Object());
  struct Case {
    float x, margin, want;
  } cases[] = {{-1, 0, 639}, {641, 0, 1}, {640, 0, 640}, {-11, 10, 649}, {-5, 10, -5}};
  for (const Case& c : cases) {
    i->SetPosition(c.x, 20);
    Call("move_wrap", {N(1), N(0), N(c.margin)}, i);
    EXPECT_EQ(i->m_x, c.want) << c.x;
    EXPECT_EQ(i->m_y, 20);
  }
  i->SetPosition(5, -1);
  Call("move_wrap", {N(0), N(1), N(0)}, i);
  EXPECT_EQ(i->m_y, 479);
}

TEST_F(Motion, MotionSetAndAddCombineVectors) {
  CInstance* i = Add(Object());
  Call("motion_set", {N(0), N(3)}, i);
  EXPECT_NEAR(i->m_hspeed, 3, 1e-5);
  Call("motion_add", {N(90), N(4)}, i);
  EXPECT_NEAR(i->m_speed, 5, 1e-4);
  EXPECT_NEAR(i->m_vspeed, -4, 1e-4);
  Call("move_towards_point", {N(0), N(100), N(2)}, i);
  EXPECT_NEAR(i->m_direction, 270, 1e-3);
  i->SetPosition(17, 30);
  Call("move_snap", {N(10), N(0)}, i);
  EXPECT_EQ(i->m_x, 20);
}

TEST_F(Motion, DistanceToPointIsZeroInsideTheBox) {
  CInstance* i = Add(Object(), 10, 20);  // no sprite: the box is the point
  struct Case {
    double x, y, want;
  } cases[] = {{10, 20, 0}, {13, 24, 5}, {7, 20, 3}, {10, 12, 8}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Real(Call("distance_to_point", {N(c.x), N(c.y)}, i)), c.want);
}

TEST_F(Motion, DistanceToObjectSkipsSelfAndInactiveInstances) {
  int o = Object(), p = Object();
  CInstance* self = Add(o, 0, 0);
  CInstance* near = Add(o, 3, 4);
  Add(o, 30, 40);
  CInstance* other = Add(p, 6, 8);
  EXPECT_EQ(Real(Call("distance_to_object", {N(-1)}, self)), 1000000);
  EXPECT_FLOAT_EQ(Real(Call("distance_to_object", {N(o)}, self)), 5);
  near->SetDeactivated(true);
  EXPECT_FLOAT_EQ(Real(Call("distance_to_object", {N(o)}, self)), 50);
  EXPECT_FLOAT_EQ(Real(Call("distance_to_object", {N(other->m_id)}, self)), 10);
  other->m_marked = true;
  EXPECT_EQ(Real(Call("distance_to_object", {N(p)}, self)), 1000000);
  EXPECT_EQ(Motion_BoxDistance(nullptr, self), 1000000);
}

TEST_F(Motion, RandomCoordinateOfAnEmptyOrNegativeRangeIsItsLowBound) {
  InitRandom(7);
  for (int range : {0, -1, -50}) EXPECT_EQ(Motion_RandomCoordinate(12, range), 12) << range;
  for (int k = 0; k < 200; ++k) {
    float v = Motion_RandomCoordinate(10, 5);
    EXPECT_GE(v, 10);
    EXPECT_LE(v, 14);
    EXPECT_EQ(v, std::floor(v));
  }
}

}  // namespace
