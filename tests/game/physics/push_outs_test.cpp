// push_outs_test.cpp -- bodies held off the level's edge chain and out of
// the fence walls: the push to exactly the radius from each touching
// segment, summed at corners, radial beyond a segment's end, upward above a
// wall, nothing at exactly the radius or on the centre line, velocities
// untouched, and gone, culled and middle-chain points as the chain has them.
#include <cmath>

#include "tests/game/game_room.h"

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

class PushOuts : public GameRoom {
 protected:
  // A point of a chain (or a fence post) at (x, y).
  int Point(int object, double x, double y) {
    int id = MakeAt(object, x, y);
    game::Set(id, kSlot_next, kNoone);
    return id;
  }
  static void Link(int from, int to) {
    game::Set(from, kSlot_next, to);
    game::Set(from, kSlot_length, std::hypot(game::X(to) - game::X(from), game::Y(to) - game::Y(from)));
  }
  // An edge chain through the points, in order.
  std::vector<int> Chain(int object, std::initializer_list<std::pair<double, double>> points) {
    std::vector<int> ids;
    for (auto [x, y] : points) ids.push_back(Point(object, x, y));
    for (size_t i = 0; i + 1 < ids.size(); ++i) Link(ids[i], ids[i + 1]);
    return ids;
  }
  // A fence piece from (x1, y1) to a post at (x2, y2).
  int Piece(double x1, double y1, double x2, double y2, double height = 50) {
    int post = Point(kObject_obj_paaltje, x2, y2);
    int piece = Point(kObject_obj_hek, x1, y1);
    Link(piece, post);
    game::Set(piece, kSlot_height, height);
    game::Set(piece, kSlot_radius, 5);
    return piece;
  }
  int Body(double x, double y, double z, double radius) {
    int id = Node(kObject_object113, x, y, z, 10, radius);
    game::Set(id, kSlot_hspd, 1.5);
    game::Set(id, kSlot_vspd, -2.5);
    game::Set(id, kSlot_zspd, 0.75);
    return id;
  }
  static double Boundary(int body, std::initializer_list<double> apply = {}) {
    return game::Script(osl_Script_collide_boundary, Instance_Find(body), Instance_Find(body), apply);
  }
  static double Fence(int body, double apply = 1) {
    return game::Script(osl_Script_collide_hek, Instance_Find(body), Instance_Find(body), {kObject_obj_hek, apply});
  }
  // Positions on the ground plane are kept in single precision.
  static void ExpectAt(int body, game::Vec3 want, const char* what) {
    EXPECT_NEAR(game::X(body), want.x, 1e-5) << what;
    EXPECT_NEAR(game::Y(body), want.y, 1e-5) << what;
    EXPECT_NEAR(game::Get(body, kSlot_z), want.z, 1e-9) << what;
    ExpectVelocity(body, {1.5, -2.5, 0.75});
  }
  void Cull(int id) {
    game::Set(id, kSlot_should_cull, 1);
    Call(osl_Script_cull_object, {double(id)});
    ASSERT_FALSE(QXOSL_instance_exists(Self(), Self(), id));
  }
};

TEST_F(PushOuts, TheEdgeChainPushesABodyToItsRadiusFromEveryTouchingSegment) {
  Chain(kObject_obj_wereld_rand, {{0, 0}, {100, 0}, {100, 100}});
  const double corner = 10 / std::sqrt(2.0);
  struct Case {
    const char* what;
    double x, y;
    double hit, wantX, wantY;
  } cases[] = {
      {"exactly the radius away", 50, 10, 0, 50, 10},
      {"within the radius", 50, 4, 1, 50, 10},
      {"crossed to the far side", 50, -4, 1, 50, -10},
      {"beyond the segment's end, radially", -5, -5, 1, -corner, -corner},
      {"in the corner, both pushes", 95, 5, 1, 90, 10},
      {"on the segment: no direction, no push", 50, 0, 1, 50, 0},
      {"outside the box", 50, 30, 0, 50, 30},
  };
  for (const Case& c : cases) {
    int body = Body(c.x, c.y, 7, 10);
    EXPECT_EQ(Boundary(body), c.hit) << c.what;
    ExpectAt(body, {c.wantX, c.wantY, 7}, c.what);
  }
  // Asked without moving: the same answer, the body where it was.
  int asked = Body(50, 4, 0, 10);
  EXPECT_EQ(Boundary(asked, {0}), 1);
  ExpectAt(asked, {50, 4, 0}, "apply 0");
}

