// craft_play_test.cpp -- crafting in play on the whole level: the player
// takes an item with the grab key, carries it to its partner and lets go;
// the item flies in, and on arrival the smoke, the sound and the product
// follow, with the items each recipe keeps or uses up.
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
// puff starts on the ground; the product stands where the partner was.
TEST_F(CraftPlay, EachRecipeCraftedByHandGivesItsProductSoundAndSmoke) {
  struct Case {
    const char* what;
    int held, partner;
    int product;  // -1: none
    double sound, gain;
    bool partnerKept;
  } cases[] = {
      {"make shovel", kObject_obj_rock, kObject_obj_stok, kObject_obj_schep, 31, 0.4, false},
      {"make ladder", kObject_obj_stok, kObject_obj_stok, kObject_obj_ladder, 33, 0.4, false},
      {"make rope", kObject_obj_wol, kObject_obj_wol, kObject_obj_rope, 33, 0.4, false},
      {"put stick in ground", kObject_obj_stok, kObject_obj_gat, kObject_obj_paaltje, 33, 0.4, false},
      {"plant seed", kObject_obj_seed, kObject_obj_gat, kObject_obj_flower, 47, 0.4, false},
      {"fill hole", kObject_obj_graspatch, kObject_obj_gat, -1, 43, 0.2, false},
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
    ASSERT_TRUE(WalkUntil(game::X(partner), game::Y(partner), 5, [&] { return Text(man_, kSlot_res_craft_name) == c.what; }, 300));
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
      EXPECT_LT(std::hypot(game::X(product) - px, game::Y(product) - py), 30);
    }
    if (smoke > smokes) {
      EXPECT_EQ(game::Get(smoke, kSlot_z), 0);
    }
    Play(5);
    x += 300;
  }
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
  ASSERT_TRUE(WalkUntil(game::X(kart), game::Y(kart), 5, [&] { return Text(man_, kSlot_res_craft_name) == "attach kart"; }, 300));
  HoldKey(SDL_SCANCODE_X, false);
  Play();
  ASSERT_TRUE(PlayUntil([&] { return game::Get(tip, kSlot_is_crafting) == 0; }, 120));
  EXPECT_EQ(game::Get(cart, kSlot_attached_to), kart);
  EXPECT_TRUE(Alive(cart) && Alive(tip) && Alive(kart));
  Play(60);
  EXPECT_LT(std::hypot(game::X(tip) - game::X(kart), game::Y(tip) - game::Y(kart)), 10);
}

}  // namespace
