// step_world.h -- a small world made at run time for step tests: objects
// with events bound to a recording test function, and a live room with
// instances.
#pragma once

#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>
#include "engine/app/event_passes.h"
#include "engine/app/frame_loop.h"
#include "engine/app/wiring.h"
#include "engine/app/room_switch.h"
#include "engine/core/code_entry.h"
#include "engine/core/link_record.h"
#include "engine/core/timing.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_native.h"
#include "engine/gfx/gl_view.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/object/timeline.h"
#include "engine/room/deferred_changes.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/app/fresh_shell.h"

namespace step_world {

// Events in the order they ran, one string each: the short event name, a space and the instance
// id. Inline, so every source file that includes this header shares one log.
inline std::vector<std::string> g_events;
using Behaviour = void (*)(CInstance* self);
// Optional extra action for a test's events; SetUp resets it to null so that one test's action
// does not run in the next.
inline Behaviour g_behaviour = nullptr;

// Takes the event's name from the current-event globals, not from its arguments, so they must be
// set when it is called. A null self is logged with id 0.
inline void Record(CInstance* self, CInstance*) {
  g_events.push_back(std::string(Get_Event_Name_Short(Current_Event_Type, Current_Event_Number)) + " " +
                     std::to_string(self ? self->m_id : 0));
  // Runs after the entry is logged, so events that the behaviour itself triggers appear after the
  // one that caused them.
  if (g_behaviour) g_behaviour(self);
}
// Each recording code entry points at this one row, so it has to outlive them all.
inline const CompiledFunctionEntry kRecord = {"osl_Record", CompiledFunction(&Record)};

class StepWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    Current_Event_Type = 0;  // no event running
    g_events.clear();
    g_behaviour = nullptr;
    Timing_Init();
    Object_Register();  // the id table and the seams objects and instances serve
    Wiring_Install();
    INITIALIZE_Run_Global();
    Object_Init();
    TimeLine_Init();
    Room_Init();
    room_ = new CRoom();
    Run_Room_List.Grow(1);
    Run_Room_List.rooms[0] = room_;
    Current_Room = 0;
    Run_Room_Set(room_);
    New_Room = ROOM_NONE;
  }
  void TearDown() override {
    Run_FreeRooms();
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
    TimeLine_Quit();  // events own their code entries
  }

  // Makes a new entry on each call because the event it is given to owns it; two events must not
  // share one.
  CCode* RecordingCode() {
    CCode* code = new CCode(-1, false);
    code->m_kind = CODE_KIND_CODE;
    code->m_pFunc = &kRecord;
    return code;
  }
  // Returns the new object's index, which a later call can pass as parent; -1 leaves it without
  // one.
  int AddObject(int parent = -1) {
    int index = Object_Add();
    Object_Data(index)->m_parentIndex = parent;
    PatchParents();
    return index;
  }
  // Binding the same event twice replaces the first binding.
  void On(int object, int type, int subtype) {
    CObjectZU* o = Object_Data(object);
    o->QXCreateEvent(type, subtype);
    CEvent*& slot = o->m_events[type].events[subtype];
    // The slot's present event is released before the pointer to it is overwritten.
    CEvent_Free(slot);
    slot = CEvent_WithCode(RecordingCode());
    Create_Object_Lists();
  }
  CInstance* Place(float x, float y, int object) { return room_->AddInstance(x, y, object); }

  CRoom* room_ = nullptr;
};

}  // namespace step_world
