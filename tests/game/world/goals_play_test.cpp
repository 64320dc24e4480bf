// goals_play_test.cpp -- the four area goals reached in play on the whole
// level: each starts from the level with a few instances placed a step short
// of the goal, and the last step is the player's own (keys sent as the
// window system sends them) with the game's objects acting. The goal's flag,
// its sound and its treasure-map piece follow, and the piece waits in the
// mailbox until the mailbox is moved and throws it out.
#include <cmath>
#include <vector>

#include "tests/game/world/goal_rewards.h"
#include "tests/game/world/level_play.h"

namespace {

using namespace gametest;
using game::kWorld;

class GoalPlay : public LevelPlay {
 protected:
  // Whether the frame's Draw events queued the round shadow of the instance
  // (its place and the radius given) into the world's shadow batch.
  static bool ShadowOf(int id, double radius) {
    for (int i = 0; i < game::Get(kWorld, kSlot_shadow_balls); ++i)
      if (game::GetAt(kWorld, kSlot_shadow_bal_x, i) == game::X(id) &&
          game::GetAt(kWorld, kSlot_shadow_bal_y, i) == game::Y(id) &&
          game::GetAt(kWorld, kSlot_shadow_bal_z, i) == game::Get(id, kSlot_z) &&
          game::GetAt(kWorld, kSlot_shadow_bal_r, i) == radius)
        return true;
    return false;
  }
};

// Three of the kart's wheels carry their tyres; the player takes the loose
// tyre lying by the kart, carries it to the fourth wheel and lets go: the
// tyre flies into the wheel and the kart is whole.
TEST_F(GoalPlay, TheLastTyreFittedCompletesTheGoKart) {
  // The player by the kart, far from the start: what lies there wakes once
  // the camera is near.
  Bring(-250, 2335);
  Play(30);
  int kart = FirstOf(kObject_obj_skelter);
  ASSERT_GT(kart, 0);
  for (int i = 0; i < 3; ++i) game::Set(static_cast<int>(game::GetAt(kart, kSlot_wiel, i)), kSlot_attached, 1);
  int wheel = static_cast<int>(game::GetAt(kart, kSlot_wiel, 3));
  int tyre = NearestOf(kObject_obj_autoband, -304, 2335);
  ASSERT_LT(std::hypot(game::X(tyre) + 304, game::Y(tyre) - 2335), 50);
  ASSERT_TRUE(Take(tyre));
  ASSERT_TRUE(WalkTo(game::X(wheel), game::Y(wheel), 45));
  Play(5);
  EXPECT_FALSE(Met(kSlot_skelter_completed));
  EXPECT_TRUE(GoalSounds(*sounds_).empty());
  HoldKey(SDL_SCANCODE_X, false);
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_skelter_completed); }, 120));
  EXPECT_EQ(game::Get(wheel, kSlot_attached), 1);
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, tyre));  // used up by the fit
  ExpectRewarded(*sounds_, kSlot_skelter_completed, 0);
}

// Two sheep graze in the pen; the player picks up an apple beside the third,
// outside, and walks into the pen with it held: the sheep follows the apple
// in, and with three sheep inside the pen is done.
TEST_F(GoalPlay, TheThirdSheepLedInWithAnAppleCompletesThePen) {
  const auto [inPen, behindFence, led] = LevelSheep();
  ASSERT_EQ(Count(kObject_obj_schaap), 3);
  MoveSheep(behindFence, 1180, 120);
  MoveSheep(led, 660, 80);
  Bring(700, 90);
  int apple = Make(kObject_obj_apple, 720, 90);
  Play(10);
  EXPECT_GT(std::hypot(game::X(led) - 1160, game::Y(led) - 29), 400);
  ASSERT_TRUE(Take(apple));
  EXPECT_FALSE(Met(kSlot_sheep_pen_completed));
  ASSERT_TRUE(WalkUntil(1050, 60, 10, [&] { return Met(kSlot_sheep_pen_completed); }, 400));
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_sheep_pen_completed); }, 200));
  // The led sheep is the third inside; it followed the apple, not ate it.
  for (int sheep : {inPen, behindFence, led})
    EXPECT_LT(std::hypot(game::X(sheep) - 1160, game::Y(sheep) - 29), 400) << sheep;
  EXPECT_TRUE(Holds(apple));
  ExpectRewarded(*sounds_, kSlot_sheep_pen_completed, 0);
}

