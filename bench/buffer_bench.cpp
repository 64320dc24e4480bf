// buffer_bench.cpp -- typed f32 writes and reads of one million values
// through the byte buffer, against a plain loop that copies each value with
// memcpy into and out of an array.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/data/buffer.h"

namespace {

// Each benchmark makes one pass over 4,000,000 bytes per iteration, and the four differ only in
// direction and in whether the values go through Buffer_Standard with an RValue or through memcpy.
// Both sides report items per second, so a pair can be compared directly.
constexpr int kValues = 1000000;

void BM_BufferWriteF32(benchmark::State& state) {
  MemoryManager::Init();
  Buffer_Standard b(kValues * 4, buffer_fixed, 4);
  RValue v;
  for (auto _ : state) {
    // Rewinds the fixed-size buffer so that each pass covers the same bytes instead of carrying on
    // from the end of the last one.
    b.Seek(buffer_seek_start, 0);
    for (int i = 0; i < kValues; ++i) {
      RValue_SetReal(&v, i * 0.5);
      b.Write(buffer_f32, &v);
    }
    benchmark::DoNotOptimize(b.m_pData);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_BufferReadF32(benchmark::State& state) {
  MemoryManager::Init();
  Buffer_Standard b(kValues * 4, buffer_fixed, 4);
  RValue v;
  RValue_SetUndefined(&v);
  for (auto _ : state) {
    b.Seek(buffer_seek_start, 0);
    double sum = 0;
    for (int i = 0; i < kValues; ++i) {
      b.Read(buffer_f32, &v);
      sum += v.val;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_MemcpyWriteF32(benchmark::State& state) {
  std::vector<uint8_t> block(kValues * 4);
  for (auto _ : state) {
    uint8_t* p = block.data();
    for (int i = 0; i < kValues; ++i) {
      // The largest value, 499,999.5, still fits a float exactly, so narrowing loses nothing.
      float f = static_cast<float>(i * 0.5);
      memcpy(p + 4 * i, &f, 4);
    }
    benchmark::DoNotOptimize(block.data());
    // Makes the compiler treat the stored bytes as read, so it cannot drop the copies.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_MemcpyReadF32(benchmark::State& state) {
  std::vector<uint8_t> block(kValues * 4);
  // Lets the block's address escape, so the compiler cannot assume it still holds zeros and fold
  // the sum away.
  benchmark::DoNotOptimize(block.data());
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kValues; ++i) {
      float f;
      memcpy(&f, block.data() + 4 * i, 4);
      sum += f;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

}  // namespace

BENCHMARK(BM_BufferWriteF32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyWriteF32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferReadF32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyReadF32)->Unit(benchmark::kMillisecond);
