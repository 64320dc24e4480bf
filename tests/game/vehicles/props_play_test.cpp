// props_play_test.cpp -- the level's vehicles and props in play on the whole
// level: the four tyres the go-kart needs, as the layout leaves them, and
// how each comes free for the player.
#include <cmath>
#include <vector>

#include "tests/game/world/level_play.h"

namespace {

using namespace gametest;

class PropsPlay : public LevelPlay {
 protected:
  // Every instance of the object and its children, those culled by distance
  // as well.
  static std::vector<int> AllOf(int object) {
    std::vector<int> out;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) { out.push_back(game::SelfId(s)); });
    for (int i = 0; i < game::Get(game::kWorld, kSlot_culled_obj_count); ++i) {
      int id = static_cast<int>(game::GetAt(game::kWorld, kSlot_culled_obj, i));
      if (game::GetBuiltin(id, g_VAR_object_index) == object) out.push_back(id);
    }
    return out;
  }
  static int TyreNear(double x, double y, double reach) {
    for (int id : AllOf(kObject_obj_autoband))
      if (std::hypot(game::X(id) - x, game::Y(id) - y) < reach) return id;
    return -1;
  }
};

// One tyre lies free by the kart, one is buried, one hangs in the tree
// nearest its placer and one is tied under the balloon: four, one for each
// wheel.
TEST_F(PropsPlay, TheLevelHoldsFourTyresFreeBuriedHangingAndUnderTheBalloon) {
  Play(2);
  EXPECT_EQ(AllOf(kObject_obj_autoband).size(), 4u);
  int free = TyreNear(-304, 2335, 30);
  int buried = TyreNear(-476, 2010, 5);
  ASSERT_GT(free, 0);
  ASSERT_GT(buried, 0);
  EXPECT_EQ(game::Get(free, kSlot_ingegraven), 0);
  EXPECT_EQ(game::Get(free, kSlot_my_tree), game::kNoone);
  EXPECT_EQ(game::Get(buried, kSlot_ingegraven), 1);
  int hanging = -1;
  for (int id : AllOf(kObject_obj_autoband))
    if (game::Get(id, kSlot_my_tree) != game::kNoone) hanging = id;
  ASSERT_GT(hanging, 0);
  int tree = static_cast<int>(game::Get(hanging, kSlot_my_tree));
  EXPECT_EQ(game::GetBuiltin(tree, g_VAR_object_index), kObject_obj_tree);
  std::vector<int> balloons = AllOf(kObject_obj_ballon);
  ASSERT_EQ(balloons.size(), 1u);
}

}  // namespace
