// recipes_test.cpp -- the recipe lookup over every pair of items it lists,
// in both argument orders: the name, product, result script and sound it
// leaves on the caller, the conditions that refuse a pair, and the defaults
// of a pair no recipe takes.
#include <set>

#include "tests/game/crafting/craft_room.h"

namespace {

using namespace gametest;
using game::kNoone;

struct Want {
  const char* name;
  double object, script, sound;
};
const Want kNothing{"", kNoone, kNoone, 33};

class Recipes : public CraftRoom {
 protected:
  // Runs the lookup both ways and checks the result and the five results.
  void Expect(int a, int b, const Want& want, const std::string& label) {
    for (bool swap : {false, true}) {
      std::string where = label + (swap ? " (swapped)" : "");
      double found = swap ? Call(osl_Script_check_craft, {double(b), double(a)})
                          : Call(osl_Script_check_craft, {double(a), double(b)});
      EXPECT_EQ(found, std::string(want.name).empty() ? 0 : 1) << where;
      EXPECT_EQ(Text(self_, kSlot_res_craft_name), want.name) << where;
      EXPECT_EQ(Res(kSlot_res_craft_object), want.object) << where;
      EXPECT_EQ(Res(kSlot_res_craft_script), want.script) << where;
      if (want.sound != 80) { EXPECT_EQ(Res(kSlot_res_craft_sound), want.sound) << where; }
      EXPECT_EQ(Res(kSlot_res_craft_show_smoke), 1) << where;
    }
  }
  int Hole(double occupied, double appleOk = 1) {
    int h = Item(kObject_obj_gat, 0, 0);
    game::Set(h, kSlot_occupied, occupied);
    game::Set(h, kSlot_kan_appel_planten, appleOk);
    return h;
  }
  // A ladder beam of the length; its leader end.
  int Ladder(double length, double springing = kNoone) {
    int l = Item(kObject_obj_ladder, 0, 0);
    int end = AnderOf(l);
    game::Set(l, kSlot_leader, 1);
    game::Set(end, kSlot_leader, 0);
    for (int id : {l, end}) {
      game::SetText(id, kSlot_name, "ladder");
      game::Set(id, kSlot_length, length);
    }
    game::Set(l, kSlot_springing_moveable, springing);
    return l;
  }
};

TEST_F(Recipes, EveryListedPairGivesItsRecipeWhicheverComesFirst) {
  struct Row {
    int a, b;
    Want want;
  };
  auto item = [&](int object) { return Item(object, 0, 0); };
  int wheel = item(kObject_obj_skelter_wiel);
  game::Set(wheel, kSlot_attached, 0);
  int option = item(kObject_obj_hek_optie);
  game::Set(option, kSlot_used, 0);
  int cart = Item(kObject_obj_karretje, 0, 0);
  int cartEnd = AnderOf(cart);
  game::Set(cartEnd, kSlot_is_capsule, 1);
  const Row rows[] = {
      {item(kObject_obj_rock), item(kObject_obj_stok), {"make shovel", kObject_obj_schep, kNoone, 31}},
      {item(kObject_obj_wol), item(kObject_obj_wol), {"make rope", kObject_obj_rope, kScript_make_rope, 33}},
      {item(kObject_obj_autoband), wheel, {"fix wheel", kNoone, kScript_craft_attach_wheel, 33}},
      {cartEnd, Item(kObject_obj_skelter, 0, 0), {"attach kart", kNoone, kScript_attach_kart, 33}},
      {item(kObject_obj_stok), item(kObject_obj_stok),
       {"make ladder", kObject_obj_ladder, kScript_craft_small_ladder, 33}},
      {option, item(kObject_obj_stok), {"make fence", kNoone, kScript_maak_hekje, 33}},
      {Hole(0), item(kObject_obj_stok),
       {"put stick in ground", kObject_obj_paaltje, kScript_stick_in_ground, 33}},
      {Hole(0), item(kObject_obj_seed), {"plant seed", kObject_obj_flower, kScript_plant_seed, 47}},
      {item(kObject_obj_apple), Hole(0), {"plant apple", kObject_obj_applehole, kNoone, 33}},
      {Hole(0), item(kObject_obj_graspatch), {"fill hole", kNoone, kNoone, 43}},
      {Ladder(199), Ladder(200), {"combine", kObject_obj_ladder, kScript_combine_ladders, 33}},
      {item(kObject_obj_treasure_map), item(kObject_obj_treasure_map),
       {"combine pieces", kNoone, kScript_combine_treasure_maps, 80}},
  };
  for (const Row& r : rows) Expect(r.a, r.b, r.want, r.want.name);
}

TEST_F(Recipes, PairsTheConditionsRefuseAndPairsWithoutARecipeCraftNothing) {
  auto item = [&](int object) { return Item(object, 0, 0); };
  int usedOption = item(kObject_obj_hek_optie);
  game::Set(usedOption, kSlot_used, 1);
  int fitted = item(kObject_obj_skelter_wiel);
  game::Set(fitted, kSlot_attached, 1);
  int cart = Item(kObject_obj_karretje, 0, 0);
  game::Set(cart, kSlot_is_capsule, 1);
  int lone = Ladder(100);
  struct Row {
    int a, b;
    const char* why;
  };
  const Row rows[] = {
      {item(kObject_obj_rock), item(kObject_obj_rock), "two rocks"},
      {item(kObject_obj_rock), item(kObject_obj_seed), "a rock and a seed"},
      {Hole(1), item(kObject_obj_stok), "an occupied hole and a stick"},
      {Hole(1), item(kObject_obj_seed), "an occupied hole and a seed"},
      {item(kObject_obj_apple), Hole(1), "an apple and an occupied hole"},
      {Hole(1), item(kObject_obj_graspatch), "an occupied hole and a sod"},
      {item(kObject_obj_apple), Hole(0, 0), "an apple and a hole where no apple may go"},
      {usedOption, item(kObject_obj_stok), "a used fence option"},
      {item(kObject_obj_autoband), fitted, "a wheel slot carrying a wheel"},
      {cart, Item(kObject_obj_skelter, 0, 0), "the cart held by its own instance"},
      {Ladder(200), Ladder(200), "ladders 400 long together"},
      {Ladder(100, 77), Ladder(100), "a ladder in a spring-loaded move"},
      {lone, AnderOf(lone), "the two ends of one ladder"},
      {item(kObject_obj_stok), item(kObject_obj_ball), "a stick and a ball, the stick's parent object"},
      // noone reads as object 0, the map piece's own object.
      {item(kObject_obj_treasure_map), kNoone, "a map piece and noone"},
  };
  for (const Row& r : rows) Expect(r.a, r.b, kNothing, r.why);
}

TEST_F(Recipes, MapPiecesJoinWithEitherOfTheirTwoSounds) {
  int a = Item(kObject_obj_treasure_map, 0, 0), b = Item(kObject_obj_treasure_map, 0, 0);
  game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {12345});
  std::set<double> sounds;
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(Call(osl_Script_check_craft, {double(a), double(b)}), 1);
    sounds.insert(Res(kSlot_res_craft_sound));
  }
  EXPECT_EQ(sounds, (std::set<double>{80, 81}));
}

}  // namespace
