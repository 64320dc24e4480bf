// activation_builtins.cpp -- deactivation and activation of instances: all, by
// object, by region and by region with keep and deactivate sets. Flags
// change at once; the room's lists follow at the step's next apply point.
#include "engine/builtins/activation_builtins.h"

#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/core/target_ids.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/with_obj_iterator.h"
#include "engine/room/deferred_changes.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/sprite_table.h"

namespace {

// Turns instances of the current room off and on for scripts. The builtins pick their instances by
// walking the room's lists, through an iterator or by id, then put each match on a shared
// activation list and flip its flag, while the instance itself stays in its room list for now.
// Region calls first store their rectangle in one file-level variable that the visit functions
// read, so it has to be set before the walk. Bringing the calling instance back is the last step
// of a deactivation, after the walk has switched it off.
struct InstanceRegion {
  bool inside;
  float left, top, right, bottom;
};
InstanceRegion g_instanceRegion;

// A set of objects and instance ids read from the first row of an array;
// anything else is an absent set, which matches nothing.
struct CObjectSet {
  // Borrows the array's first row without copying it, so a set must not outlive the argument it
  // was built from.
  explicit CObjectSet(const RValue* value) {
    if (RValue_Kind(value) != VALUE_ARRAY || !value->pRefArray) return;
    RefDynamicArrayOfRValue* ref = value->pRefArray;
    if (ref->length <= 0 || !ref->pArray) return;
    members = ref->pArray[0].arr;
    // A missing or empty first row leaves the set present with no members, which matches nothing,
    // just like an absent set.
    count = members ? ref->pArray[0].length : 0;
    present = true;
  }
  bool Matches(const CInstance* instance) const {
    for (int k = 0; k < count; ++k) {
      uint32_t kind = RValue_Kind(&members[k]);
      // Entries that are not numbers are skipped, not converted.
      if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_BOOL) continue;
      double m = QXGetReal(&members[k], 0);
      if (m == instance->m_objectIndex || m == instance->m_id) return true;
      int index = static_cast<int>(m);
      // The comparison rejects fractions: 3.5 becomes 3, which differs from 3.5. A parent object
      // in the set thus also covers instances of its descendants.
      if (index == m && Object_Exists(index) && instance->m_pObject && instance->m_pObject->IsDecendentOf(index))
        return true;
    }
    return false;
  }
  bool present = false;
  const RValue* members = nullptr;
  int count = 0;
};

// Every instance, over the room's active and then deactivated list, that
// is neither marked nor deactivated (GetActiveList) or that is deactivated
// and not marked (GetDeactiveList). Walking both lists finds instances whose
// flag changed in this stage but which have not moved yet. Visiting does not
// move instances between the lists, so the walk reads them directly.
template <class Visit>
void GetActiveList(Visit visit) {
  if (!Run_Room) return;
  for (RoomInstanceList* list : {&Run_Room->m_Active, &Run_Room->m_Deactive})
    for (CInstance* i = list->first; i;) {
      // Read before the visit, so the walk does not depend on what the visit does to the instance.
      CInstance* next = i->m_pNext;
      if (i->IsLive()) visit(i);
      i = next;
    }
}

template <class Visit>
void GetDeactiveList(Visit visit) {
  if (!Run_Room) return;
  for (RoomInstanceList* list : {&Run_Room->m_Active, &Run_Room->m_Deactive})
    for (CInstance* i = list->first; i;) {
      CInstance* next = i->m_pNext;
      if (i->m_deactivated && !i->m_marked) visit(i);
      i = next;
    }
}

void SetRegion(float left, float top, float width, float height, bool inside) {
  // Stores edges, not sizes: left 100 and width 50 give right 150.
  g_instanceRegion = InstanceRegion{inside, left, top, left + width, top + height};
}

