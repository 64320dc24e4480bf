// with_iterator_test.cpp -- with blocks over instances of a small object
// table: visiting order, live-instance filtering, the merge of pending
// changes and activations, and self and other around the block.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/object/with_iterator.h"
#include "tests/object/object_test_support.h"

namespace {

class WithBlock : public object_test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    AddObject(7);
    AddObject(8);
    me_ = Unlisted(1, 7);
    you_ = Unlisted(2, 7);
  }
  // An instance in the id table but in no room or object list, as one
  // waiting to be activated is.
  CInstance* Unlisted(int id, int object) {
    auto* i = new CInstance(0, 0, id, object, false);
    Instance_AddToIDTable(i);
    owned.push_back(i);
    return i;
  }

  // Runs a with block over target, as compiled code does; answers the ids
  // the body saw as self, and checks self and other are restored.
  std::vector<int> Visit(int target, int* count = nullptr) {
    CInstance* self = me_;
    CInstance* other = you_;
    std::vector<int> seen;
    {
      SWithIterator it;
      int n = QXOSL_NewWithIterator(&it, &self, &other, target);
      if (count) *count = n;
      if (n > 0) {
        do {
          seen.push_back(self->m_id);
          EXPECT_TRUE(other == me_ || target == -2);
        } while (QXOSL_WithIteratorNext(&it, &self, &other));
      }
      QXOSL_DeleteWithIterator(&it, &self, &other);
    }
    EXPECT_EQ(self, me_);
    EXPECT_EQ(other, you_);
    return seen;
  }

  CInstance* me_ = nullptr;
  CInstance* you_ = nullptr;
};

TEST_F(WithBlock, AllVisitsTheActiveListBackwardsSkippingDeadInstances) {
  CInstance* a = Make(7);
  Make(7);
  Make(8);
  int n = 0;
  EXPECT_EQ(Visit(-3, &n), (std::vector<int>{100002, 100001, 100000}));
  EXPECT_EQ(n, 3);
  a->m_marked = true;
  EXPECT_EQ(Visit(-3, &n), (std::vector<int>{100002, 100001}));
  object_test::EmptyRoom();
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
  Make(7);
  CInstance* b = Make(7);
  EXPECT_EQ(Visit(b->m_id), std::vector<int>{b->m_id});
  b->m_deactivated = true;
  int n = 1;
  EXPECT_EQ(Visit(b->m_id, &n), std::vector<int>{});
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Visit(100009), std::vector<int>{});
}

TEST_F(WithBlock, ObjectTargetMergesPendingChangesOnceNewestFirst) {
  CInstance* a = Make(7);
  CInstance* b = Make(7);
  CInstance* c = Make(8);
  // b is also a pending change (moved to the end), c is a pending change of
  // another object (not taken), d a pending activation of this object.
  CInstance* d = Unlisted(100004, 7);
  g_InstanceChangeArray.AddUnique(b);
  g_InstanceChangeArray.AddUnique(c);
  g_InstanceActivateDeactive.AddUnique(d);
  int n = 0;
  EXPECT_EQ(Visit(7, &n), (std::vector<int>{100004, b->m_id, a->m_id}));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(Visit(9, &n), std::vector<int>{});  // no such object
  EXPECT_EQ(n, 0);
  a->m_marked = b->m_deactivated = d->m_marked = true;
  EXPECT_EQ(Visit(7, &n), std::vector<int>{});
  EXPECT_EQ(n, 0);
}

TEST_F(WithBlock, BlockLeftByAnExceptionFreesItsList) {
  Make(7);
  Make(7);
  Make(8);
  CInstance* self = me_;
  CInstance* other = you_;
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
