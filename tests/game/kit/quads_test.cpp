// quads_test.cpp -- flat quads and triangles, sprite frames and surfaces
// over four corners (the untinted and the tinted path, the corner order, the
// view test, ground and normal placement) and sprite bars, checked against
// the drawing built-ins' own draws for the expected arguments.
#include "game/kit/kit_scripts.h"
#include "tests/game/kit/kit_draws.h"

namespace {

using namespace gametest;

constexpr int kDisc64 = 4;  // 128 by 128 pixels, origin at the centre

class Quads : public KitDraws {
 protected:
  // The camera at the origin, unturned, zoom 1: (x, y, z) shows at
  // (x + 240, y + 135 - z).
  static double Sx(double x) { return x + 240; }
  static double Sy(double y, double z) { return y + 135 - z; }
  void Builtin(const LinkFunctionRecord& f, std::initializer_list<QXRValue> values) {
    game::BuiltinValue(Self(), Self(), f, values);
  }
  // A textured strip over screen corners 1 to 4 sent in the order 1, 2, 4, 3.
  std::vector<RecordedDraw> Strip(const QXRValue& texture, const double (&sx)[4], const double (&sy)[4],
                                  bool tinted) {
    const int order[] = {0, 1, 3, 2};
    const double u[] = {0, 1, 1, 0}, v[] = {0, 0, 1, 1};
    return Drawn([&] {
      Builtin(g_FUNC_draw_primitive_begin_texture, {5, texture});
      for (int k : order) {
        if (tinted)
          Builtin(g_FUNC_draw_vertex_texture_color, {sx[k], sy[k], u[k], v[k], kColour, 1});
        else
          Builtin(g_FUNC_draw_vertex_texture, {sx[k], sy[k], u[k], v[k]});
      }
      Builtin(g_FUNC_draw_primitive_end, {});
    });
  }
  std::vector<double> SpriteQuad(int sprite, const double (&x)[4], const double (&y)[4], const double (&z)[4]) {
    std::vector<double> args = {static_cast<double>(sprite), 0};
    for (int k = 0; k < 4; ++k) args.insert(args.end(), {x[k], y[k], z[k]});
    return args;
  }
  std::vector<RecordedDraw> Perspective(TCompiledScript script, std::vector<double> args) {
    return Drawn([&] {
      std::vector<QXRValue> values(args.begin(), args.end());
      CallValues(script, values);
    });
  }
};

TEST_F(Quads, QuadsFillTheStripOfFourProjectedCornersInArgumentOrder) {
  game::Set(self_, kSlot_res_screen_x, 1);
  game::Set(self_, kSlot_res_screen_y, 1);
  // Off the view as well: quads are sent whatever their place.
  const double x[] = {-1000, -900, -1000, -900}, y[] = {0, 0, 50, 50}, z[] = {0, 10, 0, 10};
  auto want = Drawn([&] {
    Builtin(g_FUNC_draw_primitive_begin, {5});
    for (int k = 0; k < 4; ++k) Builtin(g_FUNC_draw_vertex, {Sx(x[k]), Sy(y[k], z[k])});
    Builtin(g_FUNC_draw_primitive_end, {});
  });
  ASSERT_EQ(want.size(), 1u);
  ExpectSameDraws(Drawn([&] {
                    Call(osl_Script_quad, {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2], x[3], y[3], z[3]});
                  }),
                  want);
  EXPECT_EQ(Res(kSlot_res_screen_x), Sx(-900));
  EXPECT_EQ(Res(kSlot_res_screen_y), Sy(50, 10));
}

TEST_F(Quads, TrianglesRaiseEachCornerByItsHeightWithoutTheCamera) {
  SetCamera(300, 300, 0, 45, 3, 0.5, 1);
  auto want = Drawn([&] { Builtin(g_FUNC_draw_triangle, {0, 5, 20, 10, 0, 20, 0}); });
  ExpectSameDraws(Drawn([&] { Call(osl_Script_triangle, {0, 10, 5, 20, 10, 0, 0, 30, 10}); }), want);
  // The optional colour is taken and not applied.
  ExpectSameDraws(Drawn([&] { Call(osl_Script_triangle, {0, 10, 5, 20, 10, 0, 0, 30, 10, 0x0000FF}); }), want);
}

TEST_F(Quads, SpriteQuadsAreUntintedInWhiteAndATintedStripOtherwise) {
  const double sx[] = {10, 90, 100, 0}, sy[] = {10, 20, 80, 70};
  std::vector<double> corners = {kDisc64, 0, sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], sx[3], sy[3]};
  // Tinted: the draw colour and alpha in every vertex of a strip 1, 2, 4, 3.
  QXRValue texture = game::BuiltinValue(Self(), Self(), g_FUNC_sprite_get_texture, {kDisc64, 0});
  ExpectSameDraws(Perspective(osl_Script_draw_sprite_pos_fixed, corners), Strip(texture, sx, sy, true));
  // White: the sprite built-in with the draw alpha.
  QXOSL_draw_set_colour(0xFFFFFF);
  QXOSL_draw_set_alpha(0.5f);
  auto white = Drawn([&] {
    Builtin(g_FUNC_draw_sprite_pos, {kDisc64, 0, sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], sx[3], sy[3], 0.5});
  });
  ASSERT_EQ(white.size(), 1u);
  ExpectSameDraws(Perspective(osl_Script_draw_sprite_pos_fixed, corners), white);
  QXOSL_draw_set_alpha(1);
}