// Touching counts as inside.
bool BoxOutsideRegion(CInstance* i) {
  // A stale box would test where the instance used to be.
  if (i->m_bboxDirty) i->Compute_BoundingBox(true);
  const InstanceRegion& r = g_instanceRegion;
  // The strict comparisons make the edges inclusive: with a region ending at 150, a box starting
  // at 150 is not outside.
  return i->m_bbox.bottom < r.top || r.bottom < i->m_bbox.top || i->m_bbox.right < r.left ||
         r.right < i->m_bbox.left;
}

void InstanceRegionDeactivate(CInstance* i) {
  if (!i->IsLive()) return;
  // One test serves both modes. With inside true, it takes instances whose box is not outside;
  // with inside false, those whose box is.
  if (BoxOutsideRegion(i) != g_instanceRegion.inside) Activation_QueueDeactivate(i);
}

void InstanceRegionActivate(CInstance* i) {
  const InstanceRegion& r = g_instanceRegion;
  bool outside;
  // With neither sprite nor mask there is no box to test, so the instance's position is used as a
  // point, with the edges again counting as inside.
  if (Sprite_Exists(i->m_spriteIndex) || Sprite_Exists(i->m_maskIndex))
    outside = BoxOutsideRegion(i);
  else
    outside = i->m_y > r.bottom || i->m_x < r.left || i->m_y < r.top || i->m_x > r.right;
  if (outside != r.inside && !i->m_marked && i->m_deactivated) Activation_QueueActivate(i);
}

// Keeps self active when asked and it was just deactivated.
void KeepSelf(CInstance* self, bool notme) {
  // Does nothing unless self is deactivated at this point, so an instance the walk left alone is
  // not queued.
  if (notme && self && !self->m_marked && self->m_deactivated) Activation_QueueActivate(self);
}

void F_InstanceDeactivateAll(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  bool notme = QXGetBool(args, 0);
  GetActiveList([](CInstance* i) { Activation_QueueDeactivate(i); });
  // The walk switched self off along with the rest; this flips the flag back, and the unique list
  // still holds it once.
  if (notme && self && !self->m_marked) Activation_QueueActivate(self);
}

void F_InstanceDeactivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  int target = QXGetInt32(args, 0);
  // The iterator's object stage ends with the entries of the activation
  // list, so the instances join that list only after the walk.
  int capacity = 32, count = 0;
  auto** taken = static_cast<CInstance**>(MEM_ALLOC(capacity * sizeof(CInstance*)));
  for (WithObjIterator it(target, self, other); *it; it.Next()) {
    CInstance* i = *it;
    if (!i->IsLive()) continue;
    // Set during the walk, so an instance the iterator yields twice fails the IsLive test the
    // second time and is taken once.
    i->SetDeactivated(true);
    // The 33rd instance finds 32 of 32 places used and doubles the array to 64 before it is
    // stored.
    if (count == capacity) {
      capacity *= 2;
      taken = static_cast<CInstance**>(MEM_REALLOC(taken, capacity * sizeof(CInstance*)));
    }
    taken[count++] = i;
  }
  for (int k = 0; k < count; ++k) g_InstanceActivateDeactive.AddUnique(taken[k]);
  MEM_FREE(taken);
}

void F_InstanceDeactivateRegion(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  float left = QXGetFloat(args, 0), top = QXGetFloat(args, 1);
  float width = QXGetFloat(args, 2), height = QXGetFloat(args, 3);
  bool inside = QXGetBool(args, 4);
  bool notme = QXGetBool(args, 5);
  SetRegion(left, top, width, height, inside);
  GetActiveList(InstanceRegionDeactivate);
  KeepSelf(self, notme);
}

