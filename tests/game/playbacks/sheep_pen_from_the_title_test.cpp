// sheep_pen_from_the_title_test.cpp -- the sheep pen won by play alone: a
// recording of keys from the very start of the game on the level as the
// game builds it, played back in the game loop, which frees the two sheep
// outside the pen and leads them in behind apples. The recording was
// found by the steering player below (DISABLED_, run by hand with
// --gtest_also_run_disabled_tests, writes the script anew).
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/game/playbacks/from_the_title.h"

namespace {

using namespace gametest;

TEST_F(FromTheTitle, TheSheepPenIsFilledByPlayAlone) {
  SKIP_UNDER_THE_SANITIZER();
  // The game as it starts: the logo's intro to come, one sheep in the pen,
  // one waiting behind its fence, one tied by the rope to a post.
  ASSERT_GT(FirstOf(kObject_intro), 0);
  const auto [inPen, fenced, grazing] = LevelSheep();
  const int tether = NearestOf(kObject_obj_paaltje, -140, 277);
  const int fencePost = NearestOf(kObject_obj_paaltje, -64, 830);
  const int rope = FirstOf(kObject_obj_rope);
  ASSERT_EQ(game::Get(fenced, kSlot_chase_if_hekjes_destroyed), 1);
  PlayScript("sheep_pen_from_the_title");
  EXPECT_EQ(game::Get(man_, kSlot_controlled), 1);
  // Both posts broke out of the ground: the rope hangs from the sheep's
  // head alone, and the fence the other sheep waited behind lost a piece.
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, tether));
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, fencePost));
  EXPECT_EQ(game::Get(rope, kSlot_start_attached_to), game::Get(grazing, kSlot_hoofd));
  EXPECT_EQ(game::Get(rope, kSlot_end_attached_to), game::kNoone);
  bool pieceGone = false;
  for (int i = 0; i < game::Get(fenced, kSlot_start_hekjes_count); ++i)
    pieceGone = pieceGone ||
                !QXOSL_instance_exists(nullptr, nullptr, static_cast<int>(game::GetAt(fenced, kSlot_start_hekjes, i)));
  EXPECT_TRUE(pieceGone);
  // All three inside, with the apple that led them, let go at the end at
  // the player's feet.
  const int apple = NearestOf(kObject_obj_apple, game::X(man_), game::Y(man_));
  EXPECT_LT(std::hypot(game::X(apple) - game::X(man_), game::Y(apple) - game::Y(man_)), 60);
  for (int id : {inPen, fenced, grazing, apple})
    EXPECT_LT(std::hypot(game::X(id) - 1160, game::Y(id) - 29), 400) << id;
  ExpectRewarded(*sounds_, kSlot_sheep_pen_completed, 0, kSettled);
  for (int flag : {kSlot_skelter_completed, kSlot_orchard_completed, kSlot_house_completed}) EXPECT_FALSE(Met(flag));
}

