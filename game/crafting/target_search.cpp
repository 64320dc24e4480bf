// target_search.cpp -- the searches over every carriable item that pick what
// a character would grab, what its held item would be crafted with, what a
// lifted ladder would lean on and what a rope end would be tied to; freeing
// a rope end; and the waypoint search nothing in the game runs.
#include "game/crafting/crafting.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kNoRange = 9999999999.0;

// The squared range of a search: the square of the given maximum, or no
// limit.
double Range(int argc, QXRValue** args, int at) {
  if (argc <= at) return kNoRange;
  double r = Arg(args, at);
  return r * r;
}

double V(CInstance* s, int slot) { return SelfGetOr0(s, slot); }

double Squared3d(double x, double y, double z, double px, double py, double pz) {
  double dx = x - px, dy = y - py, dz = z - pz;
  return (dx * dx + dy * dy) + dz * dz;
}

// The filters every search but the rope's makes of a candidate c (visited
// as cs) for the caller: not the caller itself, not a beam end whose other
// end is the caller, and not the caller's other end when that is excluded.
bool PassesCallerFilters(CInstance* cs, int c, int caller, int callerAnder) {
  if (c == caller) return false;
  if (callerAnder != kNoone && Same(c, callerAnder)) return false;
  if (Truthy(V(cs, kSlot_is_capsule)) && Same(V(cs, kSlot_ander), caller)) return false;
  return true;
}

// The skeleton of the searches that keep the nearest: every item visited,
// measure(visited, id, &d) false to leave it out; a candidate only as far as
// the best so far never replaces it. The best, or noone; its distance in
// *bestD (the range when none).
template <typename Measure>
int NearestBy(CInstance* self, CInstance* other, double range, double* bestD, Measure measure) {
  int best = kNoone;
  *bestD = range;
  With(self, other, kObject_obj_moveable, [&](CInstance* cs, CInstance*) {
    int c = SelfId(cs);
    double d;
    if (!measure(cs, c, &d) || !Below(d, *bestD)) return;
    best = c;
    *bestD = d;
  });
  return best;
}

int CallerAnderIfBeam(CInstance* self) {
  return Truthy(SelfGetOr0(self, kSlot_is_capsule)) ? static_cast<int>(SelfGetOr0(self, kSlot_ander)) : kNoone;
}

}  // namespace

// (px, py, pz [, max]): what an empty-handed caller would pick up; a higher
// pak_priority within range wins over any lower one, then the nearer.
GAME_SCRIPT(nearest_item) {
  QXStackTraceNode trace("osl_Script_nearest_item");
  double px = Arg(args, 0), py = Arg(args, 1), pz = Arg(args, 2);
  double range = Range(argc, args, 3);
  int caller = SelfId(self);
  int callerAnder = CallerAnderIfBeam(self);
  // The player character never picks up what it stands on, nor that
  // beam's other end.
  int standOn = kNoone, standOnAnder = kNoone;
  if (ObjectOf(caller) == kObject_man) {
    standOn = static_cast<int>(SelfGetOr0(self, kSlot_staat_op));
    if (standOn != kNoone && Truthy(GetOr0(standOn, kSlot_is_capsule))) standOnAnder = GetId(standOn, kSlot_ander);
  }
  trace.Line(1);
  int best = kNoone;
  double bestD = range, bestP = -9999;
  With(self, other, kObject_obj_moveable, [&](CInstance* cs, CInstance*) {
    int c = SelfId(cs);
    if (!WholeSet(V(cs, kSlot_can_be_picked_up)) || !WholeSet(V(cs, kSlot_is_item))) return;
    if (Truthy(V(cs, kSlot_is_crafting))) return;
    if (!PassesCallerFilters(cs, c, caller, callerAnder)) return;
    if (standOn != kNoone && (c == standOn || c == standOnAnder)) return;
    double x = X(c), y = Y(c), z = V(cs, kSlot_z);
    if (WholeSet(V(cs, kSlot_is_capsule)) && WholeSet(V(cs, kSlot_midden_pak))) {
      int e = static_cast<int>(V(cs, kSlot_ander));
      x = (x + X(e)) / 2;
      y = (y + Y(e)) / 2;
      z = (z + Get(e, kSlot_z)) / 2;
    }
    double d = Squared3d(x, y, z, px, py, pz);
    double p = V(cs, kSlot_pak_priority);
    if ((Below(d, bestD) && Same(p, bestP)) || (Above(p, bestP) && Below(d, range))) {
      best = c;
      bestD = d;
      bestP = p;
    }
  });
  result = static_cast<double>(best);
  return result;
}

// (px, py, pz, item [, max]): the nearest free item the held item crafts
// with. The recipe lookup leaves its results on the caller.
GAME_SCRIPT(nearest_craftable) {
  QXStackTraceNode trace("osl_Script_nearest_craftable");
  double px = Arg(args, 0), py = Arg(args, 1), pz = Arg(args, 2);
  int item = ArgInt(args, 3);
  double range = Range(argc, args, 4);
  int caller = SelfId(self);
  int callerAnder = CallerAnderIfBeam(self);
  trace.Line(1);
  double bestD;
  int best = NearestBy(self, other, range, &bestD, [&](CInstance* cs, int c, double* d) {
    if (!WholeSet(V(cs, kSlot_craftable)) || Truthy(V(cs, kSlot_is_crafting))) return false;
    if (!Same(V(cs, kSlot_pick_up_count), 0)) return false;
    if (!PassesCallerFilters(cs, c, caller, callerAnder)) return false;
    // An item never crafts with itself.
    if (c == item) return false;
    // The lookup runs for every candidate the cheaper filters let through
    // (a map piece's recipe draws a random sound on every call).
    if (!Truthy(Script(osl_Script_check_craft, self, other, {double(item), double(c)}))) return false;
    *d = Squared3d(X(c), Y(c), V(cs, kSlot_z), px, py, pz);
    return true;
  });
  result = static_cast<double>(best);
  return result;
}

