// hash_map_test.cpp -- placement, growth, replacement, deletion and key
// hashing of CHashMap.
#include "engine/core/hash_map.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using IntMap = CHashMap<int, int, 3>;
using TextMap = CHashMap<const char*, int, 3>;

// Key in bucket i, or INT_MIN for an empty bucket.
std::vector<int> Layout(const IntMap& map) {
  std::vector<int> keys;
  for (int32_t i = 0; i < map.m_curSize; ++i)
    keys.push_back(map.m_elements[i].hash ? map.m_elements[i].k : INT_MIN);
  return keys;
}

// Every entry findable, and the robin-hood order holds: walking a run, each
// entry sits at most one bucket further from home than the one before it.
template <typename Map>
void ExpectConsistent(const Map& map) {
  int32_t occupied = 0;
  for (int32_t i = 0; i < map.m_curSize; ++i) {
    const auto& e = map.m_elements[i];
    if (!e.hash) continue;
    ++occupied;
    EXPECT_EQ(map.Find(e.k), &e) << "bucket " << i;
    const uint32_t next = uint32_t(i + 1) & uint32_t(map.m_curMask);
    const auto& n = map.m_elements[next];
    if (n.hash) {
      EXPECT_LE(map.Displacement(next, n.hash), map.Displacement(uint32_t(i), e.hash) + 1)
          << "bucket " << next;
    }
  }
  EXPECT_EQ(occupied, map.m_numUsed);
}

}  // namespace

TEST(HashMapHash, KeysHashAsDefined) {
  EXPECT_EQ(CHashMapCalculateHash<int>(0), 1u);
  EXPECT_EQ(CHashMapCalculateHash<int>(7), 8u);
  EXPECT_EQ(CHashMapCalculateHash<int>(-2), 0xFFFFFFFFu);

  auto* p = reinterpret_cast<int*>(uintptr_t(0x12345678ABCDull));
  EXPECT_EQ(CHashMapCalculateHash<int*>(p), uint32_t(0x12345678ABull + 1));
  auto* high = reinterpret_cast<int*>(uintptr_t(0x7FFFFFFFFF00ull));
  EXPECT_EQ(CHashMapCalculateHash<int*>(high), uint32_t(0x7FFFFFFFFFull + 1));  // kept in 32 bits

  // MurmurHash3 x86_32, seed 0: published reference values.
  struct Case {
    const char* text;
    uint32_t hash;
  };
  const Case cases[] = {{"", 0u},
                        {"hello", 0x248BFA47u},
                        {"foo", 0xF6A5C420u},
                        {"test", 0xBA6BD213u},
                        {"The quick brown fox jumps over the lazy dog", 0x2E4FF723u}};
  for (const Case& c : cases) EXPECT_EQ(CHashMapCalculateHash<const char*>(c.text), c.hash) << c.text;
  EXPECT_EQ(MurmurHash3_x86_32("hello", 5, 1), MurmurHash3_x86_32("hello", 5, 1));
  EXPECT_NE(MurmurHash3_x86_32("hello", 5, 1), MurmurHash3_x86_32("hello", 5, 0));
}

TEST(HashMap, IntegerKeySitsInBucketOfKeyPlusOne) {
  IntMap map;
  map.Insert(0, 100);
  map.Insert(7, 107);
  EXPECT_EQ(map.m_elements[1].k, 0);
  EXPECT_EQ(map.m_elements[1].hash, 1u);
  EXPECT_EQ(map.m_elements[0].k, 7);
  EXPECT_EQ(map.m_elements[0].hash, 8u);
}

