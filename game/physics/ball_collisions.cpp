// ball_collisions.cpp -- two overlapping balls driven apart through their
// velocities, shared by mass, and a ball moved out of a fixed post.
#include "game/common/scripts.h"
#include "game/physics/physics_support.h"

using namespace game;
using namespace game_ids;

namespace {

// Far apart on one axis: rejected before any multiplication.
bool ApartOnAxis(double d, double r) { return Above(d, r) || Above(-d, r); }

}  // namespace

GAME_SCRIPT(ball_ball_collision) {
  QXStackTraceNode trace("osl_Script_ball_ball_collision");
  (void)argc;
  Zero(result);
  int a = ArgInt(args, 0), b = ArgInt(args, 1);
  double r = Get(a, kSlot_radius) + Get(b, kSlot_radius);
  double dx = X(a) - X(b);
  if (ApartOnAxis(dx, r)) return result;
  double dy = Y(a) - Y(b);
  if (ApartOnAxis(dy, r)) return result;
  double dz = Get(a, kSlot_z) - Get(b, kSlot_z);
  if (ApartOnAxis(dz, r)) return result;
  double d2 = (dx * dx + dy * dy) + dz * dz;
  if (!Below(d2, r * r)) return result;
  double dist = Script(osl_Script_sqrt_, self, other, {d2});
  // Coincident centres give no direction to push along.
  if (Degenerate(dist)) return result;
  double o = dist - r;
  Vec3 p = {dx / dist * o, dy / dist * o, dz / dist * o};
  double fa, fb;
  MassShares(Get(a, kSlot_mass), Get(b, kSlot_mass), &fa, &fb);
  AddVelocity(a, Scale(p, -fa));
  AddVelocity(b, Scale(p, fb));
  return result;
}

// The post is the axis from height 0 to its `height`, widened by its radius.
GAME_SCRIPT(cylinder_ball_collision) {
  QXStackTraceNode trace("osl_Script_cylinder_ball_collision");
  (void)argc;
  Zero(result);
  int c = ArgInt(args, 0), b = ArgInt(args, 1);
  double r = Get(c, kSlot_radius) + Get(b, kSlot_radius);
  double bx = X(b), by = Y(b);
  double dx = X(c) - bx;
  if (ApartOnAxis(dx, r)) return result;
  double dy = Y(c) - by;
  if (ApartOnAxis(dy, r)) return result;
  double bz = Get(b, kSlot_z);
  double zc = Clamp(bz, 0, Get(c, kSlot_height));
  double dz = zc - bz;
  double d2 = (dx * dx + dy * dy) + dz * dz;
  if (!Below(d2, r * r)) return result;
  double dist = Script(osl_Script_sqrt_, self, other, {d2});
  // A centre on the axis itself gives no direction to push along.
  if (Degenerate(dist)) return result;
  double o = dist - r;
  SetBuiltin(b, g_VAR_x, bx + dx / dist * o);
  SetBuiltin(b, g_VAR_y, by + dy / dist * o);
  Set(b, kSlot_z, bz + dz / dist * o);
  return result;
}
