// fences_test.cpp -- fence options between posts 30 to 150 apart, kept on
// the midpoint of their posts, found again through the unordered pair, and
// the fence piece a stick builds on an option (once).
#include "tests/game/crafting/craft_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class Fences : public CraftRoom {
 protected:
  int Post(double x, double y, double playerMade = 0) {
    int p = Item(kObject_obj_paaltje, x, y, 40);
    game::Set(p, kSlot_player_made, playerMade);
    game::Set(p, kSlot_checked, 0);
    game::Set(p, kSlot_next_hekjes_count, 0);
    return p;
  }
  void Update(int post) { game::Script(osl_Script_create_hek_optie, Instance_Find(post), Self(), {}); }
  std::vector<int> Options() { return All(kObject_obj_hek_optie); }
};

TEST_F(Fences, PostsMoreThan30AndLessThan150ApartGetOneOptionAtTheirMidpoint) {
  struct Row {
    double distance;
    bool option;
  };
  double y = 0;
  for (Row r : {Row{30, false}, Row{31, true}, Row{149, true}, Row{150, false}}) {
    SCOPED_TRACE(r.distance);
    y += 1000;
    int a = Post(0, y), b = Post(r.distance, y);
    size_t before = Options().size();
    Update(a);
    Update(b);
    std::vector<int> options = Options();
    ASSERT_EQ(options.size(), before + (r.option ? 1 : 0));
    if (!r.option) continue;
    int o = options.back();
    EXPECT_EQ(game::X(o), r.distance / 2);
    EXPECT_EQ(game::Y(o), y);
    // Made by the first post's update with the other post first.
    EXPECT_EQ(game::Get(o, kSlot_paaltje1), b);
    EXPECT_EQ(game::Get(o, kSlot_paaltje2), a);
  }
}

TEST_F(Fences, ALevelPostUpdatesOnceAndAPlayerMadePostKeepsItsOptionsOnTheMidpoint) {
  int level = Post(0, 0);
  Update(level);
  EXPECT_EQ(game::Get(level, kSlot_checked), 1);
  // A post placed later beside a level post: the level post does not look
  // again, the player-made one makes the option and moves it as it moves.
  int made = Post(100, 0, 1);
  Update(level);
  EXPECT_TRUE(Options().empty());
  Update(made);
  ASSERT_EQ(Options().size(), 1u);
  int o = Options()[0];
  game::SetBuiltin(made, g_VAR_x, 400);
  Update(made);
  Update(made);
  ASSERT_EQ(Options().size(), 1u);
  EXPECT_EQ(game::X(o), 200);
}

TEST_F(Fences, AFencePieceStandsAtTheFirstPostAndAUsedOptionTakesNoSecond) {
  int a = Post(0, 0);
  Post(60, 80);
  game::Set(a, kSlot_z, 35);
  Update(a);
  ASSERT_EQ(Options().size(), 1u);
  int o = Options()[0];
  game::Set(o, kSlot_used, 0);
  int first = game::GetId(o, kSlot_paaltje1), second = game::GetId(o, kSlot_paaltje2);
  int stick = Item(kObject_obj_stok, 30, 40);
  Call(osl_Script_maak_hekje, {double(stick), double(o)});
  std::vector<int> pieces = All(kObject_obj_hek);
  ASSERT_EQ(pieces.size(), 1u);
  int h = pieces[0];
  EXPECT_EQ(game::X(h), game::X(first));
  EXPECT_EQ(game::Get(h, kSlot_next), second);
  EXPECT_EQ(game::Get(h, kSlot_height), game::Get(first, kSlot_z));
  EXPECT_NEAR(game::Get(h, kSlot_length), 100, 1e-4);
  EXPECT_EQ(game::Get(o, kSlot_used), 1);
  EXPECT_EQ(game::Get(o, kSlot_destroy_on_craft), 0);
  EXPECT_EQ(game::Get(o, kSlot_hek), h);
  EXPECT_EQ(game::Get(first, kSlot_next_hekjes_count), 1);
  EXPECT_EQ(game::GetAt(first, kSlot_next_hekjes, 0), second);
  EXPECT_EQ(game::Get(second, kSlot_next_hekjes_count), 0);
  // A second stick brought to the used option builds nothing more.
  Call(osl_Script_maak_hekje, {double(Item(kObject_obj_stok, 30, 40)), double(o)});
  EXPECT_EQ(All(kObject_obj_hek).size(), 1u);
  EXPECT_EQ(game::Get(first, kSlot_next_hekjes_count), 1);
  EXPECT_EQ(game::Get(o, kSlot_hek), h);
}

TEST_F(Fences, AGateReachesFromTheFirstPostToTheSecond) {
  int a = Post(0, 0), b = Post(0, 120);
  Update(a);
  ASSERT_EQ(Options().size(), 1u);
  int o = Options()[0];
  int first = game::GetId(o, kSlot_paaltje1), second = game::GetId(o, kSlot_paaltje2);
  game::Set(first, kSlot_gate_count, 0);
  Call(osl_Script_maak_gate, {kNoone, double(o)});
  std::vector<int> gates = All(kObject_obj_hek_gate);
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(game::Y(gates[0]), game::Y(first));
  EXPECT_EQ(game::Y(AnderOf(gates[0])), game::Y(second));
  EXPECT_NEAR(game::Get(gates[0], kSlot_length), 120, 1e-4);
  EXPECT_EQ(game::GetAt(first, kSlot_gates, 0), gates[0]);
  EXPECT_EQ(game::Get(first, kSlot_gate_count), 1);
  EXPECT_EQ(game::Get(o, kSlot_used), 1);
  (void)b;
}

}  // namespace
