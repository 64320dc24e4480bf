// ds_bench.cpp -- ds_map add/find/delete and lookups, ds_list add/insert/find
// and sorts, each against std::unordered_map / std::vector doing the same work:
// - maps: the same keys (the same numbers as doubles, the same texts as
//   std::string), the same values, the same visiting orders, with filling and
//   destruction timed or paused alike on both sides; the std map rehashes as
//   it grows, a ds_map keeps the bucket count it was made with (256 is what
//   ds_map_create gives, "entries" a table sized for them). A ds_map text key
//   is a script string whose bytes live in a shared record, so hashing it
//   reads one block more than hashing a short std::string.
// - lists: against std::vector<double> and against std::vector of 16-byte
//   records, the size of a list entry; the 16-byte vector moves and scans the
//   same bytes and is the like-with-like yardstick. A list find compares
//   within the container precision, the vectors by ==. Each list and vector
//   is destroyed inside the timed loop, a list releasing what its entries own.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"

namespace {

// The engine runs with the memory manager's size-class buckets on (start-up
// enables them); every benchmark here measures with them on as well. Blocks
// above the buckets come from the C library, whose moving mmap threshold and
// heap trimming would make the cost of a 256 KB block depend on what ran
// before (a fresh mapping and its page faults, or reused heap): fixed
// thresholds give both sides of every comparison the same heap.
void EngineMemory() {
  MemoryManager::Init();
  static const bool steady = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
  }();
  (void)steady;
}

constexpr int kCount = 100000;

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kCount; ++i) keys.push_back("key_" + std::to_string(i * 7919));
  return keys;
}

void BM_DsMapFind(benchmark::State& state) {
  EngineMemory();
  std::vector<std::string> keys = Keys();
  CDS_Map map(static_cast<int>(state.range(0)));
  std::vector<RValue> values(kCount);
  for (int i = 0; i < kCount; ++i) {
    RValue_SetUndefined(&values[i]);
    QXCreateString(&values[i], keys[i].c_str());
    map.Add(&values[i], &values[i]);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(&values[i]));
    i = (i + 7) % kCount;
  }
  for (RValue& v : values) FREE_RValue(&v);
}
BENCHMARK(BM_DsMapFind)->Arg(256)->Arg(131072);

void BM_StdUnorderedMapFind(benchmark::State& state) {
  EngineMemory();
  std::vector<std::string> keys = Keys();
  std::unordered_map<std::string, int> map;
  for (int i = 0; i < kCount; ++i) map[keys[i]] = i;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(keys[i]));
    i = (i + 7) % kCount;
  }
}
BENCHMARK(BM_StdUnorderedMapFind);

void BM_DsListSort(benchmark::State& state) {
  EngineMemory();
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> real(-1e6, 1e6);
  std::vector<double> numbers(kCount);
  for (double& d : numbers) d = real(random);
  CDS_List list;
  for (auto _ : state) {
    state.PauseTiming();
    list.Clear();
    RValue v;
    for (double d : numbers) {
      RValue_SetReal(&v, d);
      list.Add(&v);
    }
    state.ResumeTiming();
    list.Sort(true);
  }
}
BENCHMARK(BM_DsListSort)->Unit(benchmark::kMillisecond);

void BM_StdSortDoubles(benchmark::State& state) {
  EngineMemory();
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> real(-1e6, 1e6);
  std::vector<double> numbers(kCount);
  for (double& d : numbers) d = real(random);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<double> copy = numbers;
    state.ResumeTiming();
    std::stable_sort(copy.begin(), copy.end());
  }
}
BENCHMARK(BM_StdSortDoubles)->Unit(benchmark::kMillisecond);

// ---- ds_map add / find / delete: number and string keys ----
// Args: (entries, buckets). buckets 256 is what ds_map_create makes without
// an argument (the table never grows); buckets == entries is a table sized
// for the entries. Every iteration handles all entries once.

