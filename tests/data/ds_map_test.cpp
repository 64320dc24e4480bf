// ds_map_test.cpp -- ds_map: keys and their equality, add/set/replace,
// iteration order and its edges.
#include "engine/data/ds_map.h"

#include <algorithm>
#include <new>

#include "ds_fixture.h"

using namespace dstest;

namespace {

// Every test gets a fresh map with the default bucket count; tests that need another count create
// a second map beside it.
class Map : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    id = Id(Call("ds_map_create"));
  }
  V Find(const V& key) const { return Call("ds_map_find_value", {id, key}); }
  // Holds -1 until SetUp stores the new map's id; adding under -1 returns 0, so it cannot pass for
  // a live map.
  int id = -1;
};

}  // namespace

TEST_F(Map, AddKeepsTheFirstValueAndSetReplacesIt) {
  EXPECT_EQ(Call("ds_map_add", {id, "k", 1}).Real(), 1);
  EXPECT_EQ(Call("ds_map_add", {id, "k", 2}).Real(), 0);
  EXPECT_EQ(Find("k").Real(), 1);
  Call("ds_map_set", {id, "k", 3});
  EXPECT_EQ(Find("k").Real(), 3);
  EXPECT_EQ(Call("ds_map_replace", {id, "k", 4}).Real(), 1);
  // replace answers 0 when the key was absent, yet it still stores the entry: the size below is 2,
  // "k" and "new".
  EXPECT_EQ(Call("ds_map_replace", {id, "new", 5}).Real(), 0);
  EXPECT_EQ(Call("ds_map_size", {id}).Real(), 2);
  // set_post answers the value it displaced, here the 4 from replace. With no earlier value it
  // answers the one just stored, 7 below, while set_pre answers the new value, 8.
  EXPECT_EQ(Call("ds_map_set_post", {id, "k", 6}).Real(), 4);
  EXPECT_EQ(Call("ds_map_set_post", {id, "absent", 7}).Real(), 7);
  EXPECT_EQ(Call("ds_map_set_pre", {id, "k", 8}).Real(), 8);
  EXPECT_EQ(Call("ds_map_add", {-1, "k", 1}).Real(), 0);  // preset before the id check
}

TEST_F(Map, KeyEquality) {
  // a is added first, then b; same means that the second add found the first key and was dropped,
  // leaving one entry. Numbers are hashed as the bytes of a double, so int32 5 and int64 5 meet
  // real 5.0, while 0.0 and -0.0 differ in the sign bit and 1.0 + 1e-12 differs in its low bits.
  struct Case {
    V a, b;
    bool same;
  } cases[] = {
      {V::Int32(5), 5.0, true}, {V::Int64(5), 5.0, true}, {0.0, -0.0, false}, {"5", 5, false},
      {"abc", "abc", true},     {"abc", "abd", false},    {V(), V(), true},   {1.0, 1.0 + 1e-12, false},
  };
  for (Case& c : cases) {
    // Emptied for each pair, so that the size counts only this pair: 1 if the keys are equal, 2 if
    // not.
    Call("ds_map_clear", {id});
    Call("ds_map_add", {id, c.a, "first"});
    Call("ds_map_add", {id, c.b, "second"});
    EXPECT_EQ(Call("ds_map_size", {id}).Real(), c.same ? 1 : 2);
  }
  // A script object key never equals another key, not even itself: each
  // add makes a new entry and a lookup finds none.
  QXObjectBase* o = reinterpret_cast<QXObjectBase*>(&cases[0]);
  V key;
  key.v.pObj = o;
  key.v.kind = VALUE_OBJECT;
  Call("ds_map_clear", {id});
  Call("ds_map_add", {id, key, 1});
  EXPECT_EQ(Call("ds_map_add", {id, key, 2}).Real(), 1);
  EXPECT_EQ(Call("ds_map_size", {id}).Real(), 2);
  EXPECT_TRUE(Find(key).IsUndefined());
}

TEST_F(Map, SetStoresTheGivenKey) {
  Call("ds_map_add", {id, V::Int32(5), "x"});
  // 5.0 finds the int32 entry, and set then overwrites the key along with the value, so the key
  // reads back as a real. Had the old key been kept, its kind would still be int32.
  Call("ds_map_set", {id, 5.0, "y"});
  V first = Call("ds_map_find_first", {id});
  EXPECT_EQ(first.Kind(), VALUE_REAL);
  EXPECT_EQ(first.Real(), 5);
}

TEST_F(Map, IterationVisitsEveryKeyOnceInBucketOrder) {
  // 300 keys in 256 buckets force some buckets to hold more than one key, so the walk has to
  // follow chains as well as step from bucket to bucket.
  for (int i = 0; i < 300; ++i) Call("ds_map_add", {id, ("key" + std::to_string(i)).c_str(), i});
  std::vector<std::string> walked;
  uint32_t lastBucket = 0;
  for (V k = Call("ds_map_find_first", {id}); !k.IsUndefined(); k = Call("ds_map_find_next", {id, k})) {
    // 255 is the mask of the default 256 buckets; it has to change together with that default.
    // Equal buckets in a row are fine, hence GE and not GT.
    uint32_t bucket = DS_MapHash(&k.v) & 255;
    EXPECT_GE(bucket, lastBucket);
    lastBucket = bucket;
    walked.push_back(k.Text());
    // Ends the test if find_next ever runs in a circle, which would otherwise keep this loop going
    // forever.
    ASSERT_LE(walked.size(), 300u);
  }
  EXPECT_EQ(walked.size(), 300u);
  // unique only drops neighbours that are equal, so the sort must come first. 300 steps without a
  // duplicate mean that each of the 300 keys was met once.
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(std::unique(walked.begin(), walked.end()), walked.end());

  V last = Call("ds_map_find_last", {id});
  EXPECT_TRUE(Call("ds_map_find_next", {id, last}).IsUndefined());
  // An absent key has no place in the order, so the answer is undefined and not the first key.
  EXPECT_TRUE(Call("ds_map_find_next", {id, "absent"}).IsUndefined());
  EXPECT_TRUE(Call("ds_map_find_previous", {id, Call("ds_map_find_first", {id})}).IsUndefined());
  V first = Call("ds_map_find_first", {id});
  V second = Call("ds_map_find_next", {id, first});
  EXPECT_EQ(Call("ds_map_find_previous", {id, second}).Text(), first.Text());
}

