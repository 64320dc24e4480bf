// rtree_property_test.cpp -- the R-tree against a brute-force scan over random
// boxes (insert, move, remove, search), its split fill and removal rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/object/rtree.h"

namespace {

using Tree = RTree<int, int, float, 6, 2>;

// A box's index in the vector is the data stored in the tree. A removed box keeps its slot and
// only loses live, so later indices never shift.
struct Box {
  int min[2], max[2];
  bool live;
};

Box RandomBox(std::mt19937& rng) {
  std::uniform_int_distribution<int> pos(-500, 1500), size(0, 60);
  Box b;
  b.min[0] = pos(rng);
  b.min[1] = pos(rng);
  // A size of 0 is allowed and gives a box whose min equals its max.
  b.max[0] = b.min[0] + size(rng);
  b.max[1] = b.min[1] + size(rng);
  b.live = true;
  return b;
}

bool Collect(int data, void* context) {
  static_cast<std::vector<int>*>(context)->push_back(data);
  return true;
}

std::vector<int> TreeHits(const Tree& tree, const Tree::Rect& r) {
  std::vector<int> hits;
  int count = 0;
  EXPECT_TRUE(tree.Search(tree.Root(), r, count, Collect, &hits));
  EXPECT_EQ(count, static_cast<int>(hits.size()));
  // Search reports hits in tree order, so they are sorted to compare with the ascending indices of
  // BruteHits.
  std::sort(hits.begin(), hits.end());
  return hits;
}

std::vector<int> BruteHits(const std::vector<Box>& boxes, const Tree::Rect& r) {
  std::vector<int> hits;
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
    const Box& b = boxes[i];
    // The comparisons include equality because the tree counts boxes that only touch as
    // overlapping.
    if (b.live && b.max[0] >= r.m_min[0] && r.m_max[0] >= b.min[0] && b.max[1] >= r.m_min[1] &&
        r.m_max[1] >= b.min[1])
      hits.push_back(i);
  }
  return hits;
}

// Every node but the root holds 2 to 6 branches, each branch rect is exactly
// its child's cover, leaves sit on level 0 and levels fall by one.
int CheckNode(const Tree::Node* node, bool root) {
  EXPECT_LE(node->m_count, 6);
  if (!root) {
    EXPECT_GE(node->m_count, 2);
  }
  int entries = 0;
  for (int i = 0; i < node->m_count; ++i) {
    if (node->IsLeaf()) {
      ++entries;
      continue;
    }
    const Tree::Node* child = node->m_branch[i].m_child;
    EXPECT_EQ(child->m_level, node->m_level - 1);
    Tree::Rect cover = Tree::NodeCover(child);
    // Bytes are compared so that the rect must fit exactly: one left too large after a removal
    // would still find everything but fails here.
    EXPECT_EQ(0, memcmp(&cover, &node->m_branch[i].m_rect, sizeof cover));
    entries += CheckNode(child, false);
  }
  return entries;
}

TEST(RTreeProperty, AgreesWithBruteForceOverRandomBoxes) {
  std::mt19937 rng(12345);
  Tree tree(16);  // small blocks so that the pool grows and reuses nodes
  std::vector<Box> boxes;
  std::uniform_int_distribution<int> op(0, 9);
  int live = 0;
  for (int step = 0; step < 4000; ++step) {
    int o = op(rng);
    // Of ten draws four insert, three move, one removes and two query; below ten live boxes every
    // step inserts.
    if (o < 4 || live < 10) {  // insert
      Box b = RandomBox(rng);
      tree.Insert(b.min, b.max, static_cast<int>(boxes.size()));
      boxes.push_back(b);
      ++live;
    } else if (o < 7) {  // move: remove under the old box, insert the new
      int i = std::uniform_int_distribution<int>(0, static_cast<int>(boxes.size()) - 1)(rng);
      // A dead slot ends the step here, so the check at the loop's end is skipped too.
      if (!boxes[i].live) continue;
      // Without the retry flag the tree is searched by box, so the old box must be passed before
      // it is overwritten.
      ASSERT_TRUE(tree.Remove(boxes[i].min, boxes[i].max, i, false));
      boxes[i] = RandomBox(rng);
      tree.Insert(boxes[i].min, boxes[i].max, i);
    } else if (o < 8) {  // remove
      int i = std::uniform_int_distribution<int>(0, static_cast<int>(boxes.size()) - 1)(rng);
      if (!boxes[i].live) continue;
      ASSERT_TRUE(tree.Remove(boxes[i].min, boxes[i].max, i, false));
      boxes[i].live = false;
      --live;
    } else {  // query
      Box q = RandomBox(rng);
      Tree::Rect r{{q.min[0], q.min[1]}, {q.max[0] + 100, q.max[1] + 100}};
      ASSERT_EQ(TreeHits(tree, r), BruteHits(boxes, r)) << "step " << step;
    }
    if (step % 250 == 0) {
      ASSERT_EQ(CheckNode(tree.Root(), true), live);
    }
  }
  EXPECT_EQ(CheckNode(tree.Root(), true), live);
  // The rect covers every box, as they lie between -500 and 1560, so this compares the whole
  // content.
  Tree::Rect all{{-10000, -10000}, {10000, 10000}};
  EXPECT_EQ(TreeHits(tree, all), BruteHits(boxes, all));
}

