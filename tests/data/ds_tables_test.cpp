// ds_tables_test.cpp -- container ids (lowest free id reused, the table
// doubling as it grows), the id error of every kind, ds_exists, the
// shutdown sweep and the collector keeping what only containers hold.
#include "engine/data/ds_tables.h"

#include <set>

#include "ds_fixture.h"
#include "engine/core/collector.h"
#include "engine/core/script_object.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "tests/support/value_helpers.h"

using namespace dstest;
using test_values::ObjectValue;

namespace {

using Tables = DsTest;

struct Kind {
  const char* prefix;
  int type;  // ds_type_* number
};
const Kind kKinds[] = {{"ds_map", 1}, {"ds_list", 2}, {"ds_stack", 3}, {"ds_queue", 4}, {"ds_grid", 5}, {"ds_priority", 6}};

V Create(const Kind& k) {
  std::string name = std::string(k.prefix) + "_create";
  return k.type == 5 ? DsTest::Call(name.c_str(), {2, 2}) : DsTest::Call(name.c_str());
}

}  // namespace

TEST_F(Tables, FreedIdIsReusedLowestFirstForEveryKind) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.prefix);
    std::string destroy = std::string(k.prefix) + "_destroy";
    EXPECT_EQ(Id(Create(k)), 0);
    EXPECT_EQ(Id(Create(k)), 1);
    EXPECT_EQ(Id(Create(k)), 2);
    Call(destroy.c_str(), {0});
    EXPECT_EQ(Id(Create(k)), 0);
    EXPECT_EQ(Id(Create(k)), 3);
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Tables, TableDoublesAsItGrows) {
  for (int i = 0; i < 17; ++i) Call("ds_list_create");
  EXPECT_EQ(thelists.capacity, 32);
  EXPECT_EQ(thelists.numb, 17);
  for (int i = 17; i < 100000; ++i) Call("ds_list_create");
  EXPECT_EQ(thelists.numb, 100000);
  EXPECT_EQ(thelists.capacity, 131072);  // sixteen at a time would have copied the table 6,250 times
}

TEST_F(Tables, CreationTakesTheLowestFreeIdAcrossALargeTable) {
  // A fixed pseudo-random run of creations and destructions over ids that
  // span many words of the free-slot bits, each creation checked against
  // the lowest id a plain set of free ids names.
  std::set<int> live, freed;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < 9000; ++i) live.insert(Id(Call("ds_map_create")));
  for (int step = 0; step < 20000; ++step) {
    SCOPED_TRACE(step);
    if (((next() >> 16) & 1) && !live.empty()) {
      int id = int(next() % 9000u);
      if (!live.count(id)) continue;
      Call("ds_map_destroy", {id});
      live.erase(id);
      freed.insert(id);
    } else {
      int expected = freed.empty() ? themaps.numb : *freed.begin();
      int id = Id(Call("ds_map_create"));
      ASSERT_EQ(id, expected);
      freed.erase(id);
      live.insert(id);
    }
  }
  // Ids handed out as the lowest free one were never in use twice.
  for (int id : live) EXPECT_NE(themaps.Get(id), nullptr);
  for (int id : freed) EXPECT_EQ(themaps.Get(id), nullptr);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Tables, ASlotFilledOrEmptiedBesideTheTableStaysRightlyFreeOrUsed) {
  // Code that stores straight into a slot (tests and tools do) is seen the
  // next time a free slot is sought.
  int a = thelists.FindFree();
  thelists.slots[a] = new CDS_List;
  EXPECT_EQ(thelists.FindFree(), a + 1);
  thelists.Put(a + 1, new CDS_List);
  delete thelists.slots[a];
  thelists.Free(a);
  EXPECT_EQ(Id(Call("ds_list_create")), a);
  EXPECT_EQ(Id(Call("ds_list_create")), a + 2);
}

TEST_F(Tables, DestroyOfAFreedIdIsSilentOnlyForListsAndMaps) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.prefix);
    std::string destroy = std::string(k.prefix) + "_destroy";
    int id = Id(Create(k));
    Create(k);  // keeps the freed id inside the used range
    Call(destroy.c_str(), {id});
    int before = Errors();
    Call(destroy.c_str(), {id});
    bool silent = k.type == 1 || k.type == 2;
    EXPECT_EQ(Errors() - before, silent ? 0 : 1);
    Call(destroy.c_str(), {-1});
    EXPECT_EQ(Errors() - before, silent ? 1 : 2);
    EXPECT_EQ(LastError(), kDsIdErrorText);
  }
}