TEST_F(PushOuts, CulledGoneAndMiddleChainPointsAsTheChainHasThem) {
  std::vector<int> edge = Chain(kObject_obj_wereld_rand, {{0, 0}, {100, 0}, {200, 0}});
  // The middle chain is no kind of edge point: it holds nothing back.
  Chain(kObject_obj_midden_rand, {{0, 50}, {100, 50}});
  int body = Body(50, 45, 0, 10);
  EXPECT_EQ(Boundary(body), 0);
  // A point whose next is culled keeps its segment; a culled point has none.
  Cull(edge[1]);
  body = Body(50, 5, 0, 10);
  EXPECT_EQ(Boundary(body), 1);
  EXPECT_NEAR(game::Y(body), 10, 1e-5);
  body = Body(150, 5, 0, 10);
  EXPECT_EQ(Boundary(body), 0);
  // A next that is gone (destroyed while its point was culled, so nothing
  // cleared the point's link) gives none.
  Call(osl_Script_uncull_object, {double(edge[1])});
  game::Builtin(Self(), Self(), g_FUNC_instance_destroy, {double(edge[1])});
  body = Body(50, 5, 0, 10);
  EXPECT_EQ(Boundary(body), 0);
  EXPECT_EQ(game::Y(body), 5);
}

TEST_F(PushOuts, AFenceWallPushesSidewaysBesideItAndUpAboveIt) {
  int piece = Piece(0, 0, 100, 0);
  struct Case {
    const char* what;
    double x, y, z;
    double hit;
    game::Vec3 want;
  } cases[] = {
      {"beside the wall", 50, 10, 20, 1, {50, 15, 20}},
      {"beside it, the other side", 50, -10, 20, 1, {50, -15, 20}},
      {"straight above the top", 50, 0, 60, 1, {50, 0, 65}},
      {"above and beside the top edge", 50, 6, 58, 1, {50, 9, 62}},
      {"below the ground: the bottom edge", 50, 6, -8, 1, {50, 9, -12}},
      {"beyond the far post, radially", 106, 8, 20, 1, {109, 12, 20}},
      {"exactly the two radii away", 50, 15, 20, 0, {50, 15, 20}},
      {"on the centre line: no direction", 50, 0, 20, 1, {50, 0, 20}},
  };
  for (const Case& c : cases) {
    int body = Body(c.x, c.y, c.z, 10);
    EXPECT_EQ(Fence(body), c.hit) << c.what;
    ExpectAt(body, c.want, c.what);
  }
  int asked = Body(50, 10, 20, 10);
  EXPECT_EQ(Fence(asked, 0), 1);
  ExpectAt(asked, {50, 10, 20}, "apply 0");
  (void)piece;
}

TEST_F(PushOuts, FencePiecesMeetingAtAPostAddTheirPushesAndAGonePostEndsItsPiece) {
  int a = Piece(0, 0, 100, 0);
  int b = Piece(100, 0, 100, 100);
  int body = Body(95, 5, 20, 10);
  EXPECT_EQ(Fence(body), 1);
  ExpectAt(body, {85, 15, 20}, "both pushes");
  // A culled far post still holds its wall; a destroyed one ends it at once.
  Cull(static_cast<int>(game::Get(a, kSlot_next)));
  body = Body(50, 10, 20, 10);
  EXPECT_EQ(Fence(body), 1);
  game::Builtin(Self(), Self(), g_FUNC_instance_destroy, {game::Get(b, kSlot_next)});
  body = Body(105, 50, 20, 10);
  EXPECT_EQ(Fence(body), 0);
  ExpectAt(body, {105, 50, 20}, "gone post");
}

// The distance from (x, y, z) to the segment or wall the centre c lies on:
// the edge segment (0, 0)-(100, 0), the wall (0, 300)-(100, 300) up to 50
// or the post's edge at (500, 500).
double Off(const game::Vec3& c, double x, double y, double z) {
  if (c.x == 500) return std::hypot(x - 500, y - 500);
  if (c.y < 100) return std::hypot(x - game::Clamp(x, 0, 100), y);
  return std::hypot(x - game::Clamp(x, 0, 100), y - 300, z - game::Clamp(z, 0, 50));
}

// Bodies started all round a segment and a fence piece end outside both,
// with finite positions, whatever side they come from.
TEST_F(PushOuts, FromEverySideABodyEndsOutsideWithFiniteValues) {
  Chain(kObject_obj_wereld_rand, {{0, 0}, {100, 0}});
  Piece(0, 300, 100, 300);
  Piece(500, 500, 500, 500);  // a piece of no length: a post's edge
  const game::Vec3 centres[] = {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}, {50, 300, 20}, {0, 300, 55}, {500, 500, 20}};
  for (const game::Vec3& c : centres) {
    bool fence = c.y > 100;
    double reach = fence ? 15 : 10;
    for (int deg = 0; deg < 360; deg += 15) {
      for (double d : {0.5, 3.0, 9.5}) {
        double a = deg * 3.14159265358979323846 / 180;
        int body = Body(c.x + d * std::cos(a), c.y + d * std::sin(a), c.z + (fence ? d * std::sin(a) : 0), 10);
        if (fence) {
          Fence(body);
        } else {
          Boundary(body);
        }
        double x = game::X(body), y = game::Y(body), z = game::Get(body, kSlot_z);
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(z));
        double off = Off(c, x, y, z);
        // A start on the centre line has no direction to go (tested above).
        if (Off(c, c.x + d * std::cos(a), c.y + d * std::sin(a), c.z + (fence ? d * std::sin(a) : 0)) < 1e-9) continue;
        EXPECT_GE(off, reach - 1e-3) << "from " << deg << " degrees at " << d;
      }
    }
  }
}

}  // namespace
