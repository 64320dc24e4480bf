// craft_play_test.cpp -- crafting in play on the whole level: the player
// takes an item with the grab key, carries it to its partner and lets go;
// the item flies in, and on arrival the smoke, the sound and the product
// follow, with the items each recipe keeps or uses up.
#include <algorithm>
#include <cmath>
#include <string>

#include "tests/game/world/level_play.h"

namespace {

using namespace gametest;

class CraftPlay : public LevelPlay {
 protected:
  static std::string Text(int id, int slot) {
    QXRValue v;
    QXOSL_Variable_GetValue(id, slot, ARRAY_INDEX_NONE, &v);
    if ((v.kind & KIND_MASK) != VALUE_STRING || !v.pRefString || !v.pRefString->m_thing) return "";
    return v.pRefString->m_thing;
  }
  // Walks the held item up to the partner until the prompt offers the
  // recipe named; the grab key stays down.
  bool CarryTo(int partner, const char* recipe) {
    QXRValue none("");
    game::SetValue(man_, kSlot_res_craft_name, none);  // what an earlier craft left
    return WalkUntil(game::X(partner), game::Y(partner), 5, [&] { return Text(man_, kSlot_res_craft_name) == recipe; },
                     300);
  }
  static bool Alive(int id) { return QXOSL_instance_exists(nullptr, nullptr, id); }
  // The newest instance of exactly the object, or -1.
  static int Newest(int object) {
    int best = -1;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) {
      int id = game::SelfId(s);
      if (game::ObjectOf(id) == object && id > best) best = id;
    });
    return best;
  }
};

// Each recipe crafted by hand: the item taken near the player's feet, the
// partner a few steps on. The craft sound plays once where the item
// arrived, at a pitch between 0.8 and 1.2 and the recipe's gain; one smoke
// puff starts on the ground; the product stands where the partner was (two
// ladders combined: the new one centred there).
TEST_F(CraftPlay, EachRecipeCraftedByHandGivesItsProductSoundAndSmoke) {
  struct Case {
    const char* what;
    int held, partner;
    int product;  // -1: none
    double sound, gain;
    bool partnerKept;
    bool centred = false;  // the product's middle, not its own end, where the partner was
  } cases[] = {
      {"make shovel", kObject_obj_rock, kObject_obj_stok, kObject_obj_schep, 31, 0.4, false},
      {"make ladder", kObject_obj_stok, kObject_obj_stok, kObject_obj_ladder, 33, 0.4, false},
      {"make rope", kObject_obj_wol, kObject_obj_wol, kObject_obj_rope, 33, 0.4, false},
      {"put stick in ground", kObject_obj_stok, kObject_obj_gat, kObject_obj_paaltje, 33, 0.4, false},
      {"plant seed", kObject_obj_seed, kObject_obj_gat, kObject_obj_flower, 47, 0.4, false},
      {"fill hole", kObject_obj_graspatch, kObject_obj_gat, -1, 43, 0.2, false},
      {"combine", kObject_obj_ladder, kObject_obj_ladder, kObject_obj_ladder, 33, 0.4, false, true},
  };
  double x = 700;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double y = 90;
    Bring(x, y);
    int held = Make(c.held, x + 25, y);
    int partner = Make(c.partner, x + 110, y);
    Play(10);
    int before = c.product < 0 ? 0 : Newest(c.product);
    int smokes = Newest(kObject_obj_smoke);
    ASSERT_TRUE(Take(held));
    ASSERT_TRUE(CarryTo(partner, c.what));
    double px = game::X(partner), py = game::Y(partner);
    sounds_->clear();
    HoldKey(SDL_SCANCODE_X, false);
    ASSERT_TRUE(PlayUntil([&] { return !Alive(held); }, 120));
    EXPECT_EQ(Alive(partner), c.partnerKept);
    int made = 0;
    for (const SoundRequest& r : sounds_->requests()) {
      if (!r.world || r.asset != c.sound) continue;
      ++made;
      EXPECT_EQ(r.gain, c.gain);
      EXPECT_TRUE(r.pitch >= 0.8 && r.pitch <= 1.2) << r.pitch;
      EXPECT_LT(std::hypot(r.x - px, r.y - py), 20);
    }
    EXPECT_EQ(made, 1);
    int smoke = Newest(kObject_obj_smoke);
    EXPECT_GT(smoke, smokes);
    if (c.product >= 0) {
      int product = Newest(c.product);
      ASSERT_GT(product, before);
      double off = std::hypot(game::X(product) - px, game::Y(product) - py);
      if (c.centred) {
        int end = static_cast<int>(game::Get(product, kSlot_ander));
        off = std::hypot((game::X(product) + game::X(end)) / 2 - px, (game::Y(product) + game::Y(end)) / 2 - py);
      }
      EXPECT_LT(off, 30);
    }
    if (smoke > smokes) {
      EXPECT_EQ(game::Get(smoke, kSlot_z), 0);
    }
    Play(5);
    x += 300;
  }
}

