// goals_test.cpp -- the four area goals brought to completion by placing
// the real objects with the variables the check reads: each met goal
// gives one treasure-map piece and one goal sound, and never a second.
#include <optional>

#include "game/world/world_support.h"
#include "tests/game/game_room.h"
#include "tests/game/sound_log.h"

namespace {

using namespace gametest;
using game::kWorld;

class Goals : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    // The goal flags as the world's Create leaves them.
    for (int flag : {kSlot_sheep_pen_completed, kSlot_skelter_completed, kSlot_house_completed,
                     kSlot_orchard_completed})
      game::Set(kWorld, flag, 0);
    sounds_.emplace();
  }
  void TearDown() override {
    sounds_.reset();
    GameRoom::TearDown();
  }
  void Check() { game::Script(osl_Script_check_goals, Instance_Find(world_), Self(), {}); }
  static int Pieces() {
    int n = 0;
    game::With(nullptr, nullptr, kObject_obj_treasure_map, [&](CInstance*, CInstance*) { ++n; });
    return n;
  }
  static int Place(int object, double x, double y) {
    int id = Make(object, x, y);
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, y);
    return id;
  }
  // A kart with four wheels, all attached but the one given.
  static void Kart(int loose) {
    int kart = Place(kObject_obj_skelter, -397, 2313);
    for (int i = 0; i < 4; ++i) {
      int wheel = Place(kObject_obj_skelter_wiel, -397, 2313);
      game::Set(wheel, kSlot_attached, i == loose ? 0 : 1);
      game::SetAt(kart, kSlot_wiel, i, wheel);
    }
  }
  // Checks that the last check met exactly one goal with the flag, with one
  // piece more and one goal sound of the asset.
  void ExpectMet(int flag, int piecesBefore, double asset) {
    EXPECT_EQ(game::Get(kWorld, flag), 1);
    EXPECT_EQ(Pieces(), piecesBefore + 1);
    ASSERT_EQ(sounds_->requests().size(), 1u);
    const SoundRequest& s = sounds_->requests()[0];
    EXPECT_FALSE(s.world);
    EXPECT_EQ(s.asset, asset);
    EXPECT_EQ(s.gain, 0.05);
    if (asset == 95) {
      EXPECT_EQ(s.pitch, 1);
    } else {
      EXPECT_TRUE(s.pitch >= 0.9 && s.pitch <= 1.1);
    }
    sounds_->clear();
  }
  void ExpectOpen(int flag, int piecesBefore) {
    EXPECT_EQ(game::Get(kWorld, flag), 0);
    EXPECT_EQ(Pieces(), piecesBefore);
    EXPECT_TRUE(sounds_->requests().empty());
  }
  std::optional<SoundLog> sounds_;
};

TEST_F(Goals, ExactlyThreeSheepInsideThePenMeetItAndOnlyOnce) {
  int sheep[4];
  for (int i = 0; i < 4; ++i) sheep[i] = Place(kObject_obj_schaap, 1160 + 10 * i, 29);
  Check();
  ExpectOpen(kSlot_sheep_pen_completed, 0);
  // At exactly the radius a sheep is outside; just within it, inside.
  game::SetBuiltin(sheep[3], g_VAR_x, 1160 + 400);
  Check();
  ExpectMet(kSlot_sheep_pen_completed, 0, 96);
  // Met for good: the sheep leaving or coming back change nothing.
  game::SetBuiltin(sheep[3], g_VAR_x, 1160 + 399.9);
  Check();
  EXPECT_EQ(Pieces(), 1);
  EXPECT_TRUE(sounds_->requests().empty());
  EXPECT_EQ(game::Get(kWorld, kSlot_sheep_pen_completed), 1);
}

TEST_F(Goals, ASheepJustWithinTheRadiusCounts) {
  for (int i = 0; i < 2; ++i) Place(kObject_obj_schaap, 1160, 29 + i);
  Place(kObject_obj_schaap, 1160 + 399.9, 29);
  Check();
  ExpectMet(kSlot_sheep_pen_completed, 0, 96);
}

TEST_F(Goals, OrchardNeedsThreePlayerGrownTreesInside) {
  int trees[3];
  for (int i = 0; i < 3; ++i) {
    trees[i] = Place(kObject_obj_tree, -643 + 50 * i, 543);
    game::Set(trees[i], kSlot_player_made, i == 2 ? 0 : 1);
  }
  game::Set(Place(kObject_obj_tree, -643, 543 + 300), kSlot_player_made, 1);  // outside
  Check();
  ExpectOpen(kSlot_orchard_completed, 0);
  game::Set(trees[2], kSlot_player_made, 1);
  Check();
  ExpectMet(kSlot_orchard_completed, 0, 96);
}

TEST_F(Goals, HouseNeedsExactlyTwoSheetsFastenedTwice) {
  int sheets[3];
  for (int i = 0; i < 3; ++i) {
    sheets[i] = Place(kObject_obj_golfplaat, 235 + 20 * i, 122);
    game::Set(sheets[i], kSlot_vastgemaakt_count, 2 + i);
  }
  Check();
  ExpectOpen(kSlot_house_completed, 0);
  game::Set(sheets[0], kSlot_vastgemaakt_count, 1);
  Check();
  ExpectMet(kSlot_house_completed, 0, 96);
}

TEST_F(Goals, TheKartNeedsAllFourWheelsAttached) {
  Check();  // no kart at all: open
  ExpectOpen(kSlot_skelter_completed, 0);
  Kart(2);
  Check();
  ExpectOpen(kSlot_skelter_completed, 0);
  game::Set(static_cast<int>(game::GetAt(kObject_obj_skelter, kSlot_wiel, 2)), kSlot_attached, 1);
  Check();
  ExpectMet(kSlot_skelter_completed, 0, 96);
}

TEST_F(Goals, GoalsMetTogetherRewardInOrderAndTheLastOfFourPlaysItsOwnSound) {
  Kart(-1);
  for (int i = 0; i < 3; ++i) Place(kObject_obj_schaap, 1160, 29 + i);
  Check();
  EXPECT_EQ(Pieces(), 2);
  ASSERT_EQ(sounds_->requests().size(), 2u);
  for (const SoundRequest& s : sounds_->requests()) EXPECT_EQ(s.asset, 96);
  sounds_->clear();
  for (int i = 0; i < 3; ++i) game::Set(Place(kObject_obj_tree, -643, 543 + i), kSlot_player_made, 1);
  Check();
  ExpectMet(kSlot_orchard_completed, 2, 96);
  for (int i = 0; i < 2; ++i) game::Set(Place(kObject_obj_golfplaat, 235, 122 + i), kSlot_vastgemaakt_count, 2);
  Check();
  ExpectMet(kSlot_house_completed, 3, 95);
  Check();
  // Every goal met: later checks give nothing.
  EXPECT_EQ(Pieces(), 4);
  EXPECT_TRUE(sounds_->requests().empty());
}

}  // namespace