// Two apples planted in the orchard have grown into trees; the player takes
// the watering can, stands by the third planted apple and holds the use key:
// the can tips, pours, and the apple grows into the third player-made tree.
// Then the player drags the mailbox off its post and the piece of the map it
// held falls out beside it, where it is drawn and can be taken.
TEST_F(GoalPlay, WateringTheThirdPlantedAppleCompletesTheOrchardAndItsPieceComesOutOfTheMailbox) {
  for (double x : {-700.0, -600.0}) game::Set(Make(kObject_obj_applehole, x, 600), kSlot_grow, 1);
  int hole = Make(kObject_obj_applehole, -650, 480);
  int can = NearestOf(kObject_obj_gieter, -365, 455);
  ASSERT_GT(can, 0);
  Shift(can, -520 - game::X(can), 470 - game::Y(can));  // inside the orchard's fence
  Bring(-560, 470);
  Play(10);
  EXPECT_EQ(game::GetGlobal(kSlot_player_trees_made), 2);
  EXPECT_FALSE(Met(kSlot_orchard_completed));
  ASSERT_TRUE(Take(can));
  ASSERT_TRUE(WalkTo(game::X(hole) + 30, game::Y(hole), 20));
  HoldKey(SDL_SCANCODE_Z, true);
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_orchard_completed); }, 200));
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, hole));
  EXPECT_EQ(game::GetGlobal(kSlot_player_trees_made), 3);
  int grown = 0;
  game::With(nullptr, nullptr, kObject_obj_tree, [&](CInstance* t, CInstance*) {
    if (game::SelfGetOr0(t, kSlot_player_made) == 1) ++grown;
  });
  EXPECT_EQ(grown, 3);
  int piece = ExpectRewarded(*sounds_, kSlot_orchard_completed, 0);
  ASSERT_GT(piece, 0);
  HoldKey(SDL_SCANCODE_Z, false);
  HoldKey(SDL_SCANCODE_X, false);
  Play(5);

  // To the mailbox: the piece lies in it, not drawn, until it is moved.
  Bring(520, -240);
  Play(20);
  int box = FirstOf(kObject_obj_brievenbus);
  ASSERT_GT(box, 0);
  EXPECT_EQ(game::Get(box, kSlot_has_letter), 1);
  EXPECT_EQ(game::Get(piece, kSlot_in_brievenbus), 1);
  EXPECT_EQ(game::Get(piece, kSlot_normal_z), 1);  // its Draw drew nothing
  EXPECT_FALSE(ShadowOf(piece, game::Get(piece, kSlot_radius)));
  ASSERT_TRUE(Take(box));
  // Dragged too far from its post it slips from the hands and, moving,
  // throws out what it holds.
  ASSERT_TRUE(WalkUntil(700, -150, 5, [&] { return game::Get(piece, kSlot_in_brievenbus) == 0; }, 200));
  ASSERT_TRUE(PlayUntil([&] { return game::Get(piece, kSlot_in_brievenbus) == 0; }, 60));
  HoldKey(SDL_SCANCODE_X, false);
  EXPECT_FALSE(Holds(box));
  EXPECT_LT(std::hypot(game::X(piece) - game::X(box), game::Y(piece) - game::Y(box)), 100);
  Play(60);
  EXPECT_TRUE(QXOSL_instance_exists(nullptr, nullptr, piece));
  EXPECT_EQ(game::Get(piece, kSlot_can_be_picked_up), 1);
  // Drawn now where it lies, as wide as one quarter's radius, with its
  // shadow under it, the sheet easing towards lying flat on the ground.
  EXPECT_EQ(game::Get(piece, kSlot_radius), 14);
  EXPECT_TRUE(ShadowOf(piece, 14));
  EXPECT_LT(game::Get(piece, kSlot_normal_z), 1);
  EXPECT_EQ(game::GetBuiltin(piece, g_VAR_image_index), 0);
  // Taken, its quarter rises onto the screen.
  ASSERT_TRUE(Take(piece));
  Play(30);
  const double hview = game::ViewElement0(Cam(), g_VAR_view_hview);
  EXPECT_EQ(C(kSlot_brief_teken_timer), 99);
  EXPECT_LT(game::GetAt(piece, kSlot_piece_y, 0), 1.5 * hview - 1);
  EXPECT_NEAR(game::GetAt(piece, kSlot_piece_y, 0), hview + 30 * C(kSlot_aspect_zoom), 5 + 0.5 * hview * 0.002);
}

// The house frame stands: two cross beams, each tied at both ends; one sheet
// is fastened to both, the second to one of them. With three goals met
// before, the player lifts the second sheet's loose end over the other beam
// and lets go where the prompt offers the tie: the house is roofed, the
// fourth piece is made and the last goal's own sound plays.
TEST_F(GoalPlay, TyingTheSecondSheetRoofsTheHouseAndCompletesTheSetOfFour) {
  for (int flag : {kSlot_sheep_pen_completed, kSlot_skelter_completed, kSlot_orchard_completed})
    game::Set(kWorld, flag, 1);
  game::SetGlobal(kSlot_treasure_maps_spawned, 3);
  const HouseBeams frame = LayHouseFrame();
  const int a = frame.front, b = frame.back;
  // The sheets across the cross beams at their sheet points (a third and
  // two thirds along), the second one's loose end swung aside.
  int first = Sheet(194.2, 18, 194.2, 258), second = Sheet(273.4, 18, 273.4, 258);
  Tie(first, 0, a, 0);
  Tie(first, 1, b, 0);
  Tie(second, 0, a, 1);
  int loose = static_cast<int>(game::Get(second, kSlot_ander));
  Place(loose, 340, 250);
  Bring(380, 300);
  Play(30);
  EXPECT_EQ(game::Get(first, kSlot_vastgemaakt_count), 2);
  EXPECT_EQ(game::Get(second, kSlot_vastgemaakt_count), 1);
  EXPECT_FALSE(Met(kSlot_house_completed));
  ASSERT_TRUE(WalkTo(game::X(loose), game::Y(loose), 30));
  HoldKey(SDL_SCANCODE_X, true);
  ASSERT_TRUE(PlayUntil([&] { return Holds(loose); }, 30));
  // Towards the free sheet point until the prompt offers the tie there.
  int talkie = static_cast<int>(game::Get(man_, kSlot_my_talkie));
  auto offered = [&] { return game::Get(talkie, kSlot_target) == b && game::Get(talkie, kSlot_talking) == 1; };
  ASSERT_TRUE(WalkUntil(273.4, 246, 5, offered, 200));
  EXPECT_FALSE(Met(kSlot_house_completed));
  HoldKey(SDL_SCANCODE_X, false);
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_house_completed); }, 10));
  EXPECT_EQ(game::Get(second, kSlot_vastgemaakt_count), 2);
  EXPECT_EQ(game::GetAt(b, kSlot_golfplaat_point_occupied, 1), second);
  ExpectRewarded(*sounds_, kSlot_house_completed, 3);
}

}  // namespace
