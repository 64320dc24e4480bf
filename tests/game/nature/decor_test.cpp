// decor_test.cpp -- the garden's decor: bushes tested for the screen on
// alternate steps against their margins, swaying only while drawn (the
// biggest kind every step) with a random frame and mirror; mushrooms drawn
// with a cap as wide as their radius twice and removed by a nearby hole;
// and the grass blades the world sets up without placing any.
#include <cmath>

#include "tests/game/nature/nature_room.h"

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

class Decor : public NatureRoom {
 protected:
  // A bush of the kind at (x, y) with its test due in this step.
  int Bush(int object, double x, double y) {
    int bush = Make(object, x, y);
    Place(bush, x, y, 0);
    game::Set(kWorld, kSlot_cull_timer, game::Get(bush, kSlot_cull_index));
    return bush;
  }
  double Centre(int axis) {
    Call(osl_Script_world_pos_to_screen_pos, {0, 0, 0});
    return Res(axis);
  }
  double View(const LinkVariableRecord& v) { return game::ViewElement0(Self(), v); }
  double SpriteWidth(int sprite) { return game::Builtin(Self(), Self(), g_FUNC_sprite_get_width, {double(sprite)}); }
  // What the sprite script draws for a bush of the sprite, frame, size and
  // mirror in the tint at (x, y).
  std::vector<RecordedDraw> BushSprite(int sprite, double frame, double x, double y, double xs, double s,
                                       double tint) {
    return Drawn([&] { Call(osl_Script_sprite, {double(sprite), frame, x, y, 0, xs, s, 0, tint}); });
  }
};

TEST_F(Decor, TheTwoSmallerBushesAreOnScreenWithinTheirMarginsOfTheView) {
  double cx = Centre(kSlot_res_screen_x), cy = Centre(kSlot_res_screen_y);
  double w = View(g_VAR_view_wview), h = View(g_VAR_view_hview);
  struct Kind {
    int object;
    double side, above, below;
  } kinds[] = {{kObject_obj_bush, 130, 130, 30}, {kObject_obj_big_bush, 120, 150, 50}};
  for (double zoom : {1.0, 2.0}) {
    SetCamera(0, 0, 0, 0, zoom, 1, 1);
    for (const Kind& k : kinds) {
      // Ground points on each margin: just inside is on screen, on it is not.
      struct Edge {
        double x, y;  // on the margin, in screen pixels from the centre
        double nx, ny;  // inwards
      } edges[] = {{-cx - k.side * zoom, 0, 1, 0}, {w - cx + k.side * zoom, 0, -1, 0},
                   {0, -cy - k.below * zoom, 0, 1}, {0, h - cy + k.above * zoom, 0, -1}};
      for (const Edge& e : edges) {
        for (double inside : {0.0, 0.1}) {
          SCOPED_TRACE(testing::Message() << "object " << k.object << " zoom " << zoom << " at " << e.x << ", "
                                          << e.y << " inside " << inside);
          double sx = e.x + e.nx * inside, sy = e.y + e.ny * inside;
          int bush = Bush(k.object, sx / zoom, sy / zoom);
          DrawOf(bush);
          // On screen it sways (the sprite script may still leave out a
          // point beyond the view's edge); off screen it does nothing.
          EXPECT_EQ(game::Get(bush, kSlot_in_screen), inside > 0 ? 1 : 0);
          EXPECT_EQ(game::Get(bush, kSlot_timer), inside > 0 ? 1 : 0);
          Destroy(bush);
        }
      }
    }
  }
}

TEST_F(Decor, ASmallBushTestsOnItsOwnStepsAndSwaysOnlyWhileDrawn) {
  int first = Make(kObject_obj_bush, 0, 0);
  int second = Make(kObject_obj_bush, 10, 0);
  EXPECT_EQ(game::Get(first, kSlot_cull_index), 1);
  EXPECT_EQ(game::Get(second, kSlot_cull_index), 0);
  Place(first, 0, 0, 0);
  game::Set(kWorld, kSlot_cull_timer, 0);
  // Not its step: still unseen, nothing drawn, its clock stands.
  EXPECT_TRUE(Drawn([&] { DrawOf(first); }).empty());
  EXPECT_EQ(game::Get(first, kSlot_timer), 0);
  game::Set(kWorld, kSlot_cull_timer, 1);
  game::Set(first, kSlot_timer, 99);
  game::Set(first, kSlot_radius, 40);
  game::Set(first, kSlot_flip_top, -1);
  double im = game::Get(first, kSlot_im);
  double s = (40 + std::sin(1.0)) / (SpriteWidth(51) / 2);
  auto want = BushSprite(51, im, 0, 0, -s, s, 0x487053);
  ExpectSameDraws(Drawn([&] { DrawOf(first); }), want);
  EXPECT_EQ(game::Get(first, kSlot_timer), 100);
  EXPECT_EQ(Depth(first), 0);
  // Off its step it keeps what it saw and goes on swaying.
  game::Set(kWorld, kSlot_cull_timer, 0);
  DrawOf(first);
  EXPECT_EQ(game::Get(first, kSlot_timer), 101);
  // Off screen it does nothing at all.
  Place(first, 5000, 0, 0);
  game::Set(kWorld, kSlot_cull_timer, 1);
  EXPECT_TRUE(Drawn([&] { DrawOf(first); }).empty());
  EXPECT_EQ(game::Get(first, kSlot_timer), 101);
}

