// springs.cpp -- springs between two nodes, a node and a fixed point, and
// the calling rope's array nodes: one impulse from the length error, added
// to the ends' velocities and shared by mass.
#include "game/common/scripts.h"
#include "game/physics/physics_support.h"

using namespace game;
using namespace game_ids;

namespace {

Vec3 ArrayNode(CInstance* self, int i) {
  return {SelfGetAt(self, kSlot_node_x, i), SelfGetAt(self, kSlot_node_y, i), SelfGetAt(self, kSlot_node_z, i)};
}
// Adds to the stored velocity instead of replacing it, so several springs on one node sum up.
void AddArrayVelocity(CInstance* self, int i, const Vec3& v) {
  SelfSetAt(self, kSlot_node_hspd, i, SelfGetAt(self, kSlot_node_hspd, i) + v.x);
  SelfSetAt(self, kSlot_node_vspd, i, SelfGetAt(self, kSlot_node_vspd, i) + v.y);
  SelfSetAt(self, kSlot_node_zspd, i, SelfGetAt(self, kSlot_node_zspd, i) + v.z);
}

// The array springs act always: F = ((k * e) * d) / dist per component.
bool ArraySpringForce(CInstance* self, CInstance* other, const Vec3& d, double k, double rest, Vec3* f) {
  double dist = Script(osl_Script_sqrt_, self, other, {SquaredLength(d)});
  // Two ends in the same place give no direction and would divide by zero, so the spring does
  // nothing. A node paired with itself ends here too.
  if (Degenerate(dist)) return false;
  // Positive when stretched, negative when compressed; the sign alone turns the force from pulling
  // to pushing.
  double e = dist - rest;
  *f = {((k * e) * d.x) / dist, ((k * e) * d.y) / dist, ((k * e) * d.z) / dist};
  return true;
}

}  // namespace

GAME_SCRIPT(spring) {
  QXStackTraceNode trace("osl_Script_spring");
  Zero(result);
  int a = ArgInt(args, 0), b = ArgInt(args, 1);
  double rest = Arg(args, 2), k = Arg(args, 3);
  // Both factors are optional and default to 1.
  double push = ArgOr(argc, args, 4, 1), pull = ArgOr(argc, args, 5, 1);
  Vec3 pa = NodePos(a), pb = NodePos(b);
  // Points from b to a, which is why a receives the impulse negated and b receives it as it is.
  Vec3 d = {pa.x - pb.x, pa.y - pb.y, pa.z - pb.z};
  Vec3 j;
  if (!ActingSpringImpulse(self, other, d, rest, k, push, pull, &j)) return result;
  double wa, wb;
  MassShares(Get(a, kSlot_mass), Get(b, kSlot_mass), &wa, &wb);
  AddVelocity(a, Scale(j, -wa));
  AddVelocity(b, Scale(j, wb));
  return result;
}

GAME_SCRIPT(spring_to_point) {
  QXStackTraceNode trace("osl_Script_spring_to_point");
  Zero(result);
  int n = ArgInt(args, 0);
  Vec3 p = {Arg(args, 1), Arg(args, 2), Arg(args, 3)};
  double rest = Arg(args, 4), k = Arg(args, 5);
  double push = ArgOr(argc, args, 6, 1), pull = ArgOr(argc, args, 7, 1);
  Vec3 pn = NodePos(n);
  Vec3 d = {pn.x - p.x, pn.y - p.y, pn.z - p.z};
  Vec3 j;
  if (!ActingSpringImpulse(self, other, d, rest, k, push, pull, &j)) return result;
  // The fixed point cannot move, so the node takes the whole impulse and its mass is not read.
  AddVelocity(n, Scale(j, -1));
  return result;
}

GAME_SCRIPT(spring_node) {
  QXStackTraceNode trace("osl_Script_spring_node");
  (void)argc;
  Zero(result);
  // Indices are cut towards zero, so 2.9 names node 2.
  int i = static_cast<int>(std::trunc(Arg(args, 0))), j = static_cast<int>(std::trunc(Arg(args, 1)));
  Vec3 ni = ArrayNode(self, i), nj = ArrayNode(self, j);
  Vec3 f;
  if (!ArraySpringForce(self, other, {ni.x - nj.x, ni.y - nj.y, ni.z - nj.z}, Arg(args, 2), Arg(args, 3), &f))
    return result;
  // Unlike spring, no mass is consulted: both nodes get the full force in opposite directions.
  // With i at x 10, j at x 0, rest 6 and k 0.5, the error is 4 and the force 2, so i gains -2 and
  // j gains +2 and they close in.
  AddArrayVelocity(self, i, Scale(f, -1));
  AddArrayVelocity(self, j, f);
  return result;
}

GAME_SCRIPT(spring_node_to_point) {
  QXStackTraceNode trace("osl_Script_spring_node_to_point");
  (void)argc;
  Zero(result);
  int i = static_cast<int>(std::trunc(Arg(args, 0)));
  Vec3 ni = ArrayNode(self, i);
  Vec3 p = {Arg(args, 1), Arg(args, 2), Arg(args, 3)};
  Vec3 f;
  if (!ArraySpringForce(self, other, {ni.x - p.x, ni.y - p.y, ni.z - p.z}, Arg(args, 4), Arg(args, 5), &f))
    return result;
  // Same sign as in spring_node: a stretched spring draws the node towards the point.
  AddArrayVelocity(self, i, Scale(f, -1));
  return result;
}
