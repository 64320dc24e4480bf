// paintable.cpp -- ground patches whose look is held in a render surface:
// made at a size and turn, painted with white discs under world points, and
// laid on the ground when drawn (made again when the surface was lost).
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

namespace {

double CreateSurface(CInstance* self, CInstance* other) {
  return Builtin(self, other, g_FUNC_surface_create, {SelfGet(self, kSlot_paint_w), SelfGet(self, kSlot_paint_h)});
}

bool SurfaceExists(CInstance* self, CInstance* other, double surface) {
  return Truthy(Builtin(self, other, g_FUNC_surface_exists, {surface}));
}

}  // namespace

GAME_SCRIPT(paintable_init) {
  QXStackTraceNode trace("osl_Script_paintable_init");
  (void)argc;
  Zero(result);
  SelfSet(self, kSlot_paint_w, Arg(args, 0));
  SelfSet(self, kSlot_paint_h, Arg(args, 1));
  SelfSet(self, kSlot_paint_angle, Arg(args, 2));
  SelfSet(self, kSlot_paint_surface, CreateSurface(self, other));
  return result;
}

// Every patch the target names takes a white disc at the surface point
// under (wx, wy). A patch whose surface is gone is skipped: setting the
// target would fail and the disc would land on whatever target is current.
GAME_SCRIPT(circle_on_paintable) {
  QXStackTraceNode trace("osl_Script_circle_on_paintable");
  (void)argc;
  Zero(result);
  double wx = Arg(args, 1), wy = Arg(args, 2), r = Arg(args, 3);
  SWithIterator it;
  CInstance* s = self;
  CInstance* o = other;
  if (QXOSL_NewWithIterator(&it, &s, &o, ArgInt(args, 0)) > 0) {
    do {
      double surface = SelfGet(s, kSlot_paint_surface);
      if (!SurfaceExists(s, o, surface)) continue;
      QXOSL_surface_set_target(static_cast<int>(surface));
      int me = SelfId(s);
      double x = X(me), y = Y(me);
      double d = Script(osl_Script_point_dist, s, o, {x, y, wx, wy});
      double a = QXOSL_point_direction(static_cast<float>(x), static_cast<float>(y), static_cast<float>(wx),
                                       static_cast<float>(wy)) -
                 SelfGet(s, kSlot_paint_angle);
      double px = Builtin(s, o, g_FUNC_surface_get_width, {surface}) * 0.5 +
                  QXOSL_lengthdir_x(static_cast<float>(d), static_cast<float>(a));
      double py = Builtin(s, o, g_FUNC_surface_get_height, {surface}) * 0.5 +
                  QXOSL_lengthdir_y(static_cast<float>(d), static_cast<float>(a));
      QXRValue ignored;
      CallBuiltin(s, o, ignored, g_FUNC_draw_set_colour, {kWhiteColour});
      Script(osl_Script_circle_screen, s, o, {px, py, r});
      QXOSL_surface_reset_target();
    } while (QXOSL_WithIteratorNext(&it, &s, &o));
  }
  QXOSL_DeleteWithIterator(&it, &s, &o);
  return result;
}

GAME_SCRIPT(paintable_draw) {
  QXStackTraceNode trace("osl_Script_paintable_draw");
  (void)argc;
  (void)args;
  Zero(result);
  if (!SurfaceExists(self, other, SelfGet(self, kSlot_paint_surface)))
    SelfSet(self, kSlot_paint_surface, CreateSurface(self, other));
  int me = SelfId(self);
  Script(osl_Script_surface_grounded, self, other,
         {SelfGet(self, kSlot_paint_surface), X(me), Y(me), 0, 1, 1, SelfGet(self, kSlot_paint_angle)});
  return result;
}
