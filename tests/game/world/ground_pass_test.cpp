// ground_pass_test.cpp -- the ground and shadow pass read back as pixels:
// the ground colour, grass, sand, the ending area, holes and post spots
// where their instances lie, every shadow of the batch darkening the ground
// to 90 % once however many overlap, one frame after it was queued, the
// shadow surface made at the view's size and again after it was freed, and
// the goal areas only in the editor's debug mode; the grass laid at the
// alpha the pass is entered with, the shadows at full alpha.
#include <cmath>

#include "engine/gfx/surface_target.h"
#include "game/kit/camera_view.h"
#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"
#include "tests/game/game_room.h"

extern LinkVariableRecord g_VAR_xstart, g_VAR_ystart, g_VAR_sprite_index;
void osl_Object_world_Draw_72(CInstance* self, CInstance* other);
void osl_Object_obj_capsule_Draw_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

struct Rgb {
  int r, g, b;
};
Rgb Channels(int bgr) { return {bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF}; }
Rgb FromHex(int rgb) { return {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF}; }
constexpr int kGround = 0x253A2C, kGrass = 0xC9CC78, kPostSpot = 0xF2D296, kGoal = 0xFFFF00;

::testing::AssertionResult SameColour(Rgb got, Rgb want, double factor = 1) {
  auto off = [&](int g, int w) { return std::fabs(g - w * factor) > 1.01; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want "
                                         << factor << " x (" << want.r << ", " << want.g << ", " << want.b << ")";
  return ::testing::AssertionSuccess();
}

class GroundPass : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    ASSERT_TRUE(Code_Function_Find("surface_getpixel", &getPixel_));
    game::Set(kWorld, kSlot_camera, camera_);
    game::Set(kWorld, kSlot_shadow_surface, kNoone);
    game::Set(kWorld, kSlot_shadow_copy, kNoone);
    width_ = game::ViewElement0(World(), g_VAR_view_wview);
    height_ = game::ViewElement0(World(), g_VAR_view_hview);
    ASSERT_GT(width_, 0);
    SetCamera(0, 0, 0, 0, 1, 1, 1, width_, height_);
    screen_ = game::Builtin(Self(), Self(), g_FUNC_surface_create, {width_, height_});
    QXOSL_draw_set_alpha(1);
  }
  void TearDown() override {
    for (double s : {screen_, game::Get(kWorld, kSlot_shadow_surface), game::Get(kWorld, kSlot_shadow_copy)})
      if (game::Truthy(game::Builtin(Self(), Self(), g_FUNC_surface_exists, {s})))
        game::Builtin(Self(), Self(), g_FUNC_surface_free, {s});
    GameRoom::TearDown();
  }
  CInstance* World() const { return Instance_Find(world_); }
  // One ground pass drawn into the fixture's screen.
  void Pass() {
    QXOSL_surface_set_target(static_cast<int>(screen_));
    osl_Object_world_Draw_72(World(), World());
    QXOSL_surface_reset_target();
  }
  // The screen pixel under the ground point (x, y).
  Rgb At(double x, double y) {
    game::ScreenPoint p = game::ProjectThroughScript(Self(), Self(), x, y, 0);
    QXRValue s(screen_), px(std::floor(p.x)), py(std::floor(p.y)), result;
    QXRValue* args[] = {&s, &px, &py};
    QXOSL_CallLegacyFunction(Self(), Self(), result, 3, getPixel_, args);
    return Channels(static_cast<int>(game::Real(result)));
  }
  void Ball(double x, double y, double z, double r) { Call(osl_Script_draw_shadow, {x, y, z, r}); }
  double SurfaceSize(const LinkFunctionRecord& f, int slot = kSlot_shadow_surface) {
    return game::Builtin(Self(), Self(), f, {game::Get(kWorld, slot)});
  }
  bool ShadowSurfaceExists(int slot = kSlot_shadow_surface) {
    return game::Truthy(game::Builtin(Self(), Self(), g_FUNC_surface_exists, {game::Get(kWorld, slot)}));
  }
  // The shadow surface and the copy of it laid over the ground.
  static constexpr int kShadowSlots[] = {kSlot_shadow_surface, kSlot_shadow_copy};

  int getPixel_ = -1;
  double width_ = 0, height_ = 0, screen_ = -1;
};