// Each hand tool taken by the player names its use in the player's speech
// bubble with the keyboard's use key, and holding that key works the use
// instead of jumping: the clock of the animated tools runs at 0.045 a step.
TEST_F(CraftPlay, EachToolTakenNamesItsUseAndTheJumpKeyWorksIt) {
  struct Case {
    int tool;
    const char* prompt;
    bool clock;
  } cases[] = {
      {kObject_obj_schep, "z to dig", true},
      {kObject_obj_brush, "z to dig", true},
      {kObject_obj_gieter, "z to water", true},
      {kObject_obj_schaar, "z to cut", false},
      {kObject_obj_zaag, "", false},
  };
  double x = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    const double y = 1500;
    Bring(x, y);
    int tool = Make(c.tool, x + 25, y);
    Play(10);
    ASSERT_TRUE(Take(tool));
    Play(3);
    int talkie = static_cast<int>(game::Get(man_, kSlot_my_talkie));
    EXPECT_EQ(Text(talkie, kSlot_text), c.prompt);
    double z = game::Get(man_, kSlot_z);
    HoldKey(SDL_SCANCODE_Z, true);
    double highest = z;
    for (int i = 0; i < 11; ++i) {
      Play();
      highest = std::max(highest, game::Get(man_, kSlot_z));
    }
    EXPECT_LT(highest, z + 3);  // no jump: a jump rises far higher
    if (c.clock) {
      EXPECT_NEAR(game::Get(tool, kSlot_animation_t), 0.045 * 10, 0.046);
      EXPECT_EQ(game::Get(tool, kSlot_do_animation), 1);
    }
    HoldKey(SDL_SCANCODE_Z, false);
    Play(2);
    if (c.clock) {
      EXPECT_EQ(game::Get(tool, kSlot_animation_t), 0);
      EXPECT_EQ(game::Get(tool, kSlot_hold_z_angle), -20);
    }
    HoldKey(SDL_SCANCODE_X, false);
    Play(5);
    x += 300;
  }
}

// The level's scissors taken to a woolly sheep: one press of the use key
// shears it (one shearing sound, pitch 1, gain 0.3) into two wool tufts
// thrown up at 4, and the prompt goes quiet while tufts lie about; the two
// tufts then make a rope the player made.
TEST_F(CraftPlay, TheScissorsShearASheepIntoTwoTuftsThatMakeARope) {
  int scissors = NearestOf(kObject_obj_schaar, 936, -108);
  ASSERT_GT(scissors, 0);
  int sheep = NearestOf(kObject_obj_schaap, -160, 320);
  ASSERT_GT(sheep, 0);
  Bring(300, 1500);
  Shift(scissors, 330 - game::X(scissors), 1500 - game::Y(scissors));
  MoveSheep(sheep, 420, 1500);
  Play(10);
  ASSERT_EQ(game::Get(sheep, kSlot_has_wol), 1);
  ASSERT_TRUE(Take(scissors));
  Play(3);
  int talkie = static_cast<int>(game::Get(man_, kSlot_my_talkie));
  EXPECT_EQ(Text(talkie, kSlot_text), "z to cut");
  int tufts = Newest(kObject_obj_wol);
  // Up to the sheep, the scissors within twice its radius of its body.
  auto reach = [&] {
    double r = 2 * game::Get(sheep, kSlot_radius);
    return std::hypot(game::X(scissors) - game::X(sheep), game::Y(scissors) - game::Y(sheep)) < r - 4;
  };
  ASSERT_TRUE(WalkUntil(game::X(sheep), game::Y(sheep), 1, reach, 300));
  sounds_->clear();
  HoldKey(SDL_SCANCODE_Z, true);
  Play(3);
  EXPECT_EQ(game::Get(sheep, kSlot_has_wol), 0);
  int sheared = 0;
  for (const SoundRequest& r : sounds_->requests()) {
    if (r.asset != 76 && r.asset != 77) continue;
    ++sheared;
    EXPECT_EQ(r.pitch, 1);
    EXPECT_EQ(r.gain, 0.3);
  }
  EXPECT_EQ(sheared, 1);
  std::vector<int> made;
  game::With(nullptr, nullptr, kObject_obj_wol, [&](CInstance* s, CInstance*) {
    if (game::SelfId(s) > tufts) made.push_back(game::SelfId(s));
  });
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(Text(talkie, kSlot_text), "");
  HoldKey(SDL_SCANCODE_Z, false);
  HoldKey(SDL_SCANCODE_X, false);
  Play(30);
  // Out of the way: a grab takes the scissors (priority 10) over a tuft.
  ASSERT_FALSE(Holds(scissors));
  Shift(scissors, 0, 400);
  Play(60);
  // The two tufts into a rope.
  int ropes = Newest(kObject_obj_rope);
  ASSERT_TRUE(Take(made[0]));
  ASSERT_TRUE(Holds(made[0]));
  ASSERT_TRUE(CarryTo(made[1], "make rope"));
  HoldKey(SDL_SCANCODE_X, false);
  ASSERT_TRUE(PlayUntil([&] { return !Alive(made[0]) && !Alive(made[1]); }, 120));
  int rope = Newest(kObject_obj_rope);
  ASSERT_GT(rope, ropes);
  EXPECT_EQ(game::Get(rope, kSlot_player_made), 1);
}

