// hash_table_test.cpp -- bucket chains, lookup, removal and table-order
// iteration of the chained hash table Hash<T>.
#include "engine/core/hash_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Thing {
  int tag;
};

std::vector<int> Keys(const Hash<Thing>& table) {
  std::vector<int> keys;
  for (auto* n = table.First(); n; n = table.Next(n)) keys.push_back(n->m_ID);
  return keys;
}

}  // namespace

TEST(HashTable, IteratesBucketByBucketHeadToTail) {
  Hash<Thing> table(512);
  Thing t{0};
  for (int key : {513, 2, 1, 1025, 511, 0}) table.Insert(key, &t);
  EXPECT_EQ(table.Count(), 6);
  // Bucket 0: 0; bucket 1: 513, 1, 1025 in insertion order; bucket 2; bucket 511.
  EXPECT_EQ(Keys(table), (std::vector<int>{0, 513, 1, 1025, 2, 511}));
  const auto& b1 = table.m_pHashingTable[1];
  EXPECT_EQ(b1.m_pFirst->m_ID, 513);
  EXPECT_EQ(b1.m_pLast->m_ID, 1025);
  EXPECT_EQ(b1.m_pLast->m_pPrev->m_ID, 1);
}

TEST(HashTable, FindAnswersFirstNodeUnderKey) {
  Hash<Thing> table(16);
  Thing a{1}, b{2}, c{3};
  table.Insert(5, &a);
  table.Insert(21, &c);  // same bucket, other key
  table.Insert(5, &b);
  EXPECT_EQ(table.Find(5), &a);
  EXPECT_EQ(table.Find(21), &c);
  EXPECT_EQ(table.Find(37), nullptr);
  EXPECT_EQ(table.Find(-11), nullptr);  // bucket 5 by key AND mask
  EXPECT_TRUE(table.Delete(5));
  EXPECT_EQ(table.Find(5), &b);  // the one standing behind
  // The head gone, the next key of the bucket leads it; empty, none.
  EXPECT_TRUE(table.Delete(5));
  EXPECT_EQ(table.Find(5), nullptr);
  EXPECT_EQ(table.Find(21), &c);
  EXPECT_TRUE(table.Delete(21));
  EXPECT_EQ(table.Find(21), nullptr);
  table.Insert(37, &a);
  EXPECT_EQ(table.Find(37), &a);
  EXPECT_EQ(table.Find(21), nullptr);
}

TEST(HashTable, DeleteRelinksHeadMiddleAndTail) {
  struct Case {
    int victim;
    std::vector<int> left;
  };
  const Case cases[] = {{1, {17, 33}}, {17, {1, 33}}, {33, {1, 17}}};
  for (const Case& c : cases) {
    Hash<Thing> table(16);
    Thing t{0};
    for (int key : {1, 17, 33}) table.Insert(key, &t);
    EXPECT_TRUE(table.Delete(c.victim));
    EXPECT_FALSE(table.Delete(c.victim));
    EXPECT_EQ(Keys(table), c.left) << c.victim;
    EXPECT_EQ(table.Count(), 2);
    const auto& bucket = table.m_pHashingTable[1];
    EXPECT_EQ(bucket.m_pFirst->m_ID, c.left.front());
    EXPECT_EQ(bucket.m_pLast->m_ID, c.left.back());
    EXPECT_EQ(bucket.m_pFirst->m_pPrev, nullptr);
    EXPECT_EQ(bucket.m_pLast->m_pNext, nullptr);
    // A node added later still goes to the tail.
    table.Insert(49, &t);
    EXPECT_EQ(table.m_pHashingTable[1].m_pLast->m_ID, 49);
  }
}

TEST(HashTable, NodesCanBeRemovedWhileWalking) {
  Hash<Thing> table(8);
  Thing things[6];
  for (int i = 0; i < 6; ++i) {
    things[i].tag = i;
    table.Insert(i * 3, &things[i]);
  }
  std::vector<int> tags;
  for (auto* n = table.First(); n;) {
    auto* next = table.Next(n);
    tags.push_back(n->m_pObj->tag);
    table.DeleteNode(n);
    n = next;
  }
  EXPECT_EQ(tags.size(), 6u);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.First(), nullptr);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(table.m_pHashingTable[i].m_pFirst, nullptr);
    EXPECT_EQ(table.m_pHashingTable[i].m_pLast, nullptr);
  }
}

TEST(HashTable, ClearEmptiesEveryBucket) {
  Hash<Thing> table(4);
  Thing t{0};
  for (int key = 0; key < 20; ++key) table.Insert(key, &t);
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.First(), nullptr);
  table.Insert(7, &t);
  EXPECT_EQ(table.Find(7), &t);
  EXPECT_EQ(Keys(table), std::vector<int>{7});
}
