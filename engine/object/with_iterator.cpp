// with_iterator.cpp -- collecting the instances of a with block's target
// into the block's own list, handing them out and ending the block.
#include "engine/core/target_ids.h"
#include "engine/object/with_iterator.h"

#include <unordered_map>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/target_walk.h"

namespace {

// Beside the shared special targets (target_ids.h), the with block's own:
// -6 runs the body once on self, as self does.
constexpr int kTargetSelfToo = -6;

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

// Collects the instances of the block's target (all or an object) that it
// visits: the live ones of the active list or the object's with-list, and of
// the pending lists those of exactly the target object.
void CollectHandled(int target) {
  g_handled.Clear();
  TargetWalk(target, nullptr, nullptr, [target](CInstance* instance, TargetSource source) {
    if (!instance || !instance->IsLive()) return true;
    if (source == TARGET_SOURCE_ACTIVE || source == TARGET_SOURCE_OBJECT) {
      g_handled.AddFirst(instance);
    } else if (instance->m_objectIndex == target) {
      g_handled.Add(instance);
    }
    return true;
  });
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
    case TARGET_ALL:
      CollectHandled(target);
      return TakeHandled(it, self, other);
    case TARGET_NOONE:
    case TARGET_GLOBAL:
    case TARGET_LOCAL:
      return -1;
    default:
      break;
  }
  if (target < 0) return 0;
  if (target >= INSTANCE_FIRST_ID) {
    CInstance* instance = nullptr;
    TargetWalk(target, nullptr, nullptr, [&instance](CInstance* i, TargetSource) {
      instance = i;
      return false;
    });
    if (!instance || !instance->IsLive()) return 0;
    *self = instance;
    *other = it->pOriginalSelf;
    return 1;
  }
  if (!Object_Exists(target)) return 0;
  CollectHandled(target);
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
