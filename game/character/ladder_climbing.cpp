// ladder_climbing.cpp -- the two climbing scripts of the character: catching
// an airborne character on the nearest rung of a standing ladder, and one
// step of climbing that holds it beside a rung with its feet on the ladder.
#include <utility>

#include "game/character/logic_stages.h"

using namespace game;
using namespace game_ids;

extern LinkVariableRecord g_VAR_depth;

namespace {

double Sign(CInstance* self, CInstance* other, double v) { return Script(osl_Script_getsign, self, other, {v}); }

double Depth(int id) { return GetBuiltin(id, g_VAR_depth); }
void SetDepth(int id, double depth) { SetBuiltin(id, g_VAR_depth, depth); }

// A ladder stands when its ends differ in height by more than a third of its
// length; the one the character holds (either end) is never climbed.
bool Climbable(int ladder, int ander, int held) {
  if (!(std::trunc(GetOr0(ladder, kSlot_leader)) > 0) || Same(ander, kNoone)) return false;
  if (Same(held, ladder) || Same(held, ander)) return false;
  return Above(QXOSL_abs(GetOr0(ladder, kSlot_z) - GetOr0(ander, kSlot_z)) - GetOr0(ladder, kSlot_length) * 0.33, 0);
}

}  // namespace

// man_ga_op_ladder(): an airborne character near the top of its rise or fall
// takes the nearest inner rung within two radii and starts climbing there.
// Rungs of a ladder whose spacing is not a positive number are not searched,
// so the rung walk always ends.
GAME_SCRIPT(man_ga_op_ladder) {
  QXStackTraceNode trace("osl_Script_man_ga_op_ladder");
  (void)argc;
  (void)args;
  Zero(result);
  if (!Same(RefIn(self, kSlot_klim_targ), kNoone) || Truthy(SelfGet(self, kSlot_on_ground)) ||
      !Below(QXOSL_abs(SelfGet(self, kSlot_zspd)), 1.5) || Truthy(SelfGetOr0(self, kSlot_van_ladder_afgesprongen)))
    return result;
  trace.Line(2);
  int me = SelfId(self);
  Vec3 body = NodePos(me);
  double best = 2 * SelfGet(self, kSlot_radius);
  int held = RefIn(self, kSlot_item);
  SelfSet(self, kSlot_klim_targ, kNoone);
  trace.Line(3);
  With(self, other, kObject_obj_ladder, [&](CInstance* s, CInstance* o) {
    int ladder = SelfId(s), ander = RefIn(s, kSlot_ander);
    if (!Climbable(ladder, ander, held)) return;
    double part = SelfGetOr0(s, kSlot_tree_part);
    if (!(part > g_OSLMathEpsilon) || !std::isfinite(part)) return;
    for (double t = part; Below(t, 1 - part); t += part) {
      Vec3 p = BeamPoint(ladder, t);
      double d = Script(osl_Script_point_dist_3d, s, o, {p.x, p.y, p.z, body.x, body.y, body.z});
      if (Below(d, best)) {
        best = d;
        Set(me, kSlot_klim_targ, ladder);
        Set(me, kSlot_klim_t, t);
      }
    }
  });
  trace.Line(4);
  int ladder = RefIn(self, kSlot_klim_targ);
  if (Same(ladder, kNoone)) return result;
  int ander = RefOf(ladder, kSlot_ander);
  double dir = Sign(self, other, GetOr0(ladder, kSlot_z) - GetOr0(ander, kSlot_z));
  SelfSet(self, kSlot_klim_dir, dir);
  double t = SelfGet(self, kSlot_klim_t);
  Vec3 p = BeamPoint(ladder, t);
  double side = LengthX(1, Direction(body.x, body.y, p.x, p.y) - GetOr0(ladder, kSlot_dir));
  SelfSet(self, kSlot_klim_kant, dir * Sign(self, other, side));
  SelfSetAt(self, kSlot_voet_t, 0, t);
  SelfSetAt(self, kSlot_voet_t, 1, t);
  SelfSet(self, kSlot_stap_teller, 0);
  return result;
}