// The sheep pen: the orchard's shovel digs a hole beside the post the
// grazing sheep's rope is tied to and one beside a post of the other
// sheep's fence; both posts break out. The orchard's apple is the
// neighbour's by then, so a grown tree is shaken for one, and with it held
// high the sheep from behind the fence is led out and to the grazing one;
// that one follows the orchard's apple in the neighbour's hands, and the
// neighbour keeps after the player, so both come along into the pen.
TEST_F(FromTheTitle, DISABLED_SteerThePen) {
  const auto [inPen, fenced, grazing] = LevelSheep();
  ASSERT_TRUE(IntoTheOrchardForTheShovel());
  Route({{-520, 640}, {-400, 640}});
  // The blade comes down about 45 ahead of the player, the way it last
  // walked: the player walks the last stretch straight at the post.
  auto breakOut = [&](int post, double fromX, double fromY) {
    const double px = game::X(post), py = game::Y(post);
    for (int tries = 0; tries < 4 && QXOSL_instance_exists(nullptr, nullptr, post); ++tries) {
      Go(px + 2.5 * fromX, py + 2.5 * fromY, 10);
      Go(px + fromX, py + fromY, 4);
      const std::vector<int> before = AllOf(kObject_obj_gat);
      HoldKey(SDL_SCANCODE_Z, true);
      PlayUntil([&] { return NewOf(kObject_obj_gat, before) >= 0; }, 120);
      HoldKey(SDL_SCANCODE_Z, false);
      Play(5);
      const int hole = NewOf(kObject_obj_gat, before);
      if (hole >= 0)
        Log("a hole at (" + std::to_string(int(game::X(hole))) + ", " + std::to_string(int(game::Y(hole))) + ")" +
            (QXOSL_instance_exists(nullptr, nullptr, post) ? ", the post stands" : ", the post broke out"));
      fromX *= 0.85;
      fromY *= 0.85;
    }
    return !QXOSL_instance_exists(nullptr, nullptr, post);
  };
  const int tether = NearestOf(kObject_obj_paaltje, -140, 277);
  ASSERT_TRUE(breakOut(tether, 0, -44));
  Log("the tether post broken out");
  Route({{0, 600}});
  const int fencePost = NearestOf(kObject_obj_paaltje, -64, 830);
  ASSERT_TRUE(breakOut(fencePost, 44, 0));
  Log("the fence post broken out");
  HoldKey(SDL_SCANCODE_X, false);
  Play(20);
  Log("the shovel put down");

  // The orchard's apple is the neighbour's by now: a grown tree near by is
  // held by its trunk and walked to and fro until an apple comes off.
  auto hangingFrom = [&](int tree) {
    int n = 0;
    for (int a : AllOf(kObject_obj_apple))
      if (game::Get(a, kSlot_my_tree_top) == game::Get(tree, kSlot_top)) ++n;
    return n;
  };
  int tree = -1;
  double best = 1e300;
  for (int t : AllOf(kObject_obj_tree)) {
    const double d = std::hypot(game::X(t) - game::X(man_), game::Y(t) - game::Y(man_));
    if (hangingFrom(t) > 0 && d < best) best = d, tree = t;
  }
  ASSERT_GE(tree, 0);
  Log("to the tree at (" + std::to_string(int(game::X(tree))) + ", " + std::to_string(int(game::Y(tree))) + ")");
  const int hung = hangingFrom(tree);
  Go(game::X(tree) - 30, game::Y(tree) + 40, 15);
  HoldKey(SDL_SCANCODE_X, true);
  WalkUntil(game::X(tree), game::Y(tree), 1, [&] { return Item() != game::kNoone; }, 200);
  for (int i = 0; i < 30 && hangingFrom(tree) == hung; ++i) {
    HoldArrows(i % 2 ? 1 : -1, 0);
    Play(18);
  }
  HoldArrows(0, 0);
  HoldKey(SDL_SCANCODE_X, false);
  std::vector<int> loose;
  for (int a : AllOf(kObject_obj_apple))
    if (game::Get(a, kSlot_my_tree_top) == game::kNoone && game::Get(a, kSlot_pick_up_count) == 0) loose.push_back(a);
  ASSERT_FALSE(loose.empty());
  int apple = loose[0];
  for (int a : loose)
    if (std::hypot(game::X(a) - game::X(man_), game::Y(a) - game::Y(man_)) <
        std::hypot(game::X(apple) - game::X(man_), game::Y(apple) - game::Y(man_)))
      apple = a;
  // Taken once it lies still.
  auto still = [&] {
    return game::Get(apple, kSlot_z) < 16 &&
           std::hypot(game::Get(apple, kSlot_hspd), game::Get(apple, kSlot_vspd)) < 0.2;
  };
  PlayUntil(still, 300);
  ASSERT_TRUE(Pick(apple));
  Log("the apple");
  auto following = [&](int sheep) {
    return game::TextIs(sheep, kSlot_state, "appel lopen") && game::HasNumber(sheep, kSlot_target_item) &&
           game::Get(sheep, kSlot_target_item) == apple;
  };
  auto dist = [&](int sheep) { return std::hypot(game::X(sheep) - game::X(man_), game::Y(sheep) - game::Y(man_)); };
  // Walks the way points with the apple held high while the flock keeps up:
  // a sheep that is not after this apple is walked up to while it is more
  // than 200 off, and the player stands while one falls behind.
  auto lead = [&](const std::vector<int>& flock, std::initializer_list<std::pair<double, double>> points) {
    for (auto [x, y] : points) {
      std::map<int, std::vector<double>> gaps;
      for (int i = 0; i < 1500 && !HasFatalFailure(); ++i) {
        double dx = x - game::X(man_), dy = y - game::Y(man_), d = std::hypot(dx, dy);
        if (d < 20) break;
        int stray = -1;
        bool behind = false;
        for (int sheep : flock) {
          std::vector<double>& gap = gaps[sheep];
          gap.push_back(dist(sheep));
          if (!following(sheep) && dist(sheep) > 200) stray = sheep;
          // Waited for while it comes closer; one held up by a fence is
          // led on round it.
          if (dist(sheep) > 120 && (gap.size() < 20 || gap[gap.size() - 20] - gap.back() > 3)) behind = true;
        }
        if (stray >= 0) {
          dx = game::X(stray) - game::X(man_);
          dy = game::Y(stray) - game::Y(man_);
          d = std::hypot(dx, dy);
          HoldArrows(dx / d, dy / d);
        } else if (behind) {
          HoldArrows(0, 0);
        } else {
          HoldArrows(dx / d, dy / d);
        }
        Play();
        if (i % 60 == 0) {
          std::string line = "leading to (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")";
          for (int sheep : flock) {
            line += " | sheep (" + std::to_string(int(game::X(sheep))) + ", " +
                    std::to_string(int(game::Y(sheep))) + ")";
            if (game::TextIs(sheep, kSlot_state, "appel lopen"))
              line += " after apple " + std::to_string(int(game::Get(sheep, kSlot_target_item)));
          }
          Log(line);
        }
      }
      HoldArrows(0, 0);
      Log("at (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")");
    }
  };
  // Out of its corner east round the log's end.
  lead({fenced}, {{0, 720}, {60, 860}});
  lead({fenced}, {{60, 700}, {0, 600}, {-100, 420}});
  lead({fenced, grazing}, {{100, 450}, {280, 470}, {500, 300}, {800, 90}, {1050, 60}});
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_sheep_pen_completed); }, 600));
  Log("the pen's goal met");
  WriteScript("sheep_pen_from_the_title",
              "# From the start of the game, written by the steering player of\n"
              "# sheep_pen_from_the_title_test.cpp: the title answered, the walk of the\n"
              "# window test into the orchard, the orchard's shovel taken out through\n"
              "# the gap in its east fence; a hole dug beside the post the grazing\n"
              "# sheep's rope is tied to and one beside the east post of the fence the\n"
              "# other sheep waits behind, both posts breaking out. The shovel put\n"
              "# down, a grown tree shaken by its trunk until an apple falls, the apple\n"
              "# held high: the sheep from behind the fence led out east round the log\n"
              "# and north to the grazing one, which follows the orchard's apple in the\n"
              "# hands of the neighbour, who keeps after the player: both come along\n"
              "# east past the house and in through the pen's open west side.\n");
}

}  // namespace