TEST(HashMap, RobinHoodPlacesPoorerEntryFirst) {
  IntMap map;
  // Homes: 0, 8 and 16 at bucket 1, 1 at bucket 2, 6 and 14 at bucket 7.
  map.Insert(0, 0);
  map.Insert(8, 8);
  map.Insert(1, 1);
  EXPECT_EQ(Layout(map), (std::vector<int>{INT_MIN, 0, 8, 1, INT_MIN, INT_MIN, INT_MIN, INT_MIN}));
  // 16 walks three buckets; 1 is only one from home, so 16 takes its bucket
  // and 1 moves on.
  map.Insert(16, 16);
  EXPECT_EQ(Layout(map), (std::vector<int>{INT_MIN, 0, 8, 16, 1, INT_MIN, INT_MIN, INT_MIN}));
  EXPECT_EQ(map.Displacement(3, map.m_elements[3].hash), 2);
  EXPECT_EQ(map.Displacement(4, map.m_elements[4].hash), 2);
  EXPECT_EQ(map.m_numUsed, 4);
  ExpectConsistent(map);

  IntMap wrap;
  wrap.Insert(6, 6);
  wrap.Insert(14, 14);  // home 7 is taken: wraps to bucket 0
  EXPECT_EQ(wrap.m_elements[7].k, 6);
  EXPECT_EQ(wrap.m_elements[0].k, 14);
  EXPECT_EQ(wrap.Displacement(0, wrap.m_elements[0].hash), 1);
  EXPECT_EQ(wrap.Find(14), &wrap.m_elements[0]);
}

TEST(HashMap, GrowthThresholdIsSixtyPercentTruncated) {
  EXPECT_EQ((CHashMap<int, int, 3>().m_growThreshold), 4);
  EXPECT_EQ((CHashMap<int, int, 4>().m_growThreshold), 9);
  EXPECT_EQ((CHashMap<int, int, 5>().m_growThreshold), 19);
  EXPECT_EQ((CHashMap<const char*, int, 7>().m_growThreshold), 76);
  EXPECT_EQ((CHashMap<const char*, int, 7>().m_curMask), 127);
}

TEST(HashMap, GrowsWhenMoreEntriesThanThresholdAreInUse) {
  IntMap map;
  for (int k = 0; k < 5; ++k) map.Insert(k * 8, k);  // all at one home: a long run
  EXPECT_EQ(map.m_curSize, 8);
  map.Insert(99, 5);  // 5 in use > 4: doubles first
  EXPECT_EQ(map.m_curSize, 16);
  EXPECT_EQ(map.m_curMask, 15);
  EXPECT_EQ(map.m_growThreshold, 9);
  EXPECT_EQ(map.m_numUsed, 6);
  for (int k = 0; k < 5; ++k) ASSERT_NE(map.Find(k * 8), nullptr) << k;
  EXPECT_EQ(map.Find(99)->v, 5);
  ExpectConsistent(map);

  for (int k = 100; map.m_numUsed < 10; ++k) map.Insert(k, k);
  EXPECT_EQ(map.m_curSize, 16);
  map.Insert(1000, 0);
  EXPECT_EQ(map.m_curSize, 32);
  EXPECT_EQ(map.m_growThreshold, 19);
  ExpectConsistent(map);
}

TEST(HashMap, ReplacingKeepsUsedCount) {
  IntMap map;
  map.Insert(3, 30);
  map.Insert(11, 110);  // same home as 3
  map.Insert(11, 111);
  map.Insert(3, 31);
  EXPECT_EQ(map.m_numUsed, 2);
  EXPECT_EQ(map.Find(3)->v, 31);
  EXPECT_EQ(map.Find(11)->v, 111);
  ExpectConsistent(map);
}

TEST(HashMap, ReplacingInFullMapStillGrowsFirst) {
  // The growth test runs before the key is looked for.
  IntMap map;
  for (int k = 0; k < 5; ++k) map.Insert(k, k);
  map.Insert(2, 20);
  EXPECT_EQ(map.m_curSize, 16);
  EXPECT_EQ(map.m_numUsed, 5);
  EXPECT_EQ(map.Find(2)->v, 20);
}

