// with_iterator_test.cpp -- with blocks over fake instances: visiting order,
// live-instance filtering, the merge of pending changes, and self and other
// around the block.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/core/with_iterator.h"

struct CInstance {
  int id;
  int object;
  bool live;
};

namespace {

struct World {
  std::vector<CInstance*> active, ofObject, pendingChanges, pendingActivations;
};
World* g_world = nullptr;

void Walk(const std::vector<CInstance*>& list, WithVisit visit, void* context) {
  for (CInstance* i : list) visit(i, context);
}

class WithBlock : public testing::Test {
 protected:
  void SetUp() override {
    g_world = &world_;
    g_WithTargetHooks.forEachActive = [](WithVisit v, void* c) { Walk(g_world->active, v, c); };
    g_WithTargetHooks.objectExists = [](int object) { return object == 7; };
    g_WithTargetHooks.forEachOfObject = [](int, WithVisit v, void* c) { Walk(g_world->ofObject, v, c); };
    g_WithTargetHooks.forEachPendingChange = [](WithVisit v, void* c) { Walk(g_world->pendingChanges, v, c); };
    g_WithTargetHooks.forEachPendingActivation = [](WithVisit v, void* c) { Walk(g_world->pendingActivations, v, c); };
    g_WithTargetHooks.objectIndexOf = [](CInstance* i) { return i->object; };
    g_WithTargetHooks.isLive = [](CInstance* i) { return i->live; };
    g_WithTargetHooks.findById = [](int id) -> CInstance* {
      for (CInstance* i : g_world->active)
        if (i->id == id) return i;
      return nullptr;
    };
  }

  // Runs a with block over target, as compiled code does; answers the ids
  // the body saw as self, and checks self and other are restored.
  std::vector<int> Visit(int target, int* count = nullptr) {
    CInstance* self = &me_;
    CInstance* other = &you_;
    std::vector<int> seen;
    {
      SWithIterator it;
      int n = QXOSL_NewWithIterator(&it, &self, &other, target);
      if (count) *count = n;
      if (n > 0) {
        do {
          seen.push_back(self->id);
          EXPECT_TRUE(other == &me_ || target == -2);
        } while (QXOSL_WithIteratorNext(&it, &self, &other));
      }
      QXOSL_DeleteWithIterator(&it, &self, &other);
    }
    EXPECT_EQ(self, &me_);
    EXPECT_EQ(other, &you_);
    return seen;
  }

  World world_;
  CInstance me_{1, 7, true}, you_{2, 7, true};
  CInstance a_{100001, 7, true}, b_{100002, 7, true}, c_{100003, 8, true};
};

TEST_F(WithBlock, AllVisitsTheActiveListBackwardsSkippingDeadInstances) {
  world_.active = {&a_, &b_, &c_};
  int n = 0;
  EXPECT_EQ(Visit(-3, &n), (std::vector<int>{100003, 100002, 100001}));
  EXPECT_EQ(n, 3);
  a_.live = false;
  EXPECT_EQ(Visit(-3, &n), (std::vector<int>{100003, 100002}));
  world_.active.clear();
  EXPECT_EQ(Visit(-3, &n), std::vector<int>{});
  EXPECT_EQ(n, 0);
}

TEST_F(WithBlock, SelfOtherAndNoBodyTargets) {
  int n = 0;
  EXPECT_EQ(Visit(-1, &n), std::vector<int>{1});
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Visit(-2, &n), std::vector<int>{2});  // other becomes self for the body
  for (int target : {-4, -5, -7}) {
    EXPECT_EQ(Visit(target, &n), std::vector<int>{});
    EXPECT_EQ(n, -1);
  }
  EXPECT_EQ(Visit(-9, &n), std::vector<int>{});
  EXPECT_EQ(n, 0);
}

TEST_F(WithBlock, InstanceIdVisitsOnlyALiveInstance) {
  world_.active = {&a_, &b_};
  EXPECT_EQ(Visit(100002), std::vector<int>{100002});
  b_.live = false;
  int n = 1;
  EXPECT_EQ(Visit(100002, &n), std::vector<int>{});
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Visit(100009), std::vector<int>{});
}

TEST_F(WithBlock, ObjectTargetMergesPendingChangesOnceNewestFirst) {
  world_.ofObject = {&a_, &b_};
  // b is also a pending change (moved to the end), c is a pending change of
  // another object (not taken), d a pending activation of this object.
  CInstance d{100004, 7, true};
  world_.pendingChanges = {&b_, &c_};
  world_.pendingActivations = {&d};
  int n = 0;
  EXPECT_EQ(Visit(7, &n), (std::vector<int>{100004, 100002, 100001}));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(Visit(9, &n), std::vector<int>{});  // no such object
  EXPECT_EQ(n, 0);
  a_.live = b_.live = d.live = false;
  EXPECT_EQ(Visit(7, &n), std::vector<int>{});
  EXPECT_EQ(n, 0);
}

TEST_F(WithBlock, BlockLeftByAnExceptionFreesItsList) {
  world_.active = {&a_, &b_, &c_};
  CInstance* self = &me_;
  CInstance* other = &you_;
  CInstance** list = nullptr;
  try {
    SWithIterator it;
    ASSERT_EQ(QXOSL_NewWithIterator(&it, &self, &other, -3), 3);
    list = it.pList;
    ASSERT_TRUE(MemoryManager::IsAllocated(list));
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(MemoryManager::IsAllocated(list));
}

}  // namespace
