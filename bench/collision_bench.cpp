// collision_bench.cpp -- finding the colliding pairs of N moving instances:
// through the collision tree (dirty boxes re-placed, each instance searched)
// against testing every pair, at 100, 1,000 and 10,000 instances.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/wiring.h"
#include "engine/core/timing.h"
#include "engine/datafile/game_options.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/object/collision.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

// A room of n instances of one 16 x 16 box sprite, spread so that the
// number of neighbours per instance stays the same at every n.
struct BenchRoom {
  CRoom* room = nullptr;
  CSprite sprite;
  CSprite* items[1] = {&sprite};
  std::vector<CInstance*> instances;
  uint32_t seed = 1;
  bool savedFastCollision = true;

  explicit BenchRoom(int n, bool tree) {
    Timing_Init();
    INITIALIZE_Instance_Class();
    Wiring_Install();
    // Without the tree the instances are kept out of it: the option off
    // makes the live room's insertions and the moves leave it alone.
    savedFastCollision = option_use_fast_collision;
    option_use_fast_collision = tree;
    sprite.m_numb = 1;
    sprite.m_width = sprite.m_height = 16;
    sprite.m_bbox = tagQXRECT{0, 0, 15, 15};
    sprite.m_precise = false;
    g_SpriteItems = items;
    g_NumberOfSprites = 1;
    Object_Init();
    Room_Init();
    int index = Object_Add();
    Object_Data(index)->m_spriteIndex = 0;
    Create_Object_Lists();
    room = new CRoom();
    Run_Room = room;
    double side = std::sqrt(static_cast<double>(n)) * 40.0;
    for (int i = 0; i < n; ++i) {
      float x = static_cast<float>(Next() % static_cast<uint32_t>(side));
      float y = static_cast<float>(Next() % static_cast<uint32_t>(side));
      CInstance* inst = room->AddInstance(x, y, index);
      inst->SetSpriteIndex(0);
      inst->Compute_BoundingBox(tree);
      instances.push_back(inst);
    }
  }
  ~BenchRoom() {
    Run_Room = nullptr;
    delete room;
    FINALIZE_Collision();
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
    g_SpriteItems = nullptr;
    g_NumberOfSprites = 0;
    g_InstanceWorldHooks = InstanceWorldHooks{};
    option_use_fast_collision = savedFastCollision;
  }
  uint32_t Next() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  }
  // Every instance steps by -2 to 2 pixels on each axis.
  void Move() {
    for (CInstance* i : instances)
      i->SetPosition(i->m_x + static_cast<float>(Next() % 5) - 2, i->m_y + static_cast<float>(Next() % 5) - 2);
  }
};

struct PairCount {
  CInstance* tester;
  int pairs;
};

bool CountPair(CInstance* found, void* context) {
  auto* c = static_cast<PairCount*>(context);
  if (found > c->tester && c->tester->Collision_Instance(found, true)) ++c->pairs;
  return true;
}

void BM_CollisionPairsTree(benchmark::State& state) {
  BenchRoom bench(static_cast<int>(state.range(0)), true);
  int pairs = 0;
  for (auto _ : state) {
    bench.Move();
    UpdateTree();
    PairCount count{nullptr, 0};
    for (CInstance* i : bench.instances) {
      count.tester = i;
      CollisionTree::Rect r = Collision_TreeRect(i->m_bbox);
      int found = 0;
      g_tree->Search(g_tree->Root(), r, found, CountPair, &count);
    }
    pairs = count.pairs;
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = pairs;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollisionPairsTree)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oNLogN);

void BM_CollisionPairsBruteForce(benchmark::State& state) {
  BenchRoom bench(static_cast<int>(state.range(0)), false);
  int pairs = 0;
  const size_t n = bench.instances.size();
  for (auto _ : state) {
    bench.Move();
    for (CInstance* i : bench.instances) i->Compute_BoundingBox(false);
    pairs = 0;
    for (size_t a = 0; a < n; ++a)
      for (size_t b = a + 1; b < n; ++b)
        if (bench.instances[a]->Collision_Instance(bench.instances[b], true)) ++pairs;
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = pairs;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollisionPairsBruteForce)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oNSquared);

}  // namespace
