// brush_test.cpp -- the paint brush: its stroke paints white into every
// football field's surface under its head from the second half on, slows
// the player holding it, and leaves a freed surface alone; its values and
// its drawing.
#include "tests/game/nature/nature_room.h"

extern LinkFunctionRecord g_FUNC_draw_clear;

namespace {

using namespace gametest;
using game::kNoone;

constexpr int kWhite = 0xFFFFFF;

class Brush : public NatureRoom {
 protected:
  void SetUp() override {
    NatureRoom::SetUp();
    ASSERT_TRUE(Code_Function_Find("surface_getpixel", &getPixel_));
    QXOSL_draw_set_alpha(1);
    brush_ = Make(kObject_obj_brush, 0, 0);
    // The head end, wherever the tool's parent made it or not.
    head_ = Node(kObject_obj_moveable, 0, 0, 5);
    game::Set(brush_, kSlot_ander, head_);
    game::Set(brush_, kSlot_camera, camera_);
  }
  // A field at (x, y) with its surface cleared black.
  int Field(double x, double y) {
    int field = Make(kObject_obj_voetbalveld, x, y);
    Place(field, x, y, 0);
    double surface = game::Get(field, kSlot_paint_surface);
    QXOSL_surface_set_target(static_cast<int>(surface));
    game::Builtin(Self(), Self(), g_FUNC_draw_clear, {0});
    QXOSL_surface_reset_target();
    return field;
  }
  int Pixel(int field, double x, double y) {
    QXRValue s(game::Get(field, kSlot_paint_surface)), px(x), py(y), result;
    QXRValue* args[] = {&s, &px, &py};
    QXOSL_CallLegacyFunction(Self(), Self(), result, 3, getPixel_, args);
    return static_cast<int>(game::Real(result)) & 0xFFFFFF;
  }
  // One step of the brush, its stroke past its middle or not.
  void Stroke(double t) {
    game::Set(brush_, kSlot_do_animation, 1);
    game::Set(brush_, kSlot_animation_t, t);
    StepOf(brush_);
  }
  int getPixel_ = -1, brush_ = -1, head_ = -1;
};

TEST_F(Brush, CreateMakesAShortToolThatDigsNothing) {
  const std::pair<int, double> fixed[] = {
      {kSlot_radius, 4},        {kSlot_length, 30},         {kSlot_mass, 2},        {kSlot_stop_movement, 0},
      {kSlot_is_tool, 1},       {kSlot_hold_t, 0.4},        {kSlot_hold_angle, 20}, {kSlot_animation_steps, 2},
      {kSlot_loop_anim, 0},     {kSlot_maak_gat, 0},        {kSlot_drop_sound, 16}, {kSlot_anim_man_start_angle, 0}};
  for (auto [slot, value] : fixed) EXPECT_EQ(game::Get(brush_, slot), value) << slot;
  EXPECT_EQ(Text(brush_, kSlot_name), "brush");
  EXPECT_EQ(Text(brush_, kSlot_use_type), "animation");
  EXPECT_EQ(game::GetAt(brush_, kSlot_hand_t, 1), 0.7);
  const double angle[] = {0, 40, 80, 80, -40}, man[] = {0, -40, -25, -25, 30};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(game::GetAt(brush_, kSlot_anim_angle, k), angle[k]);
    EXPECT_EQ(game::GetAt(brush_, kSlot_anim_man_angle, k), man[k]);
  }
}

TEST_F(Brush, TheSecondHalfOfAStrokePaintsEveryFieldUnderTheHead) {
  int a = Field(200, 100), b = Field(-300, 0);
  Place(head_, 200, 100, 5);
  Stroke(1.3);
  EXPECT_EQ(Pixel(a, 200, 300), 0);
  Stroke(1.5);
  EXPECT_EQ(Pixel(a, 200, 300), kWhite);
  EXPECT_EQ(Pixel(a, 200, 320), 0);
  // 500 along x from the other field: off its patch, which stays black.
  for (double x : {0.0, 100.0, 200.0, 300.0, 399.0}) EXPECT_EQ(Pixel(b, x, 300), 0);
  // 100 along the world's x from the first field: 100 pixels at -60 degrees.
  Place(head_, 300, 100, 5);
  Stroke(1.5);
  EXPECT_EQ(Pixel(a, 200 + 50, 300 + 86.6), kWhite);
}

TEST_F(Brush, PaintingSlowsThePlayerHoldingItAndNobodyElse) {
  int man = Make(kObject_man, -3000, 0);
  Field(0, 0);
  for (int held : {brush_, head_, kNoone}) {
    SCOPED_TRACE(held);
    game::Set(man, kSlot_item, held);
    game::Set(man, kSlot_hspd, 2);
    game::Set(man, kSlot_vspd, -1);
    Stroke(1.5);
    double f = held == kNoone ? 1 : 0.9;
    EXPECT_DOUBLE_EQ(game::Get(man, kSlot_hspd), 2 * f);
    EXPECT_DOUBLE_EQ(game::Get(man, kSlot_vspd), -1 * f);
    // Before the stroke's middle nobody is slowed.
    Stroke(1.3);
    EXPECT_DOUBLE_EQ(game::Get(man, kSlot_hspd), 2 * f);
  }
}

TEST_F(Brush, AFieldWhoseSurfaceWasFreedTakesNoPaintAndRaisesNoError) {
  int field = Field(0, 0);
  game::Builtin(Self(), Self(), g_FUNC_surface_free, {game::Get(field, kSlot_paint_surface)});
  double screen = game::Builtin(Self(), Self(), g_FUNC_surface_create, {400, 600});
  QXOSL_surface_set_target(static_cast<int>(screen));
  game::Builtin(Self(), Self(), g_FUNC_draw_clear, {0});
  QXOSL_surface_reset_target();
  Stroke(1.5);
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
  game::Set(field, kSlot_paint_surface, screen);
  EXPECT_EQ(Pixel(field, 200, 300), 0);
}

TEST_F(Brush, TheHandleIsDrawnInWoodAndTheHeadSpriteAlongItOnTheScreen) {
  Place(brush_, 0, 0, 10);
  Place(head_, 30, 0, 10);
  CInstance* s = Instance_Find(brush_);
  auto want = Drawn([&] {
    QXOSL_draw_set_colour(0x568CD8);
    game::Script(osl_Script_line_rounded, s, s, {0, 0, 10, 30, 0, 10, 5});
    QXOSL_draw_set_colour(kWhite);
    game::Script(osl_Script_sprite, s, s, {28, 0, 30, 0, 10, 0.9, 0.9, 0});
  });
  ASSERT_FALSE(want.empty());
  ExpectSameDraws(Drawn([&] { DrawOf(brush_); }), want);
}

}  // namespace