void F_InstanceDeactivateRegionSpecial(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  float left = QXGetFloat(args, 0), top = QXGetFloat(args, 1);
  float width = QXGetFloat(args, 2), height = QXGetFloat(args, 3);
  bool inside = QXGetBool(args, 4);
  bool notme = QXGetBool(args, 5);
  SetRegion(left, top, width, height, inside);
  const CObjectSet keep(&args[6]);
  const CObjectSet deactivate(&args[7]);
  GetActiveList([&](CInstance* i) {
    // The deactivate set comes first: its members go wherever they are, even if the keep set names
    // them too. Other members of the keep set are left alone, and the region decides for the rest.
    if (deactivate.present && deactivate.Matches(i))
      Activation_QueueDeactivate(i);
    else if (!(keep.present && keep.Matches(i)))
      InstanceRegionDeactivate(i);
  });
  // Runs last, so notme wins even when self matched the deactivate set.
  KeepSelf(self, notme);
}

void F_InstanceActivateAll(RValue&, CInstance*, CInstance*, int, RValue*) {
  GetDeactiveList([](CInstance* i) { Activation_QueueActivate(i); });
}

void F_InstanceActivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  int target = QXGetInt32(args, 0);
  if (target == TARGET_ALL) {
    GetDeactiveList([](CInstance* i) { Activation_QueueActivate(i); });
  } else if (target == TARGET_SELF || target == TARGET_OTHER) {
    CInstance* i = target == TARGET_SELF ? self : other;
    // Unlike the other branches this does not ask whether the instance is deactivated; an active
    // one is queued with its flag unchanged.
    if (i && !i->m_marked) Activation_QueueActivate(i);
  } else if (target >= INSTANCE_FIRST_ID) {
    CInstance* i = Instance_Find(target);
    if (i && !i->m_marked && i->m_deactivated) Activation_QueueActivate(i);
  } else {
    GetDeactiveList([target](CInstance* i) {
      // Activating an object also activates instances of its descendants.
      if (i->m_objectIndex == target || (i->m_pObject && i->m_pObject->IsDecendentOf(target)))
        Activation_QueueActivate(i);
    });
  }
}

void F_InstanceActivateRegion(RValue&, CInstance*, CInstance*, int, RValue* args) {
  float left = QXGetFloat(args, 0), top = QXGetFloat(args, 1);
  float width = QXGetFloat(args, 2), height = QXGetFloat(args, 3);
  bool inside = QXGetBool(args, 4);
  SetRegion(left, top, width, height, inside);
  GetDeactiveList(InstanceRegionActivate);
}

}  // namespace

void Activation_QueueDeactivate(CInstance* instance) {
  // An instance switched several times before the lists are applied keeps one entry, and its flag
  // holds the last request.
  g_InstanceActivateDeactive.AddUnique(instance);
  instance->SetDeactivated(true);
}

void Activation_QueueActivate(CInstance* instance) {
  g_InstanceActivateDeactive.AddUnique(instance);
  instance->SetDeactivated(false);
}

bool QXOSL_instance_waiting_for_activation(int object) {
  for (int k = 0; k < g_InstanceActivateDeactive.count; ++k) {
    CInstance* i = g_InstanceActivateDeactive.items[k];
    // Entries queued for deactivation have their flag set and fail this test, which leaves those
    // waiting to become active.
    if (!i->IsLive()) continue;
    // Starts at the instance's own object and climbs, so asking for a parent also finds waiting
    // instances of its children.
    for (CObjectZU* o = i->m_pObject; o; o = o->m_pParent)
      if (o->m_index == object) return true;
  }
  return false;
}

void Activation_Register() {
  // The number in each row is how many arguments the function reads, such as 8 for the special
  // region call, which uses indexes 0 to 7.
  static const FunctionRow kRows[] = {
      {"instance_deactivate_all", F_InstanceDeactivateAll, 1, false},
      {"instance_deactivate_object", F_InstanceDeactivateObject, 1, false},
      {"instance_deactivate_region", F_InstanceDeactivateRegion, 6, false},
      {"instance_activate_all", F_InstanceActivateAll, 0, false},
      {"instance_activate_object", F_InstanceActivateObject, 1, false},
      {"instance_activate_region", F_InstanceActivateRegion, 5, false},
      {"instance_deactivate_region_special", F_InstanceDeactivateRegionSpecial, 8, false},
  };
  Function_AddRows(kRows);
}
