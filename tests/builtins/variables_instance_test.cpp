// variables_instance_test.cpp -- the per-instance built-in variables through
// the table: motion coupling and snapping, bounded alarm writes, flags,
// depth listing, image and path rules.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/room/deferred_changes.h"
#include "tests/builtins/variables_test_access.h"
#include "tests/support/script_errors.h"

namespace {

using var_test::Get;
using var_test::Set;

// The tests work on a single instance built directly, with no room around it. The fixture owns it
// and deletes it.
struct InstanceVariables : test_errors::ScriptErrors {
  void SetUp() override {
    ScriptErrors::SetUp();
    INITIALIZE_Instance_Class();
    inst = new CInstance(0, 0, 100001, 0, false);
  }
  // The instance goes before the class tables it was created under. The depth list holds plain
  // pointers to instances, so it is emptied too; otherwise the next test would find the deleted
  // one in it.
  void TearDown() override {
    delete inst;
    FINALIZE_Instance_Class();
    g_InstanceWorldHooks = InstanceWorldHooks{};
    g_InstanceChangeDepth.Free();
    ScriptErrors::TearDown();
  }
  CInstance* inst = nullptr;
};

// Vertical speed grows downwards, so direction 90 gives a vspeed of -2. The comparisons are exact:
// the cosine of 90 degrees comes out of floating point as a tiny non-zero number, and hspeed must
// still be 0.
TEST_F(InstanceVariables, DirectionAndSpeedGiveSnappedComponents) {
  struct Case {
    double direction, speed, hspeed, vspeed;
  };
  const Case cases[] = {{90, 2, 0, -2}, {180, 3, -3, 0}, {270, 1, 0, 1}, {45, std::sqrt(2.0), 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    // Stopping first clears the old components. The new direction must then survive at speed 0 for
    // the speed written next to follow it.
    Set(inst, "speed", 0);
    Set(inst, "direction", c.direction);
    Set(inst, "speed", c.speed);
    EXPECT_EQ(Get(inst, "hspeed"), c.hspeed);
    EXPECT_EQ(Get(inst, "vspeed"), c.vspeed);
  }
}

TEST_F(InstanceVariables, ComponentsGiveDirectionAndSpeed) {
  Set(inst, "hspeed", 0);
  Set(inst, "vspeed", 3);
  EXPECT_EQ(Get(inst, "direction"), 270);
  EXPECT_EQ(Get(inst, "speed"), 3);
  Set(inst, "vspeed", -3);
  EXPECT_EQ(Get(inst, "direction"), 90);
  // At this point both components are -3 and the motion is diagonal; clearing vspeed is what
  // leaves 180.
  Set(inst, "hspeed", -3);
  Set(inst, "vspeed", 0);
  EXPECT_EQ(Get(inst, "direction"), 180);
}

// The range is 0 up to but not including 360, so 360 becomes 0, -45 becomes 315 and 370 becomes
// 10. For 1e30 just the range is checked: taking 360 from a number that large does not change it,
// so repeated subtraction would never end.
TEST_F(InstanceVariables, DirectionIsBroughtIntoRange) {
  const double cases[][2] = {{-45, 315}, {720, 0}, {370, 10}, {360, 0}, {-90, 270}, {1e30, 0}};
  for (const auto& c : cases) {
    Set(inst, "direction", c[0]);
    double d = Get(inst, "direction");
    EXPECT_GE(d, 0) << c[0];
    EXPECT_LT(d, 360) << c[0];
    if (c[0] != 1e30) {
      EXPECT_EQ(d, c[1]) << c[0];
    }
  }
  Set(inst, "direction", std::nan(""));  // must not loop
  EXPECT_EQ(Get(inst, "direction"), 0);
}

TEST_F(InstanceVariables, AlarmIndexesOutsideTheTimersAddressTimerZero) {
  // Each timer starts at -1 so that a write to the wrong one shows up in the final sweep.
  for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) inst->m_alarm[i] = -1;
  EXPECT_TRUE(Set(inst, "alarm", 7, 3));
  EXPECT_EQ(inst->m_alarm[3], 7);
  EXPECT_TRUE(Set(inst, "alarm", 5));  // no index: timer 0
  EXPECT_EQ(inst->m_alarm[0], 5);
  for (int bad : {12, 15, -1, 32000 + 1}) {
    SCOPED_TRACE(bad);
    // The values differ from one pass to the next (92, 95, 89, 91), so an ignored write could not
    // pass for a stored one.
    EXPECT_TRUE(Set(inst, "alarm", 90 + bad % 10, bad));
    EXPECT_EQ(inst->m_alarm[0], 90 + bad % 10);
  }
  for (int i = 1; i < INSTANCE_ALARM_COUNT; ++i) EXPECT_EQ(inst->m_alarm[i], i == 3 ? 7 : -1);
  EXPECT_EQ(Get(inst, "alarm", 15), inst->m_alarm[0]);  // reads outside read timer 0
  EXPECT_EQ(Get(inst, "alarm", 3), 7);
}

// Halves go to the even neighbour: 0.5 becomes 0 and is false, 1.5 becomes 2 and is true. After
// that anything but zero counts as true, -1 included.
TEST_F(InstanceVariables, FlagsRoundToEvenBeforeTheTest) {
  const double cases[][2] = {{0.5, 0}, {-1, 1}, {2, 1}, {0, 0}, {1.5, 1}, {0.49, 0}};
  for (const auto& c : cases) {
    Set(inst, "visible", c[0]);
    EXPECT_EQ(Get(inst, "visible"), c[1]) << c[0];
  }
  Set(inst, "timeline_running", 1);
  Set(inst, "timeline_running", -1);  // true only above 0
  EXPECT_EQ(Get(inst, "timeline_running"), 0);
}

// Two real changes, to 10 and then to -5, leave one entry for the instance. After the list is
// cleared, writing the same depth adds none. NaN compares unequal to everything, so a bare test
// for change would let it in; it must be neither listed nor stored.
TEST_F(InstanceVariables, DepthChangesAreListedOnce) {
  Set(inst, "depth", 10);
  Set(inst, "depth", -5);
  Set(inst, "depth", -5);
  EXPECT_EQ(Get(inst, "depth"), -5);
  ASSERT_EQ(g_InstanceChangeDepth.count, 1);
  EXPECT_EQ(g_InstanceChangeDepth.items[0], inst);
  g_InstanceChangeDepth.Clear();
  Set(inst, "depth", -5);  // unchanged: not listed again
  Set(inst, "depth", std::nan(""));
  EXPECT_EQ(g_InstanceChangeDepth.count, 0);
  EXPECT_EQ(Get(inst, "depth"), -5);
}

// Writing a frame number sets image_index and stops the animation. Writing -1 sets the speed to 1,
// not back to the earlier 0.5, and leaves the index at 3.
TEST_F(InstanceVariables, ImageSingleDrivesIndexAndSpeed) {
  Set(inst, "image_speed", 0.5);
  EXPECT_EQ(Get(inst, "image_single"), -1);
  Set(inst, "image_single", 3);
  EXPECT_EQ(Get(inst, "image_index"), 3);
  EXPECT_EQ(Get(inst, "image_speed"), 0);
  EXPECT_EQ(Get(inst, "image_single"), 3);
  Set(inst, "image_single", -1);
  EXPECT_EQ(Get(inst, "image_speed"), 1);
  EXPECT_EQ(Get(inst, "image_index"), 3);
}

TEST_F(InstanceVariables, PositionMarksTheBoxOnlyWhenItMoves) {
  Set(inst, "x", 4);
  // The mark is cleared by hand because the first write to x may have set it; after that, just a
  // real move may set it again.
  inst->m_bboxDirty = false;
  Set(inst, "x", 4);
  EXPECT_FALSE(inst->m_bboxDirty);
  Set(inst, "y", 9);
  EXPECT_TRUE(inst->m_bboxDirty);
  EXPECT_EQ(Get(inst, "x"), 4);
  EXPECT_EQ(Get(inst, "y"), 9);
}

// Each variable has its own conversion. Both path positions are held within 0 to 1, so 1.5 gives 1
// and -2 gives 0. For image_blend -1.7 is cut to -1, whose 32 bits read as unsigned are
// 4294967295.
TEST_F(InstanceVariables, ValuesAreStoredWithTheirConversions) {
  Set(inst, "path_position", 1.5);
  EXPECT_EQ(Get(inst, "path_position"), 1);
  Set(inst, "path_positionprevious", -2);
  EXPECT_EQ(Get(inst, "path_positionprevious"), 0);
  Set(inst, "image_alpha", 5);  // no clamping
  EXPECT_EQ(Get(inst, "image_alpha"), 5);
  Set(inst, "image_blend", -1.7);  // truncated, kept as 32 bits
  EXPECT_EQ(Get(inst, "image_blend"), 4294967295.0);
  Set(inst, "path_endaction", 2.5);
  EXPECT_EQ(Get(inst, "path_endaction"), 2);
  Set(inst, "sprite_index", 12.9);  // no such sprite: stored, truncated
  EXPECT_EQ(Get(inst, "sprite_index"), 12);
  EXPECT_EQ(Get(inst, "image_number"), 0);
  EXPECT_EQ(Get(inst, "sprite_width"), 0);
  EXPECT_EQ(Get(inst, "x", 5), Get(inst, "x"));  // the index is ignored
  // A text that holds a number is converted when written to a numeric variable.
  var_test::SetText(inst, "x", "12");
  EXPECT_EQ(Get(inst, "x"), 12);
}

// The write stores the truncated number in the instance, but the read answers -1 as there is no
// room, so the field is checked directly.
TEST_F(InstanceVariables, LayerOfNoRoomReadsMinusOne) {
  Set(inst, "layer", 7.9);
  EXPECT_EQ(inst->m_layerId, 7);
  EXPECT_EQ(Get(inst, "layer"), -1);
}

}  // namespace
