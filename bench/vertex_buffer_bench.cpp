// vertex_buffer_bench.cpp -- one million position-colour-texcoord vertices
// written through the vertex writers as scripts call them, with the fast
// set and with the validating set, and the same bytes as one memcpy, timed
// in the same run; the counters give validating / fast and fast / memcpy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/gfx/vertex_buffer.h"
#include "engine/gfx/vertex_format.h"

namespace {

constexpr int kVertices = 1000000;

// The id stays -1 when no function has that name, and the answer is then null; the benchmark reads
// that as a sign that nothing is registered yet. The table is read anew at each call, so the
// pointer belongs to the set registered at that moment.
TRoutine Row(const char* name) {
  int id = -1;
  Code_Function_Find(name, &id);
  return id >= 0 ? the_functions[id].function : nullptr;
}

void Invoke(TRoutine f, RValue* args, int argc) {
  RValue result;
  RValue_SetUndefined(&result);
  f(result, nullptr, nullptr, argc, args);
}

// Writes every vertex through the rows registered now; seconds taken.
double WriteAll(int buffer, int format) {
  // Looked up before the clock starts, so finding names is not timed, and anew for each run, since
  // a pointer kept from an earlier run could belong to the other set.
  TRoutine position = Row("vertex_position"), colour = Row("vertex_colour"), texcoord = Row("vertex_texcoord");
  RValue args[3];
  RValue_SetReal(&args[0], buffer);
  const auto start = std::chrono::steady_clock::now();
  VertexBuffer_Begin(buffer, format);
  for (int i = 0; i < kVertices; ++i) {
    // The positions walk a grid 1024 wide: vertex 1025 lands at (1, 1) and the last one, 999999,
    // at (575, 976).
    RValue_SetReal(&args[1], i & 1023);
    RValue_SetReal(&args[2], i >> 10);
    Invoke(position, args, 3);
    RValue_SetReal(&args[1], 0xFFFFFF);
    RValue_SetReal(&args[2], 1);
    Invoke(colour, args, 3);
    RValue_SetReal(&args[1], 0.5);
    RValue_SetReal(&args[2], 0.25);
    Invoke(texcoord, args, 3);
  }
  VertexBuffer_End(buffer);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_VertexWritersAgainstMemcpy(benchmark::State& state) {
  MemoryManager::Init();
  if (Row("vertex_position") == nullptr) {
    InitVertexFormats();
    InitBufferVertexFunctions();
  }
  VertexFormat_Begin();
  VertexFormat_AddPosition();
  VertexFormat_AddColour();
  VertexFormat_AddTexcoord();
  const int format = VertexFormat_End();
  // The stride sizes both the vertex buffer and the copy, so the memcpy moves as many bytes as the
  // writers fill. The product in the allocation is an int, which holds a million vertices of up to
  // 2147 bytes each.
  const int stride = GetVertexFormat(format)->stride;
  const int buffer = AllocBufferVertex(kVertices * stride);
  std::vector<uint8_t> copy(static_cast<size_t>(kVertices) * static_cast<size_t>(stride));
  double fast = 0, checked = 0, plain = 0;
  for (auto _ : state) {
    // The switch has to come before WriteAll, which fetches its function pointers on entry.
    Setup_VertexBufferFunctions(false);
    fast += WriteAll(buffer, format);
    Setup_VertexBufferFunctions(true);
    checked += WriteAll(buffer, format);
    const auto start = std::chrono::steady_clock::now();
    memcpy(copy.data(), GetBufferVertex(buffer)->data, copy.size());
    // Nothing reads the copy, so without these two barriers the compiler could drop the memcpy and
    // time nothing.
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    plain += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["fast_ms"] = 1000 * fast / static_cast<double>(state.iterations());
  state.counters["validating_ms"] = 1000 * checked / static_cast<double>(state.iterations());
  state.counters["memcpy_ms"] = 1000 * plain / static_cast<double>(state.iterations());
  // Both sums cover the same number of runs, so their ratio needs no division by the iterations.
  state.counters["validating_over_fast"] = checked / fast;
  state.counters["fast_over_memcpy"] = plain > 0 ? fast / plain : 0;
  state.SetItemsProcessed(state.iterations() * kVertices);
  FreeBufferVertex(buffer);
  VertexFormat_Delete(format);
}

}  // namespace

BENCHMARK(BM_VertexWritersAgainstMemcpy)->Unit(benchmark::kMillisecond)->Iterations(3);
