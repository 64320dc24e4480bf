// text_holes_sheep_test.cpp -- texts at the camera's text scale, holes as
// three nested ellipses, a sheep's wool discs and its eyes on either side of
// its head, and the scripts that only whiten the draw colour.
#include "game/kit/camera_view.h"
#include "game/kit/kit_scripts.h"
#include "tests/game/kit/kit_draws.h"

namespace {

using namespace gametest;

// Sets up camera, hole and sheep instances by hand, runs the drawing scripts on them and compares
// the result with the same picture made from simpler circle and text calls. The expected draws are
// made first and leave their own draw colour behind, so the tests set the colour again before the
// script runs. The colour the script leaves is then checked as well, since later drawing would
// inherit it.
class TextHolesSheep : public KitDraws {
 protected:
  int Colour() { return game::DrawColour(Self(), Self()); }
  // Makes the instance both self and other, for scripts that read their values from the instance
  // they run on.
  void CallOn(int id, TCompiledScript script, std::initializer_list<double> numbers) {
    game::Script(script, Instance_Find(id), Instance_Find(id), numbers);
  }
};

// Each scale is multiplied by half the text scale: 1 and 0.5 at text scale 3 become 1.5 and 0.75.
// A negative scale keeps its sign and mirrors the text.
TEST_F(TextHolesSheep, TextsAreDrawnAtHalfTheirScalesTimesTheTextScale) {
  struct Case {
    double textScale, xs, ys;
    float wantX, wantY;
  } cases[] = {{1, 2, 2, 1, 1}, {3, 1, 0.5, 1.5f, 0.75f}, {2, -1, 1, -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text scale " << c.textScale);
    game::Set(camera_, kSlot_text_scale, c.textScale);
    auto want = Drawn([&] { QXOSL_draw_text_transformed(40, 50, "Hallo", c.wantX, c.wantY, 15); });
    ASSERT_FALSE(want.empty());
    ExpectSameDraws(Drawn([&] { CallValues(osl_Script_text_draw, {40, 50, "Hallo", c.xs, c.ys, 15}); }), want);
  }
}

TEST_F(TextHolesSheep, HolesAreRimWallAndBottomSteppingDownAndShrinking) {
  SetCamera(0, 0, 0, 0, 2, 0.5, 0.8);
  // The wall radii fit 0.85 * radius - 6 and the bottom is 5 less, neither going below 0: 40 gives
  // 28 and 23, 10 gives 2.5 and 0, and 5 gives 0 for both.
  struct Case {
    double radius, wall, bottom;  // world radii of the three rings
  } cases[] = {{40, 28, 23}, {5, 0, 0}, {10, 2.5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius);
    int hole = Make(kObject_obj_gat, 30, 10);
    game::Set(hole, kSlot_camera, camera_);
    game::Set(hole, kSlot_radius, c.radius);
    // (30, 10, 0) shows at (240 + 60, 135 + 10).
    auto want = Drawn([&] {
      QXOSL_draw_set_colour(0x96D2F2);
      Call(osl_Script_circle_screen, {300, 145, c.radius * 2, 1, 0.5});
      QXOSL_draw_set_colour(0x7EBCDD);
      // Each ring lies 1.6 pixels lower than the one before, which is zoom 2 times the camera's
      // 0.8 for one unit of height. A ring of radius 0 is still part of the expected draws.
      Call(osl_Script_circle_screen, {300, 145 + 1.6, c.wall * 2, 1, 0.5});
      QXOSL_draw_set_colour(0x537B9B);
      Call(osl_Script_circle_screen, {300, 145 + 3.2, c.bottom * 2, 1, 0.5});
    });
    // Without this the colour of the expected bottom ring would still be set, and the colour check
    // below would pass even if the script set none.
    QXOSL_draw_set_colour(kColour);
    ExpectSameDraws(Drawn([&] { CallOn(hole, osl_Script_gat_draw, {}); }), want);
    EXPECT_EQ(game::Get(hole, kSlot_res_screen_x), 300);
    EXPECT_EQ(game::Get(hole, kSlot_res_screen_y), 145);
    EXPECT_EQ(Colour(), 0x537B9B);
  }
}

// A disc stands at body + t * (head - body) + offset * scale, with its radius scaled too. Disc 1
// at scale 0.5 is (30, 40, 50) + (-3, 0, 4) = (27, 40, 54) with radius 6.
TEST_F(TextHolesSheep, WoolDiscsSpreadAlongTheBodyToHeadLineGrowWithTheWool) {
  int sheep = Make(kObject_obj_schaap, 0, 0);
  int head = Make(kObject_object113, 0, 0);
  game::Set(sheep, kSlot_camera, camera_);
  game::SetBuiltin(sheep, g_VAR_x, 10);
  game::SetBuiltin(sheep, g_VAR_y, 20);
  game::Set(sheep, kSlot_z, 30);
  game::SetBuiltin(head, g_VAR_x, 50);
  game::SetBuiltin(head, g_VAR_y, 60);
  game::Set(head, kSlot_z, 70);
  game::Set(sheep, kSlot_hoofd, head);
  game::Set(sheep, kSlot_wol_color, 0x00FF00);
  const double t[] = {0, 0.5}, xoff[] = {4, -6}, yoff[] = {2, 0}, zoff[] = {0, 8}, radius[] = {10, 12};
  for (int i = 0; i < 2; ++i) {
    game::SetAt(sheep, kSlot_wol_t, i, t[i]);
    game::SetAt(sheep, kSlot_wol_xoff, i, xoff[i]);
    game::SetAt(sheep, kSlot_wol_yoff, i, yoff[i]);
    game::SetAt(sheep, kSlot_wol_zoff, i, zoff[i]);
    game::SetAt(sheep, kSlot_wol_radius, i, radius[i]);
  }
  // At scale 0 the discs are still drawn, with radius 0 and without their offsets. The count in
  // wols decides how many are drawn, not the length of the arrays, which hold two here.
  struct Case {
    double wols, scale;
    std::vector<std::vector<double>> discs;  // x, y, z, r
  } cases[] = {
      {2, 0.5, {{12, 21, 30, 5}, {27, 40, 54, 6}}},
      {2, 0, {{10, 20, 30, 0}, {30, 40, 50, 0}}},
      {1, 1, {{14, 22, 30, 10}}},
      {0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wols << " discs at scale " << c.scale);
    game::Set(sheep, kSlot_wols, c.wols);
    game::Set(sheep, kSlot_wol_scale, c.scale);
    QXOSL_draw_set_colour(0x00FF00);
    auto want = Drawn([&] {
      for (auto& d : c.discs) Call(osl_Script_circle, {d[0], d[1], d[2], d[3], 1, 1, 0, 0});
    });
    QXOSL_draw_set_colour(kColour);
    ExpectSameDraws(Drawn([&] { CallOn(sheep, osl_Script_draw_wol, {}); }), want);
    EXPECT_EQ(Colour(), 0x00FF00);
  }
  EXPECT_EQ(ShadowBalls(), 0);
}

// Side 0 draws the eyes whose depth is greater than the head's and side 1 those whose depth is
// smaller. A difference of 1e-11 counts as equal and such an eye is drawn on neither side, while
// 2e-10 is enough for side 0.
TEST_F(TextHolesSheep, EyesAreDrawnBehindOrInFrontOfTheHeadByTheirDepth) {
  int sheep = Make(kObject_obj_schaap, 0, 0);
  game::Set(sheep, kSlot_camera, camera_);
  const double ex[] = {5, -5}, ey[] = {1, 2}, ez[] = {20, 21};
  for (int i = 0; i < 2; ++i) {
    game::SetAt(sheep, kSlot_oog_x, i, ex[i]);
    game::SetAt(sheep, kSlot_oog_y, i, ey[i]);
    game::SetAt(sheep, kSlot_oog_z, i, ez[i]);
  }
  struct Case {
    double eye0, eye1, side;
    std::vector<int> drawn;
  } cases[] = {
      {10, -10, 0, {0}},     {10, -10, 1, {1}},     {-3, -2, 0, {}},      {-3, -2, 1, {0, 1}},
      {1e-11, 0, 0, {}},     {1e-11, 0, 1, {}},     {2e-10, 0, 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "eyes at " << c.eye0 << ", " << c.eye1 << ", side " << c.side);
    game::SetAt(sheep, kSlot_oog_depth, 0, c.eye0);
    game::SetAt(sheep, kSlot_oog_depth, 1, c.eye1);
    game::Set(sheep, kSlot_hoofd_depth, 0);
    QXOSL_draw_set_colour(0);
    auto want = Drawn([&] {
      for (int i : c.drawn) Call(osl_Script_circle, {ex[i], ey[i], ez[i], 2});
    });
    QXOSL_draw_set_colour(kColour);
    ExpectSameDraws(Drawn([&] { CallOn(sheep, osl_Script_draw_schaap_ogen, {c.side}); }), want);
    // Holds for the cases without an eye too, so the script sets the colour even when it draws
    // nothing.
    EXPECT_EQ(Colour(), 0);
  }
}

TEST_F(TextHolesSheep, TheWorldAndRugScriptsOnlyWhitenTheDrawColour) {
  for (TCompiledScript script : {osl_Script_draw_world, osl_Script_draw_kleed}) {
    // Set again for each script, because the first one leaves white behind and the second would
    // then pass without doing anything.
    QXOSL_draw_set_colour(kColour);
    EXPECT_TRUE(Drawn([&] { Call(script, {}); }).empty());
    EXPECT_EQ(Colour(), 0xFFFFFF);
  }
}

}  // namespace
