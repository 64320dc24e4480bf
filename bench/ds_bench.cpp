// ds_bench.cpp -- ds_map lookups among 100,000 keys and ds_list sorts of
// 100,000 values, against std::unordered_map and std::sort of plain data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"

namespace {

constexpr int kCount = 100000;

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kCount; ++i) keys.push_back("key_" + std::to_string(i * 7919));
  return keys;
}

void BM_DsMapFind(benchmark::State& state) {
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

}  // namespace
