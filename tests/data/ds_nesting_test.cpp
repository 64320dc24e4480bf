// ds_nesting_test.cpp -- nested lists and maps: a holder destroys the
// children it owns exactly once; copies, stale ids and cycles never make it
// destroy anything else.
#include "engine/data/ds_nesting.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "ds_fixture.h"
#include "engine/core/mutex.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"

using namespace dstest;

namespace {

using Nesting = DsTest;

bool MapLive(int id) { return DsTest::Call("ds_exists", {id, 1}).Real() == 1; }
bool ListLive(int id) { return DsTest::Call("ds_exists", {id, 2}).Real() == 1; }

}  // namespace

TEST_F(Nesting, MarkedEntryOwnsItsChild) {
  for (int i = 0; i < 4; ++i) Call("ds_map_create");
  V list = Call("ds_list_create");
  Call("ds_list_add", {list, 3});
  V marked = Call("ds_list_mark_as_map", {list, 0});
  EXPECT_EQ(marked.Kind(), VALUE_REAL);
  EXPECT_EQ(marked.Real(), 3);
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).Kind(), VALUE_REAL);  // no marks outside
  EXPECT_TRUE(Call("ds_list_mark_as_map", {list, 1}).IsUndefined());
  Call("ds_list_destroy", {list});
  EXPECT_FALSE(MapLive(3));
  EXPECT_TRUE(MapLive(2));
}

TEST_F(Nesting, ListCopyHoldsPlainIds) {
  V child = Call("ds_map_create");
  V source = Call("ds_list_create"), copy = Call("ds_list_create");
  Call("ds_list_add", {source, child});
  Call("ds_list_mark_as_map", {source, 0});
  Call("ds_list_copy", {copy, source});
  EXPECT_EQ(Call("ds_list_find_value", {copy, 0}).Real(), Id(child));

  Call("ds_list_destroy", {copy});  // the copy owns nothing
  EXPECT_TRUE(MapLive(Id(child)));
  Call("ds_list_destroy", {source});  // the source destroys it, once
  EXPECT_FALSE(MapLive(Id(child)));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Nesting, MapCopyHoldsPlainIds) {
  V child = Call("ds_list_create");
  V source = Call("ds_map_create"), copy = Call("ds_map_create");
  EXPECT_EQ(Call("ds_map_add_list", {source, "l", child}).Real(), 1);
  Call("ds_map_copy", {copy, source});
  EXPECT_EQ(Call("ds_map_find_value", {copy, "l"}).Real(), Id(child));
  Call("ds_map_destroy", {copy});
  EXPECT_TRUE(ListLive(Id(child)));
  Call("ds_map_destroy", {source});
  EXPECT_FALSE(ListLive(Id(child)));
}

