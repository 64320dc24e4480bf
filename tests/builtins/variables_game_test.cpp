// variables_game_test.cpp -- the global variables: bounded argument access,
// lives and health events, input and error state, folders, and the physics
// rows without a physics world.
#include <gtest/gtest.h>

#include "engine/builtins/variables_game.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script.h"
#include "engine/data/full_path.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/sprite/font_glyph_cache.h"
#include "tests/builtins/variables_test_access.h"
#include "tests/object/object_test_support.h"
#include "tests/support/script_errors.h"

namespace {

using var_test::Get;
using var_test::GetText;
using var_test::GetValue;
using var_test::Set;

// Three arguments of a running script: 1, "two" and the array [7, 8].
struct ScriptArguments : test_errors::ScriptErrors {
  // The cells are given a kind before anything else, so the teardown can free all four of them,
  // the unused fourth included.
  void SetUp() override {
    ScriptErrors::SetUp();
    for (RValue& c : cells) RValue_SetUndefined(&c);
    RValue_SetReal(&cells[0], 1);
    QXCreateString(&cells[1], "two");
    CreateArray(&cells[2], 2, 7.0, 8.0);
    // The argument rows read these two globals. The count is one less than the cells there are, so
    // a write to index 3 would land in memory the test owns and can inspect.
    Argument = cells;
    g_ArgumentCount = 3;
  }
  // Argument points into this fixture, so it is cleared before the fixture goes away. Left set, it
  // would dangle into the next test.
  void TearDown() override {
    for (RValue& c : cells) FREE_RValue(&c);
    Argument = nullptr;
    g_ArgumentCount = 0;
    ScriptErrors::TearDown();
  }
  RValue cells[4];  // one spare cell beyond the count must never be written
};

TEST_F(ScriptArguments, NumberedArgumentsReadUpToTheCount) {
  EXPECT_EQ(Get(nullptr, "argument0"), 1);
  EXPECT_EQ(GetText(nullptr, "argument1"), "two");
  EXPECT_EQ(Get(nullptr, "argument2", 1), 8);  // element of an array argument
  RValue v = GetValue(nullptr, "argument3");
  EXPECT_EQ(RValue_Kind(&v), VALUE_UNDEFINED);
  EXPECT_EQ(Get(nullptr, "argument_count"), 3);
}

// Unlike the numbered row argument3, which is tested above for its undefined value alone, the
// indexed form is also expected to report an error. Index 3 is the first past the count, 15 the
// last of the numbered rows and -1 lies below them.
TEST_F(ScriptArguments, IndexedReadOutsideTheCountIsAFatalError) {
  RValue none = GetValue(nullptr, "argument");  // no index is not an argument
  EXPECT_EQ(RValue_Kind(&none), VALUE_UNDEFINED);
  EXPECT_NE(LastError().find("illegal access of argument, argument is not provided to script"), std::string::npos);
  EXPECT_EQ(GetText(nullptr, "argument", 1), "two");
  for (int bad : {3, 15, -1}) {
    SCOPED_TRACE(bad);
    RValue v = GetValue(nullptr, "argument", bad);
    EXPECT_EQ(RValue_Kind(&v), VALUE_UNDEFINED);
    EXPECT_NE(LastError().find("illegal access of argument"), std::string::npos);
  }
}

// Three outcomes depend on the index: below the count the cell is replaced, from the count up to
// 15 the write fails with an error, and outside 0 to 15 it lands in argument 0. The helper takes
// the value first and the index second, so (5, 2) stores 5 in argument 2.
TEST_F(ScriptArguments, WritesBeyondTheReceivedArgumentsAreRefusedAndOutsideTheRowsWriteArgumentZero) {
  EXPECT_TRUE(Set(nullptr, "argument", 5, 2));  // whole argument replaced
  EXPECT_EQ(Get(nullptr, "argument2"), 5);
  EXPECT_TRUE(Set(nullptr, "argument0", 9));
  EXPECT_EQ(Get(nullptr, "argument", 0), 9);
  EXPECT_FALSE(Set(nullptr, "argument", 4, 3));
  EXPECT_NE(LastError().find("illegal access of argument"), std::string::npos);
  EXPECT_TRUE(Set(nullptr, "argument", 4, 20));  // outside 0-15: argument 0
  EXPECT_EQ(Get(nullptr, "argument0"), 4);
  EXPECT_TRUE(Set(nullptr, "argument", 9, -2));
  EXPECT_FALSE(Set(nullptr, "argument3", 4));
  EXPECT_NE(LastError().find("illegal access of argument"), std::string::npos);
  EXPECT_FALSE(Set(nullptr, "argument15", 4));
  EXPECT_NE(LastError().find("illegal access of argument"), std::string::npos);
  EXPECT_EQ(RValue_Kind(&cells[3]), VALUE_UNDEFINED);
  // Argument 0 still holds the 9 written through index -2, so the refused writes of 4 to argument3
  // and argument15 did not fall back to it.
  EXPECT_EQ(Get(nullptr, "argument0"), 9);
}

TEST_F(ScriptArguments, NoRunningScriptHasNoArguments) {
  // With a null pointer and a count of zero, the count has to be tested before the cells are
  // touched: the write reports the error and the read gives undefined.
  Argument = nullptr;
  g_ArgumentCount = 0;
  EXPECT_FALSE(Set(nullptr, "argument0", 1));
  EXPECT_NE(LastError().find("illegal access of argument"), std::string::npos);
  RValue v = GetValue(nullptr, "argument0");
  EXPECT_EQ(RValue_Kind(&v), VALUE_UNDEFINED);
  Argument = cells;
}

// Lives and health events run Other 6 and Other 9 on every instance.
struct LifeEvents : object_test::Fixture {
  // Both events sit on one object with two instances, so raising an event once adds 2 to its
  // count.
  void SetUp() override {
    Fixture::SetUp();
    CObjectZU* o = AddObject(0);
    SetEvent(o, EVENT_OTHER, 6);
    SetEvent(o, EVENT_OTHER, 9);
    Make(0);
    Make(0);
    // Lives and Health are globals, so each test starts from set values. Health begins above zero
    // because its event needs a fall from there.
    Lives = -1;
    Health = 100;
  }
  // Counts the recorded runs of one Other event. The record is not emptied between steps of a
  // test, so the expected numbers add up: 2 after the first raise, 4 after the second.
  int Runs(int subtype) {
    int n = 0;
    for (const object_test::Ran& r : object_test::g_ran) n += r.type == EVENT_OTHER && r.number == subtype;
    return n;
  }
};

// The event needs a fall from above zero to zero or less. Going 3 to 0 raises it, 0 to -1 and -1
// to 5 do not, and 5 to 0.4 raises it again because the value is rounded before the test.
TEST_F(LifeEvents, LivesFallingToZeroRaisesOtherSixOnEveryInstance) {
  Set(nullptr, "lives", 3);
  EXPECT_EQ(Runs(6), 0);
  Set(nullptr, "lives", 0);
  EXPECT_EQ(Runs(6), 2);
  Set(nullptr, "lives", -1);  // from 0: nothing
  Set(nullptr, "lives", 5);
  EXPECT_EQ(Runs(6), 2);
  Set(nullptr, "lives", 0.4);  // rounds to 0
  EXPECT_EQ(Runs(6), 4);
  EXPECT_EQ(Get(nullptr, "lives"), 0);
}

// Health is not rounded as lives are: 0.0001 is still above zero and raises nothing. Falling from
// 50 to 0 raises the event once for both instances, and going on to -3 adds nothing, though -3 is
// stored without clamping.
TEST_F(LifeEvents, HealthNotAboveZeroRaisesOtherNine) {
  Set(nullptr, "health", 0.0001);
  EXPECT_EQ(Runs(9), 0);
  Set(nullptr, "health", 50);
  Set(nullptr, "health", 0);
  EXPECT_EQ(Runs(9), 2);
  Set(nullptr, "health", -3);
  EXPECT_EQ(Runs(9), 2);
  EXPECT_EQ(Get(nullptr, "health"), -3);
}

// These tests change globals that outlive them, so the teardown puts them back. The directory must
// be null again or the next test could not set its own, and the captions are counted strings whose
// reference is dropped before the pointer is cleared.
struct GameVariables : test_errors::ScriptErrors {
  void TearDown() override {
    MEM_FREE(g_pWorkingDirectory);
    g_pWorkingDirectory = nullptr;
    for (RefString** held : {&Score_Caption, &Lives_Caption, &Health_Caption}) {
      if (*held) (*held)->dec();
      *held = nullptr;
    }
    IO_String_Clear();
    ScriptErrors::TearDown();
  }
};

// The directory is the path up to and including its last separator, slash or backslash. Once set
// it stays, so the test frees and nulls the pointer to set another. A bare file name leaves the
// pointer null: the variable then reads "/" and a later call can still set it.
TEST_F(GameVariables, WorkingDirectoryComesFromTheGameFile) {
  Variable_SetWorkingDirectory("/a/b/game.ios");
  EXPECT_EQ(GetText(nullptr, "working_directory"), "/a/b/");
  Variable_SetWorkingDirectory("/other/game.ios");  // set once
  EXPECT_EQ(GetText(nullptr, "working_directory"), "/a/b/");
  MEM_FREE(g_pWorkingDirectory);
  g_pWorkingDirectory = nullptr;
  Variable_SetWorkingDirectory("game.ios");
  EXPECT_EQ(g_pWorkingDirectory, nullptr);
  EXPECT_EQ(GetText(nullptr, "working_directory"), "/");
  Variable_SetWorkingDirectory("C:\\games\\game.ios");
  EXPECT_EQ(GetText(nullptr, "working_directory"), "C:\\games\\");
}

// A number written to keyboard_string leaves it empty, while one written to keyboard_lastchar is
// refused and the old character stays. Of a longer text keyboard_lastchar keeps the first
// character, so "Qx" reads back as "Q".
TEST_F(GameVariables, KeyboardStringAndLastChar) {
  var_test::SetText(nullptr, "keyboard_string", "hello");
  EXPECT_EQ(GetText(nullptr, "keyboard_string"), "hello");
  Set(nullptr, "keyboard_string", 7);
  EXPECT_EQ(GetText(nullptr, "keyboard_string"), "");
  var_test::SetText(nullptr, "keyboard_lastchar", "Qx");
  EXPECT_EQ(GetText(nullptr, "keyboard_lastchar"), "Q");
  EXPECT_FALSE(Set(nullptr, "keyboard_lastchar", 65));
  EXPECT_EQ(GetText(nullptr, "keyboard_lastchar"), "Q");
}

TEST_F(GameVariables, ErrorStateAndCaptions) {
  // The limit here is 0.5 itself, which counts as true. The instance flag visible rounds to even
  // instead and takes 0.5 as false, so the two conversions are not interchangeable.
  Set(nullptr, "error_occurred", 0.5);
  EXPECT_EQ(Get(nullptr, "error_occurred"), 1);
  Set(nullptr, "error_occurred", 0.49);
  EXPECT_EQ(Get(nullptr, "error_occurred"), 0);
  EXPECT_EQ(GetText(nullptr, "caption_score"), "");
  var_test::SetText(nullptr, "caption_score", "Points: ");
  EXPECT_EQ(GetText(nullptr, "caption_score"), "Points: ");
  // The score is kept as a whole number, so 10.5 reads back as 10.
  Set(nullptr, "score", 10.5);
  EXPECT_EQ(Get(nullptr, "score"), 10);
  Set(nullptr, "show_score", 1);
  EXPECT_TRUE(Score_ShowCaptionSet);
}

TEST_F(GameVariables, ConstantsAndStartValues) {
  EXPECT_EQ(Get(nullptr, "font_texture_page_size"), 1024);
  EXPECT_EQ(Get(nullptr, "webgl_enabled"), 1);
  EXPECT_EQ(Get(nullptr, "async_load"), -1);
  EXPECT_EQ(Get(nullptr, "event_data"), -1);
  RValue p = GetValue(nullptr, "pointer_invalid");
  EXPECT_EQ(RValue_Kind(&p), VALUE_PTR);
  // The value is of pointer kind, so its 64-bit integer field is compared, not a real number.
  EXPECT_EQ(p.v64, -1);
  RValue u = GetValue(nullptr, "undefined");
  EXPECT_EQ(RValue_Kind(&u), VALUE_UNDEFINED);
  // Two reads may fall on the same tick, so equal times are accepted; the clock must just not run
  // backwards. Months count from 1, weekdays from 0.
  double t1 = Get(nullptr, "current_time"), t2 = Get(nullptr, "current_time");
  EXPECT_LE(t1, t2);
  double month = Get(nullptr, "current_month"), weekday = Get(nullptr, "current_weekday");
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(weekday, 0);
  EXPECT_LE(weekday, 6);
}

struct PhysicsVariables : object_test::Fixture {};

// Two separate checks guard the setters. phy_position_x fails for want of a world in the room,
// whereas phy_bullet gets past that and fails for want of a body, naming the object in its
// message, which is why the object is given a name here.
TEST_F(PhysicsVariables, WithoutAWorldGettersAreUndefinedAndSettersReport) {
  AddObject(0, -1, "obj_ball");
  CInstance* ball = Make(0);
  CRoom room;
  Run_Room = &room;
  RValue v = GetValue(ball, "phy_position_x");
  EXPECT_EQ(RValue_Kind(&v), VALUE_UNDEFINED);
  EXPECT_FALSE(Set(ball, "phy_position_x", 3));
  EXPECT_EQ(LastError(), "Can not set any physics properties as physics has not been in this room.");
  EXPECT_FALSE(Set(ball, "phy_bullet", 1));  // needs only the body
  EXPECT_EQ(LastError(),
            "Can not set the physics property for object \"obj_ball\", as physics have not been enabled for this "
            "object.");
  EXPECT_FALSE(Set(ball, "phy_mass", 1));  // read-only
  // The room is a local of this test, so the global must let go of it before the test body ends
  // and the teardown runs.
  Run_Room = nullptr;
}

}  // namespace