// man_klim_state(): one step of climbing. A ladder that is gone ends the
// climb (klim_targ noone) instead of being read through a dead id; a ladder
// without a rung spacing holds the body at the climbing position itself.
GAME_SCRIPT(man_klim_state) {
  QXStackTraceNode trace("osl_Script_man_klim_state");
  (void)argc;
  (void)args;
  Zero(result);
  int ladder = RefIn(self, kSlot_klim_targ);
  int ander = RefOf(ladder, kSlot_ander);
  if (Same(ladder, kNoone) || !Truthy(Builtin(self, other, g_FUNC_instance_exists, {static_cast<double>(ladder)})) ||
      !Truthy(Builtin(self, other, g_FUNC_instance_exists, {static_cast<double>(ander)}))) {
    SelfSet(self, kSlot_klim_targ, kNoone);
    return result;
  }
  trace.Line(1);
  int me = SelfId(self);
  double climbT = SelfGet(self, kSlot_klim_t), part = GetOr0(ladder, kSlot_tree_part);
  double t = climbT;
  if (part > g_OSLMathEpsilon && std::isfinite(part))
    t = Builtin(self, other, g_FUNC_round, {climbT / part}) * part;
  trace.Line(2);
  double r = SelfGet(self, kSlot_radius) + 7;
  double kant = SelfGet(self, kSlot_klim_kant);
  Vec3 rung = BeamPoint(ladder, t);
  Vec3 aim = {rung.x + r * kant * GetOr0(ladder, kSlot_xf), rung.y + r * kant * GetOr0(ladder, kSlot_yf),
              rung.z + r * kant * GetOr0(ladder, kSlot_zf)};
  trace.Line(4);
  if (Below(aim.z, 0)) {
    kant = -kant;
    SelfSet(self, kSlot_klim_kant, kant);
  }
  trace.Line(5);
  Vec3 body = NodePos(me);
  for (auto [slot, gap] : {std::pair{kSlot_hspd, aim.x - body.x}, {kSlot_vspd, aim.y - body.y}, {kSlot_zspd, aim.z - body.z}})
    SelfSet(self, slot, (SelfGet(self, slot) + gap * 0.2) * 0.8);
  trace.Line(7);
  int head = RefIn(self, kSlot_hoofd);
  Set(head, kSlot_grav, -0.5);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) Set(head, slot, GetOr0(head, slot) * 0.9);
  trace.Line(8);
  double grav = SelfGet(self, kSlot_grav);
  Add(ladder, kSlot_zspd, -(grav * (1 - climbT)));
  Add(ander, kSlot_zspd, -(grav * climbT));
  trace.Line(9);
  double dir = SelfGet(self, kSlot_klim_dir);
  for (int i = 0; i < 2; ++i) {
    double s = 2 * i - 1, ft = SelfGetAt(self, kSlot_voet_t, i);
    Vec3 foot = BeamPoint(ladder, ft);
    double off = dir * kant * s * 3;
    SelfSetAt(self, kSlot_voet_x, i, foot.x - off * GetOr0(ladder, kSlot_xs));
    SelfSetAt(self, kSlot_voet_y, i, foot.y - off * GetOr0(ladder, kSlot_ys));
    SelfSetAt(self, kSlot_voet_z, i, foot.z - off * GetOr0(ladder, kSlot_zs));
  }
  trace.Line(10);
  SelfSet(self, kSlot_dirtarg, GetOr0(ladder, kSlot_dir) + 180 + 90 * dir + 90 * kant);
  trace.Line(11);
  int end = Truthy(GetOr0(ladder, kSlot_leader)) ? ladder : ander;
  double depth = Depth(end) - Sign(self, other, GetOr0(ladder, kSlot_yf) * kant);
  SetDepth(me, depth);
  SetDepth(head, depth);
  trace.Line(12);
  SelfSet(self, kSlot_collide_trees, 0);
  SelfSet(self, kSlot_op_grond, 0);
  return result;
}