TEST_F(Nesting, StaleIdNeverDestroysTheContainerThatReusedIt) {
  struct Case {
    const char* name;
    bool viaCopy;  // the stale holder is a copy; else the child was destroyed by hand
  } cases[] = {{"copy", true}, {"destroyed child", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V child = Call("ds_map_create");
    V holder = Call("ds_list_create");
    Call("ds_list_add", {holder, child});
    Call("ds_list_mark_as_map", {holder, 0});
    V stale = holder;
    if (c.viaCopy) {
      stale = Call("ds_list_create");
      Call("ds_list_copy", {stale, holder});
      Call("ds_list_destroy", {holder});  // destroys the child
    } else {
      Call("ds_map_destroy", {child});
    }
    ASSERT_FALSE(MapLive(Id(child)));
    V unrelated = Call("ds_map_create");
    ASSERT_EQ(Id(unrelated), Id(child));  // the freed id is reused
    Call("ds_list_destroy", {stale});
    EXPECT_TRUE(MapLive(Id(unrelated)));
    Call("ds_map_destroy", {unrelated});
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Nesting, SelfNestingAndCyclesClearOnce) {
  // A list holding itself, a map holding itself, and a list and a map
  // holding each other.
  V selfList = Call("ds_list_create");
  Call("ds_list_add", {selfList, selfList});
  Call("ds_list_mark_as_list", {selfList, 0});
  V selfMap = Call("ds_map_create");
  Call("ds_map_add_map", {selfMap, "me", selfMap});
  V a = Call("ds_list_create"), b = Call("ds_map_create");
  Call("ds_list_add", {a, b});
  Call("ds_list_mark_as_map", {a, 0});
  Call("ds_map_add_list", {b, "back", a});

  Call("ds_list_clear", {selfList});
  EXPECT_TRUE(ListLive(Id(selfList)));
  EXPECT_EQ(Call("ds_list_size", {selfList}).Real(), 0);
  Call("ds_map_destroy", {selfMap});
  EXPECT_FALSE(MapLive(Id(selfMap)));
  Call("ds_list_destroy", {a});
  EXPECT_FALSE(ListLive(Id(a)));
  EXPECT_FALSE(MapLive(Id(b)));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Nesting, DeepChainIsDestroyedFromTheTop) {
  V top = Call("ds_list_create");
  std::vector<V> all{top};
  for (int i = 0; i < 50; ++i) all.push_back(i % 2 ? Call("ds_list_create") : Call("ds_map_create"));
  // list 0 -> map 0 -> list 1 -> map 1 ...
  for (size_t i = 0; i + 1 < all.size(); ++i) {
    bool holderIsList = i % 2 == 0;
    if (holderIsList) {
      Call("ds_list_add", {all[i], all[i + 1]});
      Call("ds_list_mark_as_map", {all[i], 0});
    } else {
      Call("ds_map_add_list", {all[i], "next", all[i + 1]});
    }
  }
  Call("ds_list_destroy", {top});
  for (size_t i = 0; i < all.size(); ++i) EXPECT_FALSE((i % 2 ? MapLive : ListLive)(Id(all[i]))) << i;
}

TEST_F(Nesting, MapNestingBuiltInsCheckTheirValue) {
  V m = Call("ds_map_create"), l = Call("ds_list_create");
  EXPECT_TRUE(Call("ds_map_add_list", {m, "k", V::Int32(Id(l))}).IsUndefined());
  EXPECT_EQ(LastError(), "Invalid list index for value");
  EXPECT_TRUE(Call("ds_map_add_map", {m, "k", 7}).IsUndefined());
  EXPECT_EQ(LastError(), "Invalid map index for value");
  EXPECT_EQ(Call("ds_map_replace_list", {m, "k", V::Int32(Id(l))}).Real(), 0);  // any numeric kind
  EXPECT_EQ(Call("ds_map_find_value", {m, "k"}).Kind(), VALUE_INT32);
  EXPECT_TRUE(Call("ds_map_replace_map", {m, "k", m}).IsUndefined());
  EXPECT_EQ(LastError(), "Unable to use same map for replace");
  EXPECT_EQ(Call("ds_map_size", {m}).Real(), 1);
  Call("ds_map_destroy", {m});
  EXPECT_FALSE(ListLive(Id(l)));
}

TEST_F(Nesting, ReadingATextClearsOwnedChildrenAndMarksReadBackUndefined) {
  V child = Call("ds_map_create");
  V list = Call("ds_list_create");
  Call("ds_list_add", {list, child, "plain"});
  Call("ds_list_mark_as_map", {list, 0});
  V text = Call("ds_list_write", {list});
  Call("ds_list_read", {list, text});
  EXPECT_FALSE(MapLive(Id(child)));
  EXPECT_TRUE(Call("ds_list_find_value", {list, 0}).IsUndefined());
  EXPECT_EQ(Call("ds_list_find_value", {list, 1}).Text(), "plain");
}

TEST_F(Nesting, MarkingAsMapReadsTheMapTableUnderTheLock) {
  // Maps are made from other threads, which may grow the map table; a mark
  // that looks its map up waits for "DsMutex" like every other reader.
  V child = Call("ds_map_create");
  V list = Call("ds_list_create");
  Call("ds_list_add", {list, child});
  std::atomic<bool> marked{false};
  DS_Mutex().Lock();
  std::thread marker([&] {
    Call("ds_list_mark_as_map", {list, 0});
    marked = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(marked.load());
  DS_Mutex().Unlock();
  marker.join();
  EXPECT_TRUE(marked.load());
  Call("ds_list_destroy", {list});
  EXPECT_FALSE(MapLive(Id(child)));
}

// A chain of maps and lists each owning the next, far longer than the stack
// could follow one destruction per level, is destroyed whole by destroying
// its first container, and each of its ids is free again.
TEST_F(Nesting, ALongChainOfOwnedContainersIsDestroyedWhole) {
  constexpr int kLinks = 300000;
  V first = Call("ds_map_create");
  V at = first;
  for (int i = 0; i < kLinks; ++i) {
    const bool list = i % 2 == 0;
    V next = Call(list ? "ds_list_create" : "ds_map_create");
    if (list) {
      Call("ds_map_add_list", {at, "next", next});
    } else {
      Call("ds_list_add", {at, next});
      Call("ds_list_mark_as_map", {at, 0});
    }
    at = next;
  }
  const int lastMap = kLinks % 2 == 0 ? Id(at) : -1;
  Call("ds_map_destroy", {first});
  EXPECT_FALSE(MapLive(Id(first)));
  EXPECT_FALSE(kLinks % 2 == 0 ? MapLive(lastMap) : ListLive(Id(at)));
  // Every id is free: the next ones made are the lowest again.
  EXPECT_EQ(Id(Call("ds_map_create")), 0);
  EXPECT_EQ(Id(Call("ds_list_create")), 0);
  EXPECT_EQ(Errors(), 0);
}
