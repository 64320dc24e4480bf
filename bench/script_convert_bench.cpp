// script_convert_bench.cpp -- ToNumber of number texts, the conversion the
// number getters run for every string argument, against the C library's
// strtod on the same texts in the same run. Goal: the ratio counter (layer
// time / strtod time) at most 1.5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/rvalue.h"
#include "engine/script/js_convert.h"

namespace {

constexpr size_t kTexts = 1000000;

// A million texts of integers, decimals and exponents as games write them.
const std::vector<RValue>& Texts() {
  static std::vector<RValue> texts = [] {
    std::vector<RValue> t(kTexts);
    uint32_t seed = 12345;
    char buffer[64];
    for (size_t i = 0; i < kTexts; ++i) {
      seed = seed * 1664525u + 1013904223u;
      switch (i % 3) {
        case 0: snprintf(buffer, sizeof buffer, "%u", seed % 100000); break;
        case 1: snprintf(buffer, sizeof buffer, "%.6f", (seed % 1000000) / 997.0); break;
        default: snprintf(buffer, sizeof buffer, "%.9g", (seed % 1000000) * 1.7e-9); break;
      }
      RValue_SetUndefined(&t[i]);
      QXCreateString(&t[i], buffer);
    }
    return t;
  }();
  return texts;
}

double LayerPass(const std::vector<RValue>& texts) {
  double sum = 0;
  RValue out;
  for (const RValue& text : texts) {
    F_JS_ToNumber(&out, &text);
    sum += out.val;
  }
  return sum;
}

double StrtodPass(const std::vector<RValue>& texts) {
  double sum = 0;
  for (const RValue& text : texts) sum += strtod(text.pRefString->m_thing, nullptr);
  return sum;
}

void BM_ToNumberAgainstStrtod(benchmark::State& state) {
  const std::vector<RValue>& texts = Texts();
  using Clock = std::chrono::steady_clock;
  Clock::duration layer{}, library{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(LayerPass(texts));
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(StrtodPass(texts));
    auto t2 = Clock::now();
    layer += t1 - t0;
    library += t2 - t1;
  }
  double ratio = std::chrono::duration<double>(layer).count() / std::chrono::duration<double>(library).count();
  state.counters["ratio"] = ratio;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kTexts));
  if (ratio > 1.5) state.SkipWithError("ToNumber is more than 1.5 times the time of strtod");
}
BENCHMARK(BM_ToNumberAgainstStrtod)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
