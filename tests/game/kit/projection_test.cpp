// projection_test.cpp -- world points through the camera onto the view and
// back, draw depths and colour conversion, against hand-computed values for
// each quarter turn of the camera and two tilts.
#include <cmath>

#include "tests/game/game_room.h"

namespace {

using namespace gametest;

struct Turn {
  int degrees;
  double m00, m01, m10, m11;
  double u, v;         // the offset (10, 20) turned onto the view's axes
  double down;         // x * m01 + y * m11 of the point (110, 220)
};
struct Tilt {
  const char* name;
  double yscale, zscale;
};

// cos and sin of quarter turns exactly: m00 = cos, m10 = sin, m01 = -sin,
// m11 = cos.
const Turn kTurns[] = {
    {0, 1, 0, 0, 1, 10, 20, 220},
    {90, 0, -1, 1, 0, 20, -10, -110},
    {180, -1, 0, 0, -1, -10, -20, -220},
    {270, 0, 1, -1, 0, -20, 10, 110},
};
const Tilt kTilts[] = {
    {"looking straight down", 1, 0},
    {"tilted 30 degrees from the ground", 0.5, std::sqrt(3.0) / 2},
};

class Projection : public GameRoom {};

TEST_F(Projection, QuarterTurnsAndTiltsProjectInvertAndOrderAsComputedByHand) {
  for (const Turn& turn : kTurns) {
    for (const Tilt& tilt : kTilts) {
      SCOPED_TRACE(testing::Message() << turn.degrees << " degrees, " << tilt.name);
      SetCamera(100, 200, 0, 0, 2, tilt.yscale, tilt.zscale);
      SetCameraMatrix(turn.m00, turn.m01, turn.m10, turn.m11);
      // The point (110, 220) at height 10: centre (240, 135), u and v scaled
      // by the zoom 2 (v also by yscale), lifted by 10 * 2 * zscale.
      Call(osl_Script_world_pos_to_screen_pos, {110, 220, 10});
      double sx = 240 + 2 * turn.u;
      double sy = 135 + 2 * tilt.yscale * turn.v - 20 * tilt.zscale;
      EXPECT_NEAR(Res(kSlot_res_screen_x), sx, 1e-9);
      EXPECT_NEAR(Res(kSlot_res_screen_y), sy, 1e-9);
      // At the camera's height the inverse gives the ground point back.
      Call(osl_Script_world_pos_to_screen_pos, {110, 220, 0});
      Call(osl_Script_screen_pos_to_world_pos, {Res(kSlot_res_screen_x), Res(kSlot_res_screen_y)});
      EXPECT_NEAR(Res(kSlot_res_world_x), 110, 1e-9);
      EXPECT_NEAR(Res(kSlot_res_world_y), 220, 1e-9);
      // Depth: -(down * zscale + z * yscale); the camera's position plays no part.
      EXPECT_NEAR(Call(osl_Script_position_to_depth, {110, 220, 10}), -(turn.down * tilt.zscale + 10 * tilt.yscale),
                  1e-9);
    }
  }
}

TEST_F(Projection, TheViewCentreLandsMidViewAndTheLatestCallWins) {
  SetCamera(100, 200, 0, 0, 2, 0.5, 0.5);
  Call(osl_Script_world_pos_to_screen_pos, {110, 220, 10});
  Call(osl_Script_world_pos_to_screen_pos, {100, 200, 0});
  EXPECT_DOUBLE_EQ(Res(kSlot_res_screen_x), 240);
  EXPECT_DOUBLE_EQ(Res(kSlot_res_screen_y), 135);
  Call(osl_Script_screen_pos_to_world_pos, {260, 155});
  EXPECT_DOUBLE_EQ(Res(kSlot_res_world_x), 110);
  EXPECT_DOUBLE_EQ(Res(kSlot_res_world_y), 220);
}

TEST_F(Projection, NearerAndHigherPointsGetLowerDepths) {
  double s = std::sqrt(0.5);
  SetCamera(0, 0, 0, 0, 1, s, s);
  double first = Call(osl_Script_position_to_depth, {0, 100, 0});
  double nearer = Call(osl_Script_position_to_depth, {0, 200, 0});
  double higher = Call(osl_Script_position_to_depth, {0, 100, 50});
  EXPECT_NEAR(first, -70.710678, 1e-5);
  EXPECT_NEAR(nearer, -141.421356, 1e-5);
  EXPECT_NEAR(higher, -106.066017, 1e-5);
  EXPECT_LT(nearer, first);
  EXPECT_LT(higher, first);
}

TEST_F(Projection, ColourHexSwapsTheOuterBytesAndDropsHigherBits) {
  struct Case {
    double in;
    int64_t out;
  } cases[] = {
      {0xFF0000, 0x0000FF}, {0x123456, 0x563412}, {static_cast<double>(0x7F123456), 0x563412}, {-1, 0xFFFFFF},
      {0x00FF00, 0x00FF00},
  };
  for (const Case& c : cases) {
    QXRValue in(c.in), out;
    QXRValue* args[] = {&in};
    osl_Script_color_hex(Self(), Self(), out, 1, args);
    EXPECT_EQ(INT64_RValue(&out), c.out) << std::hex << c.in;
    EXPECT_EQ(REAL_RValue_Ex(&out), static_cast<double>(c.out));
  }
}

}  // namespace
