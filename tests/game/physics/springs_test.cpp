// springs_test.cpp -- springs between nodes, to fixed points, between the
// calling rope's array nodes and at points along beams: velocity changes to
// the law's exact numbers, the acting test with its flags, momentum kept,
// and nothing non-finite from ends on one spot or nodes without mass.
#include <cmath>

#include "tests/game/game_room.h"

namespace {

using namespace gametest;
using game::Vec3;

class Springs : public GameRoom {};

TEST_F(Springs, TwoNodesShareTheImpulseByMassAndActOnlyAsTheirFlagsAllow) {
  struct Case {
    const char* what;
    double bx, ma, mb, rest, k;
    std::vector<double> flags;  // push, pull as passed
    double dva, dvb;            // hspd changes of a (at x 100) and b
  } cases[] = {
      {"stretched, equal masses", 0, 10, 10, 50, 1, {}, -25, 25},
      {"stretched, b three times heavier", 0, 10, 30, 50, 1, {}, -37.5, 12.5},
      {"at rest length", 50, 10, 10, 50, 1, {}, 0, 0},
      {"compressed, push 0", 70, 10, 10, 50, 1, {0}, 0, 0},
      {"compressed, push 0.5", 70, 10, 10, 50, 1, {0.5}, 0, 0},
      {"compressed, push 1", 70, 10, 10, 50, 1, {1}, 10, -10},
      {"compressed, push 2", 70, 10, 10, 50, 1, {2}, 10, -10},
      {"stretched, pull 0", 0, 10, 10, 50, 1, {1, 0}, 0, 0},
      {"stretched, push 0 and pull on: a string", 0, 10, 10, 50, 1, {0, 1}, -25, 25},
      {"stiffness 0", 0, 10, 10, 50, 0, {}, 0, 0},
      {"rest 0 with the ends on one spot", 100, 10, 10, 0, 1, {}, 0, 0},
      {"ends on one spot with push on", 100, 10, 10, 20, 1, {}, 0, 0},
      {"no mass on either end: equal halves", 0, 0, 0, 50, 1, {}, -25, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int a = Node(kObject_obj_moveable, 100, 0, 0, c.ma);
    int b = Node(kObject_obj_moveable, c.bx, 0, 0, c.mb);
    game::Set(a, kSlot_hspd, 1);
    std::vector<double> args = {static_cast<double>(a), static_cast<double>(b), c.rest, c.k};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    EXPECT_EQ(CallList(osl_Script_spring, args), 0);
    ExpectVelocity(a, {1 + c.dva, 0, 0});
    ExpectVelocity(b, {c.dvb, 0, 0});
    // Momentum is kept whatever the masses.
    if (c.ma > 0) EXPECT_NEAR(c.ma * c.dva + c.mb * c.dvb, 0, 1e-9);
  }
}

TEST_F(Springs, ObliqueSpringsChangeTheRelativeVelocityByStiffnessTimesError) {
  // a - b = (30, 40, 120): length 130; rest 100, k 0.5: relative change 15
  // along the unit (3, 4, 12) / 13, shared 3 : 1 by the masses 10 and 30.
  int a = Node(kObject_obj_moveable, 30, 40, 120, 10);
  int b = Node(kObject_obj_moveable, 0, 0, 0, 30);
  Call(osl_Script_spring, {static_cast<double>(a), static_cast<double>(b), 100, 0.5});
  double j = 15.0 / 13;
  ExpectVelocity(a, {-3 * j * 0.75, -4 * j * 0.75, -12 * j * 0.75});
  ExpectVelocity(b, {3 * j * 0.25, 4 * j * 0.25, 12 * j * 0.25});
}

TEST_F(Springs, ANodeSpringsToAFixedPointWithTheWholeImpulse) {
  int n = Node(kObject_obj_moveable, 0, 0, 10, 1000);
  Call(osl_Script_spring_to_point, {static_cast<double>(n), 0, 0, 0, 4, 0.5});
  ExpectVelocity(n, {0, 0, -3});
  // Pull off: the stretched spring does nothing; on the point itself nothing.
  Call(osl_Script_spring_to_point, {static_cast<double>(n), 0, 0, 0, 4, 0.5, 1, 0});
  ExpectVelocity(n, {0, 0, -3});
  Call(osl_Script_spring_to_point, {static_cast<double>(n), 0, 0, 10, 4, 0.5});
  ExpectVelocity(n, {0, 0, -3});
}

TEST_F(Springs, ArrayNodesPushAndPullAlwaysAndShareEqually) {
  auto rope = [&](double x1) {
    for (int i = 0; i < 2; ++i) {
      game::SetAt(self_, kSlot_node_x, i, i == 0 ? 0 : x1);
      for (int slot : {kSlot_node_y, kSlot_node_z, kSlot_node_hspd, kSlot_node_vspd, kSlot_node_zspd})
        game::SetAt(self_, slot, i, 0);
    }
  };
  struct Case {
    double x1, dv0;
  } cases[] = {{30, 9.5}, {10, -9.5}, {0, 0}};
  for (const Case& c : cases) {
    rope(c.x1);
    Call(osl_Script_spring_node, {0, 1, 0.95, 20});
    EXPECT_NEAR(game::GetAt(self_, kSlot_node_hspd, 0), c.dv0, 1e-9) << c.x1;
    EXPECT_NEAR(game::GetAt(self_, kSlot_node_hspd, 1), -c.dv0, 1e-9) << c.x1;
  }
  rope(30);
  Call(osl_Script_spring_node_to_point, {1, 0, 0, 0, 0.5, 20});
  EXPECT_NEAR(game::GetAt(self_, kSlot_node_hspd, 1), -5, 1e-9);
  EXPECT_EQ(game::GetAt(self_, kSlot_node_hspd, 0), 0);
}

TEST_F(Springs, BeamPointsShareTheirImpulseBetweenTheBeamsEnds) {
  int a = Beam({0, 0, 0}, {100, 0, 0});
  int b = Beam({0, 40, 0}, {50, 40, 0});
  Call(osl_Script_spring_capsules, {static_cast<double>(a), 0.25, static_cast<double>(b), 0.5, 20, 1});
  ExpectVelocity(a, {0, 7.5, 0});
  ExpectVelocity(game::Ander(a), {0, 2.5, 0});
  ExpectVelocity(b, {0, -5, 0});
  ExpectVelocity(game::Ander(b), {0, -5, 0});

  int c = Beam({0, 0, 0}, {100, 0, 0});
  Call(osl_Script_spring_capsule_to_point, {static_cast<double>(c), 0.25, 25, 0, 40, 0, 0.2});
  ExpectVelocity(c, {0, 0, 6});
  ExpectVelocity(game::Ander(c), {0, 0, 2});
  // Beyond the ander end the shares extrapolate: -0.5 and 1.5 of 8.
  int d = Beam({0, 0, 0}, {100, 0, 0});
  Call(osl_Script_spring_capsule_to_point, {static_cast<double>(d), 1.5, 150, 0, 40, 0, 0.2});
  ExpectVelocity(d, {0, 0, -4});
  ExpectVelocity(game::Ander(d), {0, 0, 12});
}

TEST_F(Springs, TheBallOfABeamSpringHasItsVelocityReplaced) {
  int c = Beam({0, 0, 0}, {100, 0, 0});
  int ball = Node(kObject_obj_ball, 50, 0, 30, 10, 5);
  game::Set(ball, kSlot_hspd, 3);
  Call(osl_Script_spring_capsule_ball, {static_cast<double>(c), 0.5, static_cast<double>(ball), 20, 1});
  ExpectVelocity(c, {0, 0, 2.5});
  ExpectVelocity(game::Ander(c), {0, 0, 2.5});
  ExpectVelocity(ball, {0, 0, -5});
  // At rest length it does not act and the ball keeps its velocity.
  int resting = Node(kObject_obj_ball, 50, 0, 20, 10, 5);
  game::Set(resting, kSlot_hspd, 3);
  Call(osl_Script_spring_capsule_ball, {static_cast<double>(c), 0.5, static_cast<double>(resting), 20, 1});
  ExpectVelocity(resting, {3, 0, 0});
}

TEST_F(Springs, NoSpringEverWritesANonFiniteVelocity) {
  // Beams of no length, ends on one spot, nodes without mass.
  int flat = Beam({5, 5, 5}, {5, 5, 5}, 5, 0, 0);
  int other = Beam({5, 5, 5}, {5, 5, 5}, 5, 0, 0);
  int ball = Node(kObject_obj_ball, 5, 5, 5, 0, 5);
  Call(osl_Script_spring, {static_cast<double>(flat), static_cast<double>(game::Ander(flat)), 150, 0.95});
  Call(osl_Script_spring_capsules, {static_cast<double>(flat), 0.5, static_cast<double>(other), 0.5, 10, 1});
  Call(osl_Script_spring_capsule_ball, {static_cast<double>(flat), 0.5, static_cast<double>(ball), 10, 1});
  Call(osl_Script_spring_capsule_to_point, {static_cast<double>(flat), 0.5, 5, 5, 5, 10, 1});
  Call(osl_Script_spring_to_point, {static_cast<double>(ball), 5, 5, 5, 10, 1});
  for (int id : {flat, game::Ander(flat), other, game::Ander(other), ball}) {
    Vec3 v = Velocity(id);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << id;
  }
  // Stretched beams without mass still move by the law, in equal halves.
  int light = Beam({0, 0, 0}, {100, 0, 0}, 5, 0, 0);
  int light2 = Beam({0, 40, 0}, {100, 40, 0}, 5, 0, 0);
  Call(osl_Script_spring_capsules, {static_cast<double>(light), 0, static_cast<double>(light2), 0, 20, 1});
  ExpectVelocity(light, {0, 10, 0});
  ExpectVelocity(light2, {0, -10, 0});
}

}  // namespace
