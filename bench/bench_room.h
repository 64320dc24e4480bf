// bench_room.h -- a room of n instances of one object that has one event,
// bound to a compiled function: the world the step and event benchmarks run.
#pragma once

#include "engine/app/frame_loop.h"
#include "engine/app/wiring.h"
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

struct BenchRoom {
  CRoom* room = nullptr;
  CCode* code = nullptr;

  BenchRoom(int n, int type, int subtype, const CompiledFunctionEntry* function) {
    Timing_Init();
    INITIALIZE_Instance_Class();
    Wiring_Install();
    Object_Init();
    Room_Init();
    int index = Object_Add();
    code = new CCode(-1, false);
    code->m_kind = CODE_KIND_CODE;
    code->m_pFunc = function;
    CObjectZU* object = Object_Data(index);
    object->QXCreateEvent(type, subtype);
    CEvent*& slot = object->m_events[type].events[subtype];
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
  BenchRoom(const BenchRoom&) = delete;
  BenchRoom& operator=(const BenchRoom&) = delete;
};