TEST_F(GroundPass, TheGroundGrassSandHolesAndPostSpotsArePaintedWhereTheyLie) {
  int grass = MakeAt(kObject_obj_gras_drawer, -150, 0);
  game::Set(grass, kSlot_radius, 60);
  int sand = MakeAt(kObject_obj_zand_patch, 150, 0);
  QXRValue sprite(static_cast<double>(kSprite_spr_sand_patch));
  Variable_SetValue_Direct(Instance_Find(sand), g_VAR_sprite_index.id, ARRAY_INDEX_NONE, &sprite);
  game::Set(sand, kSlot_scale, 1);
  game::Set(sand, kSlot_angle, 30);
  int end = MakeAt(kObject_obj_einde_arena, 0, -90);
  (void)end;
  int hole = MakeAt(kObject_obj_gat, 80, 80);
  game::Set(hole, kSlot_radius, 30);
  // A post's spot stays where the post was made.
  int post = MakeAt(kObject_obj_paaltje, -60, 90);
  game::SetBuiltin(post, g_VAR_x, 0);
  Pass();
  EXPECT_TRUE(SameColour(At(-200, -100), FromHex(kGround)));
  EXPECT_TRUE(SameColour(At(-150, 0), FromHex(kGrass)));
  EXPECT_TRUE(SameColour(At(-150, 55), FromHex(kGrass))) << "the grass ellipse's radius";
  EXPECT_TRUE(SameColour(At(-150, 65), FromHex(kGround)));
  EXPECT_TRUE(SameColour(At(-60, 90), FromHex(kPostSpot)));
  EXPECT_TRUE(SameColour(At(0, 90), FromHex(kGround)));
  for (auto [x, y] : {std::pair{150.0, 0.0}, {0.0, -90.0}, {80.0, 80.0}})
    EXPECT_FALSE(SameColour(At(x, y), FromHex(kGround))) << "something painted at " << x << ", " << y;
}

TEST_F(GroundPass, EveryShadowDarkensTheGroundOnceOneFrameAfterItWasQueued) {
  // A beam high above the ground queues its two end shadows as it draws.
  int beam = Beam({-100, -60, 100}, {-20, -60, 100}, 10);
  game::Set(beam, kSlot_color, 0x0000FF);
  game::Set(beam, kSlot_camera, camera_);
  osl_Object_obj_capsule_Draw_0(Instance_Find(beam), Self());
  // Two balls overlapping on one spot.
  Ball(100, 60, 0, 12);
  Ball(104, 60, 0, 12);
  EXPECT_EQ(game::Get(kWorld, kSlot_shadow_balls), 4);
  Pass();
  EXPECT_EQ(game::Get(kWorld, kSlot_shadow_balls), 0);
  EXPECT_EQ(game::Get(kWorld, kSlot_shadow_lines), 0);
  for (auto [x, y] : {std::pair{-100.0, -60.0}, {-20.0, -60.0}, {100.0, 60.0}, {102.0, 60.0}})
    EXPECT_TRUE(SameColour(At(x, y), FromHex(kGround), 0.9)) << "shadow at " << x << ", " << y;
  EXPECT_TRUE(SameColour(At(-60, -60), FromHex(kGround))) << "the bar casts no shadow";
  EXPECT_TRUE(SameColour(At(0, 60), FromHex(kGround)));
  // Nothing queued since: the next frame shows the ground alone.
  Pass();
  EXPECT_TRUE(SameColour(At(-100, -60), FromHex(kGround)));
}

// The shadows are drawn at full alpha whatever alpha the pass is entered
// with; the grass is laid at that alpha, and the pass leaves alpha at 1.
TEST_F(GroundPass, TheGrassTakesTheAlphaThePassIsEnteredWithAndTheShadowsDoNot) {
  int grass = MakeAt(kObject_obj_gras_drawer, -150, 0);
  game::Set(grass, kSlot_radius, 60);
  Ball(100, 60, 0, 12);
  QXOSL_draw_set_alpha(0.5);
  Pass();
  Rgb ground = FromHex(kGround), lawn = FromHex(kGrass);
  Rgb half = {(ground.r + lawn.r) / 2, (ground.g + lawn.g) / 2, (ground.b + lawn.b) / 2};
  EXPECT_TRUE(SameColour(At(-150, 0), half));
  EXPECT_TRUE(SameColour(At(100, 60), ground, 0.9));
  EXPECT_DOUBLE_EQ(game::Builtin(Self(), Self(), g_FUNC_draw_get_alpha, {}), 1.0);
}

TEST_F(GroundPass, OnlyTheLiveEntriesOfTheBatchAreDrawn) {
  Ball(-50, 0, 0, 10);
  Ball(50, 0, 0, 10);
  Call(osl_Script_line, {-50, 80, 0, 50, 80, 0, 10, 1});
  game::Set(kWorld, kSlot_shadow_balls, 1);  // the second ball is left over
  Pass();
  EXPECT_TRUE(SameColour(At(-50, 0), FromHex(kGround), 0.9));
  EXPECT_TRUE(SameColour(At(50, 0), FromHex(kGround)));
  EXPECT_TRUE(SameColour(At(0, 80), FromHex(kGround), 0.9)) << "a shadow line";
}

