// rtree.h -- an R-tree of 2-D inclusive rectangles with the quadratic split,
// its nodes taken from pooled blocks; the collision tree of instances.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/memory_manager.h"

// Stores rectangles, each with a data value, in a balanced tree whose inner branches carry the
// cover of everything below them, so a search skips subtrees its rectangle misses. Insertion walks
// down by least area growth and splits full nodes on the way back up; removal cuts the entry out,
// dissolves nodes left too thin and puts their branches back through the same insertion code. Both
// draw nodes from one pool and free list, and both may replace the root, so a pointer taken from
// Root() should be fetched again after a change.
template <class DATATYPE, class ELEMTYPE, class ELEMTYPEREAL, int TMAXNODES, int TMINNODES>
class RTree {
  static_assert(TMINNODES >= 1 && TMINNODES * 2 <= TMAXNODES, "bad node fill");

 public:
  // Both corners belong to the rectangle. Nothing here sorts them, so callers pass min no greater
  // than max on each axis.
  struct Rect {
    ELEMTYPE m_min[2];
    ELEMTYPE m_max[2];
  };
  struct Node;
  // The level of the owning node decides which of m_child and m_data has meaning. In a freed node,
  // m_child of branch 0 serves as the free-list link instead.
  struct Branch {
    Rect m_rect;
    Node* m_child;    // internal nodes
    DATATYPE m_data;  // leaves
  };
  struct Node {
    int32_t m_count;
    int32_t m_level;  // 0 = leaf; -1 before use
    Branch m_branch[TMAXNODES];
    bool IsLeaf() const { return m_level == 0; }
  };
  // Answers false to stop the search.
  using Callback = bool (*)(DATATYPE data, void* context);

  // A block size of zero or less becomes 1. The root is made here as an empty leaf, so m_root is
  // never null afterwards.
  explicit RTree(int nodesPerBlock = 1024) : m_nodesPerBlock(nodesPerBlock > 0 ? nodesPerBlock : 1) {
    m_root = AllocNode();
    m_root->m_level = 0;
  }
  // Nodes go with their blocks, without a walk of the tree. No DATATYPE destructor runs, so the
  // stored data should be a plain value that owns nothing.
  virtual ~RTree() {
    for (int i = 0; i < m_numBlocks; ++i) MEM_FREE(m_blocks[i]);
    if (m_blocks) MEM_FREE(m_blocks);
  }
  RTree(const RTree&) = delete;
  RTree& operator=(const RTree&) = delete;

  Node* Root() const { return m_root; }

