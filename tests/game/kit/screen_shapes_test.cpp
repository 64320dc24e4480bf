// screen_shapes_test.cpp -- lines, discs, rounded rectangles and triangles
// at screen coordinates, checked against what the sprite and triangle
// built-ins draw for the expected arguments.
#include "game/kit/camera_view.h"
#include "game/kit/kit_scripts.h"
#include "tests/game/kit/kit_draws.h"

namespace {

using namespace gametest;

// Draws each shape twice, once through the script under test and once through the plain built-ins
// or as an Expected sprite draw, and compares the two recorded lists. The expected positions and
// scales are worked out by hand, independently of the scripts' arithmetic.
class ScreenShapes : public KitDraws {};

// The block sits at the midpoint, scaled by half the length and half the width: (30, 40) to (0, 0)
// is 50 long, so width 6 gives scales 25 and 3 at (15, 20). Two equal ends still make one draw, of
// length 0.
TEST_F(ScreenShapes, LinesStretchTheLineBlockBetweenTheirEnds) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2, width;
    float mx, my, xs, ys, dir;
  } cases[] = {
      {"across", 0, 0, 10, 0, 4, 5, 0, 5, 2, 0},
      {"down", 0, 0, 0, 10, 4, 0, 5, 5, 2, 270},
      {"up and left", 30, 40, 0, 0, 6, 15, 20, 25, 3, static_cast<float>(180 - 53.130102354)},
      {"one point", 7, 7, 7, 7, 4, 7, 7, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto want = Expected(0, c.mx, c.my, c.xs, c.ys, c.dir);
    ExpectSameDraws(Drawn([&] { Call(osl_Script_line_screen, {c.x1, c.y1, c.x2, c.y2, c.width}); }), want);
  }
}

// The scale is the radius over the sprite's own radius: 9 no longer fits the 8 of sprite 1, so
// sprite 2 is drawn at 9/16 = 0.5625. The axis factors count before the choice: 10 with factor 2
// needs 20, so sprite 3 takes 20/32 and 10/32. An excess of 5e-11 still counts as 8.
TEST_F(ScreenShapes, DiscsAreTheSmallestDiscSpriteCoveringTheLargerRadius) {
  struct Case {
    std::vector<double> args;
    int sprite;
    float xs, ys, angle;
  } cases[] = {
      {{50, 60, 8}, 1, 1, 1, 0},
      {{50, 60, 8.00000000005}, 1, 1, 1, 0},
      {{50, 60, 9}, 2, 0.5625f, 0.5625f, 0},
      {{50, 60, 64}, 4, 1, 1, 0},
      {{50, 60, 200}, 10, 0.78125f, 0.78125f, 0},
      {{50, 60, 300}, 10, 1.171875f, 1.171875f, 0},
      {{50, 60, 10, 2}, 3, 0.625f, 0.3125f, 0},
      {{50, 60, 10, 1, 2, 45}, 3, 0.3125f, 0.625f, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.args[2] << ", " << c.args.size() << " arguments");
    auto want = Expected(c.sprite, 50, 60, c.xs, c.ys, c.angle);
    std::vector<QXRValue> values(c.args.begin(), c.args.end());
    ExpectSameDraws(Drawn([&] { CallValues(osl_Script_circle_screen, values); }), want);
  }
}

TEST_F(ScreenShapes, ShapesCarryTheDrawAlphaAndLeaveColourAndAlphaAsTheyWere) {
  QXOSL_draw_set_alpha(0.5f);
  auto want = Expected(2, 10, 10, 0.75f, 0.75f, 0, kColour, 0.5f);
  ExpectSameDraws(Drawn([&] { Call(osl_Script_circle_screen, {10, 10, 12}); }), want);
  ExpectSameDraws(Drawn([&] { Call(osl_Script_line_screen, {0, 0, 10, 0, 4}); }), Expected(0, 5, 0, 5, 2, 0, kColour, 0.5f));
  EXPECT_EQ(game::DrawColour(Self(), Self()), kColour);
  // The tolerance is one step of an 8-bit alpha, as 0.5 has no exact 8-bit value.
  EXPECT_NEAR(game::DrawAlpha(Self(), Self()), 0.5, 1.0 / 255);
  QXOSL_draw_set_alpha(1);
}

TEST_F(ScreenShapes, RoundedRectanglesSwapTheirCornersAndClampTheRadius) {
  // Corners (100, 80) and (20, 40): 80 wide, 40 high, the radius 50 cut to 20.
  auto want = Drawn([&] {
    QXOSL_draw_sprite_ext(Self(), 0, 0, 60, 60, 40, 0, 0, kColour, 1);     // band across, 0 high
    QXOSL_draw_sprite_ext(Self(), 0, 0, 60, 60, 20, 20, 270, kColour, 1);  // band down, 40 wide
    // With the radius at half the height, the upper and lower corner centres meet at y 60, so each
    // disc is drawn twice; the scale is 20/32.
    for (float x : {40.0f, 80.0f, 40.0f, 80.0f}) QXOSL_draw_sprite_ext(Self(), 3, 0, x, 60, 0.625f, 0.625f, 0, kColour, 1);
  });
  ExpectSameDraws(Drawn([&] { Call(osl_Script_roundrect_screen, {100, 80, 20, 40, 50}); }), want);
  // A small radius keeps its size; the corners stand r in from each side.
  auto small = Drawn([&] {
    QXOSL_draw_sprite_ext(Self(), 0, 0, 50, 30, 50, 5, 0, kColour, 1);     // 10 high
    QXOSL_draw_sprite_ext(Self(), 0, 0, 50, 30, 10, 45, 270, kColour, 1);  // 90 wide
    const float corners[][2] = {{5, 25}, {95, 25}, {5, 35}, {95, 35}};
    for (auto& p : corners) QXOSL_draw_sprite_ext(Self(), 1, 0, p[0], p[1], 0.625f, 0.625f, 0, kColour, 1);
  });
  ExpectSameDraws(Drawn([&] { Call(osl_Script_roundrect_screen, {0, 20, 100, 40, 5}); }), small);
}

TEST_F(ScreenShapes, TrianglesMoveOnlyTheFirstCornerUpAndLeft) {
  auto want = Drawn([&] {
    QXRValue ignored;
    game::CallBuiltin(Self(), Self(), ignored, g_FUNC_draw_triangle, {9, 9, 50, 10, 30, 40, 0});
  });
  // Makes sure the built-in drew something, as two empty lists would match.
  ASSERT_EQ(want.size(), 1u);
  ExpectSameDraws(Drawn([&] { Call(osl_Script_triangle_screen, {10, 10, 50, 10, 30, 40}); }), want);
}

}  // namespace
