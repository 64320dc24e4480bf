// object_test_support.h -- a small object table built in code, events whose
// compiled code records what ran (object, type, subtype, self), and a fake
// running room for the dispatch and instance tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/link_record.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "tests/support/scoped_value.h"
#include "tests/support/script_errors.h"

namespace object_test {

struct Ran {
  int object, type, number, self;
  bool operator==(const Ran&) const = default;
};
inline std::vector<Ran> g_ran;
inline void (*g_onRun)(CInstance* self, CInstance* other) = nullptr;

inline void RecordRun(CInstance* self, CInstance* other) {
  g_ran.push_back(Ran{Current_Object, Current_Event_Type, Current_Event_Number, self ? self->m_id : -1});
  if (g_onRun) g_onRun(self, other);
}
inline const CompiledFunctionEntry g_recorder{"osl_Object_test_event", CompiledFunction(RecordRun)};

// An event whose code records its run.
inline CEvent* RecordingEvent() {
  auto* code = new CCode(-1, false);
  code->m_pFunc = &g_recorder;
  return CEvent_WithCode(code);
}

// The running room: its instance lists (the running world's while a case
// runs), and its active list as a plain list of instances in order.
inline RoomInstances g_world;
inline std::vector<CInstance*> g_room;
// The room holds no instances any more.
inline void EmptyRoom() {
  g_room.clear();
  g_world.m_Active = RoomInstanceList{};
}

struct Fixture : test_errors::ScriptErrors {
  // The seams as the case found them come back when it ends, so a later
  // case in the same process finds the program's.
  test_support::ScopedValue<InstanceWorldHooks> savedWorldHooks_{g_InstanceWorldHooks, InstanceWorldHooks{}};
  test_support::ScopedValue<RoomInstances*> savedRunInstances_{g_RunInstances, &g_world};
  test_support::ScopedValue<int> savedNewRoom_{New_Room, ROOM_NONE};

  void SetUp() override {
    ScriptErrors::SetUp();
    Object_Init();
    INITIALIZE_Instance_Class();
    g_ran.clear();
    g_onRun = nullptr;
    g_room.clear();
    DeferredLists_Free();
    g_world = RoomInstances{};
    g_RunInstances = &g_world;
    New_Room = ROOM_NONE;
    g_InstanceWorldHooks = InstanceWorldHooks{};
  }
  void TearDown() override {
    for (CInstance* i : owned) delete i;
    owned.clear();
    DeferredLists_Free();
    FINALIZE_Instance_Class();
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
    ScriptErrors::TearDown();
  }
  // An object at index (the table grows to cover it) with a parent index.
  CObjectZU* AddObject(int index, int parent = -1, const char* name = nullptr) {
    auto* o = new CObjectZU(index);
    o->m_parentIndex = parent;
    std::string n = name ? name : "obj" + std::to_string(index);
    o->SetName(n.c_str());
    g_ObjectHash->Insert(index, o);
    if (g_ObjectNumber <= index) g_ObjectNumber = index + 1;
    PatchParents();
    return o;
  }
  void SetEvent(CObjectZU* o, int type, int subtype) {
    CEvent* slot = o->QXCreateEvent(type, subtype);
    ASSERT_NE(slot, nullptr);
    CEvent_Free(slot);
    o->m_events[type].events[subtype] = RecordingEvent();
  }
  // An instance of object at (x, y) in the id table and the room's list.
  CInstance* Make(int object, float x = 0, float y = 0) {
    auto* i = new CInstance(x, y, nextId++, object, true);
    Instance_AddToIDTable(i);
    if (!g_room.empty()) g_room.back()->m_pNext = i;
    i->m_pPrev = g_room.empty() ? nullptr : g_room.back();
    g_room.push_back(i);
    g_world.m_Active.first = g_room.front();
    g_world.m_Active.last = i;
    g_world.m_Active.count = static_cast<int>(g_room.size());
    owned.push_back(i);
    return i;
  }
  std::vector<CInstance*> owned;
  int nextId = INSTANCE_FIRST_ID;
};

}  // namespace object_test
