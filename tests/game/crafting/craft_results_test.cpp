// craft_results_test.cpp -- crafts started with start_craft and carried out
// by the items' own End Steps: the item flies into its target, and on
// arrival the product, the result script, the sound and the items kept or
// destroyed are those of the recipe.
#include <cmath>
#include <functional>
#include <tuple>

#include "engine/app/frame_loop.h"
#include "engine/room/run_state.h"
#include "tests/game/crafting/craft_room.h"

namespace {

using namespace gametest;
using game::kNoone;

// While alive, the frames step without their Draw pass, so a product the
// End Step made is read as the craft left it, before its own first Draw.
class WithoutDrawing {
 public:
  WithoutDrawing() { Draw_Automatic = false; }
  ~WithoutDrawing() { Draw_Automatic = was_; }
  WithoutDrawing(const WithoutDrawing&) = delete;
  WithoutDrawing& operator=(const WithoutDrawing&) = delete;

 private:
  bool was_ = Draw_Automatic;
};

class CraftResults : public CraftRoom {
 protected:
  // Looks the pair up as the character logic does and starts the craft.
  void Start(int item, int target) {
    ASSERT_EQ(Call(osl_Script_check_craft, {double(item), double(target)}), 1);
    Call(osl_Script_start_craft, {double(item), double(target), Res(kSlot_res_craft_object),
                                  Res(kSlot_res_craft_script), Res(kSlot_res_craft_sound),
                                  Res(kSlot_res_craft_show_smoke)});
  }
  // Steps until the flying item is gone or released.
  void Fly(int item) {
    for (int step = 0; step < 60 && Alive(item) && game::Get(item, kSlot_is_crafting) == 1; ++step) DoAStep();
  }
  int Hole(double x) {
    int h = Item(kObject_obj_gat, x, 0);
    game::Set(h, kSlot_occupied, 0);
    game::Set(h, kSlot_kan_appel_planten, 1);
    return h;
  }
  int Only(int object) {
    std::vector<int> ids = All(object);
    EXPECT_EQ(ids.size(), 1u) << object;
    return ids.empty() ? -1 : ids.back();
  }
};

TEST_F(CraftResults, AStickFliesIntoAFreeHoleAndBecomesAPlayerMadePost) {
  int stick = Item(kObject_obj_stok, 0, 0, 30), hole = Hole(100);
  game::Set(stick, kSlot_radius, 24);
  Start(stick, hole);
  EXPECT_EQ(game::Get(stick, kSlot_do_collision), 0);
  EXPECT_EQ(game::Get(hole, kSlot_is_crafting), 1);
  // 15 % of the remaining way each step.
  for (double want : {85.0, 72.25, 61.4125}) {
    DoAStep();
    EXPECT_NEAR(100 - game::X(stick), want, 1e-4);
  }
  // The craft completes in the first step that ends closer to the hole than
  // half the stick's radius; that step runs without drawing.
  double x = game::X(stick), z = game::Get(stick, kSlot_z);
  int steps = 3;
  for (;;) {
    x += (100 - x) * 0.15;
    z += (0 - z) * 0.15;
    ++steps;
    if (std::hypot(100 - x, z) < 12) break;
    DoAStep();
    ASSERT_TRUE(Alive(stick)) << steps;
  }
  {
    WithoutDrawing arrival;
    DoAStep();
  }
  EXPECT_EQ(steps, 14);
  EXPECT_FALSE(Alive(stick));
  EXPECT_FALSE(Alive(hole));
  int post = Only(kObject_obj_paaltje);
  EXPECT_EQ(game::Get(post, kSlot_player_made), 1);
  // Made where the stick arrived, at its height, leaving at speed 1 towards
  // the hole.
  EXPECT_NEAR(game::X(post), x, 1e-3);
  EXPECT_NEAR(game::Y(post), 0, 1e-3);
  EXPECT_NEAR(game::Get(post, kSlot_z), z, 1e-3);
  double d = std::hypot(100 - x, z);
  ExpectVelocity(post, {(100 - x) / d, 0, -z / d}, 1e-4);
  int smoke = Only(kObject_obj_smoke);
  EXPECT_EQ(game::Get(smoke, kSlot_z), 0);
  ASSERT_EQ(sounds_->requests().size(), 1u);
  EXPECT_EQ(sounds_->requests()[0].asset, 33);
  EXPECT_EQ(sounds_->requests()[0].gain, 0.4);
  // Its own first Draw stands it up: its foot stays where it was made, its
  // top leans by its offset and lies at its height.
  DoAStep();
  EXPECT_NEAR(game::Get(post, kSlot_x_start), x, 1e-3);
  EXPECT_NEAR(game::X(post), game::Get(post, kSlot_x_start) + game::Get(post, kSlot_xoff), 1e-4);
  EXPECT_NEAR(game::Y(post), game::Get(post, kSlot_y_start) + game::Get(post, kSlot_yoff), 1e-4);
  double height = game::Get(post, kSlot_height);
  EXPECT_EQ(game::Get(post, kSlot_z), height);
  EXPECT_GE(height, 40);
  EXPECT_LE(height, 50);
}

TEST_F(CraftResults, EachRecipeLeavesItsProductAndKeepsOrDestroysItsItems) {
  struct Row {
    const char* recipe;
    int item, target;
    int product;  // object created, or kNoone
    bool keepItem, keepTarget;
    std::function<void(int product)> check;
  };
  // Each pair lies on a row of its own, the item at x 0 flying to its
  // target at x 100, so no item of one craft comes near another's.
  double y = 0;
  auto item = [&](int object) {
    y += 1000;
    return Item(object, 0, y);
  };
  auto far = [&](int object) { return Item(object, 100, y); };
  auto hole = [&] {
    int h = far(kObject_obj_gat);
    game::Set(h, kSlot_occupied, 0);
    game::Set(h, kSlot_kan_appel_planten, 1);
    return h;
  };
  int wheel = Item(kObject_obj_skelter_wiel, 100, -1000);
  game::Set(wheel, kSlot_attached, 0);
  int option = Item(kObject_obj_hek_optie, 100, -2000);
  // Posts stand up in their own first Draw, their tops leaning off their
  // feet at (60, -2000) and (140, -1970) to (63, -2002) and (139, -1968).
  int postA = Item(kObject_obj_paaltje, 60, -2000), postB = Item(kObject_obj_paaltje, 140, -1970);
  for (auto [post, height, xoff, yoff] : {std::tuple{postA, 40.0, 3.0, -2.0}, {postB, 45.0, -1.0, 2.0}}) {
    game::Set(post, kSlot_height, height);
    game::Set(post, kSlot_xoff, xoff);
    game::Set(post, kSlot_yoff, yoff);
  }
  game::Set(option, kSlot_used, 0);
  game::Set(option, kSlot_paaltje1, postA);
  game::Set(option, kSlot_paaltje2, postB);
  game::Set(postA, kSlot_next_hekjes_count, 0);
  int cart = Item(kObject_obj_karretje, 0, -3000);
  int cartEnd = AnderOf(cart);
  game::Set(cartEnd, kSlot_is_capsule, 1);
  game::Set(cartEnd, kSlot_ander, cart);
  int kart = Item(kObject_obj_skelter, 100, -3000);
  int mapA = Item(kObject_obj_treasure_map, 0, -4000), mapB = Item(kObject_obj_treasure_map, 100, -4000);
  for (int i = 0; i < 4; ++i) {
    game::SetAt(mapA, kSlot_pieces, i, i == 0);
    game::SetAt(mapB, kSlot_pieces, i, i == 2);
  }
  Row rows[] = {
      {"make shovel", item(kObject_obj_rock), far(kObject_obj_stok), kObject_obj_schep, false, false,
       [](int) {}},
      {"make rope", item(kObject_obj_wol), far(kObject_obj_wol), kObject_obj_rope, false, false,
       [](int p) { EXPECT_EQ(game::Get(p, kSlot_player_made), 1); }},
      {"make ladder", item(kObject_obj_stok), far(kObject_obj_stok), kObject_obj_ladder, false, false,
       [](int p) {
         EXPECT_EQ(game::Get(p, kSlot_length), 80);
         EXPECT_DOUBLE_EQ(game::Get(p, kSlot_tree_part), 18.0 / 80);
       }},
      {"plant seed", item(kObject_obj_seed), hole(), kObject_obj_flower, false, false,
       [&](int p) { EXPECT_EQ(Text(p, kSlot_state), "planted"); }},
      {"plant apple", item(kObject_obj_apple), hole(), kObject_obj_applehole, false, false, [](int) {}},
      {"fill hole", item(kObject_obj_graspatch), hole(), kNoone, false, false, [](int) {}},
      {"fix wheel", Item(kObject_obj_autoband, 0, -1000), wheel, kNoone, false, true,
       [&](int) {
         EXPECT_EQ(game::Get(wheel, kSlot_attached), 1);
         EXPECT_EQ(game::Get(wheel, kSlot_is_crafting), 0);
         EXPECT_EQ(game::Get(wheel, kSlot_do_collision), 0);
       }},
      {"attach kart", cartEnd, kart, kNoone, true, true,
       [&](int) {
         EXPECT_EQ(game::Get(cart, kSlot_attached_to), kart);
         EXPECT_EQ(game::Get(kart, kSlot_is_crafting), 0);
         EXPECT_EQ(game::Get(cartEnd, kSlot_is_crafting), 0);
       }},
      {"make fence", Item(kObject_obj_stok, 0, -2000), option, kNoone, false, true,
       [&](int) {
         EXPECT_EQ(game::Get(option, kSlot_used), 1);
         int piece = Only(kObject_obj_hek);
         EXPECT_EQ(game::Get(option, kSlot_hek), piece);
         EXPECT_EQ(game::Get(piece, kSlot_next), postB);
         // From the first post's top, at its height, to the second's top.
         EXPECT_EQ(game::Get(piece, kSlot_height), 40);
         EXPECT_NEAR(game::Get(piece, kSlot_length), std::hypot(139 - 63, 34), 1e-4);
         EXPECT_EQ(game::X(piece), 63);
         EXPECT_EQ(game::Y(piece), -2002);
         EXPECT_EQ(game::Get(postA, kSlot_next_hekjes_count), 1);
         EXPECT_EQ(game::GetAt(postA, kSlot_next_hekjes, 0), postB);
       }},
      {"combine pieces", mapA, mapB, kNoone, false, true,
       [&](int) {
         for (int i = 0; i < 4; ++i) EXPECT_EQ(game::GetAt(mapB, kSlot_pieces, i), i == 0 || i == 2) << i;
       }},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.recipe);
    std::vector<int> before = r.product == kNoone ? std::vector<int>{} : All(r.product);
    sounds_->clear();
    Start(r.item, r.target);
    EXPECT_EQ(Text(self_, kSlot_res_craft_name), r.recipe);
    Fly(r.item);
    EXPECT_EQ(Alive(r.item), r.keepItem);
    EXPECT_EQ(Alive(r.target), r.keepTarget);
    int made = kNoone;
    if (r.product != kNoone) {
      std::vector<int> after = All(r.product);
      ASSERT_EQ(after.size(), before.size() + 1);
      made = after.back();
    }
    r.check(made);
    // The craft sound, among what the items' own events may have played.
    double sound = Res(kSlot_res_craft_sound);
    int heard = 0;
    for (const SoundRequest& q : sounds_->requests())
      if (q.asset == sound && q.world) {
        ++heard;
        EXPECT_EQ(q.gain, sound == 43 || sound == 80 || sound == 81 ? 0.2 : 0.4);
      }
    EXPECT_EQ(heard, 1);
  }
}

