// value_compare_bench.cpp -- sorting 100,000 mixed script values (reals,
// int32 and strings) with the value ordering, against std::sort of the
// same data held as std::variant<double, std::string>, plain doubles and
// plain strings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/rvalue.h"
#include "engine/data/value_compare.h"

namespace {

constexpr int kCount = 100000;

// The same random draws held in four forms: script values, variants, and numbers and texts apart.
// Only values holds script strings, and the destructor releases them, so copies made for sorting
// must not release them again.
struct Data {
  std::vector<RValue> values;
  std::vector<std::variant<double, std::string>> variants;
  std::vector<double> numbers;
  std::vector<std::string> texts;

  Data() {
    // A fixed seed gives the same data on every run with the same standard library.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> real(-1e6, 1e6);
    std::uniform_int_distribution<int> pick(0, 9), letter('a', 'z'), length(3, 12);
    for (int i = 0; i < kCount; ++i) {
      RValue v;
      int p = pick(random);
      // Out of ten picks, six give a real, two an int32 and two a string of 3 to 12 letters: about
      // 60,000, 20,000 and 20,000.
      if (p < 6) {
        double d = real(random);
        RValue_SetReal(&v, d);
        variants.emplace_back(d);
        numbers.push_back(d);
      } else if (p < 8) {
        int32_t n = static_cast<int32_t>(real(random));
        // Clears the full 64 bits before the 32-bit number goes in; the other way round would wipe
        // the number.
        v.v64 = 0;
        v.flags = 0;
        v.kind = VALUE_INT32;
        v.v32 = n;
        // An int32 goes in as a double, so the variants have one number kind where the script
        // values have two.
        variants.emplace_back(static_cast<double>(n));
        numbers.push_back(n);
      } else {
        std::string s;
        for (int k = length(random); k > 0; --k) s += static_cast<char>(letter(random));
        RValue_SetUndefined(&v);
        QXCreateString(&v, s.c_str());
        variants.emplace_back(s);
        texts.push_back(s);
      }
      values.push_back(v);
    }
  }
  ~Data() {
    for (RValue& v : values) FREE_RValue(&v);
  }
};

// Built on the first call, which each benchmark makes before its loop, so the building is never
// timed. The data stays unsorted because every benchmark sorts a copy.
Data& Shared() {
  static Data data;
  return data;
}

// The values are moved bit for bit while sorting; the working copy holds no
// references of its own.
void SortValues(benchmark::State& state, bool exact) {
  Data& data = Shared();
  std::vector<RValue> work(data.values.size());
  for (auto _ : state) {
    state.PauseTiming();
    // Puts the unsorted order back before each pass; without it, later passes would sort sorted
    // data.
    memcpy(static_cast<void*>(work.data()), data.values.data(), sizeof(RValue) * work.size());
    state.ResumeTiming();
    if (exact) {
      std::sort(work.begin(), work.end(),
                [](const RValue& a, const RValue& b) { return QXCompareValSort(&a, &b) < 0; });
    } else {
      // The tolerant ordering is not a strict weak ordering among numbers,
      // so it is only safe with a merge sort.
      std::stable_sort(work.begin(), work.end(),
                       [](const RValue& a, const RValue& b) { return QXCompareVal(&a, &b, theprec) < 0; });
    }
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_SortValuesExact(benchmark::State& state) { SortValues(state, true); }
BENCHMARK(BM_SortValuesExact)->Unit(benchmark::kMillisecond);

// Tolerance breaks transitivity. Were it 0.5, then 0 would equal 0.4 and 0.4 equal 0.8, yet 0
// would sort before 0.8.
void BM_StableSortValuesTolerant(benchmark::State& state) { SortValues(state, false); }
BENCHMARK(BM_StableSortValuesTolerant)->Unit(benchmark::kMillisecond);

void BM_SortVariant(benchmark::State& state) {
  Data& data = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    auto work = data.variants;
    state.ResumeTiming();
    std::sort(work.begin(), work.end(), [](const auto& a, const auto& b) {
      // Different kinds compare by index, so all numbers come before all strings.
      if (a.index() != b.index()) return a.index() < b.index();
      if (a.index() == 0) return std::get<0>(a) < std::get<0>(b);
      return std::get<1>(a) < std::get<1>(b);
    });
    benchmark::DoNotOptimize(work.data());
    state.PauseTiming();
    // Frees the strings while the clock is stopped; otherwise the destructor would do it in timed
    // code.
    work.clear();
    work.shrink_to_fit();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SortVariant)->Unit(benchmark::kMillisecond);

// The floor: no kind is checked in any comparison, and the two sorts together cover the same
// 100,000 items.
void BM_SortDoublesAndStrings(benchmark::State& state) {
  Data& data = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    auto numbers = data.numbers;
    auto texts = data.texts;
    state.ResumeTiming();
    std::sort(numbers.begin(), numbers.end());
    std::sort(texts.begin(), texts.end());
    benchmark::DoNotOptimize(numbers.data());
    benchmark::DoNotOptimize(texts.data());
    state.PauseTiming();
    texts.clear();
    texts.shrink_to_fit();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SortDoublesAndStrings)->Unit(benchmark::kMillisecond);

}  // namespace
