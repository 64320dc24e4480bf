// vm_check_bench.cpp -- the check of a code entry before its first run, on
// the entry a long array literal compiles to: N values pushed, then N
// popped. The check's time grows with the entry's length: at ten times the
// length (40,000 and 400,000 values) it takes about ten times as long.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/vm/vm.h"
#include "tools/datafile/assembler.h"

namespace {

std::vector<uint32_t> LongEntry(int n) {
  std::string source;
  for (int i = 0; i < n; ++i) source += "push.v local.100001\n";
  for (int i = 0; i < n; ++i) source += "popz.v\n";
  return datafile::Assemble(source);
}

void VmCheckLongEntry(benchmark::State& state) {
  // The check's tables come from the heap each time, not from fresh pages
  // the system maps and clears: what is timed is the check, whatever the
  // size.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  g_fSuppressErrors = true;
  VM::Init();
  VM_Install();
  const int n = static_cast<int>(state.range(0));
  const std::vector<uint32_t> words = LongEntry(n);
  for (auto _ : state) {
    VMBuffer buffer;
    buffer.m_size = static_cast<int32_t>(words.size() * 4);
    buffer.m_pBuffer = static_cast<uint8_t*>(MEM_ALLOC(words.size() * 4));
    memcpy(buffer.m_pBuffer, words.data(), words.size() * 4);
    buffer.m_ownsBuffer = true;
    // The whole entry is accepted, its deepest stack the N values.
    if (!VM_PrepareBuffer(&buffer, 0, "osl_long_entry") || buffer.m_maxDepth != 16 * n) {
      state.SkipWithError("the long entry was not checked as it should be");
      break;
    }
    benchmark::DoNotOptimize(buffer.m_pShapes);
  }
  state.counters["instructions"] = static_cast<double>(2 * n);
  // The allocator's own defaults again for the benchmarks after this one.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}
BENCHMARK(VmCheckLongEntry)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace
