// football_test.cpp -- the football field's paint surface made, freed and
// not freed twice, and the football: an item that bounces back with 0.4 of
// its falling speed, drawn as one disc at its own depth.
#include "tests/game/nature/nature_room.h"

namespace {

using namespace gametest;

class Football : public NatureRoom {};

TEST_F(Football, AFieldKeepsAPaintSurfaceOfFourHundredBySixHundredTurnedSixty) {
  int field = Make(kObject_obj_voetbalveld, 100, 200);
  EXPECT_EQ(game::Get(field, kSlot_should_cull), 1);
  EXPECT_EQ(game::Get(field, kSlot_paint_w), 400);
  EXPECT_EQ(game::Get(field, kSlot_paint_h), 600);
  EXPECT_EQ(game::Get(field, kSlot_paint_angle), 60);
  double surface = game::Get(field, kSlot_paint_surface);
  ASSERT_TRUE(game::Truthy(game::Builtin(Self(), Self(), g_FUNC_surface_exists, {surface})));
  EXPECT_EQ(game::Builtin(Self(), Self(), g_FUNC_surface_get_width, {surface}), 400);
  EXPECT_EQ(game::Builtin(Self(), Self(), g_FUNC_surface_get_height, {surface}), 600);
  // It draws nothing in either pass.
  EXPECT_TRUE(Drawn([&] {
                DrawOf(field);
                Event(field, EVENT_DRAW, 72);
              }).empty());
  Destroy(field);
  EXPECT_FALSE(game::Truthy(game::Builtin(Self(), Self(), g_FUNC_surface_exists, {surface})));
}

TEST_F(Football, AFieldWhoseSurfaceTheWorldFreedIsDestroyedWithoutAnError) {
  int field = Make(kObject_obj_voetbalveld, 0, 0);
  double surface = game::Get(field, kSlot_paint_surface);
  game::Builtin(Self(), Self(), g_FUNC_surface_free, {surface});
  // A new surface does not take the freed one's id.
  double other = game::Builtin(Self(), Self(), g_FUNC_surface_create, {8, 8});
  EXPECT_NE(other, surface);
  Call(osl_Script_circle_on_paintable, {double(field), 0, 0, 5});
  Destroy(field);
  EXPECT_TRUE(game::Truthy(game::Builtin(Self(), Self(), g_FUNC_surface_exists, {other})));
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
}

TEST_F(Football, ABallIsAnItemThatBouncesBackWithFourTenthsOfItsFallingSpeed) {
  int ball = Make(kObject_obj_voetbal, 10, 20);
  EXPECT_EQ(game::Get(ball, kSlot_radius), 12);
  EXPECT_EQ(game::Get(ball, kSlot_bounciness), 0.4);
  EXPECT_EQ(Text(ball, kSlot_name), "soccer ball");
  EXPECT_EQ(game::Get(ball, kSlot_is_item), 1);
  game::Set(ball, kSlot_z, 200);
  bool landed = false;
  for (int step = 0; step < 200 && !landed; ++step) {
    double before = game::Get(ball, kSlot_zspd), z = game::Get(ball, kSlot_z);
    EndStepOf(ball);
    if (game::Get(ball, kSlot_z) == 12) {
      landed = true;
      double impact = (before - 0.25) * (z > 12.05 ? 0.99 : 0.9);
      // The item rule takes a further 0.2 off a rebound.
      EXPECT_NEAR(game::Get(ball, kSlot_zspd), -impact * 0.4 - 0.2, 1e-12);
    }
  }
  EXPECT_TRUE(landed);
}

TEST_F(Football, ABallIsDrawnAsOneDiscAtTheDepthOfItsCentre) {
  int ball = Make(kObject_obj_voetbal, 0, 0);
  Place(ball, 30, 40, 12);
  CInstance* b = Instance_Find(ball);
  auto want = Drawn([&] {
    QXOSL_draw_set_colour(0x7786EE);
    game::Script(osl_Script_circle, b, b, {30, 40, 12, 12});
  });
  ASSERT_FALSE(want.empty());
  double balls = ShadowBalls();
  ExpectSameDraws(Drawn([&] { DrawOf(ball); }), want);
  EXPECT_EQ(Depth(ball), -52);
  EXPECT_EQ(ShadowBalls(), balls);
}

}  // namespace
