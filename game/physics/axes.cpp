// axes.cpp -- the local frame of a two-ended body: a unit vector along it
// towards its other end and two unit vectors across it, turned by a heading
// on the ground plane.
#include "game/common/scripts.h"
#include "game/physics/physics_support.h"

using namespace game;
using namespace game_ids;

// Writes up (towards ander), side = up x R with R the ground direction of
// heading + 180, and for = up x side on the caller. Ends on one point take
// up straight up (0, 0, 1); a level body lying along the reference takes
// side straight up (0, 0, 1); so the frame always stays finite and unit.
GAME_SCRIPT(set_axes) {
  QXStackTraceNode trace("osl_Script_set_axes");
  (void)argc;
  Zero(result);
  double a = Arg(args, 0);
  int me = SelfId(self);
  Vec3 p = NodePos(me);
  Vec3 q = NodePos(static_cast<int>(SelfGet(self, kSlot_ander)));
  Vec3 u = {q.x - p.x, q.y - p.y, q.z - p.z};
  double length = Script(osl_Script_point_dist_3d, self, other, {p.x, p.y, p.z, q.x, q.y, q.z});
  if (Degenerate(length)) {
    u = {0, 0, 1};
  } else {
    u = {u.x / length, u.y / length, u.z / length};
  }
  Vec3 r = {-static_cast<double>(QXOSL_lengthdir_x(1, static_cast<float>(a))),
            -static_cast<double>(QXOSL_lengthdir_y(1, static_cast<float>(a))), 0};
  Vec3 s = {u.y * r.z - u.z * r.y, u.z * r.x - u.x * r.z, u.x * r.y - u.y * r.x};
  double sideLength = Script(osl_Script_point_dist_3d, self, other, {0, 0, 0, s.x, s.y, s.z});
  if (Degenerate(sideLength)) {
    s = {0, 0, 1};
  } else {
    double k = 1 / sideLength;
    s = {s.x * k, s.y * k, s.z * k};
  }
  Vec3 f = {u.y * s.z - u.z * s.y, u.z * s.x - u.x * s.z, u.x * s.y - u.y * s.x};
  SelfSet(self, kSlot_up_x, u.x);
  SelfSet(self, kSlot_up_y, u.y);
  SelfSet(self, kSlot_up_z, u.z);
  SelfSet(self, kSlot_side_x, s.x);
  SelfSet(self, kSlot_side_y, s.y);
  SelfSet(self, kSlot_side_z, s.z);
  SelfSet(self, kSlot_for_x, f.x);
  SelfSet(self, kSlot_for_y, f.y);
  SelfSet(self, kSlot_for_z, f.z);
  return result;
}
