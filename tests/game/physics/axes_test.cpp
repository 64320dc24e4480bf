// axes_test.cpp -- the local frame of a two-ended body: upright and level
// bodies under different headings, tilted bodies, and bodies whose frame
// the formulas leave open.
#include <cmath>

#include "tests/game/game_room.h"

namespace {

using namespace gametest;
using game::Vec3;

class Axes : public GameRoom {
 protected:
  // The frame of a body from a to b under the heading.
  void Frame(Vec3 a, Vec3 b, double heading, Vec3* up, Vec3* side, Vec3* forward) {
    int body = Beam(a, b);
    game::Script(osl_Script_set_axes, Instance_Find(body), Instance_Find(body), {heading});
    *up = {game::Get(body, kSlot_up_x), game::Get(body, kSlot_up_y), game::Get(body, kSlot_up_z)};
    *side = {game::Get(body, kSlot_side_x), game::Get(body, kSlot_side_y), game::Get(body, kSlot_side_z)};
    *forward = {game::Get(body, kSlot_for_x), game::Get(body, kSlot_for_y), game::Get(body, kSlot_for_z)};
  }
  static void ExpectVec(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
    EXPECT_NEAR(got.z, want.z, 1e-6);
  }
  static double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
};

TEST_F(Axes, UprightAndLevelBodiesTakeTheirFrameFromTheHeading) {
  struct Case {
    const char* what;
    Vec3 a, b;
    double heading;
    Vec3 up, side, forward;
  } cases[] = {
      {"upright, heading 0", {0, 0, 0}, {0, 0, 40}, 0, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
      {"upright, heading -90", {5, 5, 0}, {5, 5, 3}, -90, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {"upright, heading 90", {0, 0, 0}, {0, 0, 40}, 90, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
      {"level beam along +x, heading -90", {0, 0, 0}, {100, 0, 0}, -90, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {"level sheet along +x, heading 90", {0, 0, 0}, {240, 0, 0}, 90, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      // Open cases: both ends on one point stand the body upright; a level
      // body along the reference takes side straight up.
      {"ends on one point", {7, 7, 7}, {7, 7, 7}, 0, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
      {"level along the reference", {0, 0, 0}, {0, 50, 0}, -90, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 up, side, forward;
    Frame(c.a, c.b, c.heading, &up, &side, &forward);
    ExpectVec(up, c.up);
    ExpectVec(side, c.side);
    ExpectVec(forward, c.forward);
  }
}

TEST_F(Axes, ATiltedBodyGetsARightHandedUnitFrameWhateverItsLength) {
  Vec3 up, side, forward, up2, side2, forward2;
  Frame({0, 0, 0}, {3, -4, 12}, 30, &up, &side, &forward);
  Frame({10, 10, 10}, {16, 2, 34}, 30, &up2, &side2, &forward2);
  for (const Vec3& v : {up, side, forward}) EXPECT_NEAR(Dot(v, v), 1, 1e-6);  // the length is taken in single precision
  EXPECT_NEAR(Dot(up, side), 0, 1e-6);
  EXPECT_NEAR(Dot(up, forward), 0, 1e-6);
  EXPECT_NEAR(Dot(side, forward), 0, 1e-6);
  ExpectVec(Cross(side, forward), up);
  ExpectVec(up, {3.0 / 13, -4.0 / 13, 12.0 / 13});
  ExpectVec(up2, up);
  ExpectVec(side2, side);
  ExpectVec(forward2, forward);
}

}  // namespace