TEST_F(Decor, ABigBushDrawsItsSpriteOverNinetyInItsTint) {
  int bush = Bush(kObject_obj_big_bush, 20, 30);
  game::Set(bush, kSlot_draw_radius, 85);
  game::Set(bush, kSlot_timer, 0);
  game::Set(bush, kSlot_flip_top, 1);
  double s = (85 + std::sin(0.01) * 2) / 90;
  auto want = BushSprite(50, game::Get(bush, kSlot_im), 20, 30, s, s, 0x405435);
  ExpectSameDraws(Drawn([&] { DrawOf(bush); }), want);
  EXPECT_EQ(Depth(bush), -30);
}

TEST_F(Decor, TheBiggestBushSwaysEveryStepAndItsDrawChangesNothing) {
  int bush = Make(kObject_obj_really_big_bush, 0, 0);
  Place(bush, 40, 50, 0);
  double r = game::Get(bush, kSlot_draw_radius);
  EXPECT_TRUE(r >= 150 && r < 180) << r;
  EXPECT_EQ(game::Get(bush, kSlot_color), 0x2C3A25);
  for (int i = 0; i < 3; ++i) StepOf(bush);
  EXPECT_EQ(game::Get(bush, kSlot_timer), 3);
  EXPECT_EQ(Depth(bush), -50);
  QXOSL_draw_set_colour(kColour);
  double s = (r + std::sin(0.03) * 2) / 90;
  auto want = BushSprite(50, game::Get(bush, kSlot_im), 40, 50, game::Get(bush, kSlot_flip_top) * s, s, 0x2C3A25);
  ExpectSameDraws(Drawn([&] { DrawOf(bush); }), want);
  EXPECT_EQ(game::Get(bush, kSlot_timer), 3);
  EXPECT_EQ(game::DrawColour(Self(), Self()), kColour);
}

TEST_F(Decor, BushesPickAFrameOfTheirSpriteAndAMirrorAtRandom) {
  for (int object : {kObject_obj_bush, kObject_obj_big_bush, kObject_obj_really_big_bush}) {
    SCOPED_TRACE(object);
    int frames = static_cast<int>(game::GetBuiltin(Make(object, 0, 0), g_VAR_image_number));
    ASSERT_GT(frames, 1);
    std::vector<bool> seen(frames, false);
    for (int i = 0; i < 60; ++i) {
      int bush = Make(object, i, 0);
      double im = game::Get(bush, kSlot_im);
      ASSERT_TRUE(im >= 0 && im <= frames - 1 && im == std::floor(im)) << im;
      seen[static_cast<int>(im)] = true;
      double flip = game::Get(bush, kSlot_flip_top);
      EXPECT_TRUE(flip == 1 || flip == -1);
      EXPECT_EQ(game::Get(bush, kSlot_should_cull), 1);
      EXPECT_EQ(game::Get(bush, kSlot_camera), camera_);
    }
    EXPECT_TRUE(seen.front() && seen.back());
  }
}

