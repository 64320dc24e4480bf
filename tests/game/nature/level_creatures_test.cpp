// level_creatures_test.cpp -- the garden's creatures and decor in the level as
// the game starts it: the placed sheep with their feet, the named sheep
// behind the fence, the grass set up without blades, the bushes and
// mushrooms, all stepped and drawn for some seconds without a script error.
#include <cmath>

#include "tests/game/nature/nature_room.h"

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

class LevelCreatures : public NatureRoom {
 protected:
  bool BuildsLevel() const override { return true; }
};

TEST_F(LevelCreatures, ThePlacedSheepBushesAndMushroomsLiveThroughFiveSeconds) {
  EXPECT_EQ(Count(kObject_obj_schaap), 3);
  EXPECT_EQ(Count(kObject_obj_schaap_voet), 12);
  EXPECT_EQ(Count(kObject_obj_mushroom), 21);
  EXPECT_EQ(Count(kObject_obj_really_big_bush), 24);
  EXPECT_EQ(Count(kObject_obj_bush), 99);
  EXPECT_GE(Count(kObject_obj_big_bush), 143);
  EXPECT_EQ(game::Get(kWorld, kSlot_grass_count), 0);
  EXPECT_EQ(game::Get(kWorld, kSlot_spawn_rad), 1200);
  EXPECT_EQ(game::Get(kWorld, kSlot_regen_dist), 1800);
  int behind = 0;
  for (int s : All(kObject_obj_schaap)) behind += game::Get(s, kSlot_chase_if_hekjes_destroyed) == 1;
  EXPECT_EQ(behind, 1);
  for (int step = 0; step < 300; ++step) DoAStep();
  ASSERT_EQ(test_errors::TakeLastErrorMessage(), "");
  for (int s : All(kObject_obj_schaap)) {
    SCOPED_TRACE(s);
    int head = Head(s);
    for (int id : {s, head})
      for (double v : {game::X(id), game::Y(id), game::Get(id, kSlot_z), game::Get(id, kSlot_hspd)})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(game::Get(s, kSlot_wol_scale), 1);
    for (int i = 0; i < 4; ++i) {
      int foot = static_cast<int>(game::GetAt(s, kSlot_voet, i));
      EXPECT_GE(Depth(foot), Depth(s) + 1 - 1e-3);
    }
  }
}

}  // namespace
