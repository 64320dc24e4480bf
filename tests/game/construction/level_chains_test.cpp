// level_chains_test.cpp -- the level as the game builds it: its edge,
// wall and iron-fence points linked into the chains the level relies on,
// and the whole level stepped with its holes, beams, sheets, apples,
// posts and walls running their events and every body staying finite.
#include <cmath>
#include <set>

#include "game/construction/construction.h"
#include "tests/game/game_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class LevelChains : public GameRoom {
 protected:
  bool BuildsLevel() const override { return true; }
  static std::vector<int> Points(int object) {
    std::vector<int> out;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) { out.push_back(game::SelfId(s)); });
    return out;
  }
  static int Next(int id) { return game::IdOf(game::Get(id, kSlot_next)); }
  static int Segments(const std::vector<int>& points) {
    int n = 0;
    for (int p : points) n += Next(p) != kNoone;
    return n;
  }
};

TEST_F(LevelChains, TheLevelsPointsFormTheChainsItIsBuiltOn) {
  std::vector<int> middle = Points(kObject_obj_midden_rand);
  ASSERT_EQ(middle.size(), 18u);
  // One closed ring: following the links from any point visits all 18.
  std::set<int> seen;
  int p = middle[0];
  for (int i = 0; i < 18 && p != kNoone; ++i) {
    seen.insert(p);
    p = Next(p);
  }
  EXPECT_EQ(p, middle[0]);
  EXPECT_EQ(seen.size(), 18u);

  std::vector<int> outer = Points(kObject_obj_wereld_rand);
  ASSERT_EQ(outer.size(), 76u);
  EXPECT_EQ(Segments(outer), 76);

  std::vector<int> iron = Points(kObject_obj_ijzeren_hek);
  ASSERT_EQ(iron.size(), 5u);
  EXPECT_EQ(Segments(iron), 4);

  std::vector<int> walls = Points(kObject_obj_muur);
  ASSERT_EQ(walls.size(), 24u);
  EXPECT_EQ(Segments(walls), 16);
  // Links of one rebuild never form a cycle of walls, so 24 points with 16
  // links fall into 8 separate walls.
  for (int w : walls) {
    int q = w;
    for (int hops = 0; hops < 24 && q != kNoone; ++hops) q = Next(q);
    EXPECT_EQ(q, kNoone) << w;
  }
}

TEST_F(LevelChains, TheLevelStepsWithItsBuildingAndGardenBodiesFinite) {
  for (int step = 0; step < 240; ++step) DoAStep();
  for (int object : {kObject_obj_balk, kObject_obj_golfplaat, kObject_obj_apple, kObject_obj_gat, kObject_obj_paaltje,
                     kObject_obj_muur, kObject_obj_stok}) {
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) {
      int id = game::SelfId(s);
      for (double v : {game::X(id), game::Y(id), game::SelfGetOr0(s, kSlot_z), game::SelfGetOr0(s, kSlot_hspd),
                       game::SelfGetOr0(s, kSlot_vspd), game::SelfGetOr0(s, kSlot_zspd)})
        ASSERT_TRUE(std::isfinite(v)) << object << " " << id;
    });
  }
  // The level's holes have opened.
  for (int hole : Points(kObject_obj_gat)) EXPECT_GT(game::Get(hole, kSlot_radius), 24.9);
}

}  // namespace
