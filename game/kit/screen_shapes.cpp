// screen_shapes.cpp -- filled shapes at screen coordinates: thick lines as
// the stretched line block, discs and ellipses from the disc sprite that
// covers their larger radius, rounded rectangles and triangles.
#include <algorithm>

#include "game/kit/camera_view.h"
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr int kLineBlock = 0;

// The disc sprites by the radius they cover; beyond the last the largest is
// enlarged.
struct DiscSprite {
  int sprite;
  double radius;
};
constexpr DiscSprite kDiscs[] = {{1, 8}, {2, 16}, {3, 32}, {4, 64}, {8, 128}};
constexpr DiscSprite kLargestDisc = {10, 256};

}  // namespace

GAME_SCRIPT(line_screen) {
  QXStackTraceNode trace("osl_Script_line_screen");
  (void)argc;
  Zero(result);
  double x1 = Arg(args, 0), y1 = Arg(args, 1), x2 = Arg(args, 2), y2 = Arg(args, 3), width = Arg(args, 4);
  int colour = DrawColour(self, other);
  float dir = QXOSL_point_direction(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                    static_cast<float>(y2));
  double len = Script(osl_Script_point_dist, self, other, {x1, y1, x2, y2});
  QXOSL_draw_sprite_ext(self, kLineBlock, 0, static_cast<float>((x1 + x2) / 2), static_cast<float>((y1 + y2) / 2),
                        static_cast<float>(len / 2), static_cast<float>(width / 2), dir, colour,
                        static_cast<float>(DrawAlpha(self, other)));
  return result;
}

// The disc is chosen by the larger screen radius and scaled by r over the
// disc's radius along each axis times that axis' own scale.
GAME_SCRIPT(circle_screen) {
  QXStackTraceNode trace("osl_Script_circle_screen");
  Zero(result);
  double x = Arg(args, 0), y = Arg(args, 1), r = Arg(args, 2);
  double xscale = ArgOr(argc, args, 3, 1), yscale = ArgOr(argc, args, 4, 1), angle = ArgOr(argc, args, 5, 0);
  double R = std::max(r * xscale, r * yscale);
  DiscSprite disc = kLargestDisc;
  for (const DiscSprite& d : kDiscs) {
    if (!Above(R, d.radius)) {
      disc = d;
      break;
    }
  }
  double s = r / disc.radius;
  QXOSL_draw_sprite_ext(self, disc.sprite, 0, static_cast<float>(x), static_cast<float>(y),
                        static_cast<float>(xscale * s), static_cast<float>(yscale * s), static_cast<float>(angle),
                        DrawColour(self, other), static_cast<float>(DrawAlpha(self, other)));
  return result;
}

// Two bands crossing in the middle and four corner discs; the radius never
// exceeds half the shorter side.
GAME_SCRIPT(roundrect_screen) {
  QXStackTraceNode trace("osl_Script_roundrect_screen");
  (void)argc;
  Zero(result);
  double x1 = Arg(args, 0), y1 = Arg(args, 1), x2 = Arg(args, 2), y2 = Arg(args, 3), r = Arg(args, 4);
  if (Above(x1, x2)) std::swap(x1, x2);
  if (Above(y1, y2)) std::swap(y1, y2);
  double w = x2 - x1, h = y2 - y1;
  r = std::min({w / 2, h / 2, r});
  Script(osl_Script_line_screen, self, other, {x1, (y1 + y2) / 2, x2, (y1 + y2) / 2, h - 2 * r});
  Script(osl_Script_line_screen, self, other, {(x1 + x2) / 2, y1, (x1 + x2) / 2, y2, w - 2 * r});
  Script(osl_Script_circle_screen, self, other, {x1 + r, y1 + r, r});
  Script(osl_Script_circle_screen, self, other, {x2 - r, y1 + r, r});
  Script(osl_Script_circle_screen, self, other, {x1 + r, y2 - r, r});
  Script(osl_Script_circle_screen, self, other, {x2 - r, y2 - r, r});
  return result;
}

// The first corner is drawn one unit up and left of the point passed.
GAME_SCRIPT(triangle_screen) {
  QXStackTraceNode trace("osl_Script_triangle_screen");
  (void)argc;
  Zero(result);
  QXRValue ignored;
  CallBuiltin(self, other, ignored, g_FUNC_draw_triangle,
              {Arg(args, 0) - 1, Arg(args, 1) - 1, Arg(args, 2), Arg(args, 3), Arg(args, 4), Arg(args, 5), 0});
  return result;
}
