// props_play_test.cpp -- the level's vehicles and props in play on the whole
// level: the four tyres the go-kart needs, as the layout leaves them, and
// how each comes free for the player.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/world/level_play.h"

namespace {

using namespace gametest;

class PropsPlay : public LevelPlay {
 protected:
  // Every instance of the object and its children, those culled by distance
  // as well.
  static std::vector<int> AllOf(int object) {
    std::vector<int> out;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) { out.push_back(game::SelfId(s)); });
    for (int i = 0; i < game::Get(game::kWorld, kSlot_culled_obj_count); ++i) {
      int id = static_cast<int>(game::GetAt(game::kWorld, kSlot_culled_obj, i));
      if (game::GetBuiltin(id, g_VAR_object_index) == object) out.push_back(id);
    }
    return out;
  }
  // The tyre that hangs in a tree, or -1.
  static int HangingTyre() {
    int tyre = -1;
    for (int id : AllOf(kObject_obj_autoband))
      if (game::Get(id, kSlot_my_tree) != game::kNoone) tyre = id;
    return tyre;
  }
  static bool Alive(int id) { return QXOSL_instance_exists(nullptr, nullptr, id); }
  static int TyreNear(double x, double y, double reach) {
    for (int id : AllOf(kObject_obj_autoband))
      if (std::hypot(game::X(id) - x, game::Y(id) - y) < reach) return id;
    return -1;
  }
};

// What the layout puts in the garden of the vehicles and props: one kart
// with its four wheels, one balloon, one mailbox with its letter inside,
// five boulders and two navigation poles; of the objects only a room could
// list (ant, rock, battery, barrel, sheep marker, car, wire, scarecrow and
// the four markers) none is there, nor any cart before the end.
TEST_F(PropsPlay, TheLayoutPlacesTheVehiclesAndPropsItNamesAndNoOthers) {
  Play(2);
  struct Census {
    int object;
    size_t count;
  } census[] = {
      {kObject_obj_skelter, 1},      {kObject_obj_skelter_wiel, 4}, {kObject_obj_ballon, 1},
      {kObject_obj_brievenbus, 1},   {kObject_obj_boulder, 5},      {kObject_obj_navigationpole, 2},
      {kObject_obj_karretje, 0},     {kObject_obj_ant, 0},          {kObject_obj_rock, 0},
      {kObject_obj_battery, 0},      {kObject_obj_barrel, 0},       {kObject_obj_schaap_no_wol, 0},
      {kObject_obj_car, 0},          {kObject_obj_wire, 0},         {kObject_obj_scarecrow, 0},
      {kObject_obj_deliverpoint, 0}, {kObject_obj_doel_target, 0}, {kObject_obj_teken_target, 0},
      {kObject_obj_waypoint, 0},
  };
  for (const Census& c : census) {
    size_t n = 0;
    for (int id : AllOf(c.object)) n += game::GetBuiltin(id, g_VAR_object_index) == c.object;
    EXPECT_EQ(n, c.count) << c.object;
  }
  int box = AllOf(kObject_obj_brievenbus)[0];
  EXPECT_NEAR(game::X(box), 466, 30);
  EXPECT_NEAR(game::Y(box), -300, 30);
  int letters = 0;
  for (int id : AllOf(kObject_obj_letter)) letters += game::Get(id, kSlot_in_brievenbus) == 1;
  EXPECT_EQ(letters, 1);
}

// One tyre lies free by the kart, one is buried, one hangs in the tree
// nearest its placer and one is tied under the balloon: four, one for each
// wheel.
TEST_F(PropsPlay, TheLevelHoldsFourTyresFreeBuriedHangingAndUnderTheBalloon) {
  Play(2);
  EXPECT_EQ(AllOf(kObject_obj_autoband).size(), 4u);
  int free = TyreNear(-304, 2335, 30);
  int buried = TyreNear(-476, 2010, 5);
  ASSERT_GT(free, 0);
  ASSERT_GT(buried, 0);
  EXPECT_EQ(game::Get(free, kSlot_ingegraven), 0);
  EXPECT_EQ(game::Get(free, kSlot_my_tree), game::kNoone);
  EXPECT_EQ(game::Get(buried, kSlot_ingegraven), 1);
  int hanging = HangingTyre();
  ASSERT_GT(hanging, 0);
  int tree = static_cast<int>(game::Get(hanging, kSlot_my_tree));
  EXPECT_EQ(game::GetBuiltin(tree, g_VAR_object_index), kObject_obj_tree);
  std::vector<int> balloons = AllOf(kObject_obj_ballon);
  ASSERT_EQ(balloons.size(), 1u);
}

