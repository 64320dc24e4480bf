// grass.cpp -- single grass blades about the camera point, kept on the
// world: scattered in a disc at first and re-placed in a ring near the
// disc's edge once the camera has left them behind; and their drawing.
#include "game/nature/nature_support.h"

using namespace game;
using namespace game_ids;

// grass_update(first): the blade count starts again at 0 on every call, so
// the loop that would scatter or re-place the blades has none to visit.
GAME_SCRIPT(grass_update) {
  QXStackTraceNode trace("osl_Script_grass_update");
  (void)argc;
  Zero(result);
  double first = Arg(args, 0);
  SelfSet(self, kSlot_grass_count, 0);
  SelfSet(self, kSlot_spawn_rad, 1200);
  SelfSet(self, kSlot_regen_dist, SelfGet(self, kSlot_spawn_rad) * 1.5);
  int camera = RefIn(self, kSlot_camera);
  double spawn = SelfGet(self, kSlot_spawn_rad), regen = SelfGet(self, kSlot_regen_dist);
  for (int i = 0; Below(i, SelfGet(self, kSlot_grass_count)); ++i) {
    double cx = X(camera), cy = Y(camera);
    if (std::trunc(first) < 1 &&
        !Above(Script(osl_Script_point_dist_squared, self, other,
                      {SelfGetAt(self, kSlot_grass_x, i), SelfGetAt(self, kSlot_grass_y, i), cx, cy}),
               regen * regen))
      continue;
    double r = Truthy(first) ? spawn * QXOSL_random_range(0, 1) : spawn * QXOSL_random_range(0.9, 1.1);
    float d = static_cast<float>(QXOSL_random(360));
    SelfSetAt(self, kSlot_grass_x, i, cx + QXOSL_lengthdir_x(static_cast<float>(r), d));
    SelfSetAt(self, kSlot_grass_y, i, cy + QXOSL_lengthdir_y(static_cast<float>(r), d));
    SelfSetAt(self, kSlot_grass_height, i, QXOSL_random_range(5, 14));
  }
  return result;
}

GAME_SCRIPT(grass_draw) {
  QXStackTraceNode trace("osl_Script_grass_draw");
  (void)argc;
  (void)args;
  Zero(result);
  SetDrawColour(Hex(self, other, 0xFFE6A8));
  for (int i = 0; Below(i, SelfGet(self, kSlot_grass_count)); ++i) {
    double x = SelfGetAt(self, kSlot_grass_x, i), y = SelfGetAt(self, kSlot_grass_y, i);
    Script(osl_Script_line_rounded, self, other, {x, y, 0, x, y, SelfGetAt(self, kSlot_grass_height, i), 6, 0});
  }
  return result;
}
