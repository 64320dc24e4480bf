// physics_support.h -- what the physics scripts share: the positions and
// velocities of nodes by id, beam points, mass shares, the spring law's
// acting test, and appending to and removing from the game's lists.
#pragma once

#include "game/common/scripts.h"

namespace game {

struct Vec3 {
  double x, y, z;
};

inline Vec3 NodePos(int id) { return {X(id), Y(id), Get(id, game_ids::kSlot_z)}; }
// Adds v to the node's hspd, vspd and zspd, each read and written in turn.
inline void AddVelocity(int id, const Vec3& v) {
  Add(id, game_ids::kSlot_hspd, v.x);
  Add(id, game_ids::kSlot_vspd, v.y);
  Add(id, game_ids::kSlot_zspd, v.z);
}
inline Vec3 Scale(const Vec3& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
inline int Ander(int beam) { return static_cast<int>(Get(beam, game_ids::kSlot_ander)); }
// The beam point at t: t 0 the capsule end, 1 its ander end, not clamped.
inline Vec3 BeamPoint(int beam, double t) {
  Vec3 a = NodePos(beam);
  Vec3 b = NodePos(Ander(beam));
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

// The shares of an impulse between masses ma and mb: a takes mb / (ma + mb)
// and b takes ma / (ma + mb). Without any mass both take half, so the
// relative change stays what the law asks and nothing divides by zero.
inline void MassShares(double ma, double mb, double* shareA, double* shareB) {
  double total = mb + ma;
  if (Degenerate(std::fabs(total))) {
    *shareA = *shareB = 0.5;
    return;
  }
  double w = 1 / total;
  *shareA = mb * w;
  *shareB = ma * w;
}

// The spring acts when compressed with push on or stretched with pull on;
// lengths equal within the epsilon (squared) count as at rest.
inline bool SpringActs(double squared, double rest, double push, double pull) {
  QXRValue s(squared), r2(rest * rest);
  int order = QXCompareVal(&s, &r2, g_OSLMathEpsilon);
  return (order < 0 && FlagOn(push)) || (order > 0 && FlagOn(pull));
}

inline double SquaredLength(const Vec3& d) { return (d.x * d.x + d.y * d.y) + d.z * d.z; }

// The spring law's impulse for the offset d of the spring's ends and
// stiffness k: length |k * e| along d. Ends on one spot give none.
inline bool SpringImpulse(CInstance* self, CInstance* other, const Vec3& d, double rest, double k, Vec3* j) {
  double dist = Script(osl_Script_sqrt_, self, other, {SquaredLength(d)});
  if (Degenerate(dist)) return false;
  double e = dist - rest;
  double f = (k * e) / dist;
  *j = {d.x * f, d.y * f, d.z * f};
  return true;
}

// The acting test and the impulse together: false when the spring does not
// act or its ends lie on one spot.
inline bool ActingSpringImpulse(CInstance* self, CInstance* other, const Vec3& d, double rest, double k, double push,
                                double pull, Vec3* j) {
  return SpringActs(SquaredLength(d), rest, push, pull) && SpringImpulse(self, other, d, rest, k, j);
}

// The game's lists: the array variable slot of target with the count in
// countSlot beside it.
struct GameList {
  int target, slot, countSlot;
};

inline bool ListHolds(const GameList& list, double value) {
  for (int i = 0; Below(i, Get(list.target, list.countSlot)); ++i)
    if (Same(GetAt(list.target, list.slot, i), value)) return true;
  return false;
}
// Writes at index count and adds 1 to the count.
inline void ListAppend(const GameList& list, double value) {
  double count = Get(list.target, list.countSlot);
  SetAt(list.target, list.slot, static_cast<int>(std::trunc(count)), value);
  Set(list.target, list.countSlot, count + 1);
}
// Removes the first entry equal to value through remove_from_array, which
// changes the array in place, and stores the new count.
inline void ListRemove(CInstance* self, CInstance* other, const GameList& list, double value) {
  QXRValue arr;
  GetValueAt(list.target, list.slot, ARRAY_INDEX_NONE, &arr);
  QXRValue count(Get(list.target, list.countSlot)), v(value);
  QXRValue* args[] = {&arr, &count, &v};
  QXRValue result;
  osl_Script_remove_from_array(self, other, result, 3, args);
  Set(list.target, list.countSlot, REAL_RValue_Ex(&result));
}

}  // namespace game