// The buried tyre: the player digs beside it with the shovel, and the hole
// throws it out (up at 9, sideways along -60 degrees); dug out it rests with
// its centre at 8, it lies flat and can be crafted.
TEST_F(PropsPlay, ShovellingAHoleBesideTheBuriedTyreThrowsItOut) {
  int tyre = TyreNear(-476, 2010, 5);
  ASSERT_GT(tyre, 0);
  Bring(-476, 2060);
  Play(20);
  int shovel = Make(kObject_obj_schep, -470, 2075);
  Play(10);
  ASSERT_EQ(game::Get(tyre, kSlot_ingegraven), 1);
  EXPECT_EQ(game::Get(tyre, kSlot_craftable), 0);
  EXPECT_EQ(game::Get(tyre, kSlot_z), -8);
  ASSERT_TRUE(Take(shovel));
  ASSERT_TRUE(WalkTo(-476, 2010 + 40, 4));
  // Face the tyre, then dig.
  HoldArrows(0, -1);
  Play(2);
  HoldArrows(0, 0);
  HoldKey(SDL_SCANCODE_Z, true);
  ASSERT_TRUE(PlayUntil([&] { return game::Get(tyre, kSlot_ingegraven) == 0; }, 200));
  EXPECT_NEAR(game::Get(tyre, kSlot_hspd), 1.5, 0.3);
  EXPECT_GT(game::Get(tyre, kSlot_zspd), 7);
  HoldKey(SDL_SCANCODE_Z, false);
  Play(240);
  EXPECT_NEAR(game::Get(tyre, kSlot_z), 8, 0.01);
  EXPECT_EQ(game::Get(tyre, kSlot_craftable), 1);
  EXPECT_EQ(game::Get(tyre, kSlot_is_static), 0);
}

// The hanging tyre is pinned a tenth of the trunk beyond its crown and 20
// towards -y. Its tree sawn through, the tree falls into a log on a stump
// with its branches as sticks, and the tyre drops free at the next step and
// can be crafted once it lies on the ground.
TEST_F(PropsPlay, FellingTheTreeTheTyreHangsInLeavesALogAndDropsTheTyre) {
  Bring(123, 2260);
  Play(20);
  int tyre = HangingTyre();
  ASSERT_GT(tyre, 0);
  int tree = static_cast<int>(game::Get(tyre, kSlot_my_tree));
  int crown = static_cast<int>(game::Get(tree, kSlot_top));
  auto at = [](double a, double b) { return a + (b - a) * 1.1; };
  EXPECT_NEAR(game::X(tyre), at(game::X(tree), game::X(crown)), 3);
  EXPECT_NEAR(game::Y(tyre), at(game::Y(tree), game::Y(crown)) - 20, 3);
  EXPECT_NEAR(game::Get(tyre, kSlot_z), at(game::Get(tree, kSlot_z), game::Get(crown, kSlot_z)), 3);
  EXPECT_GT(game::Get(tyre, kSlot_z), 100);
  double tx = game::X(tree), ty = game::Y(tree);
  int branches = static_cast<int>(game::Get(tree, kSlot_takken_count));
  int logs = static_cast<int>(AllOf(kObject_obj_balk).size());
  game::Set(tree, kSlot_omzaag_t, 100);  // sawn through
  Play();
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, tree));
  int log = -1;
  for (int id : AllOf(kObject_obj_balk))
    if (game::GetBuiltin(id, g_VAR_object_index) == kObject_obj_balk && std::hypot(game::X(id) - tx, game::Y(id) - ty) < 5)
      log = id;
  ASSERT_GT(log, 0);
  EXPECT_EQ(static_cast<int>(AllOf(kObject_obj_balk).size()), logs + 1);
  int stump = static_cast<int>(game::Get(log, kSlot_my_stump));
  EXPECT_EQ(game::GetBuiltin(stump, g_VAR_object_index), kObject_tree_stump);
  EXPECT_NEAR(game::Get(stump, kSlot_height), 45 - game::Get(log, kSlot_radius), 1e-9);
  for (int i = 0; i < branches; ++i) {
    int stick = static_cast<int>(game::GetAt(log, kSlot_tak, i));
    EXPECT_EQ(game::GetBuiltin(stick, g_VAR_object_index), kObject_obj_stok) << i;
    EXPECT_EQ(game::Get(stick, kSlot_my_balk), log) << i;
  }
  Play();
  EXPECT_EQ(game::Get(tyre, kSlot_my_tree), game::kNoone);
  Play(240);
  EXPECT_NEAR(game::Get(tyre, kSlot_z), 0, 0.01);
  EXPECT_EQ(game::Get(tyre, kSlot_craftable), 1);
}

