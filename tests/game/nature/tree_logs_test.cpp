// tree_logs_test.cpp -- a fallen trunk makes its far end 190 to 210 away,
// the same under the same seed, lies level at height 20 from its first step
// and takes its far end with it when it goes; a character lands on it and
// walks along it, and one walking into its side is held outside it.
#include <cmath>

#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class TreeLogs : public ConstructionRoom {
 protected:
  int Seeded(double x, double y) {
    game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {x + y * 5000});
    return Place(kObject_obj_boomstronk, x, y);
  }
};

TEST_F(TreeLogs, ALogReachesItsFarEndTheSameWayUnderTheSameSeedAndLiesLevel) {
  for (auto [x, y] : {std::pair{-400.0, 120.0}, {300.0, -250.0}}) {
    int a = Seeded(x, y);
    int b = Seeded(x, y);
    int far = game::RefAt(a, kSlot_next);
    ASSERT_NE(far, kNoone);
    double length = Distance2D(a, far);
    EXPECT_GE(length, 190 - 1e-3);
    EXPECT_LE(length, 210 + 1e-3);
    EXPECT_NEAR(length, game::Get(a, kSlot_length), 1e-3);
    EXPECT_EQ(game::X(far), game::X(game::RefAt(b, kSlot_next)));
    EXPECT_EQ(game::Y(far), game::Y(game::RefAt(b, kSlot_next)));
    EXPECT_EQ(game::Get(far, kSlot_radius), 20);
    EXPECT_EQ(game::Get(a, kSlot_sta_radius), 10);
    DoAStep();
    EXPECT_EQ(game::Get(a, kSlot_z), 20);
    EXPECT_EQ(game::Get(far, kSlot_z), 20);
    int farB = game::RefAt(b, kSlot_next);
    Destroy(b);
    DoAStep();
    EXPECT_FALSE(Exists(farB));
    EXPECT_TRUE(Exists(far));
    Destroy(a);
    DoAStep();
    EXPECT_FALSE(Exists(far));
  }
}

TEST_F(TreeLogs, ACharacterDroppedOnALogLandsOnItAndWalksAlongIt) {
  int log = Seeded(0, 0);
  int far = game::RefAt(log, kSlot_next);
  double ux = (game::X(far) - game::X(log)) / Distance2D(log, far), uy = (game::Y(far) - game::Y(log)) / Distance2D(log, far);
  double mx = game::X(log) + ux * 60, my = game::Y(log) + uy * 60;
  int man = Make(kObject_man, mx, my);
  int head = game::RefAt(man, kSlot_hoofd);
  PutAtRest(man, mx, my, 100);
  PutAtRest(head, mx, my, 100 + game::Get(man, kSlot_length));
  game::Set(man, kSlot_on_ground, 0);
  game::Set(man, kSlot_staat_op, kNoone);
  Steps(90);
  ASSERT_EQ(game::Get(man, kSlot_staat_op), log);
  EXPECT_GT(game::Get(man, kSlot_z), 20 + 20);
  double t = game::Get(man, kSlot_sta_t);
  // Pushed along the log, it walks on it towards the far end.
  for (int i = 0; i < 60; ++i) {
    game::Set(man, kSlot_hspd, game::Get(man, kSlot_hspd) + ux * 0.5);
    game::Set(man, kSlot_vspd, game::Get(man, kSlot_vspd) + uy * 0.5);
    DoAStep();
    ASSERT_EQ(game::Get(man, kSlot_staat_op), log) << i;
  }
  EXPECT_GT(game::Get(man, kSlot_sta_t), t + 0.1);
}

TEST_F(TreeLogs, ACharacterWalkingIntoALogsSideIsHeldOutsideIt) {
  int log = Seeded(0, 0);
  int far = game::RefAt(log, kSlot_next);
  double ux = (game::X(far) - game::X(log)) / Distance2D(log, far), uy = (game::Y(far) - game::Y(log)) / Distance2D(log, far);
  // Beside the log's middle, 60 off its axis, pushed straight at it.
  double mx = game::X(log) + ux * 100 - uy * 60, my = game::Y(log) + uy * 100 + ux * 60;
  int man = Make(kObject_man, mx, my);
  game::SetBuiltin(man, g_VAR_x, mx);
  game::SetBuiltin(man, g_VAR_y, my);
  Steps(5);
  double least = 1e9;
  for (int i = 0; i < 90; ++i) {
    game::Set(man, kSlot_hspd, game::Get(man, kSlot_hspd) + uy * 0.5);
    game::Set(man, kSlot_vspd, game::Get(man, kSlot_vspd) - ux * 0.5);
    DoAStep();
    // The signed distance from the log's axis, positive on the side it came from.
    double side = -(game::X(man) - game::X(log)) * uy + (game::Y(man) - game::Y(log)) * ux;
    least = std::fmin(least, side);
  }
  EXPECT_GT(least, 20);
  EXPECT_LT(least, 60);
  EXPECT_NE(game::Get(man, kSlot_staat_op), log);
}

}  // namespace
