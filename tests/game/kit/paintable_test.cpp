// paintable_test.cpp -- ground patches holding paint in a surface: where a
// world point lands on the surface at the patch's turn, the painted patch
// read back as pixels where it is drawn on the ground, targets without
// instances, and a lost surface.
#include "game/kit/camera_view.h"
#include "game/kit/kit_scripts.h"
#include "tests/game/game_room.h"

extern LinkFunctionRecord g_FUNC_draw_clear;

namespace {

using namespace gametest;

constexpr int kWhite = 0xFFFFFF;

class Paintable : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    ASSERT_TRUE(Code_Function_Find("surface_getpixel", &getPixel_));
    QXOSL_draw_set_alpha(1);
  }
  // Surfaces live until freed: free what the patches and the test still hold.
  void TearDown() override {
    for (int id : patches_) surfaces_.push_back(game::Get(id, kSlot_paint_surface));
    for (double s : surfaces_)
      if (game::Truthy(game::Builtin(Self(), Self(), g_FUNC_surface_exists, {s})))
        game::Builtin(Self(), Self(), g_FUNC_surface_free, {s});
    GameRoom::TearDown();
  }
  double Surface(double w, double h) {
    surfaces_.push_back(game::Builtin(Self(), Self(), g_FUNC_surface_create, {w, h}));
    return surfaces_.back();
  }
  // A patch at (x, y), w by h, turned by angle, its surface cleared black.
  int Patch(double x, double y, double w, double h, double angle) {
    int id = Make(kObject_obj_voetbalveld, x, y);
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, y);
    game::Set(id, kSlot_camera, camera_);
    game::Script(osl_Script_paintable_init, Instance_Find(id), Instance_Find(id), {w, h, angle});
    Clear(game::Get(id, kSlot_paint_surface));
    patches_.push_back(id);
    return id;
  }
  void Clear(double surface) {
    QXOSL_surface_set_target(static_cast<int>(surface));
    game::Builtin(Self(), Self(), g_FUNC_draw_clear, {0});
    QXOSL_surface_reset_target();
  }
  int Pixel(double surface, double x, double y) {
    QXRValue s(surface), px(x), py(y), result;
    QXRValue* args[] = {&s, &px, &py};
    QXOSL_CallLegacyFunction(Self(), Self(), result, 3, getPixel_, args);
    return static_cast<int>(game::Real(result));
  }
  void Paint(double target, double wx, double wy, double r) {
    Call(osl_Script_circle_on_paintable, {target, wx, wy, r});
  }
  int getPixel_ = -1;
  std::vector<int> patches_;
  std::vector<double> surfaces_;
};

TEST_F(Paintable, WorldPointsPaintAtTheSurfacePointUnderThemAtThePatchesTurn) {
  struct Case {
    double angle, wx, wy;  // offsets from the patch's centre
    double px, py;         // where the disc lands on the 60 by 40 surface
  } cases[] = {
      {0, 0, 0, 30, 20}, {0, 10, 0, 40, 20}, {0, 0, 10, 30, 30}, {90, 10, 0, 30, 30}, {90, 0, -10, 40, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << ", point " << c.wx << ", " << c.wy);
    int patch = Patch(200, 100, 60, 40, c.angle);
    double surface = game::Get(patch, kSlot_paint_surface);
    QXOSL_draw_set_colour(0x0000FF);
    Paint(patch, 200 + c.wx, 100 + c.wy, 3);
    EXPECT_EQ(Pixel(surface, c.px, c.py), kWhite);
    // The mirrored point stays unpainted.
    EXPECT_EQ(Pixel(surface, 60 - c.px - 1, 40 - c.py - 1) == kWhite, c.px == 30 && c.py == 20);
    EXPECT_EQ(game::DrawColour(Self(), Self()), kWhite);
  }
}

TEST_F(Paintable, APaintedPatchShowsThePaintWhereItLiesOnTheGround) {
  SetCamera(50, 40, 0, 0, 2, 0.5, 1);
  int patch = Patch(60, 50, 100, 80, 60);
  // Painted at a world point off the patch's centre, and at one off the patch.
  Paint(kObject_obj_voetbalveld, 75, 42, 4);
  Paint(kObject_obj_voetbalveld, 500, 500, 4);
  double screen = Surface(480, 270);
  Clear(screen);
  QXOSL_surface_set_target(static_cast<int>(screen));
  game::Script(osl_Script_paintable_draw, Instance_Find(patch), Instance_Find(patch), {});
  QXOSL_surface_reset_target();
  game::ScreenPoint painted = game::ProjectThroughScript(Self(), Self(), 75, 42, 0);
  game::ScreenPoint unpainted = game::ProjectThroughScript(Self(), Self(), 45, 58, 0);
  EXPECT_EQ(Pixel(screen, std::floor(painted.x), std::floor(painted.y)), kWhite);
  EXPECT_EQ(Pixel(screen, std::floor(unpainted.x), std::floor(unpainted.y)), 0);
}

TEST_F(Paintable, TargetsWithoutPatchesAndLostSurfacesPaintNothing) {
  // No patch exists: nothing is painted and the draw colour is not touched.
  QXOSL_draw_set_colour(0x0000FF);
  Paint(kObject_obj_voetbalveld, 0, 0, 5);
  EXPECT_EQ(game::DrawColour(Self(), Self()), 0x0000FF);

  int patch = Patch(0, 0, 20, 20, 0);
  double surface = game::Get(patch, kSlot_paint_surface);
  // Drawing a patch whose surface exists leaves the surface as it is.
  Paint(patch, 0, 0, 3);
  game::Script(osl_Script_paintable_draw, Instance_Find(patch), Instance_Find(patch), {});
  EXPECT_EQ(game::Get(patch, kSlot_paint_surface), surface);
  EXPECT_EQ(Pixel(surface, 10, 10), kWhite);
  // A lost surface is skipped by painting, which leaves the current target
  // alone, and made again at the same size by drawing.
  game::Builtin(Self(), Self(), g_FUNC_surface_free, {surface});
  double other = Surface(20, 20);
  Clear(other);
  QXOSL_surface_set_target(static_cast<int>(other));
  Paint(patch, 0, 0, 3);
  QXOSL_surface_reset_target();
  EXPECT_EQ(Pixel(other, 10, 10), 0);
  game::Script(osl_Script_paintable_draw, Instance_Find(patch), Instance_Find(patch), {});
  double remade = game::Get(patch, kSlot_paint_surface);
  EXPECT_TRUE(game::Truthy(game::Builtin(Self(), Self(), g_FUNC_surface_exists, {remade})));
  EXPECT_EQ(game::Builtin(Self(), Self(), g_FUNC_surface_get_width, {remade}), 20);
  EXPECT_EQ(game::Builtin(Self(), Self(), g_FUNC_surface_get_height, {remade}), 20);
}

}  // namespace
