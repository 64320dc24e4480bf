// beam_springs.cpp -- springs fastened at points along beams: beam to beam,
// beam to ball and beam to a fixed point, the impulse at a beam point shared
// between the beam's two ends by where the point lies.
#include "game/common/scripts.h"
#include "game/physics/physics_support.h"

using namespace game;
using namespace game_ids;

namespace {

// A velocity change meant for the beam point at t: (1 - t) of it to the
// capsule end, the rest to the ander end.
void AddAtBeamPoint(int beam, double t, const Vec3& v) {
  double u = 1 - t;
  AddVelocity(beam, Scale(v, u));
  AddVelocity(Ander(beam), Scale(v, 1 - u));
}

}  // namespace

GAME_SCRIPT(spring_capsules) {
  QXStackTraceNode trace("osl_Script_spring_capsules");
  Zero(result);
  int a = ArgInt(args, 0), b = ArgInt(args, 2);
  double ta = Arg(args, 1), tb = Arg(args, 3);
  double rest = Arg(args, 4), k = Arg(args, 5);
  double push = ArgOr(argc, args, 6, 1), pull = ArgOr(argc, args, 7, 1);
  Vec3 qa = BeamPoint(a, ta), qb = BeamPoint(b, tb);
  Vec3 d = {qb.x - qa.x, qb.y - qa.y, qb.z - qa.z};
  Vec3 j;
  if (!ActingSpringImpulse(self, other, d, rest, k, push, pull, &j)) return result;
  double wa, wb;
  MassShares(Get(a, kSlot_mass), Get(b, kSlot_mass), &wa, &wb);
  AddAtBeamPoint(a, ta, Scale(j, wa));
  AddAtBeamPoint(b, tb, Scale(Scale(j, -1), wb));
  return result;
}

// The ball's velocity is replaced by its share, not increased.
GAME_SCRIPT(spring_capsule_ball) {
  QXStackTraceNode trace("osl_Script_spring_capsule_ball");
  Zero(result);
  int c = ArgInt(args, 0), n = ArgInt(args, 2);
  double t = Arg(args, 1);
  double rest = Arg(args, 3), k = Arg(args, 4);
  double push = ArgOr(argc, args, 5, 1), pull = ArgOr(argc, args, 6, 1);
  Vec3 q = BeamPoint(c, t);
  Vec3 pn = NodePos(n);
  Vec3 d = {pn.x - q.x, pn.y - q.y, pn.z - q.z};
  Vec3 j;
  if (!ActingSpringImpulse(self, other, d, rest, k, push, pull, &j)) return result;
  double beamShare, ballShare;
  MassShares(Get(c, kSlot_mass), Get(n, kSlot_mass), &beamShare, &ballShare);
  AddAtBeamPoint(c, t, Scale(j, beamShare));
  Vec3 ball = Scale(Scale(j, -1), ballShare);
  Set(n, kSlot_hspd, ball.x);
  Set(n, kSlot_vspd, ball.y);
  Set(n, kSlot_zspd, ball.z);
  return result;
}

GAME_SCRIPT(spring_capsule_to_point) {
  QXStackTraceNode trace("osl_Script_spring_capsule_to_point");
  Zero(result);
  int c = ArgInt(args, 0);
  double t = Arg(args, 1);
  Vec3 p = {Arg(args, 2), Arg(args, 3), Arg(args, 4)};
  double rest = Arg(args, 5), k = Arg(args, 6);
  double push = ArgOr(argc, args, 7, 1), pull = ArgOr(argc, args, 8, 1);
  Vec3 q = BeamPoint(c, t);
  Vec3 d = {p.x - q.x, p.y - q.y, p.z - q.z};
  Vec3 j;
  if (!ActingSpringImpulse(self, other, d, rest, k, push, pull, &j)) return result;
  AddAtBeamPoint(c, t, j);
  return result;
}