TEST_F(Decor, AMushroomStandsUntilAHoleComesWithin30OnTheGround) {
  struct Case {
    double dx, holeZ;
    bool removed;
  } cases[] = {{30, 0, false}, {29.9, 0, true}, {29.9, 500, true}, {31, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " at height " << c.holeZ);
    int mushroom = Make(kObject_obj_mushroom, 100, 100);
    Place(mushroom, 100, 100, 0);
    StepOf(mushroom);
    ASSERT_TRUE(Alive(mushroom));
    int hole = Make(kObject_obj_gat, 100 + c.dx, 100);
    Place(hole, 100 + c.dx, 100, c.holeZ);
    int puffs = Count(kObject_obj_smoke);
    StepOf(mushroom);
    EXPECT_EQ(Alive(mushroom), !c.removed);
    EXPECT_EQ(Count(kObject_obj_smoke), puffs + (c.removed ? 1 : 0));
    if (c.removed) {
      for (int puff : All(kObject_obj_smoke))
        if (game::X(puff) == 100) { EXPECT_EQ(game::Get(puff, kSlot_part_scale), 0.2); }
    } else {
      Destroy(mushroom);
    }
    Destroy(hole);
    DoAStep();
  }
}

TEST_F(Decor, AMushroomsCapIsAsWideAsTwiceItsRadius) {
  int mushroom = Make(kObject_obj_mushroom, 0, 0);
  Place(mushroom, 30, 40, 0);
  double r = game::Get(mushroom, kSlot_radius), stalk = game::Get(mushroom, kSlot_steeltje_length);
  double flip = game::Get(mushroom, kSlot_flip_top), colour = game::Get(mushroom, kSlot_top_color);
  EXPECT_TRUE(r >= 7.5 && r < 13.5) << r;
  EXPECT_TRUE(stalk >= 15 && stalk < 25) << stalk;
  EXPECT_TRUE(flip == 1 || flip == -1);
  EXPECT_TRUE(colour == 0x2859CC || colour == 0x2A2A93 || colour == 0x553EEF) << colour;
  double s = r / SpriteWidth(7) * 2;
  CInstance* m = Instance_Find(mushroom);
  auto want = Drawn([&] {
    QXOSL_draw_set_colour(0xC6F0FF);
    game::Script(osl_Script_line, m, m, {30, 40, 0, 30, 40, stalk, 5, 0});
    QXOSL_draw_set_colour(static_cast<uint32_t>(colour));
    game::Script(osl_Script_sprite_grounded, m, m, {4, 0, 30, 40, stalk, s, s, game::Get(mushroom, kSlot_bottom_rot)});
    game::Script(osl_Script_sprite, m, m, {7, 0, 30, 40, stalk, flip * s, s, 0, colour, 0});
  });
  double balls = ShadowBalls();
  ExpectSameDraws(Drawn([&] { DrawOf(mushroom); }), want);
  EXPECT_EQ(Depth(mushroom), -40);
  EXPECT_EQ(ShadowBalls(), balls + 1);
  EXPECT_EQ(game::GetAt(kWorld, kSlot_shadow_bal_r, static_cast<int>(balls)), r);
}

TEST_F(Decor, GrassIsSetUpWithoutBladesAndItsDrawingDrawsWhateverBladesExist) {
  game::Set(kWorld, kSlot_camera, camera_);
  game::Set(kWorld, kSlot_grass_count, 7);
  game::Script(osl_Script_grass_update, Instance_Find(world_), Self(), {1});
  EXPECT_EQ(game::Get(kWorld, kSlot_grass_count), 0);
  EXPECT_EQ(game::Get(kWorld, kSlot_spawn_rad), 1200);
  EXPECT_EQ(game::Get(kWorld, kSlot_regen_dist), 1800);
  QXOSL_draw_set_colour(kColour);
  EXPECT_TRUE(Drawn([&] { game::Script(osl_Script_grass_draw, Instance_Find(world_), Self(), {}); }).empty());
  EXPECT_EQ(game::DrawColour(Self(), Self()), 0xA8E6FF);
  // Two blades put there by hand: two rounded strokes from the ground.
  game::Set(kWorld, kSlot_grass_count, 2);
  const double bx[] = {10, -20}, by[] = {5, 30}, bh[] = {6, 13};
  for (int i = 0; i < 2; ++i) {
    game::SetAt(kWorld, kSlot_grass_x, i, bx[i]);
    game::SetAt(kWorld, kSlot_grass_y, i, by[i]);
    game::SetAt(kWorld, kSlot_grass_height, i, bh[i]);
  }
  CInstance* w = Instance_Find(world_);
  auto want = Drawn([&] {
    QXOSL_draw_set_colour(0xA8E6FF);
    for (int i = 0; i < 2; ++i) game::Script(osl_Script_line_rounded, w, w, {bx[i], by[i], 0, bx[i], by[i], bh[i], 6, 0});
  });
  ASSERT_FALSE(want.empty());
  ExpectSameDraws(Drawn([&] { game::Script(osl_Script_grass_draw, w, Self(), {}); }), want);
}

}  // namespace