TEST_F(GroundPass, TheShadowSurfacesAreMadeAtTheViewSizeAndAgainOnceFreed) {
  Pass();
  double first[2];
  for (int k = 0; k < 2; ++k) {
    const int slot = kShadowSlots[k];
    ASSERT_TRUE(ShadowSurfaceExists(slot)) << slot;
    first[k] = game::Get(kWorld, slot);
    EXPECT_EQ(SurfaceSize(g_FUNC_surface_get_width, slot), width_);
    EXPECT_EQ(SurfaceSize(g_FUNC_surface_get_height, slot), height_);
  }
  EXPECT_NE(first[0], first[1]);
  Pass();
  for (int k = 0; k < 2; ++k)
    EXPECT_EQ(game::Get(kWorld, kShadowSlots[k]), first[k]) << "kept from frame to frame";
  // Freed with the football field's paint, twice over; the next pass makes
  // one at the view's new size.
  int field = MakeAt(kObject_obj_voetbalveld, 0, 0);
  double paint = game::Builtin(Self(), Self(), g_FUNC_surface_create, {16, 16});
  game::Set(field, kSlot_paint_surface, paint);
  Call(osl_Script_free_surfaces, {});
  Call(osl_Script_free_surfaces, {});
  for (int slot : kShadowSlots) EXPECT_FALSE(ShadowSurfaceExists(slot)) << slot;
  EXPECT_FALSE(game::Truthy(game::Builtin(Self(), Self(), g_FUNC_surface_exists, {paint})));
  game::SetViewElement0(World(), g_VAR_view_wview, 320);
  game::SetViewElement0(World(), g_VAR_view_hview, 180);
  Pass();
  for (int slot : kShadowSlots) {
    ASSERT_TRUE(ShadowSurfaceExists(slot)) << slot;
    EXPECT_EQ(SurfaceSize(g_FUNC_surface_get_width, slot), 320);
    EXPECT_EQ(SurfaceSize(g_FUNC_surface_get_height, slot), 180);
  }
}

TEST_F(GroundPass, AViewOfNoSizeDropsTheFramesShadows) {
  Ball(0, 0, 0, 10);
  game::SetViewElement0(World(), g_VAR_view_wview, 0);
  Pass();
  EXPECT_FALSE(ShadowSurfaceExists());
  EXPECT_EQ(game::Get(kWorld, kSlot_shadow_balls), 0);
}

// With the target stack full the shadow surface cannot take the frame's
// shadows: they are dropped with the batch, and the ground stays as drawn,
// with neither last frame's shadows laid over it nor a target taken off the
// stack that the pass never set.
TEST_F(GroundPass, AShadowSurfaceThatCannotBeTheTargetLeavesTheGroundWithoutShadows) {
  Ball(-50, 0, 0, 10);
  Pass();
  ASSERT_TRUE(SameColour(At(-50, 0), FromHex(kGround), 0.9));
  Ball(50, 0, 0, 10);
  int pushed = 0;
  for (; pushed < 1000 && QXOSL_surface_set_target(static_cast<int>(screen_)); ++pushed) {
  }
  ASSERT_LT(pushed, 1000) << "the target stack has no end";
  const int full = StackSP;
  osl_Object_world_Draw_72(World(), World());
  EXPECT_EQ(StackSP, full);
  for (int i = 0; i < pushed; ++i) QXOSL_surface_reset_target();
  EXPECT_EQ(game::Get(kWorld, kSlot_shadow_balls), 0);
  for (auto [x, y] : {std::pair{-50.0, 0.0}, {50.0, 0.0}, {-200.0, -100.0}})
    EXPECT_TRUE(SameColour(At(x, y), FromHex(kGround))) << x << ", " << y;
  // The next frame the surface takes shadows again.
  Ball(50, 0, 0, 10);
  Pass();
  EXPECT_TRUE(SameColour(At(50, 0), FromHex(kGround), 0.9));
}

TEST_F(GroundPass, TheGoalAreasShowOnlyInTheEditorsDebugMode) {
  int editor = Make(kObject_editor, 0, 0);
  const double areas[][3] = {{235, 122, 300}, {-643, 543, 300}, {1160, 29, 400}};
  const int slots[][3] = {{kSlot_house_check_x, kSlot_house_check_y, kSlot_house_check_radius},
                          {kSlot_orchard_check_x, kSlot_orchard_check_y, kSlot_orchard_check_radius},
                          {kSlot_sheep_check_x, kSlot_sheep_check_y, kSlot_sheep_check_radius}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) game::Set(kWorld, slots[i][k], areas[i][k]);
  for (double active : {0.0, 1.0}) {
    game::Set(editor, kSlot_is_active, active);
    for (const auto& a : areas) {
      SetCamera(a[0], a[1], 0, 0, 1, 1, 1, width_, height_);
      Ball(a[0], a[1], 0, 20);  // drawn under the goal area
      Pass();
      EXPECT_EQ(SameColour(At(a[0], a[1]), FromHex(kGoal)), active > 0.5) << a[0] << ", " << a[1];
      EXPECT_TRUE(SameColour(At(a[0] + 100, a[1]), FromHex(active > 0.5 ? kGoal : kGround)));
    }
  }
}

}  // namespace