TEST(RTreeProperty, RemoveWithStaleBoxNeedsRetry) {
  Tree tree;
  std::mt19937 rng(7);
  std::vector<Box> boxes;
  for (int i = 0; i < 200; ++i) {
    boxes.push_back(RandomBox(rng));
    tree.Insert(boxes[i].min, boxes[i].max, i);
  }
  int far[2] = {100000, 100000}, farMax[2] = {100010, 100010};
  // The box leads the search to no branch that holds 17. With the last argument true the entry is
  // found by its data even so, which lets a box that no longer matches be removed.
  EXPECT_FALSE(tree.Remove(far, farMax, 17, false));
  EXPECT_TRUE(tree.Remove(far, farMax, 17, true));
  EXPECT_FALSE(tree.Remove(far, farMax, 17, true));  // gone now
  boxes[17].live = false;
  Tree::Rect all{{-10000, -10000}, {10000, 10000}};
  EXPECT_EQ(TreeHits(tree, all), BruteHits(boxes, all));
  EXPECT_EQ(CheckNode(tree.Root(), true), 199);
}

TEST(RTreeProperty, SplitOfSevenLeavesBothNodesAtLeastTwo) {
  // A node holds six entries, so the seventh insert splits the root. By distance the far box would
  // stand alone, yet each node needs two entries, so it has to take one of the cluster along; 5
  // and 2 is the most uneven split allowed.
  Tree tree;
  // Six boxes in a cluster and one far away: a skewed split.
  for (int i = 0; i < 7; ++i) {
    int x = i < 6 ? i : 5000;
    int mn[2] = {x, 0}, mx[2] = {x, 0};
    tree.Insert(mn, mx, i);
  }
  const Tree::Node* root = tree.Root();
  ASSERT_EQ(root->m_level, 1);
  ASSERT_EQ(root->m_count, 2);
  EXPECT_GE(root->m_branch[0].m_child->m_count, 2);
  EXPECT_GE(root->m_branch[1].m_child->m_count, 2);
  EXPECT_EQ(root->m_branch[0].m_child->m_count + root->m_branch[1].m_child->m_count, 7);
}

bool StopAtFirst(int, void* context) {
  ++*static_cast<int*>(context);
  return false;
}

TEST(RTreeProperty, SearchStoppedByCallbackReportsIt) {
  Tree tree;
  for (int i = 0; i < 50; ++i) {
    int mn[2] = {i, i}, mx[2] = {i + 1, i + 1};
    tree.Insert(mn, mx, i);
  }
  Tree::Rect all{{0, 0}, {100, 100}};
  int calls = 0, count = 0;
  EXPECT_FALSE(tree.Search(tree.Root(), all, count, StopAtFirst, &calls));
  // The hit that stops the search is itself counted.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(count, 1);
  count = 0;
  EXPECT_TRUE(tree.Search(tree.Root(), all, count, nullptr, nullptr));  // count only
  EXPECT_EQ(count, 50);
}

TEST(RTreeProperty, TouchingRectsOverlap) {
  Tree tree;
  int mn[2] = {0, 0}, mx[2] = {10, 10};
  tree.Insert(mn, mx, 1);
  int count = 0;
  tree.Search(tree.Root(), Tree::Rect{{10, 10}, {20, 20}}, count, nullptr, nullptr);
  EXPECT_EQ(count, 1);
  count = 0;
  // This rect starts one past the box in x, which is enough for a miss although the y ranges
  // overlap.
  tree.Search(tree.Root(), Tree::Rect{{11, 0}, {20, 20}}, count, nullptr, nullptr);
  EXPECT_EQ(count, 0);
}

}  // namespace
