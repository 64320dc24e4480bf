// external_call_bench.cpp -- a bound external function of four reals called
// through the external-function table against direct calls of the same
// symbol after the same conversion of the script values. The table's call
// may cost at most four times the direct one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/app/startup.h"
#include "engine/builtins/external_call_library.h"
#include "engine/core/rvalue.h"
#include "engine/platform/dynamic_library.h"

namespace {

constexpr int kCalls = 1000000;

void BM_ExternalCallFourReals(benchmark::State& state) {
  std::string lib = TUFFET_BENCH_EXT_LIB;
  std::string game = lib.substr(0, lib.rfind('/') + 1) + "game.ios";
  g_pGameName = game.data();
  g_InitFilePathBuffer = false;
  bool kinds[4] = {};
  int id = DLL_Define(lib.substr(lib.rfind('/') + 1).c_str(), "ext_weigh4", 0, 4, kinds, false);
  void* handle = DynamicLibraryOpen(lib.c_str(), nullptr);
  using Fn = double (*)(double, double, double, double);
  auto direct = reinterpret_cast<Fn>(DynamicLibrarySymbol(handle, "ext_weigh4"));
  if (id < 0 || direct == nullptr) {
    state.SkipWithError("the benchmark library could not be bound");
    return;
  }
  RValue args[4];
  for (int i = 0; i < 4; ++i) RValue_SetReal(&args[i], i + 0.5);
  RValue result;
  RValue_SetReal(&result, 0);
  double ratio = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
      DLL_Call(id, 4, args, &result);
      benchmark::DoNotOptimize(result.val);
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
      double a[4];
      for (int k = 0; k < 4; ++k) a[k] = QXGetReal(args, k);
      double r = direct(a[0], a[1], a[2], a[3]);
      benchmark::DoNotOptimize(r);
    }
    auto t2 = std::chrono::steady_clock::now();
    ratio = std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["table_to_direct"] = ratio;
  if (ratio > 4) state.SkipWithError("external calls cost more than four direct calls");
  DynamicLibraryClose(handle);
  DLL_FreeAll();
  g_pGameName = nullptr;
  g_InitFilePathBuffer = false;
}
BENCHMARK(BM_ExternalCallFourReals)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
