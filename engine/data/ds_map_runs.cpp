// ds_map_runs.cpp -- the trees of long runs. Keys that share one hash (CRC-32
// is easy to collide on purpose) are kept in a list in append order; once a
// run is long its entries also sit in a tree ordered by key, so finding the
// first equal entry costs the logarithm of the run instead of its length.
// The tree answers exactly what the list walk would: the entry of least
// order among those the container ordering calls equal.
#include <cmath>
#include <cstring>
#include <random>

#include "engine/core/memory_manager.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_tables.h"
#include "engine/data/value_compare.h"

namespace {

// A run gets its tree when it reaches this length.
constexpr int32_t kTreeRunLength = 8;

// The trees are balanced by priorities a text cannot foresee; what a lookup
// answers never depends on them.
uint64_t PrioritySeed() {
  static const uint64_t seed = [] {
    uint64_t s = reinterpret_cast<uintptr_t>(&s);
    try {
      std::random_device device;
      s ^= (uint64_t(device()) << 32) ^ device();
    } catch (...) {
    }
    return DsMap_IndexMix(s);
  }();
  return seed;
}

uint64_t Priority(uint64_t order) { return DsMap_IndexMix(order ^ PrioritySeed()); }

// The kinds a key is ordered by first. Numbers of one kind keep their own
// range (each pairing of kinds compares in its own way); NaNs of a kind are a
// range of their own (they compare alike with any one key).
constexpr uint32_t kRankReal = 0;
constexpr uint32_t kRankRealNaN = 1;
constexpr uint32_t kRankBool = 2;
constexpr uint32_t kRankBoolNaN = 3;
constexpr uint32_t kRankInt32 = 4;
constexpr uint32_t kRankInt64 = 5;
constexpr uint32_t kRankString = 6;
constexpr uint32_t kRankOther = 7;  // + the kind

uint32_t Rank(const RValue* v) {
  const uint32_t kind = v->kind & KIND_MASK;
  switch (kind) {
    case VALUE_REAL:
      return std::isnan(v->val) ? kRankRealNaN : kRankReal;
    case VALUE_BOOL:
      return std::isnan(v->val) ? kRankBoolNaN : kRankBool;
    case VALUE_INT32:
      return kRankInt32;
    case VALUE_INT64:
      return kRankInt64;
    case VALUE_STRING:
      return kRankString;
    default:
      return kRankOther + kind;
  }
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Order of two stored keys of one rank.
int ValueOrder(const RValue* a, const RValue* b, uint32_t rank) {
  switch (rank) {
    case kRankReal:
    case kRankBool:
      return Sign(a->val, b->val);
    case kRankRealNaN:
    case kRankBoolNaN:
      return 0;
    case kRankInt32:
      return Sign(a->v32, b->v32);
    case kRankInt64:
      return Sign(a->v64, b->v64);
    case kRankString:
      return QXCompareValSort(a, b);
    default:
      if (rank == kRankOther + VALUE_UNDEFINED) return 0;
      return Sign(uint64_t(a->v64), uint64_t(b->v64));
  }
}

// Texts are ordered by a hash of their bytes up to the first NUL (what the
// ordering compares) before the bytes themselves: most steps of a search
// then read only the node, and the shape of the order gives a hostile text
// nothing to aim at.
uint64_t TextHash(const RValue* v) {
  const RefString* s = v->pRefString;
  if (!s) return 0;
  const char* text = s->m_thing ? s->m_thing : "";
  const size_t length = std::strlen(text);
  uint64_t h = DsMap_IndexMix(PrioritySeed() ^ 0x5851F42D4C957F2Dull ^ length);
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, 8);
    h = DsMap_IndexMix(h ^ word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, text + i, length - i);
  return DsMap_IndexMix(h ^ tail);
}

// A stored key of the given rank against the key looked for: 0 when the
// container ordering calls them equal, else which side of the equal ones it
// lies. Along a rank's order the answer never decreases: numbers compare
// through a difference or a truncation that grows with the stored value,
// strings by their bytes, other kinds by identity.
int Probe(const RValue* stored, const RValue* key, uint32_t rank) {
  ++g_DsMapKeyComparisons;
  if (rank < kRankString) return QXCompareVal(stored, key, theprec);
  if (rank == kRankString) return QXCompareValSort(stored, key);  // an order, as the index needs
  if (rank == kRankOther + VALUE_UNDEFINED) return 0;
  return Sign(uint64_t(stored->v64), uint64_t(key->v64));
}

// The ranks of stored keys the key may equal.
int CandidateRanks(const RValue* key, uint32_t* ranks) {
  const uint32_t rank = Rank(key);
  if (rank < kRankString) {
    for (uint32_t r = kRankReal; r < kRankString; ++r) ranks[r] = r;
    return int(kRankString);
  }
  ranks[0] = rank;
  return 1;
}

}  // namespace

