// linked_list_test.cpp -- order, removal and clearing of SLinkedList.
#include "engine/core/linked_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
  int tag;
};

std::vector<int> Forward(const SLinkedList<Item>& list) {
  std::vector<int> tags;
  for (auto* n = list.m_pFirst; n; n = n->m_pNext) tags.push_back(n->m_pObj->tag);
  return tags;
}

std::vector<int> Backward(const SLinkedList<Item>& list) {
  std::vector<int> tags;
  for (auto* n = list.m_pLast; n; n = n->m_pPrev) tags.insert(tags.begin(), n->m_pObj->tag);
  return tags;
}

}  // namespace

TEST(LinkedList, AddsAtTail) {
  SLinkedList<Item> list;
  Item items[3] = {{1}, {2}, {3}};
  for (Item& i : items) list.Add(&i);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Backward(list), (std::vector<int>{1, 2, 3}));
}

TEST(LinkedList, RemoveTakesFirstNodeHoldingElement) {
  struct Case {
    int victim;
    std::vector<int> left;
  };
  // Item 2 is listed twice; the first of its nodes goes.
  const Case cases[] = {{0, {2, 3, 2}}, {1, {1, 3, 2}}, {2, {1, 2, 2}}};
  for (const Case& c : cases) {
    Item items[3] = {{1}, {2}, {3}};
    SLinkedList<Item> list;
    list.Add(&items[0]);
    list.Add(&items[1]);
    list.Add(&items[2]);
    list.Add(&items[1]);
    EXPECT_TRUE(list.Remove(&items[c.victim]));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Forward(list), c.left) << c.victim;
    EXPECT_EQ(Backward(list), c.left) << c.victim;
  }
}

TEST(LinkedList, RemovingLastNodesEmptiesList) {
  Item a{1}, b{2}, absent{9};
  SLinkedList<Item> list;
  list.Add(&a);
  list.Add(&b);
  EXPECT_FALSE(list.Remove(&absent));
  EXPECT_TRUE(list.Remove(&b));
  EXPECT_EQ(list.m_pLast->m_pObj, &a);
  EXPECT_TRUE(list.Remove(&a));
  EXPECT_EQ(list.m_pFirst, nullptr);
  EXPECT_EQ(list.m_pLast, nullptr);
  EXPECT_EQ(list.Count(), 0);
  list.Add(&b);
  EXPECT_EQ(Forward(list), std::vector<int>{2});
}

TEST(LinkedList, ClearKeepsElementsAlive) {
  Item items[4] = {{1}, {2}, {3}, {4}};
  SLinkedList<Item> list;
  for (Item& i : items) list.Add(&i);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.m_pFirst, nullptr);
  EXPECT_EQ(items[2].tag, 3);
  list.Add(&items[3]);
  EXPECT_EQ(Forward(list), std::vector<int>{4});
}