  // Touching edges count: a rectangle ending at x = 10 overlaps one starting at x = 10, if their y
  // ranges meet too.
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.m_max[0] >= b.m_min[0] && b.m_max[0] >= a.m_min[0] && a.m_max[1] >= b.m_min[1] &&
           b.m_max[1] >= a.m_min[1];
  }
  static ELEMTYPEREAL Area(const Rect& r) {
    return static_cast<ELEMTYPEREAL>(r.m_max[0] - r.m_min[0]) * static_cast<ELEMTYPEREAL>(r.m_max[1] - r.m_min[1]);
  }
  static Rect Combine(const Rect& a, const Rect& b) {
    Rect r;
    for (int k = 0; k < 2; ++k) {
      r.m_min[k] = a.m_min[k] < b.m_min[k] ? a.m_min[k] : b.m_min[k];
      r.m_max[k] = a.m_max[k] > b.m_max[k] ? a.m_max[k] : b.m_max[k];
    }
    return r;
  }

  void Insert(const ELEMTYPE min[2], const ELEMTYPE max[2], const DATATYPE& data) {
    Branch b{};
    b.m_rect = MakeRect(min, max);
    b.m_child = nullptr;
    b.m_data = data;
    InsertRect(b, 0);
  }

  // Removes the entry holding data (searched under the rect); with retry, a
  // miss is searched again under the cover of the whole tree. True when found.
  bool Remove(const ELEMTYPE min[2], const ELEMTYPE max[2], const DATATYPE& data, bool retry) {
    // The rectangle only steers the descent, so an entry stored under a rectangle elsewhere can be
    // missed here.
    if (RemoveRect(MakeRect(min, max), data)) return true;
    if (!retry || m_root->m_count == 0) return false;
    // Every branch overlaps the cover of the root, so this second pass can visit the whole tree;
    // the empty root was ruled out above because NodeCover needs a branch.
    return RemoveRect(NodeCover(m_root), data);
  }

  // Calls back for every leaf entry overlapping rect, counting them; false
  // when a callback stopped the search. Without a callback it only counts.
  bool Search(Node* node, const Rect& rect, int& foundCount, Callback callback, void* context) const {
    // The loops read the live branch arrays, so a callback must not insert or remove entries while
    // the search runs.
    if (!node->IsLeaf()) {
      for (int i = 0; i < node->m_count; ++i)
        if (Overlap(rect, node->m_branch[i].m_rect) &&
            !Search(node->m_branch[i].m_child, rect, foundCount, callback, context))
          return false;
    } else {
      for (int i = 0; i < node->m_count; ++i) {
        if (!Overlap(rect, node->m_branch[i].m_rect)) continue;
        // The count is added to and never reset, so the caller sets it first; the entry whose
        // callback stops the search is included.
        ++foundCount;
        if (callback && !callback(node->m_branch[i].m_data, context)) return false;
      }
    }
    return true;
  }

  // Needs at least one branch, since branch 0 is read without looking at the count.
  static Rect NodeCover(const Node* node) {
    Rect r = node->m_branch[0].m_rect;
    for (int i = 1; i < node->m_count; ++i) r = Combine(r, node->m_branch[i].m_rect);
    return r;
  }

 private:
  static Rect MakeRect(const ELEMTYPE min[2], const ELEMTYPE max[2]) {
    Rect r;
    for (int k = 0; k < 2; ++k) {
      r.m_min[k] = min[k];
      r.m_max[k] = max[k];
    }
    return r;
  }

  Node* AllocNode() {
    Node* node = m_freeList;
    if (node) {
      m_freeList = node->m_branch[0].m_child;
    } else {
      // The test for no blocks covers the first call, when m_usedInBlock is 0 and would otherwise
      // look like free room.
      if (m_usedInBlock == m_nodesPerBlock || m_numBlocks == 0) {
        if (m_numBlocks == m_capBlocks) {
          int cap = m_capBlocks ? m_capBlocks * 2 : 8;
          // Only the table of block pointers may move as it grows (8, 16, 32 entries); the blocks
          // stay put, so node pointers held in the tree remain valid.
          m_blocks = static_cast<Node**>(MEM_REALLOC(m_blocks, sizeof(Node*) * cap));
          m_capBlocks = cap;
        }
        m_blocks[m_numBlocks++] = static_cast<Node*>(MEM_ALLOC(sizeof(Node) * m_nodesPerBlock));
        m_usedInBlock = 0;
      }
      node = &m_blocks[m_numBlocks - 1][m_usedInBlock++];
    }
    std::memset(static_cast<void*>(node), 0, sizeof(Node));
    node->m_count = 0;
    node->m_level = -1;
    return node;
  }
  void FreeNode(Node* node) {
    node->m_branch[0].m_child = m_freeList;
    m_freeList = node;
  }

  void InsertRect(const Branch& branch, int level) {
    Node* newNode = nullptr;
    if (InsertRectRec(branch, m_root, &newNode, level)) {
      // The old root and its split half become the two children of a new root one level up.
      // Growing at the top keeps all leaves at level 0 and equally deep. The null newNode is fine
      // because an empty node has room for two branches.
      Node* root = AllocNode();
      root->m_level = m_root->m_level + 1;
      Branch b{};
      b.m_rect = NodeCover(m_root);
      b.m_child = m_root;
      AddBranch(b, root, nullptr);
      b.m_rect = NodeCover(newNode);
      b.m_child = newNode;
      AddBranch(b, root, nullptr);
      m_root = root;
    }
  }

  // True when node split (the second half in *newNode).
  bool InsertRectRec(const Branch& branch, Node* node, Node** newNode, int level) {
    if (node->m_level > level) {
      int index = PickBranch(branch.m_rect, node);
      Node* other = nullptr;
      bool split = InsertRectRec(branch, node->m_branch[index].m_child, &other, level);
      // The cover is recomputed from the child, not merely widened, because a split may have moved
      // some of its entries to the other node.
      node->m_branch[index].m_rect = NodeCover(node->m_branch[index].m_child);
      if (!split) return false;
      Branch b{};
      b.m_rect = NodeCover(other);
      b.m_child = other;
      return AddBranch(b, node, newNode);
    }
    return AddBranch(branch, node, newNode);
  }

  // The branch that grows least in area to take rect (ties: smaller area).
  static int PickBranch(const Rect& rect, const Node* node) {
    int best = 0;
    ELEMTYPEREAL bestGrowth = 0, bestArea = 0;
    for (int i = 0; i < node->m_count; ++i) {
      ELEMTYPEREAL area = Area(node->m_branch[i].m_rect);
      ELEMTYPEREAL growth = Area(Combine(rect, node->m_branch[i].m_rect)) - area;
      if (i == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
        best = i;
        bestGrowth = growth;
        bestArea = area;
      }
    }
    return best;
  }

  // Adds a branch; a full node splits (true, the new half in *newNode).
  bool AddBranch(const Branch& branch, Node* node, Node** newNode) {
    if (node->m_count < TMAXNODES) {
      node->m_branch[node->m_count++] = branch;
      return false;
    }
    SplitNode(node, branch, newNode);
    return true;
  }

  // Work area for splitting one full node plus the branch that did not fit, hence TMAXNODES + 1
  // slots. A partition value of -1 means not yet assigned; a cover holds nothing usable until its
  // group has a member.
  struct PartitionVars {
    int m_partition[TMAXNODES + 1];
    int m_count[2];
    Rect m_cover[2];
    ELEMTYPEREAL m_area[2];
    Branch m_branchBuf[TMAXNODES + 1];
    ELEMTYPEREAL m_branchArea[TMAXNODES + 1];
  };

  void SplitNode(Node* node, const Branch& branch, Node** newNode) {
    PartitionVars pv;
    // The branches are copied out first because the node is refilled in place as group 0.
    for (int i = 0; i < TMAXNODES; ++i) pv.m_branchBuf[i] = node->m_branch[i];
    pv.m_branchBuf[TMAXNODES] = branch;
    int level = node->m_level;
    ChoosePartition(pv);
    *newNode = AllocNode();
    (*newNode)->m_level = level;
    node->m_count = 0;
    node->m_level = level;
    for (int i = 0; i <= TMAXNODES; ++i) {
      Node* target = pv.m_partition[i] == 0 ? node : *newNode;
      target->m_branch[target->m_count++] = pv.m_branchBuf[i];
    }
  }

  // The count is tested before it is raised: the first member sets the group's cover, later ones
  // widen it.
  static void Classify(int index, int group, PartitionVars& pv) {
    pv.m_partition[index] = group;
    pv.m_cover[group] = pv.m_count[group] == 0 ? pv.m_branchBuf[index].m_rect
                                               : Combine(pv.m_branchBuf[index].m_rect, pv.m_cover[group]);
    pv.m_area[group] = Area(pv.m_cover[group]);
    ++pv.m_count[group];
  }

  static void PickSeeds(PartitionVars& pv) {
    constexpr int total = TMAXNODES + 1;
    for (int i = 0; i < total; ++i) pv.m_branchArea[i] = Area(pv.m_branchBuf[i].m_rect);
    int seed0 = 0, seed1 = 1;
    bool first = true;
    ELEMTYPEREAL worst = 0;
    for (int a = 0; a < total - 1; ++a)
      for (int b = a + 1; b < total; ++b) {
        // Waste is the area a shared cover would add beyond the two rectangles. It can be
        // negative: two identical unit squares give 1 - 1 - 1 = -1, which is why the first pair is
        // accepted through a flag and not by comparing with 0.
        ELEMTYPEREAL waste = Area(Combine(pv.m_branchBuf[a].m_rect, pv.m_branchBuf[b].m_rect)) -
                             pv.m_branchArea[a] - pv.m_branchArea[b];
        if (first || waste > worst) {
          first = false;
          worst = waste;
          seed0 = a;
          seed1 = b;
        }
      }
    Classify(seed0, 0, pv);
    Classify(seed1, 1, pv);
  }

  static void ChoosePartition(PartitionVars& pv) {
    constexpr int total = TMAXNODES + 1;
    // The most one group may take while leaving TMINNODES for the other. With TMAXNODES 8 and
    // TMINNODES 4, nine branches give a limit of 5.
    constexpr int limit = total - TMINNODES;
    for (int i = 0; i < total; ++i) pv.m_partition[i] = -1;
    pv.m_count[0] = pv.m_count[1] = 0;
    pv.m_area[0] = pv.m_area[1] = 0;
    PickSeeds(pv);
    while (pv.m_count[0] + pv.m_count[1] < total && pv.m_count[0] < limit && pv.m_count[1] < limit) {
      int chosen = -1, betterGroup = 0;
      ELEMTYPEREAL biggestDiff = -1;
      for (int i = 0; i < total; ++i) {
        if (pv.m_partition[i] != -1) continue;
        const Rect& r = pv.m_branchBuf[i].m_rect;
        ELEMTYPEREAL growth0 = Area(Combine(r, pv.m_cover[0])) - pv.m_area[0];
        ELEMTYPEREAL growth1 = Area(Combine(r, pv.m_cover[1])) - pv.m_area[1];
        // The branch with the strongest preference goes next. Growths of 10 and 4 give -6, so
        // group 1 is preferred with strength 6; equal strengths go to the smaller group.
        ELEMTYPEREAL diff = growth1 - growth0;
        int group = 0;
        if (diff < 0) {
          diff = -diff;
          group = 1;
        }
        if (diff > biggestDiff) {
          biggestDiff = diff;
          chosen = i;
          betterGroup = group;
        } else if (diff == biggestDiff && pv.m_count[group] < pv.m_count[betterGroup]) {
          chosen = i;
          betterGroup = group;
        }
      }
      Classify(chosen, betterGroup, pv);
    }
    // One group reached the limit, so the rest go to the other regardless of growth and bring it
    // to exactly TMINNODES.
    if (pv.m_count[0] + pv.m_count[1] < total) {
      int group = pv.m_count[0] >= limit ? 1 : 0;
      for (int i = 0; i < total; ++i)
        if (pv.m_partition[i] == -1) Classify(i, group, pv);
    }
  }

  // The last branch fills the hole, so order is not kept and a loop over the node must not simply
  // carry on after this call.
  static void DisconnectBranch(Node* node, int index) {
    node->m_branch[index] = node->m_branch[node->m_count - 1];
    --node->m_count;
  }

  // A removal queues at most one node per level; no tree is deeper.
  static constexpr int kMaxQueued = 64;
  struct ReinsertQueue {
    Node* m_nodes[kMaxQueued];
    int m_count = 0;
  };

  bool RemoveRect(const Rect& rect, const DATATYPE& data) {
    ReinsertQueue queue;
    if (!RemoveRectRec(rect, data, m_root, queue)) return false;
    while (queue.m_count > 0) {
      // Branches return at the level of their old node, so whole subtrees are reattached and
      // leaves stay level. The node is freed only afterwards, because FreeNode overwrites the
      // child link of its branch 0.
      Node* node = queue.m_nodes[--queue.m_count];
      for (int i = 0; i < node->m_count; ++i) InsertRect(node->m_branch[i], node->m_level);
      FreeNode(node);
    }
    // The root is shortened only after the queue is empty, since queued branches need a tree still
    // tall enough to hold their level.
    if (m_root->m_count == 1 && !m_root->IsLeaf()) {
      Node* child = m_root->m_branch[0].m_child;
      FreeNode(m_root);
      m_root = child;
    }
    return true;
  }

  // True when the entry was found and removed below node.
  bool RemoveRectRec(const Rect& rect, const DATATYPE& data, Node* node, ReinsertQueue& queue) {
    if (node->IsLeaf()) {
      // Entries are matched by data alone, not by rectangle; with duplicates, the first one met is
      // removed.
      for (int i = 0; i < node->m_count; ++i)
        if (node->m_branch[i].m_data == data) {
          DisconnectBranch(node, i);
          return true;
        }
      return false;
    }
    for (int i = 0; i < node->m_count; ++i) {
      if (!Overlap(rect, node->m_branch[i].m_rect)) continue;
      Node* child = node->m_branch[i].m_child;
      if (!RemoveRectRec(rect, data, child, queue)) continue;
      // A child still full enough just gets a tighter cover; a thinner one is unhooked and its
      // remaining branches are reinserted by RemoveRect. The root has no parent to check it, so it
      // may hold fewer.
      if (child->m_count >= TMINNODES) {
        node->m_branch[i].m_rect = NodeCover(child);
      } else {
        if (queue.m_count < kMaxQueued) queue.m_nodes[queue.m_count++] = child;
        DisconnectBranch(node, i);
      }
      return true;
    }
    return false;
  }

  Node* m_root = nullptr;
  Node* m_freeList = nullptr;
  Node** m_blocks = nullptr;
  int m_numBlocks = 0;
  int m_capBlocks = 0;
  int m_usedInBlock = 0;
  int m_nodesPerBlock;
};
