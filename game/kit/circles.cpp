// circles.cpp -- discs and half discs at world points, drawn from the disc
// sprite that covers the disc's screen radius, and the shadow balls they
// queue in the world controller's batch.
#include <algorithm>
#include <cstring>

#include "game/common/scripts.h"
#include "game/kit/camera_view.h"

using namespace game;
using namespace game_ids;

namespace {

// Arguments shared by the three scripts: x, y, z, r [, xscale [, yscale
// [, angle [, shadow]]]].
struct CircleArgs {
  double x, y, z, r, xscale, yscale, angle;
};

CircleArgs ReadCircle(int argc, QXRValue** args) {
  return {Arg(args, 0),           Arg(args, 1),           Arg(args, 2), Arg(args, 3), ArgOr(argc, args, 4, 1),
          ArgOr(argc, args, 5, 1), ArgOr(argc, args, 6, 0)};
}

bool IsBezierText(const QXRValue* v) {
  return (v->kind & KIND_MASK) == VALUE_STRING && v->pRefString && v->pRefString->m_thing &&
         std::strcmp(v->pRefString->m_thing, "bezier") == 0;
}

// The shadow argument: a ball when its number truncated is at least 1 or
// it is the text "bezier" (which marks it as a beam's end disc).
void QueueCircleShadow(const CircleArgs& a, int argc, QXRValue** args) {
  if (argc <= 7) return;
  bool bezier = IsBezierText(args[7]);
  if (!bezier && !(std::trunc(REAL_RValue_Ex(args[7])) >= 1)) return;
  QueueShadowBall(a.x, a.y, a.z, a.r, bezier ? 1 : 0);
}

// The disc sprites by the radius they cover; beyond the last the largest is
// enlarged.
struct DiscSprite {
  int sprite;
  double radius;
};
constexpr DiscSprite kDiscs[] = {{1, 8}, {2, 16}, {3, 32}, {4, 64}, {8, 128}};
constexpr DiscSprite kLargestDisc = {10, 256};

// The disc sprite of radius base drawn at the view point, scaled to r.
void DrawDisc(CInstance* self, CInstance* other, const CircleArgs& a, const CameraView& c, double sx, double sy,
              int sprite, double base) {
  double s = a.r / base;
  QXOSL_draw_sprite_ext(self, sprite, 0, static_cast<float>(sx), static_cast<float>(sy),
                        static_cast<float>(a.xscale * s * c.zoom), static_cast<float>(a.yscale * s * c.zoom),
                        static_cast<float>(a.angle), DrawColour(self, other), static_cast<float>(DrawAlpha(self, other)));
}

// The first steps of the three scripts: the arguments, the shadow ball
// (queued before any view test) and the centre on the view.
struct PlacedCircle {
  CircleArgs a;
  CameraView c;
  double sx, sy;
  PlacedCircle(CInstance* self, int argc, QXRValue** args) : a(ReadCircle(argc, args)) {
    QueueCircleShadow(a, argc, args);
    c = ReadCamera(self);
    Project(c, a.x, a.y, a.z, &sx, &sy);
  }
};

// Half discs have no view test and no sprite choice.
QXRValue& HalfDisc(CInstance* self, CInstance* other, QXRValue& result, int argc, QXRValue** args, int sprite,
                   double base) {
  Zero(result);
  PlacedCircle p(self, argc, args);
  DrawDisc(self, other, p.a, p.c, p.sx, p.sy, sprite, base);
  return result;
}

}  // namespace

GAME_SCRIPT(circle) {
  QXStackTraceNode trace("osl_Script_circle");
  Zero(result);
  PlacedCircle p(self, argc, args);
  const CircleArgs& a = p.a;
  const CameraView& c = p.c;
  double sx = p.sx, sy = p.sy;
  double big = a.r * a.xscale > a.r * a.yscale ? a.r * a.xscale : a.r * a.yscale;
  double R = big * c.zoom;
  double vw = ViewElement0(self, g_VAR_view_wview), vh = ViewElement0(self, g_VAR_view_hview);
  if (Below(sx + R, 0) || Below(sy + R, 0) || Above(sx - R, vw) || Above(sy - R, vh)) return result;
  DiscSprite disc = kLargestDisc;
  for (const DiscSprite& d : kDiscs) {
    if (!Above(R, d.radius)) {
      disc = d;
      break;
    }
  }
  DrawDisc(self, other, a, c, sx, sy, disc.sprite, disc.radius);
  return result;
}

GAME_SCRIPT(circle_half) {
  QXStackTraceNode trace("osl_Script_circle_half");
  return HalfDisc(self, other, result, argc, args, 6, 64);
}

GAME_SCRIPT(circle_half_hires) {
  QXStackTraceNode trace("osl_Script_circle_half_hires");
  return HalfDisc(self, other, result, argc, args, 13, 256);
}
