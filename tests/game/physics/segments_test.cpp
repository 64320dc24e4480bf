// segments_test.cpp -- points against segments with their feet, the halving
// search between two segments, rays against spheres and points in polygons,
// with the result variables they leave on the calling instance.
#include <cmath>

#include "tests/game/game_room.h"

namespace {

using namespace gametest;

// Checks the geometry scripts both by what they return and by the result variables they write on
// the calling instance. Since those variables are overwritten by later calls, each check of them
// has to follow directly on the call it belongs to. Res reads them back, and ExpectFoot compares
// the five that describe a foot on a segment.
class Segments : public GameRoom {
 protected:
  // dot is a length along the segment from P1, not a share of it: a foot halfway along a segment
  // of 10 has dot 5.
  void ExpectFoot(double dot, double length, double x, double y, double z) {
    EXPECT_NEAR(Res(kSlot_res_proj_dot), dot, 1e-9);
    EXPECT_NEAR(Res(kSlot_res_line_length), length, 1e-9);
    EXPECT_NEAR(Res(kSlot_res_proj_x), x, 1e-9);
    EXPECT_NEAR(Res(kSlot_res_proj_y), y, 1e-9);
    EXPECT_NEAR(Res(kSlot_res_proj_z), z, 1e-9);
  }
};

// A length passed as the last argument replaces the measured one. With 20 for a segment of 10, dot
// is 5 * 10 / 20 = 2.5 and the foot lies at 2.5 / 20 of the way, x 1.25, so the squared distance
// is 3.75 squared plus 9, or 23.0625.
TEST_F(Segments, PointsAgainstASegmentLeaveTheirFoot) {
  struct Case {
    const char* what;
    std::vector<double> args;
    double distance2, dot, length, fx, fy, fz;
  } cases[] = {
      {"beside the segment", {5, 3, 0, 0, 0, 0, 10, 0, 0, 1}, 9, 5, 10, 5, 0, 0},
      {"before P1, clamped", {-4, 3, 0, 0, 0, 0, 10, 0, 0, 1}, 25, 0, 10, 0, 0, 0},
      {"before P1, not clamped", {-4, 3, 0, 0, 0, 0, 10, 0, 0, 0}, 9, -4, 10, -4, 0, 0},
      {"a wrong length passed is used", {5, 3, 0, 0, 0, 0, 10, 0, 0, 1, 20}, 23.0625, 2.5, 20, 1.25, 0, 0},
      {"a segment of no length: the distance to P1", {3, 4, 12, 0, 0, 0, 0, 0, 0, 1}, 169, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(CallList(osl_Script_point_line_distance_3d_squared, c.args), c.distance2, 1e-9);
    ExpectFoot(c.dot, c.length, c.fx, c.fy, c.fz);
  }
  EXPECT_NEAR(Call(osl_Script_point_line_distance_3d, {5, 3, 0, 0, 0, 0, 10, 0, 0, 1}), 3, 1e-6);
  EXPECT_DOUBLE_EQ(Call(osl_Script_point_line_projection_3d, {5, 3, 0, 0, 0, 0, 10, 0, 0, 1}), 0.5);
  // Both ends coincide, so there is no direction to project on and the answer is 0 instead of a
  // division by zero.
  EXPECT_DOUBLE_EQ(Call(osl_Script_point_line_projection_3d, {5, 3, 0, 2, 2, 2, 2, 2, 2, 1}), 0);
  // The ground-plane form leaves res_proj_z alone.
  game::Set(self_, kSlot_res_proj_z, 77);
  EXPECT_DOUBLE_EQ(Call(osl_Script_point_line_distance_2d_squared, {5, 3, 0, 0, 10, 0, 1}), 9);
  ExpectFoot(5, 10, 5, 0, 77);
  EXPECT_DOUBLE_EQ(Call(osl_Script_point_line_distance_2d_squared, {5, 3, 1, 1, 1, 1, 1}), 20);
}

// The search starts at 0.5 and moves by 0.25, 0.125 and so on. Twenty moves the same way add up to
// 0.5 - 2^-21, so it stops 2^-21 short of an end and does not reach 0 or 1. These sums are exact
// in a double, which is why t can be compared with a tolerance of 0.
TEST_F(Segments, TheHalvingSearchFindsTheClosestPointsOfTwoSegments) {
  struct Case {
    const char* what;
    std::vector<double> ab;
    double iterations, distance2, t, distanceTolerance, tTolerance;
  } cases[] = {
      {"no iterations: A's midpoint", {0, 0, 0, 10, 0, 0, 0, 5, 0, 10, 5, 0}, 0, 25, 0.5, 1e-9, 0},
      {"parallel: ties walk to A1", {0, 0, 0, 10, 0, 0, 0, 5, 0, 10, 5, 0}, 20, 25, std::ldexp(1, -21), 1e-9, 0},
      {"end to end", {0, 0, 0, 10, 0, 0, 20, 0, 3, 30, 0, 3}, 20, 109, 1 - std::ldexp(1, -21), 1e-3, 0},
      {"crossing at the midpoints", {-1, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1, 0}, 20, 0, 0.5, 1e-9, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Works on a copy, because the bare coordinates are needed again below to rebuild A's point.
    std::vector<double> a = c.ab;
    a.push_back(c.iterations);
    double distance2 = CallList(osl_Script_line_line_distance_3d_squared, a);
    EXPECT_NEAR(distance2, c.distance2, c.distanceTolerance);
    EXPECT_NEAR(Res(kSlot_res_a_t), c.t, c.tTolerance);
    // The foot left behind is B's point nearest to A's point at res_a_t.
    double t = Res(kSlot_res_a_t);
    double ax = c.ab[0] + (c.ab[3] - c.ab[0]) * t, ay = c.ab[1] + (c.ab[4] - c.ab[1]) * t,
           az = c.ab[2] + (c.ab[5] - c.ab[2]) * t;
    double ex = Res(kSlot_res_proj_x) - ax, ey = Res(kSlot_res_proj_y) - ay, ez = Res(kSlot_res_proj_z) - az;
    // Ties the variables to the return value: a foot left over from another probe of the search
    // would not give the same distance.
    EXPECT_NEAR(ex * ex + ey * ey + ez * ez, distance2, 1e-9);
  }
}

TEST_F(Segments, RaysMeetSpheresAtOrAfterTheirStart) {
  EXPECT_EQ(Call(osl_Script_sphere_line_collision, {5, 0, 0, 1, 0, 0, 0, 1, 0, 0}), 1);
  // The hit lies beyond the second point (1, 0, 0), so the two points give a start and a direction
  // and do not bound the ray.
  EXPECT_NEAR(Res(kSlot_t), 4, 1e-6);
  EXPECT_NEAR(Res(kSlot_hit_x), 4, 1e-6);
  EXPECT_EQ(Call(osl_Script_sphere_line_collision, {5, 0, 0, 1, 0, 0, 0, -1, 0, 0}), 0);
  // From inside the sphere the exit point is reported.
  EXPECT_EQ(Call(osl_Script_sphere_line_collision, {5, 0, 0, 1, 5, 0, 0, 6, 0, 0}), 1);
  EXPECT_NEAR(Res(kSlot_t), 1, 1e-6);
  EXPECT_NEAR(Res(kSlot_hit_x), 6, 1e-6);
  // A ray of no length meets nothing and writes nothing odd.
  EXPECT_EQ(Call(osl_Script_sphere_line_collision, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}), 0);
}

// An edge belongs to the square on its low y side only: (0.5, 0) is inside and (0.5, 1) is
// outside.
TEST_F(Segments, PointsInAPolygonByTheCrossingRule) {
  QXRValue xs, ys;
  for (int i = 0; i < 4; ++i) {
    double x[] = {0, 1, 1, 0}, y[] = {0, 0, 1, 1};
    game::SetAt(self_, kSlot_xs, i, x[i]);
    game::SetAt(self_, kSlot_ys, i, y[i]);
  }
  game::GetValueAt(self_, kSlot_xs, ARRAY_INDEX_NONE, &xs);
  game::GetValueAt(self_, kSlot_ys, ARRAY_INDEX_NONE, &ys);
  struct Case {
    double px, py, inside;
  } cases[] = {{0.5, 0.5, 1}, {1.5, 0.5, 0}, {0.5, 0, 1}, {0.5, 1, 0}};
  for (const Case& c : cases) {
    QXRValue px(c.px), py(c.py), result;
    // The argument list is built by hand because the first two are whole arrays and not numbers.
    QXRValue* args[] = {&xs, &ys, &px, &py};
    osl_Script_is_in_polygon(Self(), Self(), result, 4, args);
    EXPECT_EQ(REAL_RValue_Ex(&result), c.inside) << c.px << ", " << c.py;
  }
}

}  // namespace
