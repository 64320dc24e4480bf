// script_object_bench.cpp -- slot access of script objects (the variable
// access of compiled code): slot-map hits, flat cells, and a collection of a
// few thousand live objects.
#include <benchmark/benchmark.h>

#include "engine/core/collector.h"
#include "engine/core/script_object.h"

namespace {

void BM_SlotMapHit(benchmark::State& state) {
  QXObjectBase* o = QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false);
  const int slots = static_cast<int>(state.range(0));
  // Each slot is written before timing starts, so the loop only looks up slots that already exist.
  for (int s = 0; s < slots; ++s) RValue_SetReal(o->InternalGetQXVar(s), s);
  int s = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(o->GetSlotRef(s));
    if (++s == slots) s = 0;
  }
}
BENCHMARK(BM_SlotMapHit)->Arg(4)->Arg(32);

void BM_FlatSlot(benchmark::State& state) {
  QXObjectBase* o = QXObjectBase::Alloc(32, static_cast<int>(VALUE_UNSET), true);
  int s = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(o->GetSlotRef(s));
    // The mask can wrap the index because 32 is a power of two: from 31, 31 + 1 = 32 and 32 & 31
    // is 0.
    s = (s + 1) & 31;
  }
}
BENCHMARK(BM_FlatSlot);

void BM_CollectLiveObjects(benchmark::State& state) {
  g_fJSGarbageCollection = true;
  if (!g_pGlobal) g_pGlobal = QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false);
  // The objects form one chain: each is stored in slot 0 of the one before it, starting at the
  // global, so the last is reached only through all the others. A later call overwrites the
  // global's slot 0 and so unhooks the earlier chain.
  QXObjectBase* last = g_pGlobal;
  for (int i = 0; i < state.range(0); ++i) {
    QXObjectBase* o = QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false);
    RValue* cell = last->InternalGetQXVar(0);
    cell->pObj = o;
    cell->flags = 0;
    cell->kind = VALUE_OBJECT;
    last = o;
  }
  for (auto _ : state) MarkAndSweep(nullptr);
}
BENCHMARK(BM_CollectLiveObjects)->Arg(5000);

}  // namespace
