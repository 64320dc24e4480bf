// small_items_test.cpp -- rocks, batteries, barrels, boulders, navigation
// poles and the woolless-sheep marker in a room that places them: what
// their Create gives after the parent's, how a rock settles, and what each
// draws.
#include <cmath>

#include "engine/draw/text_builtins.h"
#include "game/kit/kit_scripts.h"
#include "tests/game/vehicles/props_room.h"

// Places single items in a room and checks three kinds of result: the values their Create leaves
// in the instance's slots, how they come to rest over whole steps, and what their Draw events put
// on screen. For the drawing, a Draw event runs through DrawnBy, the expected script calls run by
// hand on the same instance through DrawnAs, and the two recordings are compared. Values that
// Create draws at random are either checked against a range, repeated under a fixed seed, or
// overwritten before drawing.
void osl_Object_obj_rock_Draw_0(CInstance*, CInstance*);
void osl_Object_obj_battery_Draw_0(CInstance*, CInstance*);
void osl_Object_obj_barrel_Draw_0(CInstance*, CInstance*);
void osl_Object_obj_boulder_Draw_0(CInstance*, CInstance*);
void osl_Object_obj_navigationpole_Draw_0(CInstance*, CInstance*);
void osl_Object_obj_schaap_no_wol_Draw_0(CInstance*, CInstance*);
extern LinkFunctionRecord g_FUNC_random_set_seed;