TEST_F(Quads, ProjectedSpriteQuadsSkipOnlyWhenTheirBoundsMissTheView) {
  QXRValue texture = game::BuiltinValue(Self(), Self(), g_FUNC_sprite_get_texture, {kDisc64, 0});
  double vw = game::ViewElement0(Self(), g_VAR_view_wview), vh = game::ViewElement0(Self(), g_VAR_view_hview);
  struct Case {
    const char* what;
    double x[4], y[4];
    bool drawn;
  } cases[] = {
      {"inside", {-10, 10, 10, -10}, {-10, -10, 10, 10}, true},
      {"right of the view", {vw, vw + 10, vw + 10, vw}, {0, 0, 10, 10}, false},
      {"touching the right edge", {vw - 240, vw, vw, vw - 240}, {0, 0, 10, 10}, true},
      {"left of the view", {-300, -250, -250, -300}, {0, 0, 10, 10}, false},
      {"above the view", {0, 10, 10, 0}, {-200, -200, -140, -140}, false},
      {"below the view", {0, 10, 10, 0}, {vh, vh, vh + 10, vh + 10}, false},
      {"straddling", {-1000, 1000, 1000, -1000}, {-1000, -1000, 1000, 1000}, true},
  };
  const double zs[] = {0, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto got = Perspective(osl_Script_sprite_perspective, SpriteQuad(kDisc64, c.x, c.y, zs));
    if (c.drawn) {
      double sx[4], sy[4];
      for (int k = 0; k < 4; ++k) {
        sx[k] = Sx(c.x[k]);
        sy[k] = Sy(c.y[k], 0);
      }
      ExpectSameDraws(got, Strip(texture, sx, sy, true));
    } else {
      EXPECT_TRUE(got.empty());
    }
    // Drawn or not, the caller keeps the fourth corner's screen point.
    EXPECT_EQ(Res(kSlot_res_screen_x), Sx(c.x[3]));
    EXPECT_EQ(Res(kSlot_res_screen_y), Sy(c.y[3], 0));
  }
}

TEST_F(Quads, GroundedAndNormalSpritesPlaceTheirCornersAroundThePoint) {
  // 128 by 128 at scales 0.5 and 0.25: half sizes 32 and 16.
  const double z3[] = {7, 7, 7, 7};
  const double gx[] = {-32, 32, 32, -32}, gy[] = {-16, -16, 16, 16};
  double x[4], y[4];
  for (int k = 0; k < 4; ++k) {
    x[k] = 50 + gx[k];
    y[k] = 20 + gy[k];
  }
  ExpectSameDraws(Perspective(osl_Script_sprite_grounded, {kDisc64, 0, 50, 20, 7, 0.5, 0.25, 0}),
                  Perspective(osl_Script_sprite_perspective, SpriteQuad(kDisc64, x, y, z3)));
  // Turned by 90 degrees the horizontal axis runs along -y.
  const double tx[] = {50 - 16, 50 - 16, 50 + 16, 50 + 16}, ty[] = {20 + 32, 20 - 32, 20 - 32, 20 + 32};
  ExpectSameDraws(Perspective(osl_Script_sprite_grounded, {kDisc64, 0, 50, 20, 7, 0.5, 0.25, 90}),
                  Perspective(osl_Script_sprite_perspective, SpriteQuad(kDisc64, tx, ty, z3)));

  // A normal along +x: the frame stands in the plane x = 50, its top edge
  // (corners 1 and 2) high, its horizontal axis along -y.
  const double nx[] = {50, 50, 50, 50}, ny[] = {20 + 32, 20 - 32, 20 - 32, 20 + 32}, nz[] = {7 + 16, 7 + 16, 7 - 16, 7 - 16};
  ExpectSameDraws(Perspective(osl_Script_sprite_normal, {kDisc64, 0, 50, 20, 7, 1, 0, 0, 0.5, 0.25}),
                  Perspective(osl_Script_sprite_perspective, SpriteQuad(kDisc64, nx, ny, nz)));
  // A vertical normal lies flat, its horizontal axis along +y, top to +x;
  // its length does not matter, and an angle argument does not turn it.
  const double fx[] = {50 + 64, 50 + 64, 50 - 64, 50 - 64}, fy[] = {20 - 64, 20 + 64, 20 + 64, 20 - 64};
  auto flat = Perspective(osl_Script_sprite_perspective, SpriteQuad(kDisc64, fx, fy, z3));
  ExpectSameDraws(Perspective(osl_Script_sprite_normal, {kDisc64, 0, 50, 20, 7, 0, 0, 1}), flat);
  ExpectSameDraws(Perspective(osl_Script_sprite_normal, {kDisc64, 0, 50, 20, 7, 0, 0, 5, 1, 1, 40}), flat);
  // A normal of no length faces nowhere: nothing is drawn.
  EXPECT_TRUE(Perspective(osl_Script_sprite_normal, {kDisc64, 0, 50, 20, 7, 0, 0, 0}).empty());
}

