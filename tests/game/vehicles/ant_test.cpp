// ant_test.cpp -- an ant in a room that places it: it waits one step, then
// dashes at 5 to 8 units a step for 0.1 to 1 second at a time, leaves when
// its ground point is outside the view and draws a black dot.
#include <cmath>

#include "tests/game/vehicles/props_room.h"

void osl_Object_obj_ant_Step_0(CInstance*, CInstance*);
void osl_Object_obj_ant_Draw_0(CInstance*, CInstance*);
extern LinkFunctionRecord g_FUNC_random_set_seed;
extern LinkVariableRecord g_VAR_room_speed;

namespace gametest {
namespace {

using Ants = PropsRoom;

TEST_F(Ants, AnAntWaitsOneStepThenDashesWithinItsSpeedAndTimeRanges) {
  ASSERT_EQ(game::GetBuiltin(camera_, g_VAR_room_speed), 60);
  SetCamera(0, 0, 0, 0, 0.1, 1, 1);  // a view wide enough for a whole dash
  for (double seed : {1.0, 2.0, 77.0, 4096.0}) {
    game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {seed});
    int ant = Prop(kObject_obj_ant, 10, 5);
    EXPECT_EQ(game::Get(ant, kSlot_move_dir_time), 0);
    EXPECT_EQ(game::Get(ant, kSlot_hspd), 0);
    EXPECT_EQ(game::Get(ant, kSlot_camera), camera_);
    Run(osl_Object_obj_ant_Step_0, ant);
    EXPECT_EQ(game::X(ant), 10);
    EXPECT_EQ(game::Y(ant), 5);
    double t = game::Get(ant, kSlot_move_dir_time), hs = game::Get(ant, kSlot_hspd), vs = game::Get(ant, kSlot_vspd);
    EXPECT_TRUE(t >= 6 && t <= 60 && t == std::round(t)) << t;
    double speed = std::hypot(hs, vs);
    EXPECT_TRUE(speed >= 5 - 1e-3 && speed <= 8 + 1e-3) << speed;
    // The dash runs t + 1 steps on this heading, then a new one begins.
    for (int k = 1; k <= t + 1; ++k) {
      Run(osl_Object_obj_ant_Step_0, ant);
      ASSERT_NEAR(game::X(ant), 10 + k * hs, 1e-3);  // x and y are kept in single precision
      ASSERT_NEAR(game::Y(ant), 5 + k * vs, 1e-3);
      if (k <= t) { ASSERT_EQ(game::Get(ant, kSlot_hspd), hs) << k; }
    }
    EXPECT_GE(game::Get(ant, kSlot_move_dir_time), 6);
    QXRValue* none[1] = {};
    QXOSL_instance_destroy(Instance_Find(ant), Instance_Find(ant), 0, none);
  }
}

TEST_F(Ants, AnAntOnTheViewsEdgeStaysAndOneBeyondItLeaves) {
  // The ground points that project onto the view's corners.
  double w = game::ViewElement0(Self(), g_VAR_view_wview), h = game::ViewElement0(Self(), g_VAR_view_hview);
  struct Row {
    double sx, sy;
    bool stays;
  } rows[] = {{0, 0, true}, {w, h, true}, {w / 2, h / 2, true}, {-1, h / 2, false},
              {w + 1, 0, false}, {0, -1, false}, {w / 2, h + 1, false}};
  for (const Row& r : rows) {
    Call(osl_Script_screen_pos_to_world_pos, {r.sx, r.sy});
    double wx = Res(kSlot_res_world_x), wy = Res(kSlot_res_world_y);
    Call(osl_Script_world_pos_to_screen_pos, {wx, wy, 0});
    ASSERT_NEAR(Res(kSlot_res_screen_x), r.sx, 1e-12);
    ASSERT_NEAR(Res(kSlot_res_screen_y), r.sy, 1e-12);
    int ant = Prop(kObject_obj_ant, 0, 0);
    game::SetBuiltin(ant, g_VAR_x, wx);
    game::SetBuiltin(ant, g_VAR_y, wy);
    Run(osl_Object_obj_ant_Step_0, ant);
    EXPECT_EQ(QXOSL_instance_exists(Self(), Self(), ant), r.stays) << r.sx << "," << r.sy;
    if (r.stays) {
      QXRValue* none[1] = {};
      QXOSL_instance_destroy(Instance_Find(ant), Instance_Find(ant), 0, none);
    }
  }
}

TEST_F(Ants, AntsRunUntilTheyLeaveTheViewAndDrawABlackDot) {
  int ant = Prop(kObject_obj_ant, 30, 20);
  auto got = DrawnBy(osl_Object_obj_ant_Draw_0, ant);
  auto want = DrawnAs(ant, [&](CInstance* s) {
    game::Builtin(s, s, g_FUNC_draw_set_colour, {0});
    game::Script(osl_Script_circle, s, s, {30, 20, 0, 1});
  });
  ASSERT_FALSE(got.empty());
  ExpectSameDraws(got, want);
  // Dashes of 30 to 480 units soon carry a seeded ant out of the view;
  // every position on the way is finite.
  game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {99});
  int steps = 0;
  while (QXOSL_instance_exists(Self(), Self(), ant) && steps < 3600) {
    DoAStep();
    ++steps;
    if (QXOSL_instance_exists(Self(), Self(), ant)) {
      ASSERT_TRUE(std::isfinite(game::X(ant)) && std::isfinite(game::Y(ant)));
    }
  }
  EXPECT_FALSE(QXOSL_instance_exists(Self(), Self(), ant)) << steps;
}

}  // namespace
}  // namespace gametest
