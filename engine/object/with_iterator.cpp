// with_iterator.cpp -- collecting the instances of a with block's target
// into the block's own list, handing them out and ending the block; the
// walks over the lists a target's instances stand in.
#include "engine/core/target_ids.h"
#include "engine/object/with_iterator.h"

#include <unordered_map>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"

void With_ForEachActive(InstanceVisit visit, void* context) {
  for (CInstance* i = World_ActiveHead(); i;) {
    CInstance* next = i->m_pNext;
    visit(i, context);
    i = next;
  }
}

void With_ForEachOfObject(int objectIndex, InstanceVisit visit, void* context) {
  CObjectZU* o = Object_Data(objectIndex);
  if (!o) return;
  for (auto* n = o->m_Instances_Recursive.m_pFirst; n;) {
    auto* next = n->m_pNext;
    visit(n->m_pObj, context);
    n = next;
  }
}

void With_ForEachPendingChange(InstanceVisit visit, void* context) {
  g_InstanceChangeArray.ForEach(visit, context);
}

void With_ForEachPendingActivation(InstanceVisit visit, void* context) {
  g_InstanceActivateDeactive.ForEach(visit, context);
}

namespace {

// Targets of the with block.
// Beside the shared special targets (target_ids.h), the with block's own.
constexpr int kTargetSelfToo = -6;
constexpr int kTargetLocal = -7;

// The handled instances in collection order; adding one that is already in
// it moves it to the end (its old place becomes a hole). Kept across blocks
// so a block allocates only its own list. The first list collected holds
// each instance once: where each one stands is only looked up, and so only
// recorded, once a later list adds to it.
struct Handled {
  std::vector<CInstance*> order;
  std::unordered_map<CInstance*, size_t> where;  // of every instance in order, once indexed
  bool indexed = false;
  int live = 0;

  void Clear() {
    order.clear();
    where.clear();
    indexed = false;
    live = 0;
  }
  // An instance of the first list.
  void AddFirst(CInstance* instance) {
    order.push_back(instance);
    ++live;
  }
  void Add(CInstance* instance) {
    if (!indexed) {
      for (size_t k = 0; k < order.size(); ++k)
        if (order[k]) where.emplace(order[k], k);
      indexed = true;
    }
    auto [it, added] = where.try_emplace(instance, order.size());
    if (!added) {
      order[it->second] = nullptr;
      it->second = order.size();
    } else {
      ++live;
    }
    order.push_back(instance);
  }
};
Handled g_handled;

struct ObjectFilter {
  int object;
  bool requireObject;
  bool firstList;  // the first list collected, which holds each instance once
};

void AddLive(CInstance* instance, void* context) {
  if (!instance || !instance->IsLive()) return;
  auto* filter = static_cast<ObjectFilter*>(context);
  if (filter->requireObject && instance->m_objectIndex != filter->object) return;
  if (filter->firstList) {
    g_handled.AddFirst(instance);
  } else {
    g_handled.Add(instance);
  }
}

// Moves the handled instances into the iterator's list: null, then all but
// the last; self becomes the last. Answers their count.
int TakeHandled(SWithIterator* it, CInstance** self, CInstance** other) {
  int count = g_handled.live;
  if (count == 0) {
    g_handled.Clear();
    return 0;
  }
  auto** list = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*) * static_cast<size_t>(count)));
  int written = 0;
  CInstance* previous = nullptr;
  for (CInstance* instance : g_handled.order) {
    if (!instance) continue;
    list[written++] = previous;
    previous = instance;
  }
  g_handled.Clear();
  it->pList = list;
  it->pCursor = list + written;
  *self = previous;
  *other = it->pOriginalSelf;
  return count;
}

}  // namespace

SWithIterator::~SWithIterator() { MEM_FREE(pList); }

int QXOSL_NewWithIterator(SWithIterator* it, CInstance** self, CInstance** other, int target) {
  it->pOriginalSelf = *self;
  it->pOriginalOther = *other;
  MEM_FREE(it->pList);
  it->pList = nullptr;
  it->pCursor = nullptr;
  switch (target) {
    case TARGET_SELF:
    case kTargetSelfToo:
      it->pList = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*)));
      it->pList[0] = nullptr;
      it->pCursor = it->pList + 1;
      *other = it->pOriginalSelf;
      return 1;
    case TARGET_OTHER:
      *self = it->pOriginalOther;
      *other = it->pOriginalSelf;
      return 1;
    case TARGET_ALL: {
      g_handled.Clear();
      ObjectFilter filter{0, false, true};
      With_ForEachActive(AddLive, &filter);
      return TakeHandled(it, self, other);
    }
    case TARGET_NOONE:
    case TARGET_GLOBAL:
    case kTargetLocal:
      return -1;
    default:
      break;
  }
  if (target < 0) return 0;
  if (target >= INSTANCE_FIRST_ID) {
    CInstance* instance = Instance_Find(target);
    if (!instance || !instance->IsLive()) return 0;
    *self = instance;
    *other = it->pOriginalSelf;
    return 1;
  }
  if (!Object_Exists(target)) return 0;
  g_handled.Clear();
  ObjectFilter all{target, false, true};
  With_ForEachOfObject(target, AddLive, &all);
  ObjectFilter exact{target, true, false};
  With_ForEachPendingChange(AddLive, &exact);
  With_ForEachPendingActivation(AddLive, &exact);
  return TakeHandled(it, self, other);
}

bool QXOSL_WithIteratorNext(SWithIterator* it, CInstance** self, CInstance**) {
  if (!it->pList || it->pCursor <= it->pList) return false;
  --it->pCursor;
  CInstance* instance = *it->pCursor;
  if (!instance) return false;
  *self = instance;
  return true;
}

void QXOSL_DeleteWithIterator(SWithIterator* it, CInstance** self, CInstance** other) {
  MEM_FREE(it->pList);
  it->pList = nullptr;
  it->pCursor = nullptr;
  *self = it->pOriginalSelf;
  *other = it->pOriginalOther;
}