// The level's balloon floats its tyre: tied, the pair settles about the
// target height with the tyre hanging off the ground; with its tyre used
// up the balloon climbs at most about 5.7 a step and is gone above 800.
TEST_F(PropsPlay, TheBalloonFloatsItsTyreAndFliesOffWhenTheTyreIsGone) {
  Bring(-501, 2335);
  std::vector<int> balloons = AllOf(kObject_obj_ballon);
  ASSERT_EQ(balloons.size(), 1u);
  int balloon = balloons[0];
  int tyre = static_cast<int>(game::Get(balloon, kSlot_attached_to));
  ASSERT_EQ(game::GetBuiltin(tyre, g_VAR_object_index), kObject_obj_autoband);
  EXPECT_EQ(game::X(balloon), -501);
  Play(400);
  double z = game::Get(balloon, kSlot_z);
  EXPECT_GT(z, 300 - 60);
  EXPECT_LT(z, 300 + 60);
  EXPECT_GT(game::Get(tyre, kSlot_z), 100);
  EXPECT_LT(game::Get(tyre, kSlot_z), z - 45);
  Destroy(tyre);
  double fastest = 0, last = z;
  for (int i = 0; i < 600 && Alive(balloon); ++i) {
    Play();
    if (!Alive(balloon)) break;
    double now = game::Get(balloon, kSlot_z);
    fastest = std::max(fastest, now - last);
    last = now;
    EXPECT_LE(now, 800 + 6);
  }
  EXPECT_FALSE(Alive(balloon));
  EXPECT_GT(last, 794);
  EXPECT_LT(fastest, 5.8);
  EXPECT_GT(fastest, 5);
}

// Walking leaves dust: each puff starts on the ground sliding away against
// the walker at 0.7 of its speed, slows, shrinks and is gone within 158
// steps.
TEST_F(PropsPlay, WalkingLeavesDustPuffsThatSlideBackAndVanish) {
  Bring(300, 1500);
  Play(10);
  int before = -1;
  game::With(nullptr, nullptr, kObject_obj_voetstap_smoke, [&](CInstance* s, CInstance*) {
    before = std::max(before, game::SelfId(s));
  });
  std::vector<int> puffs;
  for (int i = 0; i < 60; ++i) {
    HoldArrows(1, 0);
    double h = game::Get(man_, kSlot_hspd), v = game::Get(man_, kSlot_vspd);
    Play();
    game::With(nullptr, nullptr, kObject_obj_voetstap_smoke, [&](CInstance* s, CInstance*) {
      int id = game::SelfId(s);
      if (id <= before || std::find(puffs.begin(), puffs.end(), id) != puffs.end()) return;
      puffs.push_back(id);
      // Made in this step from the walker's speed, then one step of its own
      // damping (0.97 to 0.98) and the ground friction (0.9) at most.
      double ph = game::Get(id, kSlot_hspd), pv = game::Get(id, kSlot_vspd);
      if (std::hypot(h, v) > 1) {
        EXPECT_LT(ph * h + pv * v, 0) << id;
        EXPECT_LT(std::hypot(ph, pv), 0.7 * std::hypot(h, v) * 1.05 + 0.3) << id;
        EXPECT_GT(std::hypot(ph, pv), 0.7 * std::hypot(h, v) * 0.97 * 0.9 * 0.8 - 0.3) << id;
      }
    });
  }
  HoldArrows(0, 0);
  EXPECT_GE(puffs.size(), 4u);
  Play(160);
  for (int id : puffs) EXPECT_FALSE(Alive(id)) << id;
}