TEST_F(Tables, EveryIdBuiltInRefusesABadId) {
  // A valid container of each kind keeps id 0 in use; -1 and 5 name nothing.
  for (const Kind& k : kKinds) Create(k);
  const char* names[] = {"ds_list_size", "ds_list_add", "ds_list_find_value", "ds_list_write", "ds_map_size",
                         "ds_map_add", "ds_map_find_first", "ds_stack_push", "ds_stack_pop", "ds_queue_enqueue",
                         "ds_queue_dequeue", "ds_priority_add", "ds_priority_delete_min", "ds_grid_get",
                         "ds_grid_set", "ds_grid_get_sum", "ds_list_copy", "ds_map_copy", "ds_grid_copy"};
  for (const char* name : names) {
    for (int bad : {-1, 5}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(bad));
      int before = Errors();
      V r = Call(name, {bad, 0, 0, 0, 0});
      EXPECT_EQ(Errors() - before, 1);
      EXPECT_TRUE(r.IsUndefined() || (r.Kind() == VALUE_REAL && r.v.val == 0));
    }
  }
  EXPECT_EQ(Call("ds_list_size", {0}).Real(), 0);
}

TEST_F(Tables, ExistsFollowsCreateAndDestroy) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.prefix);
    std::string destroy = std::string(k.prefix) + "_destroy";
    EXPECT_EQ(Call("ds_exists", {0, k.type}).Real(), 0);
    Create(k);
    EXPECT_EQ(Call("ds_exists", {0, k.type}).Real(), 1);
    EXPECT_EQ(Call("ds_exists", {1, k.type}).Real(), 0);
    EXPECT_EQ(Call("ds_exists", {-1, k.type}).Real(), 0);
    Call(destroy.c_str(), {0});
    EXPECT_EQ(Call("ds_exists", {0, k.type}).Real(), 0);
  }
  Call("ds_list_create");
  EXPECT_EQ(Call("ds_exists", {0, 7}).Real(), 0);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Tables, ShutdownSweepEmptiesEveryTable) {
  for (const Kind& k : kKinds) {
    Create(k);
    Create(k);
  }
  FreeAllDataStructures();
  for (const Kind& k : kKinds)
    for (int id : {0, 1}) EXPECT_EQ(Call("ds_exists", {id, k.type}).Real(), 0);
  EXPECT_EQ(Id(Call("ds_map_create")), 0);
  EXPECT_EQ(themaps.numb, 2);  // the table keeps its length
}

TEST_F(Tables, PrecisionIsStoredAsItsAbsoluteValue) {
  Call("ds_set_precision", {-0.5});
  EXPECT_EQ(theprec, 0.5);
  Call("ds_set_precision", {1e-8});
}

// ---- the collector ----

namespace {

class ContainerRoots : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    g_fJSGarbageCollection = true;
    g_pGlobal = QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false);
  }
  // MarkAndSweep with a query answers whether the marking missed it.
  static bool Reached(QXObjectBase* o) { return !MarkAndSweep(o); }
};

}  // namespace

TEST_F(ContainerRoots, ObjectsHeldOnlyInContainersStayAlive) {
  QXObjectBase* objects[6];
  for (QXObjectBase*& o : objects) o = QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false);
  V list = Call("ds_list_create"), map = Call("ds_map_create"), stack = Call("ds_stack_create");
  V queue = Call("ds_queue_create"), grid = Call("ds_grid_create", {2, 2}), prio = Call("ds_priority_create");
  V o[6];
  for (int i = 0; i < 6; ++i) o[i].v = ObjectValue(objects[i]);
  Call("ds_list_add", {list, o[0]});
  Call("ds_map_add", {map, "k", o[1]});
  Call("ds_stack_push", {stack, o[2]});
  Call("ds_queue_enqueue", {queue, o[3]});
  Call("ds_grid_set", {grid, 1, 1, o[4]});
  Call("ds_priority_add", {prio, 1, o[5]});  // held as a priority
  QXObjectBase* loose = QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false);
  for (QXObjectBase* kept : objects) EXPECT_TRUE(Reached(kept));
  EXPECT_FALSE(Reached(loose));

  // Once removed from its container the object is no longer a root.
  Call("ds_list_clear", {list});
  EXPECT_FALSE(Reached(objects[0]));
}
