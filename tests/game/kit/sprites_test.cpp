// sprites_test.cpp -- sprite frames upright at world points scaled by the
// zoom, frames at view points, and single shadow balls.
#include "tests/game/kit/kit_draws.h"

namespace {

using namespace gametest;

class Sprites : public KitDraws {};

constexpr int kDisc64 = 4;  // 128 by 128 pixels, origin at the centre

TEST_F(Sprites, AFrameIsDrawnAtTheProjectedPointScaledByTheZoom) {
  SetCamera(0, 0, 0, 0, 2, 1, 1);
  ExpectSameDraws(Drawn([&] { Call(osl_Script_sprite, {kDisc64, 0, 10, 0, 0}); }),
                  Expected(kDisc64, 260, 135, 2, 2, 0, 0xFFFFFF, 1));
  ExpectSameDraws(Drawn([&] { Call(osl_Script_sprite, {kDisc64, 0, 10, 0, 0, 0.5, 0.25, 30, 0x0000FF}); }),
                  Expected(kDisc64, 260, 135, 1, 0.5, 30, 0x0000FF, 1));
  EXPECT_EQ(ShadowBalls(), 0);
}

TEST_F(Sprites, OffTheViewTheShadowIsStillQueuedByTheFlagAbove05) {
  // The shadow's radius is half the width times xscale, without the zoom.
  EXPECT_TRUE(Drawn([&] { Call(osl_Script_sprite, {kDisc64, 0, -5000, 0, 7, 2, 1, 0, 0xFFFFFF, 1}); }).empty());
  ASSERT_EQ(ShadowBalls(), 1);
  EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_x, 0), -5000);
  EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_z, 0), 7);
  EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_r, 0), 128);
  EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_bezier, 0), 0);
  Call(osl_Script_sprite, {kDisc64, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0.5});
  EXPECT_EQ(ShadowBalls(), 1);
  Call(osl_Script_sprite, {kDisc64, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0.51});
  EXPECT_EQ(ShadowBalls(), 2);
}

TEST_F(Sprites, ScreenSpritesTakeTheDefaultsOfTheSpriteBuiltIn) {
  ExpectSameDraws(Drawn([&] { Call(osl_Script_sprite_screen, {kDisc64, 0, 100, 50}); }),
                  Expected(kDisc64, 100, 50, 1, 1, 0, 0xFFFFFF, 1));
  ExpectSameDraws(Drawn([&] { Call(osl_Script_sprite_screen, {kDisc64, 0, 100, 50, 2, 3, 45, 0x00FF00}); }),
                  Expected(kDisc64, 100, 50, 2, 3, 45, 0x00FF00, 1));
}

TEST_F(Sprites, SingleShadowsAppendPlainBalls) {
  Call(osl_Script_draw_shadow, {1, 2, 3, 4});
  Call(osl_Script_draw_shadow, {5, 6, 7, 8});
  ASSERT_EQ(ShadowBalls(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_x, i), 1 + 4 * i);
    EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_r, i), 4 + 4 * i);
    EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_bezier, i), 0);
  }
}

// The batch keeps what the scripts are given, kinds and all: a bool stays a
// bool and a text a text; only the radius a sprite works out is its own.
TEST_F(Sprites, ShadowBallsKeepTheValuesTheyArePassed) {
  CallValues(osl_Script_draw_shadow, {true, "12", 3, 4});
  CallValues(osl_Script_sprite, {kDisc64, 0, false, true, 2, 1, 1, 0, 0xFFFFFF, 1});
  ASSERT_EQ(ShadowBalls(), 2);
  auto at = [](int slot, int i) {
    QXRValue v;
    game::GetValueAt(game::kWorld, slot, i, &v);
    return v;
  };
  struct Row {
    int slot, i;
    uint32_t kind;
    double number;
    const char* text;
  } rows[] = {
      {kSlot_shadow_bal_x, 0, VALUE_BOOL, 1, nullptr},  {kSlot_shadow_bal_y, 0, VALUE_STRING, 0, "12"},
      {kSlot_shadow_bal_z, 0, VALUE_REAL, 3, nullptr},  {kSlot_shadow_bal_r, 0, VALUE_REAL, 4, nullptr},
      {kSlot_shadow_bal_x, 1, VALUE_BOOL, 0, nullptr},  {kSlot_shadow_bal_y, 1, VALUE_BOOL, 1, nullptr},
      {kSlot_shadow_bal_z, 1, VALUE_REAL, 2, nullptr},  {kSlot_shadow_bal_r, 1, VALUE_REAL, 64, nullptr},
      {kSlot_shadow_bal_bezier, 1, VALUE_REAL, 0, nullptr},
  };
  for (const Row& r : rows) {
    QXRValue v = at(r.slot, r.i);
    EXPECT_EQ(RValue_Kind(&v), r.kind) << r.slot << "[" << r.i << "]";
    if (r.text) {
      ASSERT_EQ(RValue_Kind(&v), VALUE_STRING);
      EXPECT_STREQ(v.pRefString->m_thing, r.text);
    } else {
      EXPECT_EQ(REAL_RValue_Ex(&v), r.number) << r.slot << "[" << r.i << "]";
    }
  }
}

}  // namespace