TEST_F(Quads, SurfacesAreStretchedOverCornersAlwaysSubmittedAndLaidOnTheGround) {
  double surface = game::Builtin(Self(), Self(), g_FUNC_surface_create, {64, 32});
  QXRValue texture = game::BuiltinValue(Self(), Self(), g_FUNC_surface_get_texture, {surface});
  const double sx[] = {10, 90, 100, 0}, sy[] = {10, 20, 80, 70};
  ExpectSameDraws(Perspective(osl_Script_draw_surface_pos, {surface, sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], sx[3], sy[3]}),
                  Strip(texture, sx, sy, false));
  // Wholly off the view, still submitted; the caller keeps corner 4.
  const double ox[] = {-5000, -4990, -4990, -5000}, oy[] = {0, 0, 10, 10};
  double px[4], py[4];
  for (int k = 0; k < 4; ++k) {
    px[k] = Sx(ox[k]);
    py[k] = Sy(oy[k], 0);
  }
  std::vector<double> args = {surface};
  for (int k = 0; k < 4; ++k) args.insert(args.end(), {ox[k], oy[k], 0});
  ExpectSameDraws(Perspective(osl_Script_surface_perspective, args), Strip(texture, px, py, false));
  EXPECT_EQ(Res(kSlot_res_screen_x), Sx(-5000));
  // On the ground: 64 by 32 at angle 0 spans (x -+ 32, y -+ 16); at 90 the
  // horizontal axis runs along -y.
  struct Case {
    double angle, x[4], y[4];
  } cases[] = {
      {0, {-32, 32, 32, -32}, {-16, -16, 16, 16}},
      {90, {-16, -16, 16, 16}, {32, -32, -32, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle);
    std::vector<double> corners = {surface};
    for (int k = 0; k < 4; ++k) corners.insert(corners.end(), {100 + c.x[k], 50 + c.y[k], 3});
    ExpectSameDraws(Perspective(osl_Script_surface_grounded, {surface, 100, 50, 3, 1, 1, c.angle}),
                    Perspective(osl_Script_surface_perspective, corners));
  }
  Builtin(g_FUNC_surface_free, {surface});
}

TEST_F(Quads, SpriteBarsAreUntintedFramesStretchedBetweenTheEnds) {
  game::Set(self_, kSlot_res_line_screen_dir, 45);
  QXOSL_draw_set_alpha(0.3f);
  // 128 pixels wide and high: 100 long at zoom 2 is 200 pixels, r 16 is 32.
  SetCamera(0, 0, 0, 0, 2, 1, 1);
  struct Case {
    const char* what;
    std::vector<double> ends;
    float mx, my, xs, dir;
  } cases[] = {
      {"across", {0, 0, 0, 100, 0, 0}, 340, 135, 200.0f / 128, 0},
      {"down the view", {0, 0, 0, 0, 50, 0}, 240, 185, 100.0f / 128, 270},
      {"up the view", {0, 50, 0, 0, 0, 0}, 240, 185, 100.0f / 128, 90},
      {"one point", {5, 5, 0, 5, 5, 0}, 250, 145, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> args = {kDisc64, 1};
    args.insert(args.end(), c.ends.begin(), c.ends.end());
    args.push_back(16);
    auto want = Expected(kDisc64, c.mx, c.my, c.xs, 32.0f / 128, c.dir, 0xFFFFFF, 1, 1);
    ExpectSameDraws(Perspective(osl_Script_sprite_line, args), want);
  }
  EXPECT_EQ(Res(kSlot_res_line_screen_dir), 45);
  EXPECT_EQ(ShadowLines(), 0);
  QXOSL_draw_set_alpha(1);
}

TEST_F(Quads, SpriteBarsQueueAShadowLineOfTwiceTheirHalfWidthEvenOffTheView) {
  struct Case {
    const char* what;
    std::vector<double> flag;
    double queued;
  } cases[] = {{"nine arguments", {}, 0}, {"0.5", {0.5}, 0}, {"1", {1}, 1}, {"0.51", {0.51}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitWorld();
    std::vector<double> args = {kDisc64, 0, -9000, 2, 3, -8000, 5, 6, 4};
    args.insert(args.end(), c.flag.begin(), c.flag.end());
    EXPECT_TRUE(Perspective(osl_Script_sprite_line, args).empty());
    ASSERT_EQ(ShadowLines(), c.queued);
  }
  int slots[] = {kSlot_shadow_line_x1, kSlot_shadow_line_y1, kSlot_shadow_line_z1, kSlot_shadow_line_x2,
                 kSlot_shadow_line_y2, kSlot_shadow_line_z2, kSlot_shadow_line_w};
  double want[] = {-9000, 2, 3, -8000, 5, 6, 8};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(game::GetAt(game::kWorld, slots[i], 0), want[i]);
}

}  // namespace
