// variable_target.cpp -- reads and writes of a variable id on a target:
// the instances are picked from the target's walk (target_walk.h).
#include "engine/core/target_ids.h"
#include "engine/object/variable_target.h"

#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/target_walk.h"

bool g_fInstanceNotFound = false;

namespace {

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

// Whether an entry of the target's walk is picked: live instances of the
// active and object lists, pending entries of the object (the activations
// only where asked) that are live, an id's instance unless it is marked.
bool Counts(CInstance* instance, TargetSource source, int target, bool exact, bool withActivations) {
  switch (source) {
    case TARGET_SOURCE_PENDING_ACTIVATION:
      if (!withActivations) return false;
      [[fallthrough]];
    case TARGET_SOURCE_PENDING_CHANGE:
      return instance && EntryMatches(instance->m_objectIndex, target, exact) && Usable(instance);
    case TARGET_SOURCE_ID:
      return NotMarked(instance);
    default:
      return Usable(instance);
  }
}

// Self and other are resolved to objects by the caller: of the negative
// targets only all names instances here.
bool NamesInstances(int target) { return target >= 0 || target == TARGET_ALL; }

// The one instance a read of a target uses, or null.
CInstance* PickInstance(int target, bool exact) {
  if (!NamesInstances(target)) return nullptr;
  CInstance* found = nullptr;
  TargetWalk(target, nullptr, nullptr, [&](CInstance* instance, TargetSource source) {
    if (!Counts(instance, source, target, exact, true)) return true;
    found = instance;
    return false;
  });
  return found;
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

// Selects the instances a write of a target visits; false for a target
// that names nothing (another negative value).
bool SelectForWrite(int target, bool exact, bool withActivations, Selection* selection) {
  if (!NamesInstances(target)) return false;
  TargetWalk(target, nullptr, nullptr, [&](CInstance* instance, TargetSource source) {
    if (Counts(instance, source, target, exact, withActivations)) selection->Add(instance);
    return true;
  });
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
    CInstance* first = PickInstance(TARGET_ALL, false);
    if (!first) g_fInstanceNotFound = true;
    name = InstanceObjectName(first);
  } else if (target >= 0 && target < OBJECT_INDEX_LIMIT) {
    name = ObjectName(target);
  } else if (target >= OBJECT_INDEX_LIMIT) {
    name = InstanceObjectName(Instance_Find(target));
  }
  return name ? name : "<unknown_object>";
}
