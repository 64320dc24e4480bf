// variables_room_test.cpp -- room, background and view variables of the
// live room: index rules with refused out-of-range writes, rounding, the
// room speed check, captions and the instance list.
#include <gtest/gtest.h>

#include "engine/datafile/game_header.h"
#include "engine/gfx/device.h"
#include "engine/object/instance.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/builtins/variables_test_access.h"
#include "tests/support/script_errors.h"

namespace {

using var_test::Get;
using var_test::GetText;
using var_test::Set;

// Puts a fresh room behind Run_Room for each test, because GoogleTest builds a new fixture object
// per test. Tests can therefore set a variable by name and inspect the room's fields directly,
// with no state carried over from another test's room.
struct RoomVariables : test_errors::ScriptErrors {
  void SetUp() override {
    ScriptErrors::SetUp();
    Run_Room = &room;
    g_isVireo = false;
  }
  void TearDown() override {
    // The room is a member of the fixture and dies with it, so the global pointer is cleared first
    // and never outlives its target.
    Run_Room = nullptr;
    ScriptErrors::TearDown();
  }
  CRoom room;
};

// An index outside 0 to 7 is not refused: the write answers true and lands on view 0, and a read
// with the same index comes from view 0 too. Backgrounds follow the same rule for writes.
TEST_F(RoomVariables, ViewIndexesOutsideTheViewsAddressViewZero) {
  EXPECT_TRUE(Set(nullptr, "view_wview", 320));  // no index: view 0
  EXPECT_EQ(room.m_views[0].wview, 320);
  EXPECT_TRUE(Set(nullptr, "view_wview", 200, 3));
  EXPECT_EQ(room.m_views[3].wview, 200);
  for (int bad : {8, 9, 12, -1, 32000}) {
    SCOPED_TRACE(bad);
    // The value changes with each index (648 for 8, 639 for -1), so a result left over from the
    // previous pass can't satisfy the checks.
    EXPECT_TRUE(Set(nullptr, "view_wview", 640 + bad, bad));
    EXPECT_EQ(room.m_views[0].wview, 640 + bad);
    EXPECT_EQ(Get(nullptr, "view_wview", bad), 640 + bad);
  }
  // The stray writes must not have reached views 1 to 7: view 3 keeps its 200 and the others still
  // match view 1.
  for (int i = 1; i < 8; ++i) EXPECT_EQ(room.m_views[i].wview, i == 3 ? 200 : room.m_views[1].wview) << i;
  EXPECT_TRUE(Set(nullptr, "background_x", 5, 8));
  EXPECT_EQ(room.m_backgrounds[0].x, 5);
  EXPECT_TRUE(Set(nullptr, "view_camera", 5, -3));
  EXPECT_EQ(room.m_views[0].cameraId, 5);
}

TEST_F(RoomVariables, PortsRoundTiesToEvenAndMarkTheExtents) {
  g_transRoomExtentsDirty = false;
  // The two halves together pin the rounding rule: rounding half up would turn 10.5 into 11, and
  // truncation would turn 11.5 into 11.
  Set(nullptr, "view_xport", 10.5);
  EXPECT_EQ(Get(nullptr, "view_xport"), 10);
  EXPECT_TRUE(g_transRoomExtentsDirty);
  Set(nullptr, "view_xport", 11.5);
  EXPECT_EQ(Get(nullptr, "view_xport"), 12);
  // Cleared again because the port writes have set it; otherwise the border write could not be
  // seen to leave it alone.
  g_transRoomExtentsDirty = false;
  Set(nullptr, "view_hborder", 3, 2);  // no extents mark
  EXPECT_FALSE(g_transRoomExtentsDirty);
  Set(nullptr, "view_angle", 30, 1);
  EXPECT_TRUE(g_transRoomExtentsDirty);
  EXPECT_EQ(room.m_views[1].angle, 30);
}

TEST_F(RoomVariables, RoomSpeedBelowOneIsAnErrorAndKeepsTheSpeed) {
  room.m_speed = 30;
  // 0.4 rounds to 0, which is below one, so the write fails with an error and the 30 set above
  // stays.
  EXPECT_FALSE(Set(nullptr, "room_speed", 0.4));
  EXPECT_NE(LastError().find("Trying to set the room speed to a value <= 0."), std::string::npos);
  EXPECT_EQ(Get(nullptr, "room_speed"), 30);
  EXPECT_TRUE(Set(nullptr, "room_speed", 0.7));  // rounds to 1, stores the truncation
  EXPECT_EQ(room.m_speed, 0);
  EXPECT_TRUE(Set(nullptr, "room_speed", 60.9));
  EXPECT_EQ(Get(nullptr, "room_speed"), 60);
}

TEST_F(RoomVariables, CaptionTakesStringsAndOtherKindsEmptyIt) {
  var_test::SetText(nullptr, "room_caption", "Level 1");
  EXPECT_EQ(GetText(nullptr, "room_caption"), "Level 1");
  // A number is not converted to "5"; it replaces the caption with an empty string, and the getter
  // still returns a string.
  Set(nullptr, "room_caption", 5);
  EXPECT_EQ(GetText(nullptr, "room_caption"), "");
}

// Links two instances by hand and reads them by position in the list. Unlike view indexes, a
// position outside the list, or none at all, does not fall back to the first element but gives -4.
TEST_F(RoomVariables, InstanceIdWalksTheActiveList) {
  INITIALIZE_Instance_Class();
  CInstance a(0, 0, 100010, 0, false), b(0, 0, 100011, 0, false);
  room.m_Active.first = &a;
  a.m_pNext = &b;
  room.m_Active.last = &b;
  room.m_Active.count = 2;
  EXPECT_EQ(Get(nullptr, "instance_count"), 2);
  EXPECT_EQ(Get(nullptr, "instance_id", 0), 100010);
  EXPECT_EQ(Get(nullptr, "instance_id", 1), 100011);
  EXPECT_EQ(Get(nullptr, "instance_id", 2), -4);
  EXPECT_EQ(Get(nullptr, "instance_id", -1), -4);
  EXPECT_EQ(Get(nullptr, "instance_id"), -4);
  // The room outlives the local instances, so the list is emptied before they go out of scope and
  // leaves no pointers to them.
  room.m_Active = RoomInstanceList{};
  a.m_pNext = nullptr;
  FINALIZE_Instance_Class();
}

TEST_F(RoomVariables, BackgroundsAndColours) {
  Set(nullptr, "background_colour", 255);
  EXPECT_EQ(Get(nullptr, "background_color"), 255);
  // A background with index -1 has no image to measure, so its width reads 0.
  room.m_backgrounds[2].index = -1;
  EXPECT_EQ(Get(nullptr, "background_width", 2), 0);
  Set(nullptr, "background_alpha", 0.25, 7);
  EXPECT_EQ(room.m_backgrounds[7].alpha, 0.25f);
  // A number counts as true only above 0.5: exactly 0.5 hides the background and 0.51 shows it.
  Set(nullptr, "background_visible", 0.5, 1);
  EXPECT_FALSE(room.m_backgrounds[1].visible);
  Set(nullptr, "background_visible", 0.51, 1);
  EXPECT_TRUE(room.m_backgrounds[1].visible);
}

TEST_F(RoomVariables, TransitionsAlwaysReadZero) {
  Set(nullptr, "transition_kind", 3);
  EXPECT_EQ(Get(nullptr, "transition_kind"), 0);
  Set(nullptr, "transition_steps", 80);
  EXPECT_EQ(Get(nullptr, "transition_steps"), 0);
}

// With no live room, setters answer false, while the getter still yields the real number 0 instead
// of leaving the result undefined.
TEST_F(RoomVariables, WithoutARoomWritesAreRefused) {
  Run_Room = nullptr;
  EXPECT_FALSE(Set(nullptr, "room_width", 100));
  EXPECT_FALSE(Set(nullptr, "view_xview", 1, 0));
  EXPECT_EQ(Get(nullptr, "room_width"), 0);
}

}  // namespace