namespace gametest {
namespace {

using SmallItems = PropsRoom;
using game::Builtin;
using game::Script;

// Returns a copy as std::string, so the text outlives the local value it was read from.
std::string Text(int id, int slot) {
  QXRValue v;
  QXOSL_Variable_GetValue(id, slot, ARRAY_INDEX_NONE, &v);
  return QXGetString(&v, 0);
}

TEST_F(SmallItems, CreateSetsEachItemsValuesAfterItsParents) {
  int rock = Prop(kObject_obj_rock, 0, 0);
  int battery = Prop(kObject_obj_battery, 0, 0);
  int barrel = Prop(kObject_obj_barrel, 0, 0);
  int pole = Prop(kObject_obj_navigationpole, 0, 0);
  // The slot is printed with a mismatch because every row shares one EXPECT line.
  struct Row {
    int id, slot;
    double want;
  } rows[] = {{rock, kSlot_radius, 16},     {rock, kSlot_ground_z, -16},     {rock, kSlot_mass, 3},
              {rock, kSlot_sta_radius, 2},  {rock, kSlot_sta_z_offset, 10},  {rock, kSlot_do_collision, 0},
              {rock, kSlot_drop_sound, 23}, {rock, kSlot_craftable, 1},      {battery, kSlot_radius, 15},
              {barrel, kSlot_radius, 16},   {pole, kSlot_height, 120},       {pole, kSlot_radius, 4},
              {pole, kSlot_sta_radius, 4}};
  for (const Row& r : rows) EXPECT_EQ(game::Get(r.id, r.slot), r.want) << r.id << " slot " << r.slot;
  EXPECT_EQ(Text(rock, kSlot_name), "rock");
  EXPECT_EQ(Text(battery, kSlot_name), "battery");
  // The pole's angle is only known by its range, which is half open: 0 may occur, 360 may not.
  double angle = game::Get(pole, kSlot_angle);
  EXPECT_TRUE(angle >= 0 && angle < 360) << angle;
}

TEST_F(SmallItems, BouldersDrawTheSameUnderTheSameSeedWithinTheirRanges) {
  std::vector<double> first;
  for (int run = 0; run < 2; ++run) {
    // Reseeding at the start of each run makes the eight boulders draw the same sequence again;
    // seeding once before the loop would let the second run continue the sequence instead of
    // repeating it.
    Builtin(Self(), Self(), g_FUNC_random_set_seed, {1234});
    std::vector<double> got;
    for (int i = 0; i < 8; ++i) {
      int b = Prop(kObject_obj_boulder, 100.0 * i, 0);
      double r = game::Get(b, kSlot_radius), flip = game::Get(b, kSlot_flip_top);
      EXPECT_TRUE(r >= 50 && r <= 100) << r;
      EXPECT_TRUE(flip == -1 || flip == 1) << flip;
      EXPECT_EQ(game::Get(b, kSlot_c), 0xCCDEFF);
      got.push_back(r);
      got.push_back(flip);
    }
    // The first run is the reference. Radius and flip alternate in the list, so a change in the
    // order of the random draws shows up as well as a change in the values.
    if (run == 0) first = got;
    else EXPECT_EQ(got, first);
  }
}

// Screen extent in x of everything drawn.
double Width(const std::vector<RecordedDraw>& draws) {
  // The bounds start inverted, so the first vertex replaces both. With nothing drawn the result is
  // -2e9, which is why a caller should first know that the list is not empty.
  double lo = 1e9, hi = -1e9;
  for (const RecordedDraw& d : draws)
    for (const auto& v : d.vertices) {
      lo = std::min<double>(lo, v.x);
      hi = std::max<double>(hi, v.x);
    }
  return hi - lo;
}

TEST_F(SmallItems, ABoulderSpansItsDiameterAndFlipTopMirrorsIt) {
  int big = Prop(kObject_obj_boulder, 0, 0);
  int small = Prop(kObject_obj_boulder, 0, 0);
  // Radius and flip are random after Create, so both are fixed here: the radii stand in the ratio
  // 2 to 1, and the flips are opposite.
  game::Set(big, kSlot_radius, 100);
  game::Set(small, kSlot_radius, 50);
  game::Set(big, kSlot_flip_top, 1);
  game::Set(small, kSlot_flip_top, -1);
  auto drawnBig = DrawnBy(osl_Object_obj_boulder_Draw_0, big);
  auto drawnSmall = DrawnBy(osl_Object_obj_boulder_Draw_0, small);
  ASSERT_FALSE(drawnBig.empty());
  // Mirroring leaves the extent unchanged, so the opposite flips do not disturb the comparison of
  // sizes.
  EXPECT_NEAR(Width(drawnSmall) * 2, Width(drawnBig), 1e-2);
  // Scales the sprite to the diameter, 2 * 50 = 100: a sprite 200 wide would get 0.5.
  double scale = 50 / Builtin(Self(), Self(), g_FUNC_sprite_get_width, {46}) * 2;
  auto want = DrawnAs(small, [&](CInstance* s) {
    Builtin(s, s, g_FUNC_draw_set_colour, {0xCCDEFF});
    // The flip of -1 appears as the negative sign on the first scale only.
    Script(osl_Script_sprite, s, s, {46, 0, 0, 0, 0, -scale, scale, 0, -1, 0});
  });
  ExpectSameDraws(drawnSmall, want);
  EXPECT_FLOAT_EQ(Depth(small), Script(osl_Script_position_to_depth, Self(), Self(), {0, 0, 0}));
}

TEST_F(SmallItems, ARockSettlesOnFlatGroundWithItsSquareAndHalfDiscOnTheGroundPoint) {
  int rock = Prop(kObject_obj_rock, 30, 40);
  game::Set(rock, kSlot_z, 40);
  for (int step = 0; step < 60; ++step) DoAStep();
  // Read after settling, so the expected draws below use the place where the rock really came to
  // rest.
  double x = game::X(rock), y = game::Y(rock), z = game::Get(rock, kSlot_z);
  EXPECT_NEAR(z, 0, 1e-6);
  EXPECT_FLOAT_EQ(Depth(rock), Script(osl_Script_position_to_depth, Self(), Self(), {x, y, z}));
  auto got = DrawnBy(osl_Object_obj_rock_Draw_0, rock);
  auto want = DrawnAs(rock, [&](CInstance* s) {
    Builtin(s, s, g_FUNC_draw_set_colour, {0x6D7E93});
    // The corners lie one radius, 16, to each side of the rock's point, all at its height.
    Script(osl_Script_sprite_perspective, s, s,
           {4, 0, x - 16, y - 16, z, x + 16, y - 16, z, x + 16, y + 16, z, x - 16, y + 16, z});
    Script(osl_Script_circle_half, s, s, {x, y, z, 16, 1, 1});
    // The shadow's 19.2 is 1.2 times the radius of 16.
    Script(osl_Script_draw_shadow, s, s, {x, y, z, 19.2});
  });
  ASSERT_FALSE(got.empty());
  ExpectSameDraws(got, want);
}

TEST_F(SmallItems, ABatteryStandsOnTheGroundWhereverItIsCarried) {
  int battery = Prop(kObject_obj_battery, 20, 0);
  auto onGround = DrawnBy(osl_Object_obj_battery_Draw_0, battery);
  // Taken before the height changes. No step runs between the two draws, so the later difference
  // in depth comes from drawing at the new height.
  double groundDepth = Depth(battery);
  game::Set(battery, kSlot_z, 60);
  auto carried = DrawnBy(osl_Object_obj_battery_Draw_0, battery);
  ASSERT_FALSE(onGround.empty());
  ExpectSameDraws(carried, onGround);
  EXPECT_NE(Depth(battery), groundDepth);
  // Black lower half, orange upper half, grey and white top.
  auto want = DrawnAs(battery, [&](CInstance* s) {
    // With the battery's radius of 15, the height is 3.5 * 15 = 52.5, the halves meet at 26.25,
    // and the face scale is 15 / 16 = 0.9375.
    double h = 52.5, k = 15.0 / 16;
    auto colour = [&](double c) { Builtin(s, s, g_FUNC_draw_set_colour, {c}); };
    // One flat face at height z: nz is 1 for a face looking up and -1 for one looking down, and sc
    // scales both directions alike.
    auto face = [&](double z, double nz, double sc) {
      Script(osl_Script_sprite_normal, s, s, {2, 0, 20, 0, z, 0, 0, nz, sc, sc, 0});
    };
    // The colour is drawing state that holds until it is set again, so the order of these calls
    // decides which part gets which colour.
    colour(0);
    Script(osl_Script_line, s, s, {20, 0, 0, 20, 0, h / 2, 30, 0});
    face(0, -1, k);
    // Colours carry blue in the high byte and red in the low one: 0x56A5FF is red 0xFF, green
    // 0xA5, blue 0x56, hence orange.
    colour(0x56A5FF);
    face(h / 2, -1, k);
    Script(osl_Script_line, s, s, {20, 0, h / 2, 20, 0, h, 30, 0});
    colour(0x585345);
    // Three faces share the height h, going from largest to smallest: scales 0.9375, then 0.84375,
    // then 0.1875.
    face(h, 1, k);
    colour(0xFFFFFF);
    face(h, 1, 0.9 * k);
    colour(0x585345);
    face(h, 1, 0.2 * k);
  });
  ExpectSameDraws(carried, want);
}

TEST_F(SmallItems, ABarrelAndANavigationPoleDrawTheirBodies) {
  int barrel = Prop(kObject_obj_barrel, -40, 10);
  auto got = DrawnBy(osl_Object_obj_barrel_Draw_0, barrel);
  auto want = DrawnAs(barrel, [&](CInstance* s) {
    Builtin(s, s, g_FUNC_draw_set_colour, {0x1824CC});
    // The width of 32 is twice the barrel's radius of 16; the faces below close the body at
    // heights 0 and 48.
    Script(osl_Script_line, s, s, {-40, 10, 0, -40, 10, 48, 32, 0});
    Script(osl_Script_sprite_normal, s, s, {2, 0, -40, 10, 0, 0, 0, -1, 1, 1, 0});
    Builtin(s, s, g_FUNC_draw_set_colour, {0x4752B7});
    Script(osl_Script_sprite_normal, s, s, {22, 0, -40, 10, 48, 0, 0, 1, 1, 1, 0});
  });
  ASSERT_FALSE(got.empty());
  ExpectSameDraws(got, want);

  // Angle 0 points the arm towards growing x, 108 units up.
  int pole = Prop(kObject_obj_navigationpole, 10, 20);
  // Replaces the random angle from Create, so the arm's end point can be written as plain numbers.
  game::Set(pole, kSlot_angle, 0);
  auto pointed = DrawnBy(osl_Object_obj_navigationpole_Draw_0, pole);
  auto wantPole = DrawnAs(pole, [&](CInstance* s) {
    Builtin(s, s, g_FUNC_draw_set_colour, {0x495A7C});
    Script(osl_Script_line, s, s, {10, 20, 0, 10, 20, 120, 8, 0});
    Script(osl_Script_circle, s, s, {10, 20, 120, 4, 1, 1, 0, 0});
    // The arm is 40 long, from x 10 to x 50, and sits 12 below the pole's top at 120.
    Script(osl_Script_line_rounded, s, s, {10, 20, 108, 50, 20, 108, 8});
    Script(osl_Script_draw_shadow, s, s, {10, 20, 0, 8});
  });
  ExpectSameDraws(pointed, wantPole);
}

TEST_F(SmallItems, TheSheepMarkerPutsAWoollessSheepAtItsPlace) {
  int marker = Prop(kObject_obj_schaap_no_wol, 70, -30);
  EXPECT_EQ(game::Get(marker, kSlot_camera), camera_);
  // Nothing in this test places a sheep itself; the one found here comes from placing the marker.
  int sheep = FirstOf(kObject_obj_schaap);
  ASSERT_GT(sheep, 0);
  EXPECT_EQ(game::X(sheep), 70);
  EXPECT_EQ(game::Y(sheep), -30);
  EXPECT_EQ(game::Get(sheep, kSlot_has_wol), 0);
  // A whole step shows that the sheep stays woolless and that the marker stays in place once the
  // normal events have run.
  DoAStep();
  EXPECT_EQ(game::Get(sheep, kSlot_has_wol), 0);
  EXPECT_EQ(game::X(marker), 70);
  // The marker shows only while the editor is active.
  EditorActive(false);
  EXPECT_TRUE(DrawnBy(osl_Object_obj_schaap_no_wol_Draw_0, marker).empty());
  EditorActive(true);
  // Set before both recordings, so the marker's text and the expected text are drawn in the same
  // font.
  QXOSL_draw_set_font(0);
  auto shown = DrawnBy(osl_Object_obj_schaap_no_wol_Draw_0, marker);
  auto want = DrawnAs(marker, [&](CInstance* s) {
    Builtin(s, s, g_FUNC_draw_set_colour, {0x0000FF});
    // The label is placed in screen coordinates, so the marker's world point is projected first;
    // the circle below takes the world point itself.
    game::ScreenPoint p = game::ProjectThroughScript(s, s, 70, -30, 0);
    std::vector<QXRValue> v = {p.x, p.y, QXRValue("schaap no wol"), 1.0, 1.0, 0.0};
    // The text script takes an array of pointers, so the values stay in v, which must keep its
    // size and outlive the call.
    QXRValue* a[6] = {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]};
    QXRValue r;
    osl_Script_text_draw(s, s, r, 6, a);
    Script(osl_Script_circle, s, s, {70, -30, 0, 4});
  });
  // Rules out a match in which neither side drew anything.
  ASSERT_FALSE(shown.empty());
  ExpectSameDraws(shown, want);
}

}  // namespace
}  // namespace gametest
