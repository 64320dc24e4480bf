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
  ScreenBar bar;
  if (!ProjectBar(self, other, x1, y1, z1, x2, y2, z2, half, &bar)) return result;
  SelfSet(self, kSlot_res_line_screen_dir, bar.dir);
  QXOSL_draw_sprite_ext(self, kLineBlock, 0, static_cast<float>((bar.sx1 + bar.sx2) / 2),
                        static_cast<float>((bar.sy1 + bar.sy2) / 2), static_cast<float>(bar.len / 2),
                        static_cast<float>(bar.t), bar.dir, DrawColour(self, other),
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
