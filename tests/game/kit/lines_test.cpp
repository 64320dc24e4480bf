// lines_test.cpp -- thick world lines as one stretched line block, their
// view test and screen direction, the shadow lines they queue, and lines
// with round caps.
#include "tests/game/kit/kit_draws.h"

namespace {

using namespace gametest;

// KitDraws puts the camera at the origin, unturned, with zoom and both scales 1, so a world point
// (x, y, z) shows at (240 + x, 135 + y - z); the expected pixels below rest on that.
class Lines : public KitDraws {};

TEST_F(Lines, ALineIsTheLineBlockStretchedBetweenItsProjectedEnds) {
  struct Case {
    const char* what;
    std::vector<double> ends;  // x1, y1, z1, x2, y2, z2
    // Screen midpoint, half the screen length, and direction in degrees with 90 pointing up the
    // view. A height of 40 shows at y 95, so that line's midpoint is 115 and its half length 20.
    float mx, my, half, dir;
  } cases[] = {
      {"across", {0, 0, 0, 100, 0, 0}, 290, 135, 50, 0},
      {"down the view", {0, 0, 0, 0, 50, 0}, 240, 160, 25, 270},
      {"up the view by height", {0, 0, 0, 0, 0, 40}, 240, 115, 20, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> args = c.ends;
    args.push_back(10);
    auto want = Expected(0, c.mx, c.my, c.half, 5, c.dir);
    std::vector<QXRValue> values(args.begin(), args.end());
    ExpectSameDraws(Drawn([&] { CallValues(osl_Script_line, values); }), want);
    EXPECT_NEAR(Res(kSlot_res_line_screen_dir), c.dir, 1e-4);
  }
  // The zoom scales the thickness: width 10 at zoom 2 is 10 pixels.
  SetCamera(0, 0, 0, 0, 2, 1, 1);
  // 50 units at zoom 2 cover 100 pixels, so the midpoint and x scale equal those of the "across"
  // case while the y scale doubles from 5 to 10.
  ExpectSameDraws(Drawn([&] { Call(osl_Script_line, {0, 0, 0, 50, 0, 0, 10}); }), Expected(0, 290, 135, 50, 10, 0));
  // Both ends on one screen point: length 0, direction 0.
  game::Set(self_, kSlot_res_line_screen_dir, 45);
  Call(osl_Script_line, {3, 3, 0, 3, 3, 0, 10});
  EXPECT_EQ(Res(kSlot_res_line_screen_dir), 0);
}

TEST_F(Lines, LinesOffTheViewDrawNothingAndKeepTheLastDirection) {
  game::Set(self_, kSlot_res_line_screen_dir, 45);
  // Width 8 at zoom 1: t = 4, margin 2. The rightmost end at sx = -2 touches.
  EXPECT_TRUE(Drawn([&] { Call(osl_Script_line, {-400, 0, 0, -242.001, 0, 0, 8, 1}); }).empty());
  // The 45 set beforehand survives, so a line that fails the view test leaves the direction
  // unwritten, yet its shadow is still queued.
  EXPECT_EQ(Res(kSlot_res_line_screen_dir), 45);
  EXPECT_EQ(ShadowLines(), 1);
  EXPECT_EQ(Drawn([&] { Call(osl_Script_line, {-400, 0, 0, -242, 0, 0, 8}); }).size(), 1u);
  double vw = game::ViewElement0(Self(), g_VAR_view_wview);
  // The nearer end shows at vw + 2.001, just past the same margin of 2 on the right side.
  EXPECT_TRUE(Drawn([&] { Call(osl_Script_line, {vw - 240 + 2.001, 0, 0, vw, 0, 0, 8}); }).empty());
}

TEST_F(Lines, TheShadowFlagQueuesTheWorldEndsAndTheWidth) {
  struct Case {
    const char* what;
    // Empty leaves the eighth argument out; a given flag must exceed 0.5 to queue.
    std::vector<double> flag;
    double queued;
  } cases[] = {{"seven arguments", {}, 0}, {"0.5", {0.5}, 0}, {"0", {0}, 0}, {"1", {1}, 1}, {"0.51", {0.51}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case with an empty queue, so the counts do not add up across cases.
    InitWorld();
    std::vector<double> args = {1, 2, 3, 4, 5, 6, 7};
    args.insert(args.end(), c.flag.begin(), c.flag.end());
    std::vector<QXRValue> values(args.begin(), args.end());
    CallValues(osl_Script_line, values);
    ASSERT_EQ(ShadowLines(), c.queued);
  }
  // The last case, 0.51, left its line at index 0, so this one lands at index 1. A case added
  // after it that queues nothing would break the checks below.
  Call(osl_Script_line, {10, 20, 30, 40, 50, 60, 7, 1});
  int slots[] = {kSlot_shadow_line_x1, kSlot_shadow_line_y1, kSlot_shadow_line_z1, kSlot_shadow_line_x2,
                 kSlot_shadow_line_y2, kSlot_shadow_line_z2, kSlot_shadow_line_w};
  double first[] = {1, 2, 3, 4, 5, 6, 7}, second[] = {10, 20, 30, 40, 50, 60, 7};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(game::GetAt(game::kWorld, slots[i], 0), first[i]);
    EXPECT_EQ(game::GetAt(game::kWorld, slots[i], 1), second[i]);
  }
  EXPECT_EQ(ShadowLines(), 2);
}

TEST_F(Lines, RoundedLinesDrawCapLineCapAndQueueOnlyTheLine) {
  // A cap is the radius-8 disc at half the width, 5 / 8. The comparison goes index by index, so
  // the order cap, line, cap matters.
  auto want = Drawn([&] {
    QXOSL_draw_sprite_ext(Self(), 1, 0, 240, 135, 5.0f / 8, 5.0f / 8, 0, kColour, 1);
    QXOSL_draw_sprite_ext(Self(), 0, 0, 290, 135, 50, 5, 0, kColour, 1);
    QXOSL_draw_sprite_ext(Self(), 1, 0, 340, 135, 5.0f / 8, 5.0f / 8, 0, kColour, 1);
  });
  ExpectSameDraws(Drawn([&] { Call(osl_Script_line_rounded, {0, 0, 0, 100, 0, 0, 10, 1}); }), want);
  EXPECT_EQ(ShadowLines(), 1);
  EXPECT_EQ(ShadowBalls(), 0);
}

}  // namespace
