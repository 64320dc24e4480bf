// collisions_test.cpp -- balls against balls and posts, beams against beams,
// balls and posts, and beams damped at a point: velocity changes to the
// responses' exact numbers, momentum kept where two bodies meet, positions
// untouched except a ball pushed out of a post, and nothing non-finite from
// coincident centres, beams of no length or bodies without mass.
#include <cmath>

#include "tests/game/game_room.h"

namespace {

using namespace gametest;
using game::Vec3;

// The tests call one response script directly and run no frame step, so nothing else moves the
// bodies: a changed velocity or position was written by that response. The kinds differ in what
// they write, and the tests pin both sides: ball against post corrects the position, the other
// pairs change velocities.
class Collisions : public GameRoom {
 protected:
  static void ExpectPosition(int id, Vec3 want, double tolerance = 1e-4) {
    Vec3 p = game::NodePos(id);
    EXPECT_NEAR(p.x, want.x, tolerance);
    EXPECT_NEAR(p.y, want.y, tolerance);
    EXPECT_NEAR(p.z, want.z, tolerance);
  }
  // C++ rejects a non-constant int inside a braced list of doubles as a narrowing conversion, so
  // ids are converted before they go into a script's argument list.
  double Id(int id) { return static_cast<double>(id); }
};

// The radii sum to 20, and the overlap is 20 minus the distance between the centres. Body a takes
// the fraction mb / (ma + mb) of it, directed away from b. With 15 between the centres and masses
// 10 and 30 the overlap is 5, so a changes by 5 * 30 / 40 = 3.75 and b by 1.25. On the diagonal
// the distance is 13, the overlap 7 and each half 3.5.
TEST_F(Collisions, OverlappingBallsGainTheOverlapAsRelativeVelocitySharedByMass) {
  struct Case {
    const char* what;
    Vec3 b;
    double ma, mb;
    Vec3 va, vb;  // velocities before the call
    Vec3 dva;     // change of a's velocity; b's follows from momentum
  } cases[] = {
      {"overlap 5, equal masses", {15, 0, 0}, 10, 10, {0, 0, 0}, {0, 0, 0}, {-2.5, 0, 0}},
      {"overlap 5, masses 10 and 30", {15, 0, 0}, 10, 30, {0, 0, 0}, {0, 0, 0}, {-3.75, 0, 0}},
      {"head-on: their own velocities are not consulted", {15, 0, 0}, 10, 10, {2, 0, 0}, {-2, 0, 0}, {-2.5, 0, 0}},
      {"exactly touching", {20, 0, 0}, 10, 10, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"just inside touching", {19.999, 0, 0}, 10, 10, {0, 0, 0}, {0, 0, 0}, {-0.0005, 0, 0}},
      {"apart on one axis only", {0, 0, 20.5}, 10, 10, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"along a diagonal: 3-4-12 over 13", {3, 4, 12}, 10, 10, {0, 0, 0}, {0, 0, 0},
       {-3.0 / 13 * 3.5, -4.0 / 13 * 3.5, -12.0 / 13 * 3.5}},
      {"coincident centres: no direction, no push", {0, 0, 0}, 10, 10, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"no mass on either: equal halves", {15, 0, 0}, 0, 0, {0, 0, 0}, {0, 0, 0}, {-2.5, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int a = Node(kObject_obj_ball, 0, 0, 0, c.ma, 10);
    int b = Node(kObject_obj_ball, c.b.x, c.b.y, c.b.z, c.mb, 10);
    // Only the x component of va and vb is applied here, and only x is subtracted again below. A
    // case that starts with y or z speed would have to set vspd and zspd as well.
    game::Set(a, kSlot_hspd, c.va.x);
    game::Set(b, kSlot_hspd, c.vb.x);
    Call(osl_Script_ball_ball_collision, {Id(a), Id(b)});
    ExpectVelocity(a, {c.va.x + c.dva.x, c.va.y + c.dva.y, c.va.z + c.dva.z}, 1e-6);
    Vec3 dva = Velocity(a), dvb = Velocity(b);
    dva.x -= c.va.x;
    dvb.x -= c.vb.x;
    // With both masses zero the momentum sum would be zero whatever the velocities were, so that
    // case compares the two changes directly.
    if (c.ma > 0) {
      // Momentum: ma * dva + mb * dvb = 0, per axis.
      EXPECT_NEAR(c.ma * dva.x + c.mb * dvb.x, 0, 1e-9);
      EXPECT_NEAR(c.ma * dva.y + c.mb * dvb.y, 0, 1e-9);
      EXPECT_NEAR(c.ma * dva.z + c.mb * dvb.z, 0, 1e-9);
    } else {
      EXPECT_NEAR(dvb.x, -dva.x, 1e-9);
    }
    ExpectPosition(a, {0, 0, 0});
    ExpectPosition(b, c.b);
  }
}

// The ball is pushed from the nearest point of the post's axis until the distance equals the
// radii, 5 + 10 = 15. Beside the post, 12 becomes 15. At z 53 the nearest point is the top at 50,
// so the ball ends at 50 + 15 = 65. A centre lying on the axis itself has distance 0 and gives no
// direction.
TEST_F(Collisions, ABallIsMovedOutOfAPostAndKeepsItsVelocity) {
  struct Case {
    const char* what;
    double postZ;
    Vec3 ball, want;
  } cases[] = {
      {"beside the post: straight away from the axis", 0, {12, 0, 20}, {15, 0, 20}},
      {"on the axis 3 above the top: lifted by 12", 0, {0, 0, 53}, {0, 0, 65}},
      {"the post's own z plays no part", 100, {12, 0, 20}, {15, 0, 20}},
      {"clear of the post", 0, {16, 0, 20}, {16, 0, 20}},
      {"on the axis beside the post: no direction, not moved", 0, {0, 0, 20}, {0, 0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int post = Node(kObject_obj_cylinder, 0, 0, c.postZ, 10, 5);
    game::Set(post, kSlot_height, 50);
    int ball = Node(kObject_obj_ball, c.ball.x, c.ball.y, c.ball.z, 10, 10);
    // A starting speed that is not zero shows that the response neither stops nor deflects the
    // ball while moving it.
    game::Set(ball, kSlot_hspd, 4);
    Call(osl_Script_cylinder_ball_collision, {Id(post), Id(ball)});
    ExpectPosition(ball, c.want);
    ExpectVelocity(ball, {4, 0, 0});
    ExpectPosition(post, {0, 0, c.postZ});
  }
}

TEST_F(Collisions, ABallAgainstABeamSharesHalfTheOverlapByWhereItTouches) {
  int c = Beam({0, 0, 0}, {100, 0, 0});
  int ball = Node(kObject_obj_ball, 50, 12, 0, 10, 10);
  Call(osl_Script_capsule_ball_collision, {Id(c), Id(ball)});
  // The radii reach 15 and the distance is 12, so the overlap is 3. The ball gains a third of it,
  // 1. The beam's share is a sixth, 0.5, split evenly between its ends because the contact is at
  // the middle.
  ExpectVelocity(c, {0, -0.25, 0});
  ExpectVelocity(game::Ander(c), {0, -0.25, 0});
  ExpectVelocity(ball, {0, 1, 0});
  // Beyond the capsule end the contact is the end itself: 13 from the
  // centre, overlap 2 along (-5, 12) / 13.
  int c2 = Beam({0, 0, 0}, {100, 0, 0});
  int beyond = Node(kObject_obj_ball, -5, 12, 0, 10, 10);
  Call(osl_Script_capsule_ball_collision, {Id(c2), Id(beyond)});
  // Here the contact sits wholly on this end, so it takes the beam's full sixth of the overlap and
  // the other end gets nothing.
  ExpectVelocity(c2, {10.0 / 13 / 6, -24.0 / 13 / 6, 0});
  ExpectVelocity(game::Ander(c2), {0, 0, 0});
  ExpectVelocity(beyond, {-10.0 / 13 / 3, 24.0 / 13 / 3, 0});
  // Momentum: the ball's mass against the beam's two ends.
  Vec3 v1 = Velocity(c2), v2 = Velocity(beyond);
  // The expected sum is not zero: the ball gains twice what the beam's end loses. The other end is
  // left out because it did not move.
  EXPECT_NEAR(10 * v1.y + 10 * v2.y, 24.0 / 13 / 3 * 10 - 24.0 / 13 / 6 * 10, 1e-9);
}

// The radii sum to 10 and the post's axis passes 8 from the beam, an overlap of 2; each end
// changes by half of that. The second case keeps the same result at z 200 over a post of height
// 10, so height plays no part in this response.
TEST_F(Collisions, ABeamAgainstAPostChangesOnlyItsHorizontalVelocities) {
  struct Case {
    const char* what;
    Vec3 a, b, post;
    double dv;  // vspd change of both ends
  } cases[] = {
      {"overlap 2 at the middle", {0, 0, 0}, {100, 0, 0}, {50, 8, 0}, -1},
      {"the same high above a low post", {0, 0, 200}, {100, 0, 200}, {50, 8, 0}, -1},
      {"boxes touching, distance equal to the radii", {0, 0, 0}, {100, 0, 0}, {50, 10, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int beam = Beam(c.a, c.b);
    int post = Node(kObject_obj_cylinder, c.post.x, c.post.y, 0, 10, 5);
    game::Set(post, kSlot_height, 10);
    Call(osl_Script_cylinder_capsule_collision, {Id(post), Id(beam)});
    ExpectVelocity(beam, {0, c.dv, 0});
    ExpectVelocity(game::Ander(beam), {0, c.dv, 0});
    ExpectVelocity(post, {0, 0, 0});
  }
}

// The beams pass 8 apart with radii summing to 10, so the overlap is 2 and each beam takes 1. Both
// are met at their middle, which leaves 0.5 for each end.
TEST_F(Collisions, CrossingBeamsArePushedApartAtTheirClosestPoints) {
  int a = Beam({0, 0, 0}, {100, 0, 0});
  int b = Beam({50, -50, 8}, {50, 50, 8});
  Call(osl_Script_capsule_capsule_collision, {Id(a), Id(b)});
  ExpectVelocity(a, {0, 0, -0.5}, 1e-5);
  ExpectVelocity(game::Ander(a), {0, 0, -0.5}, 1e-5);
  ExpectVelocity(b, {0, 0, 0.5}, 1e-5);
  ExpectVelocity(game::Ander(b), {0, 0, 0.5}, 1e-5);
  // Momentum of the four ends (capsule-end masses share the push).
  double sum = 0;
  for (int id : {a, game::Ander(a), b, game::Ander(b)}) sum += Velocity(id).z;
  EXPECT_NEAR(sum, 0, 1e-9);
}

// Parallel beams have no single closest pair of points. The result settles on parameter 0 of the
// first beam, so its whole share of 1 goes to that end instead of being split 0.5 and 0.5 as for
// crossing beams.
TEST_F(Collisions, ParallelBeamsGiveTheirShareToTheFirstBeamsCapsuleEnd) {
  int a = Beam({0, 0, 0}, {100, 0, 0});
  int b = Beam({0, 8, 0}, {100, 8, 0});
  Call(osl_Script_capsule_capsule_collision, {Id(a), Id(b)});
  EXPECT_NEAR(Res(kSlot_res_a_t), 0, 1e-6);
  EXPECT_NEAR(Velocity(a).y, -1, 1e-5);
  EXPECT_NEAR(Velocity(game::Ander(a)).y, 0, 1e-5);
}

// Each end's factor is 1 - (1 - 0.9) * weight, where the weight is 1 - t for the capsule end and t
// for the other. At t = 0.5 both get 1 - 0.1 * 0.5 = 0.95.
TEST_F(Collisions, SlowingABeamDampsTheEndNearestToThePointMost) {
  struct Case {
    double t, capsule, ander;
  } cases[] = {{0, 0.9, 1}, {0.5, 0.95, 0.95}, {1, 1, 0.9}};
  for (const Case& c : cases) {
    // A new beam for each case keeps the damping from compounding over the cases.
    int beam = Beam({0, 0, 0}, {100, 0, 0});
    for (int id : {beam, game::Ander(beam)}) {
      game::Set(id, kSlot_hspd, 2);
      game::Set(id, kSlot_vspd, -4);
      game::Set(id, kSlot_zspd, 8);
    }
    Call(osl_Script_slow_capsule, {Id(beam), c.t, 0.9});
    ExpectVelocity(beam, {2 * c.capsule, -4 * c.capsule, 8 * c.capsule}, 1e-12);
    ExpectVelocity(game::Ander(beam), {2 * c.ander, -4 * c.ander, 8 * c.ander}, 1e-12);
  }
}

TEST_F(Collisions, NoResponseEverWritesANonFiniteValue) {
  // Beams of no length, coincident beams and centres, bodies without mass.
  int point = Beam({5, 5, 5}, {5, 5, 5}, 5, 0, 0);
  int same = Beam({5, 5, 5}, {5, 5, 5}, 5, 0, 0);
  int across = Beam({0, 5, 5}, {10, 5, 5}, 5, 0, 0);
  int ball = Node(kObject_obj_ball, 5, 5, 5, 0, 5);
  int ball2 = Node(kObject_obj_ball, 5, 5, 5, 0, 5);
  int post = Node(kObject_obj_cylinder, 5, 5, 0, 0, 5);
  game::Set(post, kSlot_height, 50);
  // The bodies are shared by all the calls below. A NaN stays NaN through later additions, so one
  // check at the end covers the whole sequence, though it names the body and not the call.
  Call(osl_Script_capsule_capsule_collision, {Id(point), Id(same)});
  Call(osl_Script_capsule_capsule_collision, {Id(across), Id(point)});
  // The same pair is passed in both orders because the two arguments are not treated alike: the
  // beam of no length has to work as first and as second.
  Call(osl_Script_capsule_capsule_collision, {Id(point), Id(across)});
  Call(osl_Script_capsule_ball_collision, {Id(point), Id(ball)});
  Call(osl_Script_capsule_ball_collision, {Id(across), Id(ball)});
  Call(osl_Script_cylinder_capsule_collision, {Id(post), Id(point)});
  Call(osl_Script_cylinder_capsule_collision, {Id(post), Id(across)});
  Call(osl_Script_ball_ball_collision, {Id(ball), Id(ball2)});
  Call(osl_Script_cylinder_ball_collision, {Id(post), Id(ball)});
  for (int id : {point, game::Ander(point), same, game::Ander(same), across, game::Ander(across), ball, ball2}) {
    Vec3 v = Velocity(id), p = game::NodePos(id);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << id;
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << id;
  }
}

}  // namespace