TEST(HashMap, ReplacingTextKeyTakesNewPointer) {
  TextMap map;
  std::string first = "speed", second = "speed";
  map.Insert(first.c_str(), 1);
  map.Insert(second.c_str(), 2);
  EXPECT_EQ(map.m_numUsed, 1);
  EXPECT_EQ(map.Find("speed")->k, second.c_str());
  EXPECT_EQ(map.Find("speed")->v, 2);
}

TEST(HashMap, DeletingFromProbeRunKeepsOthersFindable) {
  // Keys 0, 8, 16, 24 share home bucket 1; 1 and 2 are pushed behind them.
  const std::vector<int> keys = {0, 8, 1, 16, 2};
  for (int victim : keys) {
    IntMap map;
    for (int k : keys) map.Insert(k, k * 10);
    map.Delete(victim);
    EXPECT_EQ(map.Find(victim), nullptr) << victim;
    EXPECT_EQ(map.m_numUsed, 4);
    for (int k : keys) {
      if (k == victim) continue;
      ASSERT_NE(map.Find(k), nullptr) << "victim " << victim << " lost " << k;
      EXPECT_EQ(map.Find(k)->v, k * 10);
    }
    ExpectConsistent(map);
  }
}

TEST(HashMap, DeleteShiftsRunBackAcrossWrap) {
  IntMap map;
  map.Insert(6, 6);    // bucket 7
  map.Insert(14, 14);  // bucket 0
  map.Insert(22, 22);  // bucket 1
  map.Insert(0, 0);    // home 1, behind 22: bucket 2
  map.Delete(6);
  EXPECT_EQ(Layout(map), (std::vector<int>{22, 0, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 14}));
  ExpectConsistent(map);
}

TEST(HashMap, DeletingAbsentKeyChangesNothing) {
  IntMap map;
  map.Insert(0, 0);
  map.Insert(8, 8);
  const std::vector<int> before = Layout(map);
  EXPECT_FALSE(map.DeleteCheckKey(16));  // same home, not present
  map.Delete(5);
  EXPECT_EQ(Layout(map), before);
  EXPECT_EQ(map.m_numUsed, 2);
}

TEST(HashMap, TextKeyFoundByContent) {
  TextMap map;
  const char* names[] = {"x", "y", "direction", "image_index", "sprite_index", ""};
  for (int i = 0; i < 6; ++i) map.Insert(names[i], i);
  for (int i = 0; i < 6; ++i) {
    std::string copy = names[i];  // another pointer to an equal text
    ASSERT_NE(map.Find(copy.c_str()), nullptr) << names[i];
    EXPECT_EQ(map.Find(copy.c_str())->v, i);
  }
  EXPECT_EQ(map.Find("X"), nullptr);
  EXPECT_EQ(map.Find("image_inde"), nullptr);
  ExpectConsistent(map);
}

// Two texts whose MurmurHash3 values differ only in the top bit, so their
// stored hashes (top bit cleared) are equal. Found offline by hashing
// "key0", "key1", ... and keeping the first repeat of hash & 0x7FFFFFFF.
constexpr const char* kCollideA = "key58187";
constexpr const char* kCollideB = "key79314";

TEST(HashMap, DeleteOnStoredHashCollisionRemovesOnlyItsKey) {
  ASSERT_NE(CHashMapCalculateHash<const char*>(kCollideA), CHashMapCalculateHash<const char*>(kCollideB));
  ASSERT_EQ(CHashMapStoredHash<const char*>(kCollideA), CHashMapStoredHash<const char*>(kCollideB));

  for (bool viaCheckKey : {false, true}) {
    for (int order = 0; order < 2; ++order) {
      const char* first = order ? kCollideB : kCollideA;
      const char* second = order ? kCollideA : kCollideB;
      TextMap map;
      map.Insert(first, 1);
      map.Insert(second, 2);
      EXPECT_EQ(map.m_numUsed, 2);
      EXPECT_EQ(map.Find(first)->v, 1);
      EXPECT_EQ(map.Find(second)->v, 2);

      // Deleting the later key must not take the earlier one, which sits
      // first on the shared probe path.
      if (viaCheckKey)
        EXPECT_TRUE(map.DeleteCheckKey(second));
      else
        map.Delete(second);
      EXPECT_EQ(map.Find(second), nullptr);
      ASSERT_NE(map.Find(first), nullptr) << first;
      EXPECT_EQ(map.Find(first)->v, 1);
      EXPECT_EQ(map.m_numUsed, 1);
    }
  }
}