uint64_t DsMap_IndexSeed() {
  static const uint64_t seed = DsMap_IndexMix(PrioritySeed() ^ 0xD1B54A32D192ED03ull);
  return seed;
}


bool CDS_Map::TreeBefore(int32_t a, int32_t b) const {
  ++g_DsMapKeyComparisons;
  const RunNode& na = m_nodes[a];
  const RunNode& nb = m_nodes[b];
  if (na.rank != nb.rank) return na.rank < nb.rank;
  if (na.textHash != nb.textHash) return na.textHash < nb.textHash;
  if (int c = ValueOrder(&m_entries[a].m_key, &m_entries[b].m_key, na.rank)) return c < 0;
  return na.order < nb.order;
}

void CDS_Map::TreeUpdate(int32_t n) {
  RunNode& node = m_nodes[n];
  node.minOrder = node.order;
  if (node.left >= 0 && m_nodes[node.left].minOrder < node.minOrder) node.minOrder = m_nodes[node.left].minOrder;
  if (node.right >= 0 && m_nodes[node.right].minOrder < node.minOrder) node.minOrder = m_nodes[node.right].minOrder;
}

int32_t CDS_Map::TreeMerge(int32_t before, int32_t after) {
  if (before < 0) return after;
  if (after < 0) return before;
  if (Priority(m_nodes[before].order) > Priority(m_nodes[after].order)) {
    m_nodes[before].right = TreeMerge(m_nodes[before].right, after);
    TreeUpdate(before);
    return before;
  }
  m_nodes[after].left = TreeMerge(before, m_nodes[after].left);
  TreeUpdate(after);
  return after;
}

void CDS_Map::TreeSplit(int32_t tree, int32_t entry, int32_t* before, int32_t* after) {
  if (tree < 0) {
    *before = *after = -1;
    return;
  }
  if (TreeBefore(tree, entry)) {
    TreeSplit(m_nodes[tree].right, entry, &m_nodes[tree].right, after);
    *before = tree;
  } else {
    TreeSplit(m_nodes[tree].left, entry, before, &m_nodes[tree].left);
    *after = tree;
  }
  TreeUpdate(tree);
}

int32_t CDS_Map::TreeRemove(int32_t tree, int32_t entry) {
  if (tree < 0) return -1;
  if (tree == entry) return TreeMerge(m_nodes[tree].left, m_nodes[tree].right);
  if (TreeBefore(entry, tree))
    m_nodes[tree].left = TreeRemove(m_nodes[tree].left, entry);
  else
    m_nodes[tree].right = TreeRemove(m_nodes[tree].right, entry);
  TreeUpdate(tree);
  return tree;
}

