// scalar_scripts_test.cpp -- signs, dot products, distances, angle steps,
// easing, the half chord, the game's square root and the n-th nearest
// instance, against the values their formulas give.
#include <cmath>
#include <limits>

#include "tests/game/game_room.h"

namespace {

using namespace gametest;

// Runs each script through the fixture and judges it by the number it returns. The formula scripts
// share one table, so a new case is one more row; the nearest-instance script depends on what the
// room holds and has a test that creates its own instances.
class ScalarScripts : public GameRoom {};

// lerp_angle returns the step to add and not the new angle: from 350 to 10 at 0.5 it gives 10,
// half of the 20 degrees through 0. ease covers 2 * 0.25 * 0.25 = 0.125 of the way at a quarter
// and mirrors that to 0.875 at three quarters. sagitta of 10 and 2 is the root of 100 - 64.
TEST_F(ScalarScripts, PureScriptsGiveTheirFormulasValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    TCompiledScript script;
    std::vector<double> args;
    double want;
    // A tolerance of 0 demands the exact value.
    double tolerance;
  } cases[] = {
      {"getsign 0", osl_Script_getsign, {0}, 1, 0},
      {"getsign -0", osl_Script_getsign, {-0.0}, 1, 0},
      {"getsign -0.0001", osl_Script_getsign, {-0.0001}, -1, 0},
      {"getsign 5", osl_Script_getsign, {5}, 1, 0},
      {"getsign nan", osl_Script_getsign, {nan}, 1, 0},
      {"dot", osl_Script_dot, {1, 2, 3, 4, 5, 6}, 32, 0},
      {"point_dist 3-4-5", osl_Script_point_dist, {0, 0, 3, 4}, 5, 1e-6},
      {"point_dist equal points", osl_Script_point_dist, {7, 7, 7, 7}, 0, 0},
      {"point_dist 1e-11 apart", osl_Script_point_dist, {0, 0, 1e-11, 0}, 0, 0},
      {"point_dist_3d", osl_Script_point_dist_3d, {1, 2, 3, 3, 5, 9}, 7, 1e-6},
      {"point_dist_3d equal points", osl_Script_point_dist_3d, {1, 2, 3, 1, 2, 3}, 0, 0},
      {"point_dist_squared", osl_Script_point_dist_squared, {1, 1, 4, 5}, 25, 0},
      {"point_dist_3d_squared", osl_Script_point_dist_3d_squared, {1, 1, 1, 4, 5, 13}, 169, 0},
      {"lerp_angle through 0", osl_Script_lerp_angle, {350, 10, 0.5}, 10, 1e-4},
      {"lerp_angle back through 0", osl_Script_lerp_angle, {10, 350, 0.5}, -10, 1e-4},
      {"lerp_angle half a turn", osl_Script_lerp_angle, {0, 180, 1}, 180, 1e-4},
      {"lerp_angle no step", osl_Script_lerp_angle, {30, 100, 0}, 0, 0},
      {"ease a quarter", osl_Script_ease, {0, 10, 0.25}, 1.25, 1e-12},
      {"ease half", osl_Script_ease, {0, 10, 0.5}, 5, 1e-12},
      {"ease three quarters", osl_Script_ease, {0, 10, 0.75}, 8.75, 1e-12},
      {"ease clamped below", osl_Script_ease, {0, 10, -3}, 0, 0},
      {"ease clamped above", osl_Script_ease, {0, 10, 7}, 10, 0},
      {"ease downwards", osl_Script_ease, {10, 0, 0.25}, 8.75, 1e-12},
      {"sagitta", osl_Script_sagitta, {10, 2}, 6, 1e-12},
      {"sagitta of a negative radicand", osl_Script_sagitta, {1, 3}, 0, 0},
      {"sqrt_ just below zero", osl_Script_sqrt_, {-1e-11}, 0, 0},
      {"sqrt_ of a negative number", osl_Script_sqrt_, {-4}, 0, 0},
      {"sqrt_", osl_Script_sqrt_, {2.25}, 1.5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CallList(c.script, c.args), c.want, c.tolerance) << c.what;
  }
}

TEST_F(ScalarScripts, TheNthNearestInstanceCountsFromOneAndStopsAtTheFarthest) {
  // Has to come before the instances are made, as it checks the answer for a room without a match.
  EXPECT_EQ(Call(osl_Script_instance_nth_nearest, {0, 0, kObject_obj_balk, 1}), game::kNoone);
  int near = Make(kObject_obj_balk, 10, 0);
  int far = Make(kObject_obj_balk, 100, 0);
  // Created last but second by distance (10, 50 and 100 from the origin), so creation order cannot
  // pass for distance order.
  int middle = Make(kObject_obj_balk, 0, 50);
  struct Case {
    double n;
    int want;
  } cases[] = {{0, near}, {-3, near}, {1, near}, {2, middle}, {2.9, middle}, {3, far}, {10, far}};
  // n loses its fraction and is held between 1 and the number of instances: 2.9 picks the second,
  // -3 the nearest and 10 the farthest.
  for (const Case& c : cases)
    EXPECT_EQ(Call(osl_Script_instance_nth_nearest, {0, 0, kObject_obj_balk, c.n}), c.want) << "n " << c.n;
}

}  // namespace