TEST(HashMap, KeyWhoseMaskedHashIsZeroIsKept) {
  // -1 + 1 and INT_MAX + 1 mask to 0, the empty mark.
  IntMap map;
  map.Insert(-1, 1);
  map.Insert(INT_MAX, 2);
  map.Insert(0, 3);
  EXPECT_EQ(map.m_numUsed, 3);
  ASSERT_NE(map.Find(-1), nullptr);
  ASSERT_NE(map.Find(INT_MAX), nullptr);
  EXPECT_EQ(map.Find(-1)->v, 1);
  EXPECT_EQ(map.Find(INT_MAX)->v, 2);
  EXPECT_EQ(map.Find(0)->v, 3);
  int visited = 0;
  map.ForEach([&](const IntMap::Element&) { ++visited; });
  EXPECT_EQ(visited, 3);
  map.Delete(-1);
  EXPECT_EQ(map.Find(-1), nullptr);
  EXPECT_EQ(map.Find(INT_MAX)->v, 2);
}

TEST(HashMap, PointerKeysSharingAHashStayApart) {
  // Addresses in one 256-byte block hash alike; keys are told apart by address.
  alignas(256) static char block[256];
  CHashMap<char*, int, 4> map;
  for (int i = 0; i < 8; ++i) map.Insert(block + i * 16, i);
  EXPECT_EQ(map.m_numUsed, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(map.Find(block + i * 16)->v, i);
  EXPECT_EQ(map.Find(block + 1), nullptr);
  map.Delete(block + 48);
  EXPECT_EQ(map.Find(block + 48), nullptr);
  for (int i = 0; i < 8; ++i) {
    if (i != 3) {
      ASSERT_NE(map.Find(block + i * 16), nullptr) << i;
      EXPECT_EQ(map.Find(block + i * 16)->v, i);
    }
  }
  ExpectConsistent(map);
}

TEST(HashMap, ForEachVisitsEntriesInBucketOrder) {
  IntMap map;
  for (int k : {5, 1, 7, 3}) map.Insert(k, k);
  std::vector<int> seen;
  map.ForEach([&](const IntMap::Element& e) { seen.push_back(e.k); });
  EXPECT_EQ(seen, (std::vector<int>{7, 1, 3, 5}));  // buckets 0, 2, 4, 6
}

TEST(HashMap, MatchesReferenceUnderRandomInsertAndDelete) {
  std::mt19937 rng(12345);
  CHashMap<int, int, 3> map;
  std::map<int, int> reference;
  for (int step = 0; step < 20000; ++step) {
    // Keys from a small range, many of them multiples of 64: long runs.
    const int key = (rng() % 4 == 0) ? int(rng() % 32) * 64 : int(rng() % 2000) - 1000;
    if (rng() % 3 == 0) {
      map.Delete(key);
      reference.erase(key);
    } else {
      map.Insert(key, step);
      reference[key] = step;
    }
    ASSERT_EQ(map.m_numUsed, int32_t(reference.size())) << "step " << step;
  }
  for (const auto& [k, v] : reference) {
    ASSERT_NE(map.Find(k), nullptr) << k;
    EXPECT_EQ(map.Find(k)->v, v);
  }
  for (int k = -1000; k < 1000; ++k) {
    if (!reference.count(k)) {
      EXPECT_EQ(map.Find(k), nullptr) << k;
    }
  }
  ExpectConsistent(map);
}
