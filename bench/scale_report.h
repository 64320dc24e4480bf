// scale_report.h -- how the benchmarks of cost against input size report a
// run at N and at 10N beside a plain floor doing the same kind of work, and
// fail when the engine's cost grows past 12 times and past the floor's.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace scale_report {

constexpr double kMostRatio = 12;

// Both sizes' times in seconds (the engine's and the floor's), their ratios,
// and the failure named what when the engine's growth passes kMostRatio and
// 1.2 times the floor's (the machine's own growth, its caches and its file
// system, shows in the floor's ratio).
inline void Report(benchmark::State& state, double atN, double at10N, double plainN, double plain10N,
                   const std::string& what, const std::string& floorName) {
  state.counters["n_ms"] = atN * 1e3;
  state.counters["10n_ms"] = at10N * 1e3;
  state.counters["ratio_10n"] = atN > 0 ? at10N / atN : 0;
  state.counters["plain_n_ms"] = plainN * 1e3;
  state.counters["plain_ratio_10n"] = plainN > 0 ? plain10N / plainN : 0;
  state.counters["over_plain_10n"] = plain10N > 0 ? at10N / plain10N : 0;
  const double floorRatio = plainN > 0 ? plain10N / plainN : 0;
  if (atN > 0 && at10N / atN > kMostRatio && at10N / atN > 1.2 * floorRatio) {
    static std::string error;  // the benchmark library keeps the pointer
    error = what + " grows faster than 12 times and than the floor's at 10N: " + std::to_string(atN * 1e3) +
            " ms, then " + std::to_string(at10N * 1e3) + " ms (" + floorName + " " + std::to_string(plainN * 1e3) +
            " ms, then " + std::to_string(plain10N * 1e3) + " ms)";
    state.SkipWithError(error.c_str());
  }
}

}  // namespace scale_report
