// goals_from_title_test.cpp -- the area goals won by play alone: each a
// recording of keys from the very start of the game (the logo, the title,
// the walk out of the start) on the level as the game builds it, played
// back in the game loop, which ends with the goal's flag set and its piece
// of the map in the mailbox. The recordings were found by a player that
// steers by what it sees of the level (the DISABLED_ cases, run by hand
// with --gtest_also_run_disabled_tests, write a script anew).
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/playbacks/from_the_title.h"

namespace {

using namespace gametest;

TEST_F(FromTheTitle, TheOrchardIsPlantedByPlayAlone) {
  SKIP_UNDER_THE_SANITIZER();
  // The game as it starts: the logo's intro to come.
  ASSERT_GT(FirstOf(kObject_intro), 0);
  PlayScript("orchard_from_the_title");
  EXPECT_EQ(game::Get(man_, kSlot_controlled), 1);
  EXPECT_EQ(game::GetGlobal(kSlot_player_trees_made), 3);
  int inside = 0;
  for (int tree : AllOf(kObject_obj_tree))
    if (game::Get(tree, kSlot_player_made) == 1 && std::hypot(game::X(tree) + 643, game::Y(tree) - 543) < 300) ++inside;
  EXPECT_EQ(inside, 3);
  ExpectRewarded(*sounds_, kSlot_orchard_completed, 0, kSettled);
  for (int flag : {kSlot_skelter_completed, kSlot_sheep_pen_completed, kSlot_house_completed}) EXPECT_FALSE(Met(flag));
}

// The orchard: three apples planted in holes the orchard's shovel digs,
// each watered with the can until it grows into a tree. The orchard has
// one apple; the other two are shaken off the grown trees east of its
// fence, out and in through the gap in the fence's east side.
TEST_F(FromTheTitle, DISABLED_SteerTheOrchard) {
  ASSERT_TRUE(IntoTheOrchardForTheShovel());
  std::vector<int> holes;
  for (auto [x, y] : {std::pair{-600.0, 660.0}, {-680.0, 660.0}, {-640.0, 560.0}}) {
    const std::vector<int> before = AllOf(kObject_obj_gat);
    Go(x, y, 8);
    HoldKey(SDL_SCANCODE_Z, true);
    Play(60);
    HoldKey(SDL_SCANCODE_Z, false);
    Play(10);
    holes.push_back(NewOf(kObject_obj_gat, before));
    ASSERT_GE(holes.back(), 0) << "no hole dug";
  }
  Go(-560, 580, 10);
  HoldKey(SDL_SCANCODE_X, false);
  Play(20);
  Log("three holes dug, the shovel put down");

  std::vector<int> planted;
  auto plant = [&](int apple, int hole) {
    const std::vector<int> before = AllOf(kObject_obj_applehole);
    if (!Holds(apple) && !Pick(apple)) Log("apple NOT TAKEN");
    Go(game::X(hole), game::Y(hole), 20);
    Play(5);
    HoldKey(SDL_SCANCODE_X, false);
    PlayUntil([&] { return NewOf(kObject_obj_applehole, before) >= 0; }, 120);
    planted.push_back(NewOf(kObject_obj_applehole, before));
    Log("planted " + std::to_string(planted.back()));
  };
  auto in = [&] { Route({{-400, 640}, {-520, 640}}); };
  auto out = [&] { Route({{-520, 640}, {-400, 640}}); };
  plant(NearestOf(kObject_obj_apple, -659, 441), holes[0]);

  // A grown tree is held by its trunk and walked to and fro until the
  // apples of its crown come off.
  auto shake = [&](int tree) {
    const double top = game::Get(tree, kSlot_top);
    auto hanging = [&] {
      for (int a : AllOf(kObject_obj_apple))
        if (game::Get(a, kSlot_my_tree_top) == top) return true;
      return false;
    };
    Go(game::X(tree) - 30, game::Y(tree) + 40, 15);
    HoldKey(SDL_SCANCODE_X, true);
    WalkUntil(game::X(tree), game::Y(tree), 1, [&] { return Item() != game::kNoone; }, 200);
    for (int i = 0; i < 30 && hanging(); ++i) {
      HoldArrows(i % 2 ? 1 : -1, 0);
      Play(18);
    }
    HoldArrows(0, 0);
    HoldKey(SDL_SCANCODE_X, false);
    Log(std::string("shaken: ") + (hanging() ? "some hang" : "all fell"));
  };
  // The two grown trees nearest the gap whose crowns hold apples.
  std::vector<std::pair<double, int>> bearing;
  for (int tree : AllOf(kObject_obj_tree)) {
    const double top = game::Get(tree, kSlot_top);
    bool apples = false;
    for (int a : AllOf(kObject_obj_apple)) apples = apples || game::Get(a, kSlot_my_tree_top) == top;
    if (apples) bearing.emplace_back(std::hypot(game::X(tree) + 400, game::Y(tree) - 640), tree);
  }
  std::sort(bearing.begin(), bearing.end());
  ASSERT_GE(bearing.size(), 2u);
  out();
  for (int i = 0; i < 2; ++i) shake(bearing[i].second);
  std::vector<int> loose;
  for (int a : AllOf(kObject_obj_apple))
    if (game::Get(a, kSlot_my_tree_top) == game::kNoone) loose.push_back(a);
  ASSERT_GE(loose.size(), 2u);
  // Taken once they lie still.
  PlayUntil([&] {
    for (int a : loose)
      if (game::Get(a, kSlot_z) > 16 || std::hypot(game::Get(a, kSlot_hspd), game::Get(a, kSlot_vspd)) > 0.2) return false;
    return true;
  }, 300);
  for (int i = 0; i < 2; ++i) {
    Pick(loose[i]);
    in();
    plant(loose[i], holes[i + 1]);
    out();
  }

  Pick(NearestOf(kObject_obj_gieter, -365, 455));
  Log("the can");
  in();
  for (int p : planted) {
    Go(game::X(p), game::Y(p), 15);
    HoldKey(SDL_SCANCODE_Z, true);
    PlayUntil([&] { return !QXOSL_instance_exists(nullptr, nullptr, p); }, 200);
    HoldKey(SDL_SCANCODE_Z, false);
    Log("watered");
  }
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_orchard_completed); }, 600));
  Log("the orchard's goal met");
  WriteScript("orchard_from_the_title",
              "# From the start of the game, written by the steering player of\n"
              "# goals_from_title_test.cpp: the title answered, the walk of the window\n"
              "# test into the orchard, three holes dug with the orchard's shovel, the\n"
              "# orchard's apple planted in the first; out through the gap in the east\n"
              "# fence, two grown trees there shaken by their trunks until their apples\n"
              "# fall, those apples carried in and planted, and the watering can\n"
              "# brought in to water the three: they grow into the orchard's trees.\n");
}

}  // namespace
