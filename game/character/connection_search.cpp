// connection_search.cpp -- where letting go of a held beam or roofing sheet
// would tie it: a rope of the held beam meeting a rope of another beam, or a
// rope of the held sheet meeting a free sheet point of a cross beam, nearest
// first, with the "release to connect" prompt at the tie point.
#include "game/character/logic_stages.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kStartDistance = 50;

double Distance(CInstance* self, CInstance* other, const Vec3& a, const Vec3& b) {
  return Script(osl_Script_point_dist_3d, self, other, {a.x, a.y, a.z, b.x, b.y, b.z});
}

bool Ignores(CInstance* self, CInstance* other, int a, int b) {
  return Truthy(Script(osl_Script_is_in_ignore_list, self, other, {static_cast<double>(a), static_cast<double>(b)}));
}

bool Is(int id, int object) { return ObjectOf(id) == object; }

struct Best {
  double distance = kStartDistance;
  double position = 0;
};

}  // namespace

namespace game {

void ConnectionSearch(CInstance* self, CInstance* other, LogicStep* step) {
  Best best;
  step->connectTarget = kNoone;
  step->candidateIndex = 0;
  step->heldRopeIndex = 0;
  int item = RefIn(self, kSlot_item);
  if (Same(item, kNoone) || !Truthy(GetOr0(item, kSlot_is_capsule))) return;
  int ander = RefOf(item, kSlot_ander);
  bool heldBeam = Is(item, kObject_obj_balk) || Is(ander, kObject_obj_balk);
  bool heldSheet = Is(item, kObject_obj_golfplaat) || Is(ander, kObject_obj_golfplaat);
  if (!heldBeam && !heldSheet) return;
  int lead = Truthy(GetOr0(item, kSlot_leader)) ? item : ander;
  With(self, other, kObject_obj_balk, [&](CInstance* s, CInstance* o) {
    int c = SelfId(s);
    int cAnder = RefIn(s, kSlot_ander);
    if (ObjectOf(c) != kObject_obj_balk || Same(c, lead) || Same(cAnder, lead) || Ignores(s, o, c, lead) ||
        Ignores(s, o, cAnder, lead))
      return;
    auto consider = [&](double heldT, double candidateT, int i, int j) {
      double d = Distance(s, o, BeamPoint(lead, heldT), BeamPoint(c, candidateT));
      if (!Below(d, best.distance)) return;
      best.distance = d;
      best.position = candidateT;
      step->connectTarget = c;
      step->candidateIndex = i;
      step->heldRopeIndex = j;
    };
    if (heldBeam) {
      for (int i = 0; Below(i, SelfGetOr0(s, kSlot_touwen)); ++i)
        for (int j = 0; Below(j, GetOr0(lead, kSlot_touwen)); ++j)
          consider(GetAt(lead, kSlot_touw_t, j), SelfGetAt(s, kSlot_touw_t, i), i, j);
    } else if (!Below(SelfGetOr0(s, kSlot_vastgemaakt_count), 2) && Same(RefIn(s, kSlot_my_gat), kNoone)) {
      for (int j = 0; Below(j, GetOr0(lead, kSlot_touwen)); ++j)
        for (int i = 0; Below(i, SelfGetOr0(s, kSlot_golfplaat_points)); ++i) {
          QXRValue occupant;
          QXOSL_Variable_GetValue(s, kSlot_golfplaat_point_occupied, i, &occupant);
          if (Same(RefValue(occupant), kNoone))
            consider(GetAt(lead, kSlot_touw_t, j), SelfGetAt(s, kSlot_golfplaat_t, i), i, j);
        }
    }
  });
  if (!Same(step->connectTarget, kNoone))
    ShowPrompt(self, QXRValue("release to connect"), step->connectTarget, kSlot_target_t, best.position, "connect");
}

}  // namespace game
