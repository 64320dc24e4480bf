// beam_collisions.cpp -- beams driven apart from beams and balls at their
// closest points, beams pushed off posts on the ground plane, and beams
// damped at a point along them; every change goes to velocities, shared
// between a beam's ends by where the contact lies.
#include <algorithm>

#include "game/common/scripts.h"
#include "game/physics/physics_support.h"

using namespace game;
using namespace game_ids;

namespace {

struct Box {
  double lo[3], hi[3];
};

// The beam's box: both ends, the capsule end widened by its radius and the
// ander end by its own.
Box BeamBox(const Vec3& e0, double r0, const Vec3& e1, double r1) {
  double a[3] = {e0.x, e0.y, e0.z}, b[3] = {e1.x, e1.y, e1.z};
  Box box;
  for (int k = 0; k < 3; ++k) {
    box.lo[k] = std::min(a[k] - r0, b[k] - r1);
    box.hi[k] = std::max(a[k] + r0, b[k] + r1);
  }
  return box;
}
Box CentredBox(const Vec3& c, double r) { return {{c.x - r, c.y - r, c.z - r}, {c.x + r, c.y + r, c.z + r}}; }

// Rejected when one box ends below the start of the other on an axis;
// touching boxes pass.
bool BoxesApart(const Box& a, const Box& b, int axes) {
  for (int k = 0; k < axes; ++k)
    if (Below(a.hi[k], b.lo[k]) || Below(b.hi[k], a.lo[k])) return true;
  return false;
}

struct Beam {
  int id, ander;
  Vec3 e0, e1;
  double radius;
  Box box;
};
Beam ReadBeam(int id) {
  Beam b;
  b.id = id;
  b.ander = Ander(id);
  b.e0 = NodePos(id);
  b.e1 = NodePos(b.ander);
  b.radius = Get(id, kSlot_radius);
  b.box = BeamBox(b.e0, b.radius, b.e1, Get(b.ander, kSlot_radius));
  return b;
}

Vec3 Along(const Beam& b, double t) {
  return {Lerp(b.e0.x, b.e1.x, t), Lerp(b.e0.y, b.e1.y, t), Lerp(b.e0.z, b.e1.z, t)};
}

// The capsule end's part of a contact at distance dot along a segment of
// that length; a beam of no length takes it all at the capsule end.
double CapsuleEndPart(double dot, double length) {
  if (Degenerate(std::fabs(length))) return 1;
  return Clamp(1 - dot / length, 0, 1);
}

}  // namespace

GAME_SCRIPT(capsule_capsule_collision) {
  QXStackTraceNode trace("osl_Script_capsule_capsule_collision");
  (void)argc;
  Zero(result);
  Beam a = ReadBeam(ArgInt(args, 0)), b = ReadBeam(ArgInt(args, 1));
  double r = a.radius + b.radius;
  if (BoxesApart(a.box, b.box, 3)) return result;
  double d2 = Script(osl_Script_line_line_distance_3d_squared, self, other,
                     {a.e0.x, a.e0.y, a.e0.z, a.e1.x, a.e1.y, a.e1.z, b.e0.x, b.e0.y, b.e0.z, b.e1.x, b.e1.y, b.e1.z, 20});
  if (!Below(d2, r * r)) return result;
  double dist = Script(osl_Script_sqrt_, self, other, {d2});
  if (Degenerate(dist)) return result;
  double o = dist - r;
  double ta = SelfGet(self, kSlot_res_a_t);
  double lengthB = Script(osl_Script_point_dist_3d, self, other, {b.e0.x, b.e0.y, b.e0.z, b.e1.x, b.e1.y, b.e1.z});
  double tb = Degenerate(lengthB) ? 0 : SelfGet(self, kSlot_res_proj_dot) / lengthB;
  Vec3 pa = Along(a, ta), pb = Along(b, tb);
  Vec3 p = {(pb.x - pa.x) / dist * o, (pb.y - pa.y) / dist * o, (pb.z - pa.z) / dist * o};
  double fa, fb;
  MassShares(Get(a.id, kSlot_mass), Get(b.id, kSlot_mass), &fa, &fb);
  Vec3 va = Scale(p, fa), vb = Scale(p, -fb);
  AddVelocity(a.id, Scale(va, 1 - ta));
  AddVelocity(a.ander, Scale(va, ta));
  AddVelocity(b.id, Scale(vb, 1 - tb));
  AddVelocity(b.ander, Scale(vb, tb));
  return result;
}