TEST_F(Map, EmptyMapFindsNothing) {
  EXPECT_TRUE(Call("ds_map_find_first", {id}).IsUndefined());
  EXPECT_TRUE(Call("ds_map_find_last", {id}).IsUndefined());
  EXPECT_TRUE(Find("x").IsUndefined());
  EXPECT_EQ(Call("ds_map_exists", {id, "x"}).Real(), 0);
  EXPECT_EQ(Call("ds_map_empty", {id}).Real(), 1);
}

TEST_F(Map, DeleteRemovesOnlyTheEqualKey) {
  // One bucket: every key collides on the bucket, and the chain is walked.
  V small = Call("ds_map_create", {1});
  for (int i = 0; i < 5; ++i) Call("ds_map_add", {small, i, i * 10});
  Call("ds_map_delete", {small, 2});
  // 9 was never added: deleting it changes nothing, and the size is 5 - 1 = 4.
  Call("ds_map_delete", {small, 9});
  EXPECT_EQ(Call("ds_map_size", {small}).Real(), 4);
  EXPECT_TRUE(Call("ds_map_find_value", {small, 2}).IsUndefined());
  // 3 was appended after the deleted 2 in the same chain, so finding 30 shows that the chain was
  // joined again behind the gap.
  EXPECT_EQ(Call("ds_map_find_value", {small, 3}).Real(), 30);
}

TEST_F(Map, BucketCountIsRoundedUpToAPowerOfTwo) {
  // 3 goes up to 4 and 1000 to 1024, while exact powers stay as they are. Zero and negative
  // requests get the default of 256.
  struct Case {
    int asked, buckets;
  } cases[] = {{1, 1}, {3, 4}, {256, 256}, {1000, 1024}, {0, 256}, {-5, 256}};
  for (const Case& c : cases) {
    V m = Call("ds_map_create", {c.asked});
    EXPECT_EQ(themaps.Get(Id(m))->BucketCount(), c.buckets) << c.asked;
  }
}

TEST_F(Map, CopyOntoItselfChangesNothing) {
  Call("ds_map_add", {id, "a", 1});
  // A copy that emptied its target before reading the source would lose "a" here.
  Call("ds_map_copy", {id, id});
  EXPECT_EQ(Call("ds_map_size", {id}).Real(), 1);
  // Made with 4 buckets against the source's 256, so the copied key must be found whatever count
  // its target was created with.
  V other = Call("ds_map_create", {4});
  Call("ds_map_copy", {other, id});
  EXPECT_EQ(Call("ds_map_find_value", {other, "a"}).Real(), 1);
}

TEST_F(Map, DirectEntriesAddWithoutReplacing) {
  EXPECT_TRUE(F_DsMapAdd_Internal(id, "n", 1.0));
  EXPECT_FALSE(F_DsMapAdd_Internal(id, "n", "text"));
  EXPECT_TRUE(F_DsMapAdd_Internal(id, 2.0, "two"));
  // 2 to the power 40 does not fit in an int32; the kind checked below shows that it is stored as
  // an int64.
  EXPECT_TRUE(F_DsMapAdd_Internal(id, "big", int64_t(1) << 40, 0));
  EXPECT_FALSE(F_DsMapAdd_Internal(99, "n", 1.0));  // a bad id adds nothing
  EXPECT_EQ(Find("big").Kind(), VALUE_INT64);
  EXPECT_EQ(Find(2).Text(), "two");
  V k("n"), v(9);
  EXPECT_FALSE(QXOSL_ds_map_add(id, &k.v, &v.v));
  // Neither the duplicate keys nor the bad id 99 reported an error: these entries refuse by their
  // return value alone.
  EXPECT_EQ(Errors(), 0);
}

// A map made where a destroyed one lay is still told from it: a holder of
// the old id (a gesture event) must not take the new map for its own.
TEST(MapSerial, AMapMadeAtTheAddressOfAnEndedOneHasAnotherSerial) {
  // Raw storage with the map's size and alignment lets both maps be built at one address, which
  // two heap allocations would not guarantee.
  alignas(CDS_Map) unsigned char place[sizeof(CDS_Map)];
  auto* first = new (place) CDS_Map(8);
  // Copied out before the destructor runs, since the member may not be read once the map has
  // ended.
  const uint64_t serial = first->m_serial;
  first->~CDS_Map();
  auto* second = new (place) CDS_Map(8);
  // The premise of the test: by address alone the two maps cannot be told apart, so only the
  // serial can do it.
  EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  EXPECT_NE(second->m_serial, serial);
  EXPECT_NE(second->m_serial, 0u);
  // Placement new has no matching delete, so the destructor is called by hand; the bytes
  // themselves belong to the stack frame.
  second->~CDS_Map();
}
