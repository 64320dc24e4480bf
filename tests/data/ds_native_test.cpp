// ds_native_test.cpp -- the plain entries and helpers native code uses to
// build maps, lists and queues.
#include "engine/data/ds_native.h"

#include "ds_fixture.h"
#include "engine/data/ds_map.h"

using namespace dstest;

namespace {
using Native = DsTest;
}

TEST_F(Native, MapAndListEntries) {
  int m = dsMapCreate();
  dsMapAddInt(m, "count", 3);
  // Like ds_map_add, the plain entry keeps the first value, so "count" stays 3.
  dsMapAddInt(m, "count", 4);
  dsMapAddString(m, "name", "pad");
  dsMapAddInt64(m, "big", 1);
  EXPECT_EQ(Call("ds_map_find_value", {m, "count"}).Real(), 3);
  EXPECT_EQ(Call("ds_map_find_value", {m, "name"}).Text(), "pad");
  EXPECT_EQ(Call("ds_map_find_value", {m, "big"}).Kind(), VALUE_INT64);

  // No list has id 5 here: the call reports an error and leaves the key out, so no entry holds a
  // dead id.
  dsMapAddList(m, "list", 5);
  EXPECT_EQ(LastError(), "Invalid list index for value");
  EXPECT_EQ(Call("ds_map_exists", {m, "list"}).Real(), 0);
  // The failed add above has already raised the count, so the next check is relative: one bad list
  // id, one more error.
  int errors = Errors();
  dsListAddInt(4, 1);
  EXPECT_EQ(Errors(), errors + 1);
  EXPECT_EQ(LastError(), kDsIdErrorText);

  int l = dsListCreate();
  dsListAddDouble(l, 1.5);
  // Adding m this way makes the list its owner. Destroying the list therefore destroys the map
  // too, which ds_exists with type 1 confirms.
  dsListAddMap(l, m);
  Call("ds_list_destroy", {l});
  EXPECT_EQ(Call("ds_exists", {m, 1}).Real(), 0);
}

TEST_F(Native, MapHelpers) {
  int empty = CreateDsMap(0);
  EXPECT_EQ(Call("ds_map_size", {empty}).Real(), 0);
  // After the count come triples of key, number and text; a text that is not null wins over the
  // number. "k" comes twice and keeps its first value, 1.
  int m = CreateDsMap(3, "k", static_cast<const char*>(nullptr), 1.0, "k", "text", 0.0, "s", "value", 0.0);
  EXPECT_EQ(Call("ds_map_find_value", {m, "k"}).Real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {m, "s"}).Text(), "value");
  EXPECT_EQ(GetDsMap(m), themaps.Get(m));
  EXPECT_TRUE(AddToDsMap(m, "n", 2.0));
  EXPECT_FALSE(AddToDsMap(m, nullptr, 2.0));
  DestroyDsMap(m);
  EXPECT_EQ(GetDsMap(m), nullptr);
  // A destroyed id is refused by the result alone; the error count below stays 0.
  EXPECT_FALSE(AddToDsMap(m, "n", "x"));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Native, QueueHelpers) {
  int q = DsQueueCreate();
  // The count is followed by pairs of number and text, and a null text selects the number: this
  // queues 1, then "two".
  DsQueueEnqueue(q, 2, 1.0, static_cast<const char*>(nullptr), 0.0, "two");
  EXPECT_EQ(DsQueueSize(q), 2);
  V out;
  DsQueueDequeue(q, &out.v);
  EXPECT_EQ(out.Real(), 1);
  DsQueueDequeue(q, &out.v);
  EXPECT_EQ(out.Text(), "two");
  // An unknown queue id is ignored without an error, and its size reads as 0.
  DsQueueEnqueue(-1, 1, 3.0, static_cast<const char*>(nullptr));
  EXPECT_EQ(DsQueueSize(-1), 0);
  DsQueueClear(q);
  EXPECT_EQ(DsQueueSize(q), 0);
  EXPECT_EQ(Errors(), 0);
}
