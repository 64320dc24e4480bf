// variable_target.cpp -- reads and writes of a variable id on a target:
// the instances are picked from the room's active list, an object's
// with-list, the pending object changes and activations, or by id.
#include "engine/core/target_ids.h"
#include "engine/object/variable_target.h"

#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/with_iterator.h"

bool g_fInstanceNotFound = false;

namespace {

// The lists a target's instances are picked from.
enum InstanceList : int {
  INSTANCE_LIST_ACTIVE,               // the running room's active instances
  INSTANCE_LIST_OBJECT,               // an object's own-and-descendants list
  INSTANCE_LIST_PENDING_CHANGES,      // pending object changes
  INSTANCE_LIST_PENDING_ACTIVATIONS,  // pending activations
};

// Visits one entry of a list; objectIndex is the object the entry stands
// for (for a pending change, the object it changes to; for an object's list,
// that object). Answers false to stop the walk.
using InstanceVisitor = bool (*)(CInstance* instance, int objectIndex, void* context);

struct TargetWalk {
  InstanceVisitor visit;
  void* context;
  int objectIndex;
  bool stopped = false;
};

void VisitTarget(CInstance* instance, void* context) {
  auto* w = static_cast<TargetWalk*>(context);
  if (w->stopped || !instance) return;
  int object = w->objectIndex >= 0 ? w->objectIndex : instance->m_objectIndex;
  if (!w->visit(instance, object, w->context)) w->stopped = true;
}

// Walks a list in order; objectIndex names the object of INSTANCE_LIST_OBJECT.
void ForEach(InstanceList list, int objectIndex, InstanceVisitor visit, void* context) {
  TargetWalk w{visit, context, -1};
  switch (list) {
    case INSTANCE_LIST_ACTIVE: With_ForEachActive(VisitTarget, &w); return;
    case INSTANCE_LIST_OBJECT:
      w.objectIndex = objectIndex;
      With_ForEachOfObject(objectIndex, VisitTarget, &w);
      return;
    case INSTANCE_LIST_PENDING_CHANGES: With_ForEachPendingChange(VisitTarget, &w); return;
    case INSTANCE_LIST_PENDING_ACTIVATIONS: With_ForEachPendingActivation(VisitTarget, &w); return;
  }
}

bool Usable(CInstance* instance) { return instance && instance->IsLive(); }

bool NotMarked(CInstance* instance) { return instance && !instance->m_marked; }

// Whether object is ancestor or one of its descendants.
bool IsObjectOrChild(int object, int ancestor) {
  if (object == ancestor) return Object_Exists(object);
  CObjectZU* o = Object_Data(object);
  return o && o->IsDecendentOf(ancestor);
}

// A pending entry counts for an object: exactly its index, or (by name and
// id) also an entry whose object descends from it.
bool EntryMatches(int entryObject, int object, bool exact) {
  if (entryObject == object) return true;
  if (exact) return false;
  return IsObjectOrChild(entryObject, object);
}

struct PickContext {
  int object;
  bool exact;
  bool filter;  // only entries matching object count
  CInstance* found;
};

bool PickVisit(CInstance* instance, int entryObject, void* context) {
  auto* pick = static_cast<PickContext*>(context);
  if (pick->filter && !EntryMatches(entryObject, pick->object, pick->exact)) return true;
  if (!Usable(instance)) return true;
  pick->found = instance;
  return false;
}

CInstance* FirstOf(InstanceList list, int object, bool filter, bool exact) {
  PickContext pick{object, exact, filter, nullptr};
  ForEach(list, object, PickVisit, &pick);
  return pick.found;
}

// The one instance a read of a target uses, or null.
CInstance* PickInstance(int target, bool exact) {
  if (target == TARGET_ALL) return FirstOf(INSTANCE_LIST_ACTIVE, 0, false, false);
  if (target >= 0 && target < OBJECT_INDEX_LIMIT) {
    if (CInstance* i = FirstOf(INSTANCE_LIST_OBJECT, target, false, false)) return i;
    if (CInstance* i = FirstOf(INSTANCE_LIST_PENDING_CHANGES, target, true, exact)) return i;
    return FirstOf(INSTANCE_LIST_PENDING_ACTIVATIONS, target, true, exact);
  }
  if (target >= OBJECT_INDEX_LIMIT) {
    CInstance* i = Instance_Find(target);
    return NotMarked(i) ? i : nullptr;
  }
  return nullptr;
}

// The instances a write of a target visits, gathered before any write so
// that setters that change the lists do not disturb the walk.
class Selection {
 public:
  Selection() = default;
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  ~Selection() {
    if (items_ != inline_) delete[] items_;
  }
  void Add(CInstance* instance) {
    if (count_ == capacity_) {
      int grown = capacity_ * 2;
      auto* items = new CInstance*[static_cast<size_t>(grown)];
      for (int i = 0; i < count_; ++i) items[i] = items_[i];
      if (items_ != inline_) delete[] items_;
      items_ = items;
      capacity_ = grown;
    }
    items_[count_++] = instance;
  }
  int Count() const { return count_; }
  CInstance* operator[](int i) const { return items_[i]; }

