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
  if (shadow > 0.5) QueueShadowLine(x1, y1, z1, x2, y2, z2, r * 2);
  ScreenBar bar;
  if (!ProjectBar(self, other, x1, y1, z1, x2, y2, z2, r, &bar)) return result;
  double w = Builtin(self, other, g_FUNC_sprite_get_width, {static_cast<double>(sprite)});
  double h = Builtin(self, other, g_FUNC_sprite_get_height, {static_cast<double>(sprite)});
  QXOSL_draw_sprite_ext(self, sprite, frame, static_cast<float>((bar.sx1 + bar.sx2) / 2),
                        static_cast<float>((bar.sy1 + bar.sy2) / 2), static_cast<float>(bar.len / w),
                        static_cast<float>(bar.t / h), bar.dir, -1, 1.0f);
  return result;
}
