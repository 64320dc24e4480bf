// circles_test.cpp -- world discs: the disc sprite chosen at each radius
// boundary and its scales, the view test, the shadow argument's rules and
// the half discs, checked against the draws the sprite built-in records for
// the expected arguments.
#include "tests/game/kit/kit_draws.h"
#include "tests/support/qx_value_helpers.h"

namespace {

using namespace gametest;

class Circles : public KitDraws {};

TEST_F(Circles, TheSmallestDiscCoveringTheScreenRadiusIsDrawnAtItsScale) {
  struct Case {
    double r;
    int sprite;
    double base;
  } cases[] = {
      {8, 1, 8},       {8 + 5e-11, 1, 8}, {8.5, 2, 16},  {16, 2, 16},   {16.5, 3, 32},  {32, 3, 32},
      {33, 4, 64},     {64, 4, 64},       {65, 8, 128},  {128, 8, 128}, {129, 10, 256}, {256, 10, 256},
      {300, 10, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.r);
    float s = static_cast<float>(c.r / c.base);
    auto want = Expected(c.sprite, 240, 135, s, s);
    ExpectSameDraws(Drawn([&] { Call(osl_Script_circle, {0, 0, 0, c.r}); }), want);
  }
}

TEST_F(Circles, TheLargerScaleChoosesAndBothScalesAndTheZoomReachTheDraw) {
  // r 10 with scales 0.5 and 2: screen radius 20 takes the radius-32 disc.
  ExpectSameDraws(Drawn([&] { Call(osl_Script_circle, {0, 0, 0, 10, 0.5, 2, 30}); }),
                  Expected(3, 240, 135, 0.5f * 10 / 32, 2.0f * 10 / 32, 30));
  // Zoom 2 doubles the screen radius: r 6 covers 12 pixels, the radius-16 disc.
  SetCamera(0, 0, 0, 0, 2, 1, 1);
  ExpectSameDraws(Drawn([&] { Call(osl_Script_circle, {5, 0, 0, 6}); }), Expected(2, 250, 135, 12.0f / 16, 12.0f / 16));
}

TEST_F(Circles, DiscsWhollyOffTheViewDrawNothingButStillQueueTheirShadow) {
  // sx = 240 + x; radius 10: the right edge at -1e-3 is off, exactly at 0 is on.
  EXPECT_TRUE(Drawn([&] { Call(osl_Script_circle, {-250.001, 0, 0, 10, 1, 1, 0, 1}); }).empty());
  EXPECT_EQ(ShadowBalls(), 1);
  EXPECT_EQ(Drawn([&] { Call(osl_Script_circle, {-250, 0, 0, 10}); }).size(), 1u);
  double vh = game::ViewElement0(Self(), g_VAR_view_hview);
  EXPECT_TRUE(Drawn([&] { Call(osl_Script_circle, {0, vh - 135 + 10.001, 0, 10}); }).empty());
}

TEST_F(Circles, TheShadowArgumentQueuesBallsByItsOwnRule) {
  using test_qx::Num;
  using test_qx::Str;
  struct Case {
    const char* what;
    std::vector<QXRValue> shadow;  // empty: no eighth argument
    bool queued;
    double bezier;
  };
  std::vector<Case> cases;
  cases.push_back({"1", {Num(1)}, true, 0});
  cases.push_back({"the text bezier", {Str("bezier")}, true, 1});
  cases.push_back({"a text starting with 2", {Str("2")}, true, 0});
  cases.push_back({"0.9, which truncates to 0", {Num(0.9)}, false, 0});
  cases.push_back({"0", {Num(0)}, false, 0});
  cases.push_back({"no eighth argument", {}, false, 0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitWorld();
    std::vector<QXRValue> values = {Num(3), Num(4), Num(5), Num(6), Num(1), Num(1), Num(0)};
    for (QXRValue& v : c.shadow) values.push_back(v);
    CallValues(osl_Script_circle, values);
    ASSERT_EQ(ShadowBalls(), c.queued ? 1 : 0);
    if (!c.queued) continue;
    // The world point and radius as passed, not screen values.
    EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_x, 0), 3);
    EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_y, 0), 4);
    EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_z, 0), 5);
    EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_r, 0), 6);
    EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_bezier, 0), c.bezier);
  }
}

TEST_F(Circles, ShadowBallsAppendInDrawOrder) {
  Call(osl_Script_circle, {1, 0, 0, 2, 1, 1, 0, 1});
  Call(osl_Script_circle_half, {7, 0, 0, 3, 1, 1, 0, 1});
  ASSERT_EQ(ShadowBalls(), 2);
  EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_x, 0), 1);
  EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_x, 1), 7);
  EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_r, 1), 3);
}

TEST_F(Circles, HalfDiscsUseTheirOwnSpritesAndLeaveTheResultVariablesAlone) {
  game::Set(self_, kSlot_res_screen_x, -7);
  ExpectSameDraws(Drawn([&] { Call(osl_Script_circle_half, {0, 0, 0, 32, 1, 1, 90}); }),
                  Expected(6, 240, 135, 0.5f, 0.5f, 90));
  ExpectSameDraws(Drawn([&] { Call(osl_Script_circle_half_hires, {0, 0, 0, 32}); }),
                  Expected(13, 240, 135, 0.125f, 0.125f));
  EXPECT_EQ(Res(kSlot_res_screen_x), -7);
}

}  // namespace