// Half the overlap becomes velocity, the ball against both of the beam's
// ends.
GAME_SCRIPT(capsule_ball_collision) {
  QXStackTraceNode trace("osl_Script_capsule_ball_collision");
  (void)argc;
  Zero(result);
  Beam c = ReadBeam(ArgInt(args, 0));
  int ball = ArgInt(args, 1);
  Vec3 pb = NodePos(ball);
  double rb = Get(ball, kSlot_radius);
  double r = rb + c.radius;
  if (BoxesApart(c.box, CentredBox(pb, rb), 3)) return result;
  double d2 = Script(osl_Script_point_line_distance_3d_squared, self, other,
                     {pb.x, pb.y, pb.z, c.e0.x, c.e0.y, c.e0.z, c.e1.x, c.e1.y, c.e1.z, 1});
  if (!Below(d2, r * r)) return result;
  double dist = Script(osl_Script_sqrt_, self, other, {d2});
  if (Degenerate(dist)) return result;
  Vec3 d = {pb.x - SelfGet(self, kSlot_res_proj_x), pb.y - SelfGet(self, kSlot_res_proj_y),
            pb.z - SelfGet(self, kSlot_res_proj_z)};
  double o = dist - r;
  Vec3 p = Scale(d, o / dist);
  double w = CapsuleEndPart(SelfGet(self, kSlot_res_proj_dot), SelfGet(self, kSlot_res_line_length));
  double mb = Get(ball, kSlot_mass), mc = Get(c.id, kSlot_mass), ma = Get(c.ander, kSlot_mass);
  double total = (mb + mc) + ma;
  double wb = 0.25, wc = 0.25;
  if (!Degenerate(std::fabs(total))) {
    double m = 1 / total;
    wb = (mc + ma) * m * 0.5;
    wc = mb * m * 0.5;
  }
  AddVelocity(c.id, Scale(p, w * wc));
  AddVelocity(c.ander, Scale(p, (1 - w) * wc));
  AddVelocity(ball, Scale(p, -wb));
  return result;
}

// Only the ground plane counts: the post is infinitely tall, and the whole
// overlap goes to the beam's horizontal velocities.
GAME_SCRIPT(cylinder_capsule_collision) {
  QXStackTraceNode trace("osl_Script_cylinder_capsule_collision");
  (void)argc;
  Zero(result);
  int post = ArgInt(args, 0);
  Beam c = ReadBeam(ArgInt(args, 1));
  double px = X(post), py = Y(post), pr = Get(post, kSlot_radius);
  if (BoxesApart(c.box, CentredBox({px, py, 0}, pr), 2)) return result;
  double r = pr + c.radius;
  double d2 = Script(osl_Script_point_line_distance_2d_squared, self, other, {px, py, c.e0.x, c.e0.y, c.e1.x, c.e1.y, 1});
  if (!Below(d2, r * r)) return result;
  double dist = Script(osl_Script_sqrt_, self, other, {d2});
  if (Degenerate(dist)) return result;
  double o = dist - r;
  double nx = (px - SelfGet(self, kSlot_res_proj_x)) / dist, ny = (py - SelfGet(self, kSlot_res_proj_y)) / dist;
  double pX = nx * o, pY = ny * o;
  double w = CapsuleEndPart(SelfGet(self, kSlot_res_proj_dot), SelfGet(self, kSlot_res_line_length));
  Add(c.id, kSlot_hspd, w * pX);
  Add(c.id, kSlot_vspd, w * pY);
  Add(c.ander, kSlot_hspd, (1 - w) * pX);
  Add(c.ander, kSlot_vspd, (1 - w) * pY);
  return result;
}

// The end nearest to t is slowed most: the capsule end by lerp(s, 1, t),
// the ander end by lerp(1, s, t).
GAME_SCRIPT(slow_capsule) {
  QXStackTraceNode trace("osl_Script_slow_capsule");
  (void)self;
  (void)other;
  (void)argc;
  Zero(result);
  int c = ArgInt(args, 0);
  double t = Arg(args, 1), s = Arg(args, 2);
  double near = Lerp(s, 1, t), far = Lerp(1, s, t);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) Set(c, slot, Get(c, slot) * near);
  int ander = Ander(c);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) Set(ander, slot, Get(ander, slot) * far);
  return result;
}
