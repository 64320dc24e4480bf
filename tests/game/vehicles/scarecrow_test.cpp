// scarecrow_test.cpp -- a scarecrow in a room that places it: its item
// values, the spring that brings a pushed scarecrow back to its standing
// point, and the leaning pole and body it draws.
#include <cmath>

#include "tests/game/vehicles/props_room.h"

void osl_Object_obj_scarecrow_Step_0(CInstance*, CInstance*);
void osl_Object_obj_scarecrow_Draw_0(CInstance*, CInstance*);

namespace gametest {
namespace {

using Scarecrows = PropsRoom;

TEST_F(Scarecrows, CreateGivesTheItemValuesAndTheStandingPoint) {
  int s = Prop(kObject_obj_scarecrow, 40, 60);
  struct Row {
    int slot;
    double want;
  } rows[] = {{kSlot_radius, 24}, {kSlot_init, 0},     {kSlot_sleep_item, 1}, {kSlot_mass, 12},
              {kSlot_start_x, 40}, {kSlot_start_y, 60}, {kSlot_ladderable, 0}};
  for (const Row& r : rows) EXPECT_EQ(game::Get(s, r.slot), r.want) << r.slot;
  QXRValue name;
  QXOSL_Variable_GetValue(s, kSlot_name, ARRAY_INDEX_NONE, &name);
  EXPECT_STREQ(QXGetString(&name, 0), "scarecrow");
}

TEST_F(Scarecrows, TheSpringPullsBackByFourHundredthsAndDampsEveryVelocity) {
  int s = Prop(kObject_obj_scarecrow, 0, 0);
  // Moved after its Create: the first step takes the standing point anew.
  game::SetBuiltin(s, g_VAR_x, 30);
  game::SetBuiltin(s, g_VAR_y, 20);
  Run(osl_Object_obj_scarecrow_Step_0, s);
  EXPECT_EQ(game::Get(s, kSlot_init), 1);
  EXPECT_EQ(game::Get(s, kSlot_start_x), 30);
  EXPECT_EQ(game::Get(s, kSlot_start_y), 20);
  // Pushed 10 to the side with some speed: spring, then damping.
  game::SetBuiltin(s, g_VAR_x, 40);
  game::SetBuiltin(s, g_VAR_y, 15);
  game::Set(s, kSlot_hspd, 1);
  game::Set(s, kSlot_vspd, 0);
  game::Set(s, kSlot_zspd, 2);
  Run(osl_Object_obj_scarecrow_Step_0, s);
  EXPECT_NEAR(game::Get(s, kSlot_hspd), (1 - 10 * 0.04) * 0.94, 1e-12);
  EXPECT_NEAR(game::Get(s, kSlot_vspd), (5 * 0.04) * 0.94, 1e-12);
  EXPECT_NEAR(game::Get(s, kSlot_zspd), 2 * 0.94, 1e-12);  // no spring upwards
  EXPECT_EQ(game::Get(s, kSlot_start_x), 30);
}

TEST_F(Scarecrows, APushedScarecrowSwaysBackAndSettlesAtItsStandingPoint) {
  int s = Prop(kObject_obj_scarecrow, 100, 100);
  DoAStep();
  game::SetBuiltin(s, g_VAR_x, 110);
  double maxBack = 0;
  for (int step = 0; step < 600; ++step) {
    DoAStep();
    maxBack = std::max(maxBack, 110 - game::X(s));
    ASSERT_TRUE(std::isfinite(game::X(s)) && std::isfinite(game::Y(s)));
  }
  EXPECT_GT(maxBack, 9);  // it swung back towards the standing point
  EXPECT_NEAR(game::X(s), 100, 0.05);
  EXPECT_NEAR(game::Y(s), 100, 0.05);
}

TEST_F(Scarecrows, ItDrawsAPoleFromTheStandingPointAndTheBodyAtFixedHeights) {
  int s = Prop(kObject_obj_scarecrow, 20, 30);
  for (double offset : {0.0, 10.0}) {
    game::SetBuiltin(s, g_VAR_x, 20 + offset);
    game::Set(s, kSlot_z, 35);  // the height enters only the depth
    auto got = DrawnBy(osl_Object_obj_scarecrow_Draw_0, s);
    auto want = DrawnAs(s, [&](CInstance* c) {
      game::Builtin(c, c, g_FUNC_draw_set_colour, {0x466899});
      game::Script(osl_Script_line, c, c, {20, 30, 0, 20 + offset, 30, 40, 6, 0});
      game::Builtin(c, c, g_FUNC_draw_set_colour, {0x5A75ED});
      game::Script(osl_Script_circle, c, c, {20 + offset, 30, 50, 24});
    });
    ASSERT_FALSE(got.empty());
    ExpectSameDraws(got, want);
    EXPECT_FLOAT_EQ(Depth(s), game::Script(osl_Script_position_to_depth, Self(), Self(), {20 + offset, 30, 35}));
  }
}

}  // namespace
}  // namespace gametest
