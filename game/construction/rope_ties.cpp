// rope_ties.cpp -- ropes wound around beams and the ties between them: the
// tie record every beam keeps (ropes, their partners and positions), the
// sheet points, the tie counter on both ends, and the scripts that wind,
// tie, untie, take off and cut ropes.
#include <algorithm>
#include <vector>

#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

int Count(int beam, int rope) { return IdOf(GetAt(beam, kSlot_touw_connection_count, rope)); }
int Partner(int beam, int rope, int k) { return IdOf(GetAt(beam, kSlot_touw_connections, Cell(rope, k))); }
double PartnerT(int beam, int rope, int k) { return GetAt(beam, kSlot_touw_connections_t, Cell(rope, k)); }

// Appends (partner, t) to the records of rope i.
void AppendRecord(int beam, int rope, int partner, double t) {
  int n = Count(beam, rope);
  SetAt(beam, kSlot_touw_connections, Cell(rope, n), partner);
  SetAt(beam, kSlot_touw_connections_t, Cell(rope, n), t);
  SetAt(beam, kSlot_touw_connection_count, rope, n + 1);
}

// The tie counter on both ends of both partners.
void CountTie(int a, int b, double delta) {
  for (int id : {a, Ander(a), b, Ander(b)}) Add(id, kSlot_vastgemaakt_count, delta);
}

}  // namespace

// Removes a's record of b: the last match over ropes and columns wins.
// Writes the debug line either way; false when a holds no record of b.
bool game::RemoveTieRecord(CInstance* self, CInstance* other, int a, int b) {
  int foundRope = -1, foundColumn = -1;
  for (int i = 0; Below(i, Get(a, kSlot_touwen)); ++i)
    for (int k = 0; k < Count(a, i); ++k)
      if (Partner(a, i, k) == b) {
        foundRope = i;
        foundColumn = k;
      }
  if (foundRope < 0) {
    DebugMessage(self, other, "geen connectie tussen balken gevonden!");
    return false;
  }
  DebugMessage(self, other, "got em");
  int n = Count(a, foundRope) - 1;
  SetAt(a, kSlot_touw_connection_count, foundRope, n);
  for (int c = foundColumn; c < n; ++c) {
    SetAt(a, kSlot_touw_connections, Cell(foundRope, c), Partner(a, foundRope, c + 1));
    SetAt(a, kSlot_touw_connections_t, Cell(foundRope, c), PartnerT(a, foundRope, c + 1));
  }
  return true;
}

namespace {

// Moves rope `from` with its whole record into place `to`.
void MoveRope(int beam, int from, int to) {
  SetAt(beam, kSlot_touw_t, to, GetAt(beam, kSlot_touw_t, from));
  int n = Count(beam, from);
  SetAt(beam, kSlot_touw_connection_count, to, n);
  for (int k = 0; k < std::max(n, 1); ++k) {
    SetAt(beam, kSlot_touw_connections, Cell(to, k), Partner(beam, from, k));
    SetAt(beam, kSlot_touw_connections_t, Cell(to, k), PartnerT(beam, from, k));
  }
}

}  // namespace

// balk_add_touw(beam, t): a new rope at t along the beam, with no ties.
GAME_SCRIPT(balk_add_touw) {
  QXStackTraceNode trace("osl_Script_balk_add_touw");
  if (MissingArgs(argc, 2)) return Zero(result);
  (void)self;
  (void)other;
  int beam = ArgInt(args, 0);
  double t = Arg(args, 1);
  int i = IdOf(Get(beam, kSlot_touwen));
  SetAt(beam, kSlot_touw_t, i, t);
  SetAt(beam, kSlot_touw_connection_count, i, 0);
  SetAt(beam, kSlot_touw_connections, Cell(i, 0), kNoone);
  SetAt(beam, kSlot_touw_connections_t, Cell(i, 0), 0);
  Set(beam, kSlot_touwen, i + 1);
  return result;
}

// connect_balken(a, ia, b, ib): ties rope ia of a to rope ib of b, or, for a
// roofing sheet a, to sheet point ib of b; joins them and counts the tie.
GAME_SCRIPT(connect_balken) {
  QXStackTraceNode trace("osl_Script_connect_balken");
  if (MissingArgs(argc, 4)) return Zero(result);
  int a = ArgInt(args, 0), ia = ArgInt(args, 1), b = ArgInt(args, 2), ib = ArgInt(args, 3);
  trace.Line(1);
  double ta = GetAt(a, kSlot_touw_t, ia);
  trace.Line(2);
  if (HasCamera(self, other)) {
    double sound = Builtin(self, other, g_FUNC_choose, {99, 100});
    double pitch = QXOSL_random_range(0.9, 1.1);
    SoundAt(self, other, X(a), Y(a), Get(a, kSlot_z), sound, pitch, 0.08);
  }
  trace.Line(3);
  bool sheet = ObjectIs(a, kObject_obj_golfplaat);
  double tb = sheet ? GetAt(b, kSlot_golfplaat_t, ib) : GetAt(b, kSlot_touw_t, ib);
  trace.Line(4);
  Script(osl_Script_connect_capsules, self, other, {double(a), ta, double(b), tb});
  trace.Line(5);
  if (sheet) {
    SetAt(b, kSlot_golfplaat_point_occupied, ib, a);
    AppendRecord(a, ia, b, tb);
  } else {
    AppendRecord(a, ia, b, tb);
    AppendRecord(b, ib, a, ta);
    // a is joined, unrecorded, to the partners already tied at b's rope.
    for (int k = 0; k < Count(b, ib); ++k) {
      int o = Partner(b, ib, k);
      if (o == a) continue;
      if (!Truthy(Script(osl_Script_is_in_ignore_list, self, other, {double(a), double(o)})))
        Script(osl_Script_connect_capsules, self, other, {double(a), ta, double(o), PartnerT(b, ib, k)});
    }
  }
  trace.Line(6);
  CountTie(a, b, 1);
  return result;
}

