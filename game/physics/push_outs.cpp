// push_outs.cpp -- bodies held off the level's edge chain (on the ground
// plane) and out of the fence walls (in 3D): every touching segment pushes
// the body straight away from its nearest point, the pushes summed from one
// starting position; velocities are never touched.
#include "game/common/scripts.h"
#include "game/physics/physics_support.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace {

// The push that moves b to distance reach from the nearest point q it lies
// d2 (squared) from. A centre on the segment itself (d 0) has no direction
// to be pushed in: that segment gives no push, so nothing turns into
// not-a-number.
bool PushFrom(CInstance* self, CInstance* other, const Vec3& b, const Vec3& q, double d2, double reach, Vec3* push) {
  double d = Script(osl_Script_sqrt_, self, other, {d2});
  if (Degenerate(d)) return false;
  double f = reach / d;
  Vec3 t = {q.x + (b.x - q.x) * f, q.y + (b.y - q.y) * f, q.z + (b.z - q.z) * f};
  push->x += t.x - b.x;
  push->y += t.y - b.y;
  push->z += t.z - b.z;
  return true;
}

// The segment's box grown by grow on every side holds the body's box of
// half size half around b (strictly, as the compiled comparisons make it).
bool InBox(const Vec3& b, double half, double ax, double ay, double nx, double ny, double grow) {
  return Above(b.x + half, std::min(ax, nx) - grow) && Below(b.x - half, std::max(ax, nx) + grow) &&
         Above(b.y + half, std::min(ay, ny) - grow) && Below(b.y - half, std::max(ay, ny) + grow);
}

// The body at its start b moved by the summed push.
void Move(CInstance* self, const Vec3& b, const Vec3& push, bool withZ) {
  int me = SelfId(self);
  SetBuiltin(me, g_VAR_x, b.x + push.x);
  SetBuiltin(me, g_VAR_y, b.y + push.y);
  if (withZ) SelfSet(self, kSlot_z, b.z + push.z);
}

bool Present(CInstance* self, CInstance* other, int id) {
  return Truthy(Script(osl_Script_instance_exists_real, self, other, {static_cast<double>(id)}));
}

// The far end a chain point or fence piece names: none while its Create has
// not given it one.
int NextOf(CInstance* s) {
  QXRValue v;
  QXOSL_Variable_GetValue(s, kSlot_next, ARRAY_INDEX_NONE, &v);
  return HasValue(v) ? INT32_RValue(&v) : kNoone;
}
// The stored length of its segment; without one the distance script
// measures it.
double LengthOf(CInstance* s) {
  QXRValue v;
  QXOSL_Variable_GetValue(s, kSlot_length, ARRAY_INDEX_NONE, &v);
  return HasValue(v) ? REAL_RValue_Ex(&v) : -1;
}

}  // namespace

// collide_boundary([apply]): the level's edge points and their next.
GAME_SCRIPT(collide_boundary) {
  QXStackTraceNode trace("osl_Script_collide_boundary");
  int me = SelfId(self);
  Vec3 b = {X(me), Y(me), 0};
  double r = SelfGet(self, kSlot_radius);
  double r2 = r * r;
  bool apply = Truthy(ArgOr(argc, args, 0, 1));
  Vec3 push = {0, 0, 0};
  bool hit = false;
  trace.Line(1);
  With(self, other, kObject_obj_wereld_rand, [&](CInstance* e, CInstance* o) {
    int n = NextOf(e);
    if (n == kNoone) return;
    // A point whose partner was destroyed while the point was culled still
    // names it; a gone partner gives no segment.
    if (!Present(e, o, n)) return;
    int ei = SelfId(e);
    double ex = X(ei), ey = Y(ei), nx = X(n), ny = Y(n);
    if (!InBox(b, 0, ex, ey, nx, ny, r)) return;
    double d2 = Script(osl_Script_point_line_distance_2d_squared, e, o,
                       {b.x, b.y, ex, ey, nx, ny, 1, LengthOf(e)});
    if (!Below(d2, r2)) return;
    Vec3 q = {SelfGet(e, kSlot_res_proj_x), SelfGet(e, kSlot_res_proj_y), 0};
    PushFrom(e, o, b, q, d2, r, &push);
    hit = true;
  });
  trace.Line(2);
  if (apply) Move(self, b, push, false);
  result = hit ? 1.0 : 0.0;
  return result;
}

// collide_hek(object, apply): the walls of the fence pieces of the object,
// from the ground to each piece's height.
GAME_SCRIPT(collide_hek) {
  QXStackTraceNode trace("osl_Script_collide_hek");
  (void)argc;
  int me = SelfId(self);
  Vec3 b = NodePos(me);
  double br = SelfGet(self, kSlot_radius);
  int object = ArgInt(args, 0);
  bool apply = Truthy(Arg(args, 1));
  Vec3 push = {0, 0, 0};
  bool hit = false;
  trace.Line(1);
  With(self, other, object, [&](CInstance* f, CInstance* o) {
    double rr = SelfGetOr0(f, kSlot_radius) + br;
    double rr2 = rr * rr;
    int n = NextOf(f);
    if (n == kNoone || !Present(f, o, n)) return;
    int fi = SelfId(f);
    double fx = X(fi), fy = Y(fi), nx = X(n), ny = Y(n);
    if (!InBox(b, br, fx, fy, nx, ny, rr)) return;
    double zz = Clamp(b.z, 0, SelfGetOr0(f, kSlot_height));
    double d2 = Script(osl_Script_point_line_distance_3d_squared, f, o,
                       {b.x, b.y, b.z, fx, fy, zz, nx, ny, zz, 1, LengthOf(f)});
    if (!Below(d2, rr2)) return;
    Vec3 q = {SelfGet(f, kSlot_res_proj_x), SelfGet(f, kSlot_res_proj_y), zz};
    PushFrom(f, o, b, q, d2, rr, &push);
    hit = true;
  });
  trace.Line(2);
  if (apply) Move(self, b, push, true);
  result = hit ? 1.0 : 0.0;
  return result;
}
