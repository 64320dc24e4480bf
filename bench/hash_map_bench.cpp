// hash_map_bench.cpp -- CHashMap against std::unordered_map: insertion,
// lookup and deletion with the same int, object-pointer and text keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/hash_map.h"

namespace {

struct IntKeys {
  using Key = int;
  using StdKey = int;
  static constexpr int kBits = 3;  // like the slot maps of script objects
  std::vector<int> keys;
  explicit IntKeys(size_t n) {
    std::mt19937 rng(1);
    std::unordered_set<int> seen;
    while (keys.size() < n) {
      int k = int(rng() & 0x3FFFFFFF);
      if (seen.insert(k).second) keys.push_back(k);
    }
  }
  static StdKey ToStd(Key k) { return k; }
};

// Object pointers: objects carved one after another from one block, as the
// memory manager's size-class pages hand them out. The hash (address >> 8) + 1
// gives objects 256 bytes or more apart their own home buckets; smaller
// objects share hashes and pile up in long probe runs.
template <size_t ObjectSize>
struct PointerKeys {
  struct Object {
    char bytes[ObjectSize];
  };
  using Key = Object*;
  using StdKey = Object*;
  static constexpr int kBits = 4;  // like the collector's root maps
  std::vector<Object> objects;
  std::vector<Object*> keys;
  explicit PointerKeys(size_t n) : objects(n) {
    for (Object& o : objects) keys.push_back(&o);
  }
  static StdKey ToStd(Key k) { return k; }
};
using SpacedPointerKeys = PointerKeys<256>;
using DensePointerKeys = PointerKeys<64>;

struct TextKeys {
  using Key = const char*;
  using StdKey = std::string_view;
  static constexpr int kBits = 7;  // like the variable name map
  std::vector<std::string> texts;
  std::vector<const char*> keys;
  explicit TextKeys(size_t n) {
    for (size_t i = 0; i < n; ++i) texts.push_back("var_name_" + std::to_string(i * 7919));
    for (const std::string& t : texts) keys.push_back(t.c_str());
  }
  // The length is measured at every call, as the map must for a C text.
  static StdKey ToStd(Key k) { return std::string_view(k); }
};

template <typename Keys>
struct EngineMap {
  CHashMap<typename Keys::Key, int, Keys::kBits> map;
  void Insert(typename Keys::Key k, int v) { map.Insert(k, v); }
  int Find(typename Keys::Key k) const {
    auto* e = map.Find(k);
    return e ? e->v : -1;
  }
  void Delete(typename Keys::Key k) { map.DeleteCheckKey(k); }
};

template <typename Keys>
struct StdMap {
  std::unordered_map<typename Keys::StdKey, int> map;
  void Insert(typename Keys::Key k, int v) { map.insert_or_assign(Keys::ToStd(k), v); }
  int Find(typename Keys::Key k) const {
    auto it = map.find(Keys::ToStd(k));
    return it == map.end() ? -1 : it->second;
  }
  void Delete(typename Keys::Key k) { map.erase(Keys::ToStd(k)); }
};

// Key sets are built once per size and kept for the whole run.
template <typename Keys>
const Keys& KeySet(size_t n) {
  static std::unordered_map<size_t, std::unique_ptr<Keys>> sets;
  auto& slot = sets[n];
  if (!slot) slot = std::make_unique<Keys>(n);
  return *slot;
}

// The keys in another order. Texts are looked up through copies, as names
// arriving from elsewhere are, so no map profits from pointer equality.
template <typename Keys>
struct LookupOrder {
  std::vector<typename Keys::Key> keys;
  explicit LookupOrder(const Keys& set) : keys(set.keys) {
    std::shuffle(keys.begin(), keys.end(), std::mt19937(2));
  }
};
template <>
struct LookupOrder<TextKeys> {
  std::vector<std::string> copies;
  std::vector<const char*> keys;
  explicit LookupOrder(const TextKeys& set) {
    for (const char* k : set.keys) copies.emplace_back(k);
    std::shuffle(copies.begin(), copies.end(), std::mt19937(2));
    for (const std::string& c : copies) keys.push_back(c.c_str());
  }
};

template <typename Keys, template <typename> class Map>
void BM_Insert(benchmark::State& state) {
  const Keys& set = KeySet<Keys>(size_t(state.range(0)));
  for (auto _ : state) {
    Map<Keys> m;
    for (size_t i = 0; i < set.keys.size(); ++i) m.Insert(set.keys[i], int(i));
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename Keys, template <typename> class Map>
void BM_Find(benchmark::State& state) {
  const Keys& set = KeySet<Keys>(size_t(state.range(0)));
  const LookupOrder<Keys> order(set);
  Map<Keys> m;
  for (size_t i = 0; i < set.keys.size(); ++i) m.Insert(set.keys[i], int(i));
  for (auto _ : state) {
    int sum = 0;
    for (auto k : order.keys) sum += m.Find(k);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename Keys, template <typename> class Map>
void BM_Delete(benchmark::State& state) {
  const Keys& set = KeySet<Keys>(size_t(state.range(0)));
  const LookupOrder<Keys> order(set);
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<Map<Keys>>();
    for (size_t i = 0; i < set.keys.size(); ++i) m->Insert(set.keys[i], int(i));
    state.ResumeTiming();
    for (auto k : order.keys) m->Delete(k);
    benchmark::DoNotOptimize(*m);
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define HASH_MAP_BENCH(op, keys, ...)                                  \
  BENCHMARK(BM_##op<keys, EngineMap>)->Args({__VA_ARGS__});             \
  BENCHMARK(BM_##op<keys, StdMap>)->Args({__VA_ARGS__})
#define HASH_MAP_BENCH_ALL(keys, ...)        \
  HASH_MAP_BENCH(Insert, keys, __VA_ARGS__); \
  HASH_MAP_BENCH(Find, keys, __VA_ARGS__);   \
  HASH_MAP_BENCH(Delete, keys, __VA_ARGS__)

HASH_MAP_BENCH_ALL(IntKeys, 1000);
HASH_MAP_BENCH_ALL(IntKeys, 100000);
HASH_MAP_BENCH_ALL(SpacedPointerKeys, 1000);
HASH_MAP_BENCH_ALL(SpacedPointerKeys, 100000);
// Only the small size: the piled-up runs make the large one take seconds.
HASH_MAP_BENCH_ALL(DensePointerKeys, 1000);
HASH_MAP_BENCH_ALL(TextKeys, 1000);
HASH_MAP_BENCH_ALL(TextKeys, 100000);

}  // namespace