// disconnect_balken(a, b): the joint, a's record of b and one tie from the
// four counters; b's record of a stays.
GAME_SCRIPT(disconnect_balken) {
  QXStackTraceNode trace("osl_Script_disconnect_balken");
  if (MissingArgs(argc, 2)) return Zero(result);
  int a = ArgInt(args, 0), b = ArgInt(args, 1);
  Script(osl_Script_disconnect_capsules, self, other, {double(a), double(b)});
  if (RemoveTieRecord(self, other, a, b)) CountTie(a, b, -1);
  return result;
}

// balk_remove_touw(beam, i): takes rope i off a beam (never off a sheet),
// leaves a wool tuft and a puff where it was and undoes its ties.
GAME_SCRIPT(balk_remove_touw) {
  QXStackTraceNode trace("osl_Script_balk_remove_touw");
  if (MissingArgs(argc, 2)) return Zero(result);
  int beam = ArgInt(args, 0), i = ArgInt(args, 1);
  if (ObjectIs(beam, kObject_obj_golfplaat)) return result;
  trace.Line(1);
  Vec3 p = BeamPoint(beam, GetAt(beam, kSlot_touw_t, i));
  int wool = QXOSL_instance_create(static_cast<float>(X(beam)), static_cast<float>(Y(beam)), kObject_obj_wol);
  SetBuiltin(wool, g_VAR_x, p.x);
  SetBuiltin(wool, g_VAR_y, p.y);
  Set(wool, kSlot_z, p.z);
  trace.Line(2);
  int smoke = QXOSL_instance_create(static_cast<float>(X(wool)), static_cast<float>(Y(wool)), kObject_obj_smoke);
  Set(smoke, kSlot_z, Get(wool, kSlot_z));
  // Each tie of the rope as it stands now is undone once, on both sides.
  trace.Line(3);
  std::vector<int> partners;
  for (int k = 0; k < Count(beam, i); ++k) partners.push_back(Partner(beam, i, k));
  for (int o : partners) {
    Script(osl_Script_disconnect_balken, self, other, {double(beam), double(o)});
    RemoveTieRecord(self, other, o, beam);
  }
  trace.Line(4);
  int ropes = IdOf(Get(beam, kSlot_touwen)) - 1;
  Set(beam, kSlot_touwen, ropes);
  for (int r = i; r < ropes; ++r) MoveRope(beam, r + 1, r);
  return result;
}

// balk_knip(x, y, z): every beam whose axis passes within 50 of the point
// loses its ropes lying within 0.3 of the point along it; 1 when some rope
// lay within reach.
GAME_SCRIPT(balk_knip) {
  QXStackTraceNode trace("osl_Script_balk_knip");
  if (MissingArgs(argc, 3)) return Zero(result);
  double x = Arg(args, 0), y = Arg(args, 1), z = Arg(args, 2);
  bool found = false;
  With(self, other, kObject_obj_balk, [&](CInstance* beamSelf, CInstance* beamOther) {
    int beam = SelfId(beamSelf);
    Vec3 p = NodePos(beam), q = NodePos(Ander(beam));
    double d = Script(osl_Script_point_line_distance_3d_squared, beamSelf, beamOther,
                      {x, y, z, p.x, p.y, p.z, q.x, q.y, q.z, 1});
    double length = SelfGet(beamSelf, kSlot_res_line_length);
    // A beam of no length has its nearest point at its first end.
    double t = Degenerate(std::fabs(length)) ? 0 : SelfGet(beamSelf, kSlot_res_proj_dot) / length;
    if (!Below(d, 2500)) return;
    for (int i = 0; Below(i, SelfGet(beamSelf, kSlot_touwen)); ++i) {
      if (Below(std::fabs(SelfGetAt(beamSelf, kSlot_touw_t, i) - t), 0.3)) {
        Script(osl_Script_balk_remove_touw, beamSelf, beamOther, {double(beam), double(i)});
        found = true;
      }
    }
  });
  result = found ? 1.0 : 0.0;
  return result;
}