// The mailbox with the level's letter inside gives its box a jolt every 91
// steps while nobody holds it.
TEST_F(PropsPlay, TheMailboxWithItsLetterJoltsEvery91Steps) {
  Bring(520, -240);
  Play(5);
  int box = AllOf(kObject_obj_brievenbus)[0];
  ASSERT_EQ(game::Get(box, kSlot_has_letter), 1);
  std::vector<int> jolts;
  double last = game::Get(box, kSlot_wobble_timer);
  for (int i = 0; i < 300; ++i) {
    Play();
    double now = game::Get(box, kSlot_wobble_timer);
    if (now > last) jolts.push_back(i);
    last = now;
  }
  ASSERT_GE(jolts.size(), 3u);
  for (size_t k = 1; k < jolts.size(); ++k) EXPECT_EQ(jolts[k] - jolts[k - 1], 91) << k;
}

// The five signs of the layout carry the names the world gives them, the
// orchard's turned to -100; walking up to one shows its label from within
// 70, walking off hides it again.
TEST_F(PropsPlay, TheLevelsSignsNameTheirAreasAndShowTheLabelToAPlayerNearby) {
  struct Sign {
    double x, y;
    const char* text;
  } signs[] = {
      {-357, 1900, "playground"}, {99, 356, "shed"}, {1155, 1487, "forest"},
      {793, -36, "sheep pen"},    {-441, 522, "orchard"},
  };
  Play(2);
  ASSERT_EQ(AllOf(kObject_obj_bord).size(), 5u);
  for (const Sign& sign : signs) {
    SCOPED_TRACE(sign.text);
    int id = -1;
    for (int b : AllOf(kObject_obj_bord))
      if (std::hypot(game::Get(b, kSlot_x_start) - sign.x, game::Get(b, kSlot_y_start) - sign.y) < 1) id = b;
    ASSERT_GT(id, 0);
    QXRValue v;
    QXOSL_Variable_GetValue(id, kSlot_bord_tekst, ARRAY_INDEX_NONE, &v);
    ASSERT_EQ(v.kind & KIND_MASK, VALUE_STRING);
    EXPECT_STREQ(v.pRefString->m_thing, sign.text);
    if (std::string(sign.text) == "orchard") {
      EXPECT_EQ(game::Get(id, kSlot_angle), -100);
    }
  }
  // To the shed's sign from the south.
  Bring(99, 356 + 150);
  Play(20);
  int shed = -1;
  for (int b : AllOf(kObject_obj_bord))
    if (std::hypot(game::X(b) - 99, game::Y(b) - 356) < 10) shed = b;
  ASSERT_GT(shed, 0);
  EXPECT_EQ(game::Get(shed, kSlot_text_scale), 0);
  ASSERT_TRUE(WalkUntil(99, 356, 1, [&] { return game::Get(shed, kSlot_text_scale) == 1; }, 200));
  EXPECT_LT(std::hypot(game::X(man_) - game::X(shed), game::Y(man_) - game::Y(shed)), 70);
  EXPECT_GT(std::hypot(game::X(man_) - game::X(shed), game::Y(man_) - game::Y(shed)), 60);
  ASSERT_TRUE(WalkUntil(99, 356 + 200, 1, [&] { return game::Get(shed, kSlot_text_scale) == 0; }, 200));
  EXPECT_GE(std::hypot(game::X(man_) - game::X(shed), game::Y(man_) - game::Y(shed)), 69);
}

}  // namespace
