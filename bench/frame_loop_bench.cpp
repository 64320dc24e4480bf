// frame_loop_bench.cpp -- one game step of a room whose instances all run an
// empty Step event: the cost of the step passes per instance and per
// dispatched event, at 1,000 and 10,000 instances.
#include <benchmark/benchmark.h>

#include "engine/app/event_passes.h"
#include "engine/app/frame_loop.h"
#include "engine/core/code_entry.h"
#include "engine/core/link_record.h"
#include "engine/core/timing.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

namespace {

void EmptyStep(CInstance*, CInstance*) {}
const CompiledFunctionEntry kEmptyStep = {"osl_Object_bench_Step_0", CompiledFunction(&EmptyStep)};

// A room with n instances of one object that has only a Step event.
struct BenchRoom {
  CRoom* room = nullptr;
  CCode* code = nullptr;

  explicit BenchRoom(int n) {
    Timing_Init();
    INITIALIZE_Instance_Class();
    FrameLoop_Install();
    Object_Init();
    Room_Init();
    int index = Object_Add();
    code = new CCode(-1, false);
    code->m_kind = CODE_KIND_CODE;
    code->m_pFunc = &kEmptyStep;
    CObjectZU* object = Object_Data(index);
    object->QXCreateEvent(EVENT_STEP, 0);
    CEvent*& slot = object->m_events[EVENT_STEP].events[0];
    CEvent_Free(slot);
    slot = CEvent_WithCode(code);
    Create_Object_Lists();
    room = new CRoom();
    Run_Room = room;
    for (int i = 0; i < n; ++i) room->AddInstance(static_cast<float>(i % 640), static_cast<float>(i / 640), index);
    New_Room = ROOM_NONE;
  }
  ~BenchRoom() {
    Run_Room = nullptr;
    delete room;
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();  // the event deletes its code entry
  }
};

// The whole step: every stage, the deferred lists, the draw passes.
void BM_DoAStepEmptyStepEvents(benchmark::State& state) {
  BenchRoom bench(static_cast<int>(state.range(0)));
  for (auto _ : state) DoAStep();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DoAStepEmptyStepEvents)->Arg(1000)->Arg(10000);

// The Step pass alone: one dispatch per instance.
void BM_StepPassDispatch(benchmark::State& state) {
  BenchRoom bench(static_cast<int>(state.range(0)));
  for (auto _ : state) HandleStep(STEP_NORMAL);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepPassDispatch)->Arg(1000)->Arg(10000);

}  // namespace