constexpr int kKeyStride = 7919;
// Deletes visit the keys in this stride (coprime with both sizes): deleting
// in insertion order would always find the key at the head of its chain.
constexpr size_t kDeleteStride = 997;

std::vector<std::string> TextKeys(int n) {
  std::vector<std::string> keys;
  keys.reserve(size_t(n));
  for (int i = 0; i < n; ++i) keys.push_back("key_" + std::to_string(i * kKeyStride));
  return keys;
}

// Script-side keys, made once: the map copies them (strings by reference).
struct EngineKeys {
  std::vector<RValue> keys;
  EngineKeys(int n, bool text) : keys(size_t(n)) {
    std::vector<std::string> names = text ? TextKeys(n) : std::vector<std::string>();
    for (int i = 0; i < n; ++i) {
      RValue_SetUndefined(&keys[size_t(i)]);
      if (text)
        QXCreateString(&keys[size_t(i)], names[size_t(i)].c_str());
      else
        RValue_SetReal(&keys[size_t(i)], double(i) * kKeyStride);
    }
  }
  ~EngineKeys() {
    for (RValue& k : keys) FREE_RValue(&k);
  }
};

std::unique_ptr<CDS_Map> FilledMap(const EngineKeys& k, int buckets) {
  auto map = std::make_unique<CDS_Map>(buckets);
  RValue v;
  for (size_t i = 0; i < k.keys.size(); ++i) {
    RValue_SetReal(&v, double(i));
    map->Add(&k.keys[i], &v);
  }
  return map;
}

