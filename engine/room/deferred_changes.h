// deferred_changes.h -- the three lists of deferred instance changes
// (object changes, depth changes, activations) that scripts fill during an
// event pass and the step applies between the passes, never inside one.
#pragma once

struct CInstance;

// A flat growable list of instances: room for 32 when first used, doubled
// when full. The lists stay short, so they are searched linearly.
struct DeferredInstanceList {
  CInstance** items = nullptr;
  int count = 0;
  int capacity = 0;

  bool Contains(const CInstance* instance) const;
  // Appends the instance unless it stands in the list already; true when added.
  bool AddUnique(CInstance* instance);
  // Takes the instance out, keeping the order of the rest; true when it was there.
  bool Remove(const CInstance* instance);
  void Clear() { count = 0; }
  void Free();
};

extern DeferredInstanceList g_InstanceChangeArray;       // object changes (applied by RelinkObjectTypes)
extern DeferredInstanceList g_InstanceChangeDepth;       // depth changes (applied by ChangeInstanceDepths)
extern DeferredInstanceList g_InstanceActivateDeactive;  // activations and deactivations (CRoom::UpdateActive)

// Applies the three lists in order: activations, object changes, depths.
void UpdateActiveLists();
void ChangeInstanceTypes();
void ProcessActivateDeactveLists();
// Re-sorts the listed instances into the current room's active list by
// their new depth (after every instance of equal depth), then empties the list.
void ChangeInstanceDepths();
// Forgets an instance that is being destroyed: out of all three lists, and
// out of the room's lists while activations are pending.
void RemoveFromActiveLists(CInstance* instance);
// Empties the three lists and frees their memory.
void DeferredLists_Free();

// Serves the instances' seams of the deferred lists.
void DeferredLists_Install();