TEST_F(CraftResults, CombinedLaddersLieAlongTheTargetCentredOnItsEnd) {
  int a = Item(kObject_obj_ladder, 0, 0), b = Item(kObject_obj_ladder, 100, 0);
  for (auto [l, length] : {std::pair{a, 60.0}, {b, 80.0}}) {
    for (int id : {l, AnderOf(l)}) {
      game::SetText(id, kSlot_name, "ladder");
      game::Set(id, kSlot_length, length);
      game::Set(id, kSlot_springing_moveable, kNoone);
    }
    game::Set(l, kSlot_leader, 1);
  }
  game::SetBuiltin(AnderOf(b), g_VAR_x, 100);
  game::SetBuiltin(AnderOf(b), g_VAR_y, 80);
  int made = Make(kObject_obj_ladder, 100, 0);
  game::Script(osl_Script_combine_ladders, Instance_Find(made), Self(), {double(a), double(b)});
  EXPECT_EQ(game::Get(made, kSlot_length), 140);
  EXPECT_EQ(game::Get(made, kSlot_set_ander_pos), 0);
  // The target lies from (100, 0) towards (100, 80): straight down the
  // ground's y axis, so the new ladder runs from y -70 to y 70.
  EXPECT_NEAR(game::X(made), 100, 1e-4);
  EXPECT_NEAR(game::Y(made), -70, 1e-4);
  EXPECT_NEAR(game::Y(AnderOf(made)), 70, 1e-4);
}

}  // namespace