void DsMapAdd(benchmark::State& state, bool text) {
  EngineMemory();
  int n = int(state.range(0));
  EngineKeys k(n, text);
  for (auto _ : state) {
    std::unique_ptr<CDS_Map> map = FilledMap(k, int(state.range(1)));
    benchmark::DoNotOptimize(map->Size());
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void DsMapFind(benchmark::State& state, bool text) {
  EngineMemory();
  int n = int(state.range(0));
  EngineKeys k(n, text);
  std::unique_ptr<CDS_Map> map = FilledMap(k, int(state.range(1)));
  for (auto _ : state)
    for (const RValue& key : k.keys) benchmark::DoNotOptimize(map->Find(&key));
  state.SetItemsProcessed(state.iterations() * n);
}

void DsMapDelete(benchmark::State& state, bool text) {
  EngineMemory();
  int n = int(state.range(0));
  EngineKeys k(n, text);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CDS_Map> map = FilledMap(k, int(state.range(1)));
    state.ResumeTiming();
    for (size_t i = 0, n = k.keys.size(); i < n; ++i) map->Delete(&k.keys[i * kDeleteStride % n]);
    benchmark::DoNotOptimize(map->Size());
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_DsMapAddNumber(benchmark::State& s) { DsMapAdd(s, false); }
void BM_DsMapAddString(benchmark::State& s) { DsMapAdd(s, true); }
void BM_DsMapFindNumber(benchmark::State& s) { DsMapFind(s, false); }
void BM_DsMapFindString(benchmark::State& s) { DsMapFind(s, true); }
void BM_DsMapDeleteNumber(benchmark::State& s) { DsMapDelete(s, false); }
void BM_DsMapDeleteString(benchmark::State& s) { DsMapDelete(s, true); }

void MapArgs(benchmark::internal::Benchmark* b) {
  b->Args({1000, 256})->Args({1000, 1000})->Args({100000, 256})->Args({100000, 100000});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_DsMapAddNumber)->Apply(MapArgs);
BENCHMARK(BM_DsMapAddString)->Apply(MapArgs);
BENCHMARK(BM_DsMapFindNumber)->Apply(MapArgs);
BENCHMARK(BM_DsMapFindString)->Apply(MapArgs);
BENCHMARK(BM_DsMapDeleteNumber)->Apply(MapArgs);
BENCHMARK(BM_DsMapDeleteString)->Apply(MapArgs);

// The same work on std::unordered_map (default construction: it rehashes as
// it grows), keys of the same values, number values.
template <typename Key>
std::vector<Key> StdKeys(int n) {
  if constexpr (std::is_same_v<Key, std::string>) {
    return TextKeys(n);
  } else {
    std::vector<double> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) keys[size_t(i)] = double(i) * kKeyStride;
    return keys;
  }
}

template <typename Key>
std::unique_ptr<std::unordered_map<Key, double>> StdFilled(const std::vector<Key>& keys) {
  auto map = std::make_unique<std::unordered_map<Key, double>>();
  for (size_t i = 0; i < keys.size(); ++i) map->emplace(keys[i], double(i));
  return map;
}

template <typename Key>
void StdMapAdd(benchmark::State& state) {
  EngineMemory();
  int n = int(state.range(0));
  std::vector<Key> keys = StdKeys<Key>(n);
  for (auto _ : state) {
    auto map = StdFilled(keys);
    benchmark::DoNotOptimize(map->size());
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

template <typename Key>
void StdMapFind(benchmark::State& state) {
  EngineMemory();
  int n = int(state.range(0));
  std::vector<Key> keys = StdKeys<Key>(n);
  auto map = StdFilled(keys);
  for (auto _ : state)
    for (const Key& key : keys) benchmark::DoNotOptimize(map->find(key));
  state.SetItemsProcessed(state.iterations() * n);
}

template <typename Key>
void StdMapDelete(benchmark::State& state) {
  EngineMemory();
  int n = int(state.range(0));
  std::vector<Key> keys = StdKeys<Key>(n);
  for (auto _ : state) {
    state.PauseTiming();
    auto map = StdFilled(keys);
    state.ResumeTiming();
    for (size_t i = 0, n = keys.size(); i < n; ++i) map->erase(keys[i * kDeleteStride % n]);
    benchmark::DoNotOptimize(map->size());
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void StdMapArgs(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond); }
BENCHMARK(StdMapAdd<double>)->Name("BM_StdMapAddNumber")->Apply(StdMapArgs);
BENCHMARK(StdMapAdd<std::string>)->Name("BM_StdMapAddString")->Apply(StdMapArgs);
BENCHMARK(StdMapFind<double>)->Name("BM_StdMapFindNumber")->Apply(StdMapArgs);
BENCHMARK(StdMapFind<std::string>)->Name("BM_StdMapFindString")->Apply(StdMapArgs);
BENCHMARK(StdMapDelete<double>)->Name("BM_StdMapDeleteNumber")->Apply(StdMapArgs);
BENCHMARK(StdMapDelete<std::string>)->Name("BM_StdMapDeleteString")->Apply(StdMapArgs);

// ---- ds_list add / insert / find, 10,000 number entries ----

constexpr int kListCount = 10000;
constexpr int kListProbes = 100;  // finds per iteration, spread over the list

void BM_DsListAdd(benchmark::State& state) {
  EngineMemory();
  for (auto _ : state) {
    CDS_List list;
    RValue v;
    for (int i = 0; i < kListCount; ++i) {
      RValue_SetReal(&v, double(i));
      list.Add(&v);
    }
    benchmark::DoNotOptimize(list.m_items);
  }
  state.SetItemsProcessed(state.iterations() * kListCount);
}
BENCHMARK(BM_DsListAdd)->Unit(benchmark::kMicrosecond);

void BM_StdVectorAdd(benchmark::State& state) {
  EngineMemory();
  for (auto _ : state) {
    std::vector<double> list;
    for (int i = 0; i < kListCount; ++i) list.push_back(double(i));
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * kListCount);
}
BENCHMARK(BM_StdVectorAdd)->Unit(benchmark::kMicrosecond);

// Each entry goes into the middle of the list built so far.
void BM_DsListInsertMiddle(benchmark::State& state) {
  EngineMemory();
  for (auto _ : state) {
    CDS_List list;
    RValue v;
    for (int i = 0; i < kListCount; ++i) {
      RValue_SetReal(&v, double(i));
      list.Insert(list.Size() / 2, &v);
    }
    benchmark::DoNotOptimize(list.m_items);
  }
  state.SetItemsProcessed(state.iterations() * kListCount);
}
BENCHMARK(BM_DsListInsertMiddle)->Unit(benchmark::kMicrosecond);

void BM_StdVectorInsertMiddle(benchmark::State& state) {
  EngineMemory();
  for (auto _ : state) {
    std::vector<double> list;
    for (int i = 0; i < kListCount; ++i) list.insert(list.begin() + ptrdiff_t(list.size() / 2), double(i));
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * kListCount);
}
BENCHMARK(BM_StdVectorInsertMiddle)->Unit(benchmark::kMicrosecond);

void BM_DsListFind(benchmark::State& state) {
  EngineMemory();
  CDS_List list;
  RValue v;
  for (int i = 0; i < kListCount; ++i) {
    RValue_SetReal(&v, double(i));
    list.Add(&v);
  }
  for (auto _ : state)
    for (int p = 0; p < kListProbes; ++p) {
      RValue_SetReal(&v, double(p * (kListCount / kListProbes) + 37));
      benchmark::DoNotOptimize(list.Find(&v));
    }
  state.SetItemsProcessed(state.iterations() * kListProbes);
}
BENCHMARK(BM_DsListFind)->Unit(benchmark::kMicrosecond);

void BM_StdVectorFind(benchmark::State& state) {
  EngineMemory();
  std::vector<double> list;
  for (int i = 0; i < kListCount; ++i) list.push_back(double(i));
  for (auto _ : state)
    for (int p = 0; p < kListProbes; ++p) {
      double want = double(p * (kListCount / kListProbes) + 37);
      benchmark::DoNotOptimize(std::find(list.begin(), list.end(), want));
    }
  state.SetItemsProcessed(state.iterations() * kListProbes);
}
BENCHMARK(BM_StdVectorFind)->Unit(benchmark::kMicrosecond);

// The same list work on std::vector of 16-byte records (a number and two
// words, as a list entry holds): the yardstick for the bytes a list moves.
struct Record16 {
  double val;
  uint32_t flags, kind;
};
static_assert(sizeof(Record16) == 16);

void BM_StdVector16Add(benchmark::State& state) {
  EngineMemory();
  for (auto _ : state) {
    std::vector<Record16> list;
    for (int i = 0; i < kListCount; ++i) list.push_back(Record16{double(i), 0, 0});
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * kListCount);
}
BENCHMARK(BM_StdVector16Add)->Unit(benchmark::kMicrosecond);

void BM_StdVector16InsertMiddle(benchmark::State& state) {
  EngineMemory();
  for (auto _ : state) {
    std::vector<Record16> list;
    for (int i = 0; i < kListCount; ++i)
      list.insert(list.begin() + ptrdiff_t(list.size() / 2), Record16{double(i), 0, 0});
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * kListCount);
}
BENCHMARK(BM_StdVector16InsertMiddle)->Unit(benchmark::kMicrosecond);

void BM_StdVector16Find(benchmark::State& state) {
  EngineMemory();
  std::vector<Record16> list;
  for (int i = 0; i < kListCount; ++i) list.push_back(Record16{double(i), 0, 0});
  for (auto _ : state)
    for (int p = 0; p < kListProbes; ++p) {
      double want = double(p * (kListCount / kListProbes) + 37);
      benchmark::DoNotOptimize(
          std::find_if(list.begin(), list.end(), [want](const Record16& r) { return r.val == want; }));
    }
  state.SetItemsProcessed(state.iterations() * kListProbes);
}
BENCHMARK(BM_StdVector16Find)->Unit(benchmark::kMicrosecond);

}  // namespace
