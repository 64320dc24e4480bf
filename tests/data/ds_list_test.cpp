// ds_list_test.cpp -- ds_list: growth, set past the end, insert, search,
// sort, shuffle and the built-ins' edge cases.
#include "engine/data/ds_list.h"

#include <cmath>
#include <random>

#include "ds_fixture.h"
#include "engine/data/value_compare.h"

using namespace dstest;

namespace {

class List : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    id = Id(Call("ds_list_create"));
  }
  CDS_List* L() const { return thelists.Get(id); }
  void Fill(std::vector<V> values) {
    for (V& v : values) Call("ds_list_add", {id, v});
  }
  void Raw(const V& v) { L()->Add(&v.v); }
  V At(int i) const { return Call("ds_list_find_value", {id, i}); }
  int id = -1;
};

}  // namespace

TEST_F(List, GrowthIsGeometricAndNewSlotsReadZero) {
  // Appends, inserts and sets past the end each reallocate a logarithmic
  // number of times, and whatever way the list grew its unused slots are 0.
  struct Case {
    const char* how;
    void (*grow)(CDS_List* list, int i);
  } cases[] = {
      {"add", [](CDS_List* l, int i) {
         V v(i);
         l->Add(&v.v);
       }},
      {"insert", [](CDS_List* l, int i) {
         V v(i);
         l->Insert(l->Size() / 2, &v.v);
       }},
      {"set", [](CDS_List* l, int i) {
         V v(i);
         l->Set(i, &v.v, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    V fresh = Call("ds_list_create");
    CDS_List* list = thelists.Get(Id(fresh));
    std::vector<int> seen;
    for (int i = 0; i < 5000; ++i) {
      c.grow(list, i);
      ASSERT_GE(list->m_capacity, list->m_count);
      if (seen.empty() || seen.back() != list->m_capacity) seen.push_back(list->m_capacity);
    }
    EXPECT_EQ(list->Size(), 5000);
    EXPECT_LE(seen.size(), 12u);
    int capacity = list->m_capacity;
    Call("ds_list_set", {fresh, capacity - 1, "last"});
    for (int i = 5000; i < capacity - 1; ++i) ASSERT_EQ(Call("ds_list_find_value", {fresh, i}).Real(), 0) << i;
  }
}

TEST_F(List, SetPastTheEndExposesWhatFreeSlotsHold) {
  Call("ds_list_set", {id, 5, "x"});
  EXPECT_EQ(Call("ds_list_size", {id}).Real(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(At(i).Real(), 0);
  EXPECT_EQ(At(5).Text(), "x");

  Call("ds_list_clear", {id});
  Fill({1, 2, 3});
  Call("ds_list_clear", {id});
  Call("ds_list_set", {id, 2, "y"});
  EXPECT_EQ(Call("ds_list_size", {id}).Real(), 3);
  EXPECT_TRUE(At(0).IsUndefined());
  EXPECT_TRUE(At(1).IsUndefined());

  Call("ds_list_clear", {id});
  Fill({1, 2, 3});
  EXPECT_EQ(Call("ds_list_set_post", {id, 7, "z"}).Real(), 0);
  EXPECT_EQ(Call("ds_list_set_pre", {id, 0, "w"}).Text(), "w");
  EXPECT_EQ(Call("ds_list_set_post", {id, 0, "v"}).Text(), "w");
  Call("ds_list_set", {id, -1, "never"});
  EXPECT_EQ(Call("ds_list_size", {id}).Real(), 8);
}

TEST_F(List, PositionsOutsideChangeNothing) {
  Fill({"a", "b"});
  Call("ds_list_insert", {id, 2, "c"});  // at the size: appends
  Call("ds_list_insert", {id, 4, "d"});  // past it: nothing
  Call("ds_list_insert", {id, -1, "e"});
  Call("ds_list_replace", {id, 3, "f"});
  Call("ds_list_delete", {id, 3});
  ASSERT_EQ(Call("ds_list_size", {id}).Real(), 3);
  EXPECT_EQ(At(2).Text(), "c");
  EXPECT_TRUE(At(3).IsUndefined());
  EXPECT_TRUE(At(-1).IsUndefined());
  Call("ds_list_delete", {id, 0});
  EXPECT_EQ(At(0).Text(), "b");
  EXPECT_EQ(L()->m_items[2].kind, VALUE_REAL);  // the vacated slot is the real 0
  EXPECT_EQ(Errors(), 0);
}

TEST_F(List, FindUsesTheContainerPrecision) {
  Fill({"a", 2.0, 3});
  EXPECT_EQ(Call("ds_list_find_index", {id, V::Int32(2)}).Real(), 1);
  EXPECT_EQ(Call("ds_list_find_index", {id, 3.000000001}).Real(), 2);
  EXPECT_EQ(Call("ds_list_find_index", {id, "a"}).Real(), 0);
  EXPECT_EQ(Call("ds_list_find_index", {id, 4}).Real(), -1);
}

TEST_F(List, FindAnswersTheFirstEntryTheOrderingCallsEqual) {
  // Lists of every length up to 19 from a pool of near and far numbers, other
  // kinds and a NaN (equal to every number by the tolerance test): the
  // search, four entries at a step, answers what a walk of the ordering does.
  const double nan = std::nan("");
  const std::vector<V> pool = {1.0, 2.0,        1.000000005, 1.00000002, nan,       -0.0,      0.0,
                               V::Int32(1), V::Int64(2), "1",        V(),        1e300,     -1e300};
  std::mt19937 random(99);
  for (int length = 0; length < 20; ++length) {
    for (int round = 0; round < 30; ++round) {
      Call("ds_list_clear", {id});
      for (int i = 0; i < length; ++i) {
        // NaN rarely, so that most searches walk past whole steps.
        size_t pick = random() % pool.size();
        if (pool[pick].Kind() == VALUE_REAL && std::isnan(pool[pick].v.val) && random() % 4) pick = 0;
        Raw(pool[pick]);
      }
      for (const V& wanted : pool) {
        int expected = -1;
        for (int i = 0; i < length && expected < 0; ++i)
          if (QXCompareVal(&L()->m_items[i], &wanted.v, theprec) == 0) expected = i;
        ASSERT_EQ(L()->Find(&wanted.v), expected) << "length " << length << " round " << round;
      }
    }
  }
}

TEST_F(List, SortOrdersAndKeepsEqualEntriesStable) {
  struct Case {
    std::vector<V> in;
    bool ascending;
    std::vector<V> out;
  } cases[] = {
      {{3, 1, 2}, true, {1, 2, 3}},
      {{3, 1, 2}, false, {3, 2, 1}},
      {{"a", 1}, true, {1, "a"}},
      {{"b", "a", "c"}, true, {"a", "b", "c"}},
      {{V::Int32(1), 1.0}, false, {1.0, V::Int32(1)}},
      {{V::Int32(1), 1.0}, true, {V::Int32(1), 1.0}},
  };
  for (Case& c : cases) {
    Call("ds_list_clear", {id});
    Fill(c.in);
    Call("ds_list_sort", {id, c.ascending ? 1 : 0});
    for (size_t i = 0; i < c.out.size(); ++i) {
      V got = At(static_cast<int>(i));
      EXPECT_EQ(got.Kind(), c.out[i].Kind()) << i;
      EXPECT_EQ(QXCompareValSortForTest(got, c.out[i]), 0) << i;
    }
  }
}

TEST_F(List, SortOfManyMixedValuesIsAnOrdering) {
  // A strict weak ordering: sorting can neither crash nor lose entries.
  for (int i = 0; i < 3000; ++i) {
    int r = (i * 7919) % 3000;
    if (r % 5 == 0)
      Raw(V(std::to_string(r).c_str()));
    else if (r % 7 == 0)
      Raw(V());
    else
      Raw(V(r * 0.5));
  }
  Call("ds_list_sort", {id, 1});
  ASSERT_EQ(L()->Size(), 3000);
  for (int i = 1; i < L()->Size(); ++i) EXPECT_LE(QXCompareValSort(&L()->m_items[i - 1], &L()->m_items[i]), 0);
}

TEST_F(List, ShuffleKeepsTheEntries) {
  Call("ds_list_shuffle", {id});
  EXPECT_EQ(Call("ds_list_size", {id}).Real(), 0);
  Fill({"only"});
  Call("ds_list_shuffle", {id});
  EXPECT_EQ(At(0).Text(), "only");
  Call("ds_list_clear", {id});
  for (int i = 0; i < 50; ++i) Fill({i});
  Call("ds_list_shuffle", {id});
  double sum = 0;
  for (int i = 0; i < 50; ++i) sum += At(i).Real();
  EXPECT_EQ(sum, 49 * 50 / 2);
}

TEST_F(List, AddWithoutValuesIsAnIdError) {
  Call("ds_list_add", {id});
  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(LastError(), kDsIdErrorText);
}

TEST_F(List, CopyOntoItselfChangesNothing) {
  Fill({1, "two"});
  Call("ds_list_copy", {id, id});
  EXPECT_EQ(Call("ds_list_size", {id}).Real(), 2);
  EXPECT_EQ(At(1).Text(), "two");
  V other = Call("ds_list_create");
  Call("ds_list_copy", {other, id});
  Call("ds_list_add", {id, 3});
  EXPECT_EQ(Call("ds_list_size", {other}).Real(), 2);
  EXPECT_EQ(Call("ds_list_find_value", {other, 1}).Text(), "two");
}

TEST_F(List, CopyAndReadKeepWhatFreeSlotsHold) {
  // Source: slots 0-2 cleared (undefined), slot 0 used again, the rest never
  // written. A copy exposes the same through set past the end, whatever the
  // destination held before.
  V source = Call("ds_list_create");
  for (int i = 0; i < 3; ++i) Call("ds_list_add", {source, "old"});
  Call("ds_list_clear", {source});
  Call("ds_list_add", {source, 7});
  for (int i = 0; i < 50; ++i) Call("ds_list_add", {id, "held before"});
  Call("ds_list_copy", {id, source});
  EXPECT_EQ(Call("ds_list_size", {id}).Real(), 1);
  Call("ds_list_set", {id, 40, "x"});
  EXPECT_EQ(At(0).Real(), 7);
  EXPECT_TRUE(At(1).IsUndefined());
  EXPECT_TRUE(At(2).IsUndefined());
  for (int i = 3; i < 40; ++i) ASSERT_EQ(At(i).Real(), 0) << i;

  // A list read from text has no free slots: past its end everything is 0.
  V text = Call("ds_list_write", {source});
  V read = Call("ds_list_create");
  for (int i = 0; i < 5; ++i) Call("ds_list_add", {read, "gone"});
  Call("ds_list_clear", {read});
  Call("ds_list_read", {read, text});
  Call("ds_list_set", {read, 3, "y"});
  EXPECT_EQ(Call("ds_list_find_value", {read, 0}).Real(), 7);
  for (int i = 1; i < 3; ++i) EXPECT_EQ(Call("ds_list_find_value", {read, i}).Real(), 0) << i;
}