 private:
  static constexpr int kInline = 32;
  CInstance* inline_[kInline];
  CInstance** items_ = inline_;
  int count_ = 0;
  int capacity_ = kInline;
};

struct GatherContext {
  int object;
  bool filter;
  bool exact;
  Selection* selection;
};

bool GatherVisit(CInstance* instance, int entryObject, void* context) {
  auto* g = static_cast<GatherContext*>(context);
  if (g->filter && !EntryMatches(entryObject, g->object, g->exact)) return true;
  if (Usable(instance)) g->selection->Add(instance);
  return true;
}

void Gather(InstanceList list, int object, bool filter, bool exact, Selection* selection) {
  GatherContext g{object, filter, exact, selection};
  ForEach(list, object, GatherVisit, &g);
}

// Selects the instances a write of a target visits; false for a target
// that names nothing (another negative value).
bool SelectForWrite(int target, bool exact, bool withActivations, Selection* selection) {
  if (target == TARGET_ALL) {
    Gather(INSTANCE_LIST_ACTIVE, 0, false, false, selection);
  } else if (target >= 0 && target < OBJECT_INDEX_LIMIT) {
    Gather(INSTANCE_LIST_OBJECT, target, false, false, selection);
    Gather(INSTANCE_LIST_PENDING_CHANGES, target, true, exact, selection);
    if (withActivations) Gather(INSTANCE_LIST_PENDING_ACTIVATIONS, target, true, exact, selection);
  } else if (target >= OBJECT_INDEX_LIMIT) {
    CInstance* i = Instance_Find(target);
    if (NotMarked(i)) selection->Add(i);
  } else {
    return false;
  }
  return true;
}

QXObjectBase* AsObject(CInstance* instance) { return reinterpret_cast<QXObjectBase*>(instance); }

// Name of an object, null when there is no such object.
const char* ObjectName(int object) { return Object_Exists(object) ? Object_Name(object) : nullptr; }

const char* InstanceObjectName(CInstance* instance) {
  if (!instance) return nullptr;
  return ObjectName(instance->m_objectIndex);
}

}  // namespace

bool Variable_GetValue(int target, int id, int arrayIndex, RValue* result) {
  g_fInstanceNotFound = false;
  CInstance* instance = PickInstance(target, false);
  if (!instance) {
    g_fInstanceNotFound = true;
    return false;
  }
  return Variable_GetValue_Direct(AsObject(instance), id, arrayIndex, result);
}

bool Variable_SetValue(int target, int id, int arrayIndex, RValue* value) {
  Selection selection;
  if (!SelectForWrite(target, false, true, &selection)) return false;
  if (selection.Count() == 0) {
    if (target >= 0 && target < OBJECT_INDEX_LIMIT) {
      const char* name = ObjectName(target);
      QXError("Unable to find any instance for object index '%d' name '%s'", target, name ? name : "(null)");
    } else {
      QXError("Unable to find any instance for object index '%d'", target);
    }
    return false;
  }
  bool answer = true;
  for (int i = 0; i < selection.Count(); ++i) answer = Variable_SetValue_Direct(AsObject(selection[i]), id, arrayIndex, value);
  return answer;
}

bool QXOSL_Variable_GetValue(int target, int slot, int arrayIndex, RValue* result) {
  if (slot < 0) return false;
  CInstance* instance = PickInstance(target, true);
  if (!instance) return false;
  return Variable_GetValue_Direct(AsObject(instance), VARIABLE_ID_SLOT + slot, arrayIndex, result);
}

bool QXOSL_Variable_SetValue(int target, int slot, int arrayIndex, RValue* value) {
  Selection selection;
  if (!SelectForWrite(target, true, false, &selection)) return false;
  if (slot < 0) return true;
  for (int i = 0; i < selection.Count(); ++i)
    SET_RValue(AsObject(selection[i])->GetSlotRef(slot), value, arrayIndex);
  return true;
}

const char* Variable_GetObjectName(int target, int) {
  const char* name = nullptr;
  if (target == TARGET_ALL) {
    CInstance* first = FirstOf(INSTANCE_LIST_ACTIVE, 0, false, false);
    if (!first) g_fInstanceNotFound = true;
    name = InstanceObjectName(first);
  } else if (target >= 0 && target < OBJECT_INDEX_LIMIT) {
    name = ObjectName(target);
  } else if (target >= OBJECT_INDEX_LIMIT) {
    name = InstanceObjectName(Instance_Find(target));
  }
  return name ? name : "<unknown_object>";
}