void CDS_Map::TreeInsert(DsMapIndex::Run* run, int32_t entry, uint64_t order) {
  RunNode& node = m_nodes[entry];
  node.left = node.right = -1;
  node.order = node.minOrder = order;
  node.rank = Rank(&m_entries[entry].m_key);
  node.textHash = node.rank == kRankString ? TextHash(&m_entries[entry].m_key) : 0;
  int32_t before, after;
  TreeSplit(run->root1 - 1, entry, &before, &after);
  run->root1 = TreeMerge(TreeMerge(before, entry), after) + 1;
}

void CDS_Map::TreeErase(DsMapIndex::Run* run, int32_t entry) { run->root1 = TreeRemove(run->root1 - 1, entry) + 1; }

void CDS_Map::BuildTree(DsMapIndex::Run* run) {
  if (run->root1 || run->length < kTreeRunLength) return;
  if (!m_nodes) {
    m_nodes = static_cast<RunNode*>(MEM_ALLOC(sizeof(RunNode) * size_t(m_capacity)));
    if (!m_nodes) return;
  }
  // Orders follow the list, so the tree's least order is the list's first.
  for (int32_t e = run->head1 - 1; e >= 0; e = m_links[e].sameHash) TreeInsert(run, e, m_nextOrder++);
}

int32_t CDS_Map::FindInTree(const RValue* key, int32_t root) const {
  uint32_t ranks[kRankString];
  const int rankCount = CandidateRanks(key, ranks);
  const uint64_t keyHash = ranks[0] == kRankString ? TextHash(key) : 0;
  uint64_t best = UINT64_MAX;
  int32_t bestNode = -1, bestSubtree = -1;
  auto take = [&](int32_t n) {
    if (m_nodes[n].order < best) best = m_nodes[n].order, bestNode = n, bestSubtree = -1;
  };
  auto takeSubtree = [&](int32_t t) {
    if (t >= 0 && m_nodes[t].minOrder < best) best = m_nodes[t].minOrder, bestNode = -1, bestSubtree = t;
  };
  for (int i = 0; i < rankCount; ++i) {
    const uint32_t rank = ranks[i];
    // Below the equal range (-1), within it (0) or above it (1).
    auto side = [&](int32_t n) {
      const RunNode& node = m_nodes[n];
      if (node.rank != rank) return node.rank < rank ? -1 : 1;
      if (node.textHash != keyHash) return node.textHash < keyHash ? -1 : 1;
      return Probe(&m_entries[n].m_key, key, rank);
    };
    int32_t split = root;
    for (int s; split >= 0 && (s = side(split)) != 0;) split = s < 0 ? m_nodes[split].right : m_nodes[split].left;
    if (split < 0) continue;
    take(split);
    // Left of the split the equal entries end the order, right of it they
    // begin it: an equal node brings the subtree between it and the split.
    auto walk = [&](int32_t m, bool leftSide) {
      while (m >= 0) {
        const RunNode& node = m_nodes[m];
        const int32_t inner = leftSide ? node.right : node.left, outer = leftSide ? node.left : node.right;
        if (side(m) == 0) {
          take(m);
          takeSubtree(inner);
          m = outer;
        } else {
          m = inner;
        }
      }
    };
    walk(m_nodes[split].left, true);
    walk(m_nodes[split].right, false);
  }
  if (bestSubtree < 0) return bestNode;
  int32_t t = bestSubtree;
  while (m_nodes[t].order != best) {
    const int32_t left = m_nodes[t].left;
    t = left >= 0 && m_nodes[left].minOrder == best ? left : m_nodes[t].right;
  }
  return t;
}

void CDS_Map::SetStoredKey(int32_t entry, const RValue* key) {
  DsMapIndex::Run* run = m_index.Find(m_links[entry].hash);
  const bool inTree = run && run->root1;
  const uint64_t order = inTree ? m_nodes[entry].order : 0;
  if (inTree) TreeErase(run, entry);
  MapStore& store = m_entries[entry];
  DS_SetValue(&store.m_key, key);
  store.m_key.kind = DS_Unmarked(store.m_key.kind);
  if (inTree) TreeInsert(run, entry, order);
}
