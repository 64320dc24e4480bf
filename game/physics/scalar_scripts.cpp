// scalar_scripts.cpp -- signs, dot products, distances, angle steps, easing,
// the half chord of a circle segment, the n-th nearest instance, the game's
// square root and its test for instances that exist or are culled.
#include <algorithm>

#include "game/common/scripts.h"

using namespace game;
using namespace game_ids;

GAME_SCRIPT(sqrt_) {
  QXStackTraceNode trace("osl_Script_sqrt_");
  (void)argc;
  double x = Arg(args, 0);
  // Any negative number, however near 0, gives 0: the engine's sqrt would
  // report an error for it.
  if (x < 0) return Zero(result);
  return CallBuiltin(self, other, result, g_FUNC_sqrt, {x});
}

GAME_SCRIPT(getsign) {
  QXStackTraceNode trace("osl_Script_getsign");
  (void)self;
  (void)other;
  (void)argc;
  double s = QXOSL_sign(Arg(args, 0));
  result = Same(s, 0) ? 1.0 : s;
  return result;
}

GAME_SCRIPT(dot) {
  QXStackTraceNode trace("osl_Script_dot");
  (void)self;
  (void)other;
  (void)argc;
  result = (Arg(args, 0) * Arg(args, 3) + Arg(args, 1) * Arg(args, 4)) + Arg(args, 2) * Arg(args, 5);
  return result;
}

// The engine's single-precision distance, cut to exactly 0 at or below the
// epsilon (not-a-number included).
GAME_SCRIPT(point_dist) {
  QXStackTraceNode trace("osl_Script_point_dist");
  (void)argc;
  double d = Builtin(self, other, g_FUNC_point_distance, {Arg(args, 0), Arg(args, 1), Arg(args, 2), Arg(args, 3)});
  result = d > 1e-10 ? d : 0.0;
  return result;
}

GAME_SCRIPT(point_dist_3d) {
  QXStackTraceNode trace("osl_Script_point_dist_3d");
  (void)argc;
  double d = Builtin(self, other, g_FUNC_point_distance_3d,
                     {Arg(args, 0), Arg(args, 1), Arg(args, 2), Arg(args, 3), Arg(args, 4), Arg(args, 5)});
  result = d > 1e-10 ? d : 0.0;
  return result;
}

GAME_SCRIPT(point_dist_squared) {
  QXStackTraceNode trace("osl_Script_point_dist_squared");
  (void)self;
  (void)other;
  (void)argc;
  double dx = Arg(args, 2) - Arg(args, 0), dy = Arg(args, 3) - Arg(args, 1);
  result = dx * dx + dy * dy;
  return result;
}

GAME_SCRIPT(point_dist_3d_squared) {
  QXStackTraceNode trace("osl_Script_point_dist_3d_squared");
  (void)self;
  (void)other;
  (void)argc;
  double dx = Arg(args, 3) - Arg(args, 0), dy = Arg(args, 4) - Arg(args, 1), dz = Arg(args, 5) - Arg(args, 2);
  result = (dx * dx + dy * dy) + dz * dz;
  return result;
}

// The amount to add to angle a to cover fraction t of the shorter turn to b.
GAME_SCRIPT(lerp_angle) {
  QXStackTraceNode trace("osl_Script_lerp_angle");
  (void)argc;
  double diff = Builtin(self, other, g_FUNC_angle_difference, {Arg(args, 0), Arg(args, 1)});
  result = -diff * Arg(args, 2);
  return result;
}

// Quadratic ease-in-out from `from` to `to` at the clamped parameter t.
GAME_SCRIPT(ease) {
  QXStackTraceNode trace("osl_Script_ease");
  (void)self;
  (void)other;
  (void)argc;
  double from = Arg(args, 0), to = Arg(args, 1);
  double u = Clamp(Arg(args, 2), 0, 1);
  double c = to - from;
  u = u * 2;
  if (Below(u, 1)) {
    result = (c / 2 * u) * u + from;
  } else {
    u = u - 1;
    result = (-0.5 * c) * (u * (u - 2) - 1) + from;
  }
  return result;
}

GAME_SCRIPT(sagitta) {
  QXStackTraceNode trace("osl_Script_sagitta");
  (void)argc;
  double r = Arg(args, 0), s = Arg(args, 1);
  result = Script(osl_Script_sqrt_, self, other, {(2 * s) * r - s * s});
  return result;
}

// The n-th nearest instance of an object by the distance of its bounding
// box, through a priority queue that lives for the call.
GAME_SCRIPT(instance_nth_nearest) {
  QXStackTraceNode trace("osl_Script_instance_nth_nearest");
  (void)argc;
  double px = Arg(args, 0), py = Arg(args, 1);
  int object = ArgInt(args, 2);
  double count = Builtin(self, other, g_FUNC_instance_number, {static_cast<double>(object)});
  double n = std::min(std::max(1.0, Arg(args, 3)), count);
  QXRValue queue;
  CallBuiltin(self, other, queue, g_FUNC_ds_priority_create, {});
  double q = Real(queue);
  QXRValue nearest(static_cast<double>(kNoone));
  SWithIterator it;
  CInstance* s = self;
  CInstance* o = other;
  if (QXOSL_NewWithIterator(&it, &s, &o, object) > 0) {
    do {
      double id = static_cast<double>(SelfId(s));
      double d = Builtin(s, o, g_FUNC_distance_to_point, {px, py});
      QXRValue ignored;
      CallBuiltin(s, o, ignored, g_FUNC_ds_priority_add, {q, id, d});
    } while (QXOSL_WithIteratorNext(&it, &s, &o));
  }
  QXOSL_DeleteWithIterator(&it, &s, &o);
  for (int i = 0, times = static_cast<int>(std::trunc(n)); i < times; ++i)
    CallBuiltin(self, other, nearest, g_FUNC_ds_priority_delete_min, {q});
  QXRValue ignored;
  CallBuiltin(self, other, ignored, g_FUNC_ds_priority_destroy, {q});
  result = nearest;
  return result;
}

// An instance counts as existing while it is alive or culled.
GAME_SCRIPT(instance_exists_real) {
  QXStackTraceNode trace("osl_Script_instance_exists_real");
  (void)argc;
  int id = ArgInt(args, 0);
  if (QXOSL_instance_exists(self, other, id)) {
    result = 1.0;
  } else {
    result = Script(osl_Script_obj_is_culled, self, other, {static_cast<double>(id)}) > 0.5 ? 1.0 : 0.0;
  }
  return result;
}
