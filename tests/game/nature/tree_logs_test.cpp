// tree_logs_test.cpp -- a fallen trunk makes its far end 190 to 210 away,
// the same under the same seed, lies level at height 20 from its first step
// and takes its far end with it when it goes.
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

}  // namespace