// Two sticks pushed by hand into two holes 100 apart become player-made
// posts with one fence option at their midpoint; a third stick brought to
// the option builds a fence piece from the first post, as long as the gap,
// and the option, now used, stays.
TEST_F(CraftPlay, APostInEachOfTwoHolesOffersAFenceAndAStickBuildsIt) {
  // Far from the level's own posts, which would offer options of their own.
  const double x = 300, y = 1500;
  Bring(x, y);
  int holes[] = {Make(kObject_obj_gat, x + 100, y), Make(kObject_obj_gat, x + 200, y)};
  Play(10);
  int firstOption = Newest(kObject_obj_hek_optie);
  int posts[2] = {-1, -1};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    int stick = Make(kObject_obj_stok, game::X(man_) + 20, game::Y(man_));
    Play(5);
    int before = Newest(kObject_obj_paaltje);
    ASSERT_TRUE(Take(stick));
    ASSERT_TRUE(CarryTo(holes[i], "put stick in ground"));
    HoldKey(SDL_SCANCODE_X, false);
    ASSERT_TRUE(PlayUntil([&] { return !Alive(stick); }, 120));
    posts[i] = Newest(kObject_obj_paaltje);
    ASSERT_GT(posts[i], before);
    EXPECT_EQ(game::Get(posts[i], kSlot_player_made), 1);
    HoldArrows(-1, 0);
    Play(40);
    HoldArrows(0, 0);
  }
  Play(2);
  int option = Newest(kObject_obj_hek_optie);
  ASSERT_GT(option, firstOption);
  EXPECT_NEAR(game::X(option), (game::X(posts[0]) + game::X(posts[1])) / 2, 1e-3);
  EXPECT_NEAR(game::Y(option), (game::Y(posts[0]) + game::Y(posts[1])) / 2, 1e-3);
  int a = static_cast<int>(game::Get(option, kSlot_paaltje1)), b = static_cast<int>(game::Get(option, kSlot_paaltje2));
  EXPECT_TRUE((a == posts[0] && b == posts[1]) || (a == posts[1] && b == posts[0]));

  int fences = Newest(kObject_obj_hek);
  int stick = Make(kObject_obj_stok, game::X(man_) + 20, game::Y(man_));
  Play(5);
  ASSERT_TRUE(Take(stick));
  ASSERT_TRUE(CarryTo(option, "make fence"));
  HoldKey(SDL_SCANCODE_X, false);
  ASSERT_TRUE(PlayUntil([&] { return !Alive(stick); }, 120));
  int fence = Newest(kObject_obj_hek);
  ASSERT_GT(fence, fences);
  EXPECT_TRUE(Alive(option));
  EXPECT_EQ(game::Get(option, kSlot_used), 1);
  EXPECT_EQ(game::Get(option, kSlot_hek), fence);
  EXPECT_EQ(game::Get(fence, kSlot_next), b);
  EXPECT_NEAR(game::Get(fence, kSlot_length), std::hypot(game::X(a) - game::X(b), game::Y(a) - game::Y(b)), 1e-3);
  EXPECT_EQ(game::Get(a, kSlot_next_hekjes_count), 1);
  EXPECT_EQ(game::GetAt(a, kSlot_next_hekjes, 0), b);
}

// The cart's drawbar tip taken and let go at the go-kart: the cart is
// coupled behind the kart for good, both stay, and the towing spring draws
// the tip onto the kart's rear end. The other way round (the kart's end
// brought to the tip) couples nothing.
TEST_F(CraftPlay, TheCartsDrawbarLetGoAtTheGoKartCouplesTheCart) {
  Bring(-250, 2335);
  Play(30);
  int kart = FirstOf(kObject_obj_skelter);
  ASSERT_GT(kart, 0);
  int cart = Make(kObject_obj_karretje, game::X(kart) + 20, game::Y(kart) + 140);
  Play(10);
  int tip = static_cast<int>(game::Get(cart, kSlot_ander));
  ASSERT_EQ(game::Get(cart, kSlot_attached_to), game::kNoone);
  ASSERT_TRUE(Take(tip));
  ASSERT_TRUE(CarryTo(kart, "attach kart"));
  HoldKey(SDL_SCANCODE_X, false);
  Play();
  ASSERT_TRUE(PlayUntil([&] { return game::Get(tip, kSlot_is_crafting) == 0; }, 120));
  EXPECT_EQ(game::Get(cart, kSlot_attached_to), kart);
  EXPECT_TRUE(Alive(cart) && Alive(tip) && Alive(kart));
  Play(60);
  EXPECT_LT(std::hypot(game::X(tip) - game::X(kart), game::Y(tip) - game::Y(kart)), 10);
}

}  // namespace
