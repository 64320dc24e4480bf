// memory_bench.cpp -- the size-class allocator against the C library's
// malloc/free for small blocks: a batch allocated then freed, and a tight
// allocate/free pair.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/core/memory_manager.h"

namespace {

// Each allocator runs the same two loops over the same block sizes, first while the process may
// still be single-threaded, then again through wrappers that start a thread and call the same
// loop. The two sets of figures therefore differ only in the state the process is in, and that
// state cannot be undone.
constexpr int kBatch = 1000;

void BM_MemoryManagerBatch(benchmark::State& state) {
  MemoryManager::Init();
  auto size = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(kBatch);
  for (auto _ : state) {
    // The vector is sized before the loop, so its own allocation is not timed.
    for (void*& p : blocks) p = MemoryManager::Alloc(size, __FILE__, __LINE__, false);
    benchmark::DoNotOptimize(blocks.data());
    // Blocks go back in the order they were handed out, not last first.
    for (void* p : blocks) MemoryManager::Free(p);
  }
  // One item is an allocation with its free, so an iteration counts 1000.
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MallocBatch(benchmark::State& state) {
  auto size = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(kBatch);
  for (auto _ : state) {
    for (void*& p : blocks) p = malloc(size);
    benchmark::DoNotOptimize(blocks.data());
    for (void* p : blocks) free(p);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MemoryManagerPair(benchmark::State& state) {
  MemoryManager::Init();
  auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = MemoryManager::Alloc(size, __FILE__, __LINE__, false);
    benchmark::DoNotOptimize(p);
    MemoryManager::Free(p);
  }
}

void BM_MallocPair(benchmark::State& state) {
  auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = malloc(size);
    // Without this the compiler may drop the malloc and free pair altogether.
    benchmark::DoNotOptimize(p);
    free(p);
  }
}

// Once a second thread has existed the manager takes its lock on every call
// (and the C library's allocator its atomic paths); these run last.
void StartAThread() {
  static bool started = false;
  // The join ends the thread before timing starts, so the loops meet no contention. The static
  // flag keeps repeated runs from starting another.
  if (!started) std::thread([] {}).join();
  started = true;
}

void BM_MemoryManagerPairThreaded(benchmark::State& state) {
  StartAThread();
  BM_MemoryManagerPair(state);
}

void BM_MallocPairThreaded(benchmark::State& state) {
  StartAThread();
  BM_MallocPair(state);
}

void BM_MemoryManagerBatchThreaded(benchmark::State& state) {
  StartAThread();
  BM_MemoryManagerBatch(state);
}

void BM_MallocBatchThreaded(benchmark::State& state) {
  StartAThread();
  BM_MallocBatch(state);
}

}  // namespace

// Benchmarks run in the order registered, so the threaded ones must stay below. The sizes are 8,
// 16, 32, 64, 128 and 256 bytes.
BENCHMARK(BM_MemoryManagerBatch)->RangeMultiplier(2)->Range(8, 256);
BENCHMARK(BM_MallocBatch)->RangeMultiplier(2)->Range(8, 256);
BENCHMARK(BM_MemoryManagerPair)->RangeMultiplier(2)->Range(8, 256);
BENCHMARK(BM_MallocPair)->RangeMultiplier(2)->Range(8, 256);
BENCHMARK(BM_MemoryManagerBatchThreaded)->RangeMultiplier(2)->Range(8, 256);
BENCHMARK(BM_MallocBatchThreaded)->RangeMultiplier(2)->Range(8, 256);
BENCHMARK(BM_MemoryManagerPairThreaded)->RangeMultiplier(2)->Range(8, 256);
BENCHMARK(BM_MallocPairThreaded)->RangeMultiplier(2)->Range(8, 256);
