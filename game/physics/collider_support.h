// collider_support.h -- what the beam, post and ball events share: their
// alarms, registry entries, the world's collider lists read entry by entry
// and the tests a collision pass makes of a partner.
#pragma once

#include "game/physics/physics_support.h"
#include "game/physics/registry.h"
#include "game/world/world_support.h"

namespace game {

inline void SetAlarm(CInstance* self, int alarm, double steps) {
  QXRValue v(steps);
  Variable_SetValue_Direct(self, g_VAR_alarm.id, alarm, &v);
}

// Entry i of a world list, read afresh.
inline int Entry(int listSlot, int i) { return static_cast<int>(GetAt(kWorld, listSlot, i)); }
inline bool Ignored(CInstance* self, CInstance* other, int a, int b) {
  return Truthy(Script(osl_Script_is_in_ignore_list, self, other, {double(a), double(b)}));
}
// Runs f(entry) for each entry of a world list while the index is below the
// list's count, both read again for every entry.
template <typename F>
void ForEachEntry(int listSlot, int countSlot, int from, F f) {
  for (int j = from; Below(j, Get(kWorld, countSlot)); ++j) f(Entry(listSlot, j));
}

// The collider-pass handover: the step that brings the world's counter up
// to the registered total runs the pass and sets the counter to 0.
template <typename Pass>
void CountAndPass(int counterSlot, int countSlot, int staticCountSlot, Pass pass) {
  Add(kWorld, counterSlot, 1);
  double total = Get(kWorld, countSlot) + Get(kWorld, staticCountSlot);
  if (Below(Get(kWorld, counterSlot), total)) return;
  pass();
  Set(kWorld, counterSlot, 0);
}

}  // namespace game
