// deferred_changes.cpp -- applying the deferred instance-change lists
// between the event passes of a step.
#include "engine/room/deferred_changes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/profiler.h"
#include "engine/object/instance.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

void ProcessActivateDeactveLists() {
  if (g_InstanceActivateDeactive.count == 0) return;
  if (Run_Room) Run_Room->UpdateActive();
  g_InstanceActivateDeactive.Clear();
}

void ChangeInstanceTypes() {
  if (g_InstanceChangeArray.count == 0) return;
  // Relinking may queue nothing new, but read the count each time anyway.
  for (int i = 0; i < g_InstanceChangeArray.count; ++i) g_InstanceChangeArray.items[i]->RelinkObjectTypes();
  g_InstanceChangeArray.Clear();
}

namespace {

// The listed instances that stand in the room's active list (a kept
// persistent room's instances do not), found in one walk of that list, in
// their listed order; and whether the list stands in order of its sorted
// depths, none of them NaN.
std::vector<CInstance*> ListedInActiveList(const CRoom* room, const DeferredInstanceList& list, bool* ordered) {
  // (instance, place in the list), by instance, to look the list's up in.
  std::vector<std::pair<const CInstance*, int>> sorted;
  sorted.reserve(static_cast<size_t>(list.count));
  for (int i = 0; i < list.count; ++i) sorted.push_back({list.items[i], i});
  std::sort(sorted.begin(), sorted.end());
  std::vector<char> found(static_cast<size_t>(list.count), 0);
  *ordered = true;
  const CInstance* prev = nullptr;
  for (const CInstance* at = room->m_Active.first; at; prev = at, at = at->m_pNext) {
    if (std::isnan(at->m_listDepth) || (prev && !(prev->m_listDepth <= at->m_listDepth))) *ordered = false;
    auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair<const CInstance*, int>{at, -1});
    if (it != sorted.end() && it->first == at) found[static_cast<size_t>(it->second)] = 1;
  }
  std::vector<CInstance*> out;
  out.reserve(sorted.size());
  for (int i = 0; i < list.count; ++i)
    if (found[static_cast<size_t>(i)] && !list.items[i]->m_deactivated) out.push_back(list.items[i]);
  return out;
}

// Places the instances, unlinked, in an active list that stands in depth
// order, as placing them one by one in the given order would: each after
// every instance whose depth is not above its own, those of equal depth in
// the given order. Placed from the deepest down, each walk goes on from
// where the last one stopped: one walk back from the tail in all.
void InsertAllByDepth(CRoom* room, std::vector<CInstance*>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const CInstance* a, const CInstance* b) { return a->m_depth < b->m_depth; });
  CInstance* at = room->m_Active.last;
  for (auto it = items.rbegin(); it != items.rend(); ++it) at = room->InsertByDepthFrom(*it, at);
}

}  // namespace

void ChangeInstanceDepths() {
  DeferredInstanceList& list = g_InstanceChangeDepth;
  CRoom* room = Run_Room;
  if (room && list.count > 0) {
    // Instances not in this room's active list are left where they are.
    bool ordered = false;
    std::vector<CInstance*> moved = ListedInActiveList(room, list, &ordered);
    // Unlink every listed instance first, so that the re-insertion walks
    // only instances that keep their place.
    for (CInstance* inst : moved) RoomInstances::Unlink(room->m_Active, inst);
    bool nanDepth = std::any_of(moved.begin(), moved.end(), [](const CInstance* i) { return std::isnan(i->m_depth); });
    if (ordered && !nanDepth) {
      InsertAllByDepth(room, moved);
    } else {
      // A NaN depth stops no walk, so the list is not in order: each is
      // placed by its own walk.
      for (CInstance* inst : moved) room->InsertByDepth(inst);
    }
  }
  list.Clear();
}

void UpdateActiveLists() {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_UPDATE_ACTIVE_LISTS);
  ProcessActivateDeactveLists();
  ChangeInstanceTypes();
  if (g_InstanceChangeDepth.count != 0) ChangeInstanceDepths();
}
