// lines.cpp -- thick lines between world points as one stretched line-block
// sprite, lines with round caps, and the shadow lines they queue in the
// world controller's batch.
#include <algorithm>

#include "game/common/scripts.h"
#include "game/kit/camera_view.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr int kLineBlock = 0;

void QueueShadowLine(double x1, double y1, double z1, double x2, double y2, double z2, double w) {
  AppendWorldRecord(kSlot_shadow_lines, {{kSlot_shadow_line_x1, x1},
                                         {kSlot_shadow_line_y1, y1},
                                         {kSlot_shadow_line_z1, z1},
                                         {kSlot_shadow_line_x2, x2},
                                         {kSlot_shadow_line_y2, y2},
                                         {kSlot_shadow_line_z2, z2},
                                         {kSlot_shadow_line_w, w}});
}

}  // namespace

GAME_SCRIPT(line) {
  QXStackTraceNode trace("osl_Script_line");
  Zero(result);
  double x1 = Arg(args, 0), y1 = Arg(args, 1), z1 = Arg(args, 2);
  double x2 = Arg(args, 3), y2 = Arg(args, 4), z2 = Arg(args, 5);
  double half = Arg(args, 6) / 2;
  double shadow = ArgOr(argc, args, 7, 0);
  // Queued before the view test: a line off the view still casts its shadow.
  if (shadow > 0.5) QueueShadowLine(x1, y1, z1, x2, y2, z2, half * 2);
  CameraView c = ReadCamera(self);
  double sx1, sy1, sx2, sy2;
  Project(c, x1, y1, z1, &sx1, &sy1);
  Project(c, x2, y2, z2, &sx2, &sy2);
  double t = half * c.zoom;
  double vw = ViewElement0(self, g_VAR_view_wview), vh = ViewElement0(self, g_VAR_view_hview);
  if (Below(std::max(sx1, sx2) + t / 2, 0) || Below(std::max(sy1, sy2) + t / 2, 0) ||
      Above(std::min(sx1, sx2) - t / 2, vw) || Above(std::min(sy1, sy2) - t / 2, vh))
    return result;
  float dir = QXOSL_point_direction(static_cast<float>(sx1), static_cast<float>(sy1), static_cast<float>(sx2),
                                    static_cast<float>(sy2));
  double len = Script(osl_Script_point_dist, self, other, {sx1, sy1, sx2, sy2});
  SelfSet(self, kSlot_res_line_screen_dir, dir);
  QXOSL_draw_sprite_ext(self, kLineBlock, 0, static_cast<float>((sx1 + sx2) / 2), static_cast<float>((sy1 + sy2) / 2),
                        static_cast<float>(len / 2), static_cast<float>(t), dir, DrawColour(self, other),
                        static_cast<float>(DrawAlpha(self, other)));
  return result;
}

// Cap, line, cap: the caps never queue a shadow ball, the line carries the
// caller's shadow flag.
GAME_SCRIPT(line_rounded) {
  QXStackTraceNode trace("osl_Script_line_rounded");
  Zero(result);
  double x1 = Arg(args, 0), y1 = Arg(args, 1), z1 = Arg(args, 2);
  double x2 = Arg(args, 3), y2 = Arg(args, 4), z2 = Arg(args, 5);
  double r = Arg(args, 6) / 2;
  double shadow = ArgOr(argc, args, 7, 0);
  Script(osl_Script_circle, self, other, {x1, y1, z1, r, 1, 1, 0, 0});
  Script(osl_Script_line, self, other, {x1, y1, z1, x2, y2, z2, r * 2, shadow});
  Script(osl_Script_circle, self, other, {x2, y2, z2, r, 1, 1, 0, 0});
  return result;
}
