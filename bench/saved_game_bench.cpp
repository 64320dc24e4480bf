// saved_game_bench.cpp -- saving the running game with a room of 10,000
// instances and loading it back (the whole stream read into fresh rooms and
// swapped in), against a plain copy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "fuzz/saved_game_world.h"

namespace {

constexpr int kInstances = 10000;

void BuildBigRoom() {
  savedgame_world::Build();
  for (int i = 0; i < kInstances; ++i) Run_Room->AddInstance(static_cast<float>(i % 640), static_cast<float>(i / 640), 0);
}

void BM_SaveThenLoadRoomOf10000(benchmark::State& state) {
  BuildBigRoom();
  int id = CreateBuffer(1 << 20, buffer_grow, 1);
  IBuffer* b = GetIBuffer(id);
  for (auto _ : state) {
    b->m_Cursor = 0;
    Command_SaveGame(id);
    int bytes = b->m_Cursor;
    b->m_Cursor = 0;
    Command_LoadGame(id);
    if (!Check_LoadGameState()) state.SkipWithError("the load was refused");
    state.counters["bytes"] = bytes;
  }
  FreeIBuffer(id);
  savedgame_world::Drop();
}

void BM_CopySameBytes(benchmark::State& state) {
  BuildBigRoom();
  std::vector<uint8_t> saved = savedgame_world::Save();
  savedgame_world::Drop();
  std::vector<uint8_t> copy(saved.size());
  for (auto _ : state) {
    memcpy(copy.data(), saved.data(), saved.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(saved.size());
}

}  // namespace

BENCHMARK(BM_SaveThenLoadRoomOf10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMicrosecond);