// (px, py, pz [, max, ignored]): what a lifted ladder leans on; a beam is
// measured along its whole length and stands for itself by its leader.
GAME_SCRIPT(nearest_ladderable) {
  QXStackTraceNode trace("osl_Script_nearest_ladderable");
  double px = Arg(args, 0), py = Arg(args, 1), pz = Arg(args, 2);
  double range = Range(argc, args, 3);
  int caller = SelfId(self);
  int callerAnder = SelfHas(self, kSlot_ander) ? static_cast<int>(SelfGet(self, kSlot_ander)) : kNoone;
  auto character = [](int id) {
    int o = ObjectOf(id);
    return o == kObject_man || o == kObject_buurman;
  };
  trace.Line(1);
  double bestD;
  int best = NearestBy(self, other, range, &bestD, [&](CInstance* cs, int c, double* d) {
    if (!WholeSet(V(cs, kSlot_ladderable)) || Truthy(V(cs, kSlot_is_crafting))) return false;
    if (!Same(V(cs, kSlot_pick_up_count), 0)) return false;
    if (!PassesCallerFilters(cs, c, caller, callerAnder)) return false;
    bool beam = Truthy(V(cs, kSlot_is_capsule));
    if (character(c) || (beam && character(static_cast<int>(V(cs, kSlot_ander))))) return false;
    if (beam && !Truthy(V(cs, kSlot_leader))) return false;
    if (beam) {
      int e = static_cast<int>(V(cs, kSlot_ander));
      *d = Script(osl_Script_point_line_distance_3d_squared, self, other,
                  {px, py, pz, X(c), Y(c), V(cs, kSlot_z), X(e), Y(e), Get(e, kSlot_z), 1});
    } else {
      *d = Squared3d(X(c), Y(c), V(cs, kSlot_z), px, py, pz);
    }
    return true;
  });
  result = static_cast<double>(best);
  return result;
}

// (px, py, pz [, max]), self a rope: what its free end would be tied to,
// never what either end is tied to already; res_dist_squared on the rope.
GAME_SCRIPT(nearest_ropeable) {
  QXStackTraceNode trace("osl_Script_nearest_ropeable");
  double px = Arg(args, 0), py = Arg(args, 1), pz = Arg(args, 2);
  double range = Range(argc, args, 3);
  double tiedStart = SelfGetOr0(self, kSlot_start_attached_to), tiedEnd = SelfGetOr0(self, kSlot_end_attached_to);
  trace.Line(1);
  double bestD;
  int best = NearestBy(self, other, range, &bestD, [&](CInstance* cs, int c, double* d) {
    if (!WholeSet(V(cs, kSlot_can_attach_rope))) return false;
    if (ObjectOf(c) == kObject_man) return false;
    if (Same(c, tiedStart) || Same(c, tiedEnd)) return false;
    *d = Squared3d(X(c), Y(c), V(cs, kSlot_z), px, py, pz);
    return true;
  });
  SelfSet(self, kSlot_res_dist_squared, bestD);
  result = static_cast<double>(best);
  return result;
}

// (rope, which): frees the start end (which set) or the end end; the freed
// end can be picked up again and the other end is woken.
GAME_SCRIPT(detach_rope) {
  QXStackTraceNode trace("osl_Script_detach_rope");
  (void)self;
  (void)other;
  (void)argc;
  int rope = ArgInt(args, 0);
  bool start = Truthy(Arg(args, 1));
  int freed = GetId(rope, start ? kSlot_start_move : kSlot_end_move);
  int woken = GetId(rope, start ? kSlot_end_move : kSlot_start_move);
  Set(freed, kSlot_can_be_picked_up, 1);
  Set(woken, kSlot_sleep_item, 0);
  Set(rope, start ? kSlot_start_attached_to : kSlot_end_attached_to, kNoone);
  return Zero(result);
}

// (x, y, tx, ty, exclude): the waypoint nearest the target among those
// nearer the start point than the target is.
GAME_SCRIPT(closest_waypoint_to_target) {
  QXStackTraceNode trace("osl_Script_closest_waypoint_to_target");
  (void)argc;
  double x = Arg(args, 0), y = Arg(args, 1), tx = Arg(args, 2), ty = Arg(args, 3);
  double exclude = Arg(args, 4);
  int best = kNoone;
  double bestD = 10000;
  double total = Script(osl_Script_point_dist, self, other, {tx, ty, x, y});
  With(self, other, kObject_obj_waypoint, [&](CInstance* ws, CInstance* wo) {
    int w = SelfId(ws);
    if (Same(w, exclude)) return;
    if (!Below(Script(osl_Script_point_dist, ws, wo, {X(w), Y(w), x, y}), total)) return;
    double d = Script(osl_Script_point_dist, ws, wo, {X(w), Y(w), tx, ty});
    if (Below(d, bestD)) {
      best = w;
      bestD = d;
    }
  });
  result = static_cast<double>(best);
  return result;
}
