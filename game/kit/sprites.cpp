// sprites.cpp -- sprite frames drawn upright at world points scaled by the
// zoom, frames drawn at view points, and single shadow balls queued in the
// world controller's batch.
#include <algorithm>

#include "game/common/scripts.h"
#include "game/kit/camera_view.h"

using namespace game;
using namespace game_ids;

namespace {

// All three colour bytes are 255, so swapping red and blue leaves it unchanged; as the default
// blend it draws the frame untinted.
constexpr double kWhite = 16777215;

double SpriteSize(CInstance* self, CInstance* other, const LinkFunctionRecord& f, int sprite) {
  return Builtin(self, other, f, {static_cast<double>(sprite)});
}

}  // namespace

// Arguments 0 to 4 must be passed; 5 to 9 fall back to scale 1, angle 0, white and no shadow.
GAME_SCRIPT(sprite) {
  QXStackTraceNode trace("osl_Script_sprite");
  Zero(result);
  int sprite = ArgInt(args, 0);
  int frame = static_cast<int>(std::trunc(Arg(args, 1)));
  double x = Arg(args, 2), y = Arg(args, 3), z = Arg(args, 4);
  double xscale = ArgOr(argc, args, 5, 1), yscale = ArgOr(argc, args, 6, 1), angle = ArgOr(argc, args, 7, 0);
  double colour = ArgOr(argc, args, 8, kWhite), shadow = ArgOr(argc, args, 9, 0);
  double width = SpriteSize(self, other, g_FUNC_sprite_get_width, sprite);
  // Queued before the view test: a sprite off the view still casts its shadow.
  if (shadow > 0.5) {
    // The radius stays in world units, so the zoom is left out: a frame 32 wide at xscale 2 gives
    // 32. Height and yscale play no part.
    QXRValue r(width / 2 * xscale);
    QueueShadowBallAsPassed(*args[2], *args[3], *args[4], r);
  }
  CameraView c = ReadCamera(self);
  double sx, sy;
  Project(c, x, y, z, &sx, &sy);
  // The camera's yscale is not applied, which keeps the frame upright instead of flattened like
  // the ground.
  double xs = xscale * c.zoom, ys = yscale * c.zoom;
  double side = std::max(SpriteSize(self, other, g_FUNC_sprite_get_height, sprite), width);
  // Uses the whole longer side, not half: 32 by 48 at scale 1 and zoom 2 gives 96. The absolute
  // values keep the margin positive for mirrored frames.
  double r = std::max(std::fabs(xs), std::fabs(ys)) * side;
  double vw = ViewElement0(self, g_VAR_view_wview), vh = ViewElement0(self, g_VAR_view_hview);
  if (Below(sx + r, 0) || Below(sy + r, 0) || Above(sx - r, vw) || Above(sy - r, vh)) return result;
  QXOSL_draw_sprite_ext(self, sprite, frame, static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(xs),
                        static_cast<float>(ys), static_cast<float>(angle), static_cast<int>(std::trunc(colour)), 1.0f);
  return result;
}

// Position and scales are used as passed, with no projection, zoom or view test.
GAME_SCRIPT(sprite_screen) {
  QXStackTraceNode trace("osl_Script_sprite_screen");
  (void)other;
  Zero(result);
  QXOSL_draw_sprite_ext(self, ArgInt(args, 0), static_cast<int>(std::trunc(Arg(args, 1))),
                        static_cast<float>(Arg(args, 2)), static_cast<float>(Arg(args, 3)),
                        static_cast<float>(ArgOr(argc, args, 4, 1)), static_cast<float>(ArgOr(argc, args, 5, 1)),
                        static_cast<float>(ArgOr(argc, args, 6, 0)),
                        static_cast<int>(std::trunc(ArgOr(argc, args, 7, kWhite))), 1.0f);
  return result;
}

GAME_SCRIPT(draw_shadow) {
  QXStackTraceNode trace("osl_Script_draw_shadow");
  (void)self;
  (void)other;
  (void)argc;
  // The fourth value is the radius, which sprite derives from the frame width but callers here
  // supply themselves.
  QueueShadowBallAsPassed(*args[0], *args[1], *args[2], *args[3]);
  return Zero(result);
}
