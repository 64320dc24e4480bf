// sprite_lines.cpp -- a sprite frame drawn as a bar between two world
// points, untinted, with the shadow line it may queue in the world
// controller's batch.
#include <algorithm>

#include "game/kit/camera_view.h"
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

GAME_SCRIPT(sprite_line) {
  QXStackTraceNode trace("osl_Script_sprite_line");
  Zero(result);
  int sprite = ArgInt(args, 0);
  int frame = static_cast<int>(std::trunc(Arg(args, 1)));
  double x1 = Arg(args, 2), y1 = Arg(args, 3), z1 = Arg(args, 4);
  double x2 = Arg(args, 5), y2 = Arg(args, 6), z2 = Arg(args, 7);
  double r = Arg(args, 8);
  double shadow = ArgOr(argc, args, 9, 0);
  // Queued before the view test: a bar off the view still casts its shadow.
  if (shadow > 0.5)
    AppendWorldRecord(kSlot_shadow_lines, {{kSlot_shadow_line_x1, x1},
                                           {kSlot_shadow_line_y1, y1},
                                           {kSlot_shadow_line_z1, z1},
                                           {kSlot_shadow_line_x2, x2},
                                           {kSlot_shadow_line_y2, y2},
                                           {kSlot_shadow_line_z2, z2},
                                           {kSlot_shadow_line_w, r * 2}});
  CameraView c = ReadCamera(self);
  double sx1, sy1, sx2, sy2;
  Project(c, x1, y1, z1, &sx1, &sy1);
  Project(c, x2, y2, z2, &sx2, &sy2);
  double t = r * c.zoom;
  double vw = ViewElement0(self, g_VAR_view_wview), vh = ViewElement0(self, g_VAR_view_hview);
  if (Below(std::max(sx1, sx2) + t / 2, 0) || Below(std::max(sy1, sy2) + t / 2, 0) ||
      Above(std::min(sx1, sx2) - t / 2, vw) || Above(std::min(sy1, sy2) - t / 2, vh))
    return result;
  float dir = QXOSL_point_direction(static_cast<float>(sx1), static_cast<float>(sy1), static_cast<float>(sx2),
                                    static_cast<float>(sy2));
  double len = Script(osl_Script_point_dist, self, other, {sx1, sy1, sx2, sy2});
  double w = Builtin(self, other, g_FUNC_sprite_get_width, {static_cast<double>(sprite)});
  double h = Builtin(self, other, g_FUNC_sprite_get_height, {static_cast<double>(sprite)});
  QXOSL_draw_sprite_ext(self, sprite, frame, static_cast<float>((sx1 + sx2) / 2), static_cast<float>((sy1 + sy2) / 2),
                        static_cast<float>(len / w), static_cast<float>(t / h), dir, -1, 1.0f);
  return result;
}
