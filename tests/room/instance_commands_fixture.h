// instance_commands_fixture.h -- a small live room for the command and
// built-in tests: objects made in code (with recording events where asked),
// instances added through the room, and a call helper for registered
// built-ins by name.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/wiring.h"
#include "engine/builtins/activation_builtins.h"
#include "engine/builtins/motion_builtins.h"
#include "engine/builtins/query_builtins.h"
#include "engine/core/function_table.h"
#include "engine/room/deferred_changes.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "object/object_test_support.h"
#include "tests/support/scoped_value.h"

namespace commands_test {

struct Room : test_errors::ScriptErrors {
  // The seams as the case found them come back when it ends, so a later
  // case in the same process finds the program's.
  test_support::ScopedValue<InstanceWorldHooks> savedInstanceWorldHooks_{g_InstanceWorldHooks, InstanceWorldHooks{}};
  test_support::ScopedValue<RoomHooks> savedRoomHooks_{g_RoomHooks, RoomHooks{}};

  void SetUp() override {
    ScriptErrors::SetUp();
    Object_Init();
    INITIALIZE_Instance_Class();
    Room_Init();
    Wiring_Install();
    object_test::g_ran.clear();
    object_test::g_onRun = nullptr;
    room_maxid = INSTANCE_FIRST_ID;
    room = new CRoom();
    room->m_width = 640;
    room->m_height = 480;
    Run_Room_Set(room);
    New_Room = ROOM_NONE;
    MotionBuiltins_Register();
    QueryBuiltins_Register();
    Activation_Register();
    // Sprite 0: a 16 x 16 box with its origin at the top left.
    block.m_numb = 1;
    block.m_width = block.m_height = 16;
    block.m_bbox = tagQXRECT{0, 0, 15, 15};
    block.m_precise = false;
    spriteItems[0] = &block;
    g_SpriteItems = spriteItems;
    g_NumberOfSprites = 1;
  }
  void TearDown() override {
    Run_Room_Set(nullptr);
    delete room;
    DeferredLists_Free();
    Room_Free();
    FINALIZE_Instance_Class();
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
    FINALIZE_Code_Function();
    g_SpriteItems = nullptr;
    g_NumberOfSprites = 0;
    ScriptErrors::TearDown();
  }

  // A new object, optionally a child of parent.
  int Object(int parent = -1) {
    int index = Object_Add();
    Object_Data(index)->m_parentIndex = parent;
    PatchParents();
    return index;
  }
  // Gives the object a recording event.
  void Record(int object, int type, int subtype = 0) {
    CObjectZU* o = Object_Data(object);
    CEvent* slot = o->QXCreateEvent(type, subtype);
    ASSERT_NE(slot, nullptr);
    CEvent_Free(slot);
    o->m_events[type].events[subtype] = object_test::RecordingEvent();
    Create_Object_Lists();
  }
  CInstance* Add(int object, float x = 0, float y = 0) { return room->AddInstance(x, y, object); }
  // An instance with the 16 x 16 block sprite, solid when asked.
  CInstance* Block(int object, float x, float y, bool solid = false) {
    CInstance* i = Add(object, x, y);
    i->SetSpriteIndex(0);
    i->m_solid = solid;
    return i;
  }

  // Calls the registered built-in of that name with self and other.
  RValue Call(const char* name, std::initializer_list<RValue> args, CInstance* self = nullptr,
              CInstance* other = nullptr) {
    int id = -1;
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    if (id < 0) return result;
    std::vector<RValue> a(args);
    the_functions[id].function(result, self, other, static_cast<int>(a.size()), a.data());
    return result;
  }
  static RValue N(double d) {
    RValue v{};
    RValue_SetReal(&v, d);
    return v;
  }
  static double Real(const RValue& v) { return v.kind == VALUE_REAL ? v.val : -12345; }

  // Ids of the room's active list, in order.
  std::vector<int> Active() const {
    std::vector<int> ids;
    for (CInstance* i = room->m_Active.first; i; i = i->m_pNext) ids.push_back(i->m_id);
    return ids;
  }

  CRoom* room = nullptr;
  CSprite block;
  CSprite* spriteItems[1] = {};
};

}  // namespace commands_test
