// gestures_test.cpp -- the gesture recognisers on a fake clock with touches
// injected into the mouse devices' input state: taps and double taps in both
// tap modes, drags that start after the trigger time and stay with the
// instances under their start point, drag ends with and without a flick,
// pinches and rotations from two touches, the event maps, nothing with
// first-generation data, and the 22 gesture built-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/builtins/gestures.h"
#include "engine/core/game_format.h"
#include "engine/builtins/variables_game.h"
#include "engine/data/ds_family.h"
#include "engine/gfx/device_state.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/input/keyboard_mouse.h"
#include "room/instance_commands_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

struct Raised {
  int subtype;
  int self;
  std::map<std::string, double> data;
};
std::vector<Raised> g_raised;

// Records each Gesture event with the numbers of its event_data map.
void RecordGesture(CInstance* self, CInstance*) {
  Raised r{Current_Event_Number, self ? self->m_id : -1, {}};
  if (CDS_Map* map = GetDsMap(g_EventDataMap)) {
    for (MapStore* s = map->FindFirst(); s; s = map->FindNext(&s->m_key))
      if (RValue_Kind(&s->m_key) == VALUE_STRING && RValue_Kind(&s->m_value) == VALUE_REAL)
        r.data[s->m_key.pRefString->m_thing] = s->m_value.val;
  }
  g_raised.push_back(r);
}

class Gestures : public commands_test::Room {
 protected:
  void SetUp() override {
    Room::SetUp();
    clock = std::make_unique<testing_clock::FakeClock>(1000000, 0);
    g_isVireo = true;
    // A window the room's size: raw positions are room positions.
    savedWidth = g_DeviceWidth;
    savedHeight = g_DeviceHeight;
    g_DeviceWidth = room->m_width = 2000;
    g_DeviceHeight = room->m_height = 2000;
    g_raised.clear();
    object_test::g_onRun = RecordGesture;
    ClearTouches();
    obj = Object();
    for (int k = 0; k <= 12; ++k) {
      Record(obj, EVENT_GESTURE, k);
      Record(obj, EVENT_GESTURE, k + 64);
    }
    under = Block(obj, 0, 0);   // covers raw 0-15
    other = Block(obj, 200, 0);  // covers raw 200-215
  }
  void TearDown() override {
    CleanGestures();
    ClearTouches();
    FreeAllDataStructures();
    g_GestureUseTapCount = true;
    g_GestureDoubleTapTriggerTime = 100000;
    g_GestureDragTriggerTime = 160000;
    g_isVireo = false;
    g_DeviceWidth = savedWidth;
    g_DeviceHeight = savedHeight;
    object_test::g_onRun = nullptr;
    clock.reset();
    Room::TearDown();
  }
  static void ClearTouches() {
    for (int d = 0; d < kMouseDevices; ++d) {
      _IO_ButtonDown[d * kMouseButtons] = 0;
      g_MousePosX[d] = g_MousePosY[d] = 0;
    }
  }
  // One pass after dt microseconds with device's button 1 down or up at (x, y).
  void Pass(int64_t dt, bool down, int x, int y, int device = 0) {
    clock->Advance(dt);
    _IO_ButtonDown[device * kMouseButtons] = down ? 1 : 0;
    g_MousePosX[device] = x;
    g_MousePosY[device] = y;
    HandleGestures();
  }
  void Touch(int device, bool down, int x, int y) {
    _IO_ButtonDown[device * kMouseButtons] = down ? 1 : 0;
    g_MousePosX[device] = x;
    g_MousePosY[device] = y;
  }
  void Tick(int64_t dt) {
    clock->Advance(dt);
    HandleGestures();
  }
  std::vector<int> Subtypes() const {
    std::vector<int> s;
    for (const Raised& r : g_raised) s.push_back(r.subtype);
    return s;
  }
  // The local events raised for one instance.
  std::vector<int> For(CInstance* i) const {
    std::vector<int> s;
    for (const Raised& r : g_raised)
      if (r.self == i->m_id && r.subtype < 64) s.push_back(r.subtype);
    return s;
  }
  const Raised* First(int subtype) const {
    for (const Raised& r : g_raised)
      if (r.subtype == subtype) return &r;
    return nullptr;
  }

  std::unique_ptr<testing_clock::FakeClock> clock;
  int savedWidth = 0, savedHeight = 0;
  int obj = -1;
  CInstance* under = nullptr;
  CInstance* other = nullptr;
};

TEST_F(Gestures, TapsAndDoubleTapsInBothModes) {
  struct Case {
    const char* name;
    bool tapCount;
    std::vector<int> want;  // local events for the instance under the point
  };
  const Case cases[] = {
      // tap-count mode: tap(1) on the first release, tap(2) and double tap on the second
      {"tap count", true, {0, 0, 1}},
      // single-tap mode: the second press near the first makes a double tap, no tap events
      {"single tap", false, {1}},
  };
  for (const Case& c : cases) {
    CleanGestures();
    g_raised.clear();
    g_GestureUseTapCount = c.tapCount;
    Pass(1000, true, 5, 5);
    Pass(20000, false, 5, 5);
    Pass(20000, false, 5, 5);
    Pass(20000, true, 6, 5);
    Pass(20000, false, 6, 5);
    for (int k = 0; k < 10; ++k) Pass(30000, false, 6, 5);
    EXPECT_EQ(For(under), c.want) << c.name;
    EXPECT_TRUE(For(other).empty()) << c.name;
  }
  // The tap count of each tap in tap-count mode.
  g_GestureUseTapCount = true;
  CleanGestures();
  g_raised.clear();
  Pass(1000, true, 5, 5);
  Pass(20000, false, 5, 5);
  Pass(20000, true, 5, 5);
  Pass(20000, false, 5, 5);
  std::vector<double> counts;
  for (const Raised& r : g_raised)
    if (r.subtype == 0) counts.push_back(r.data.at("tapcount"));
  EXPECT_EQ(counts, (std::vector<double>{1, 2}));
}

TEST_F(Gestures, ASingleTapWaitsOutTheDoubleTapTime) {
  g_GestureUseTapCount = false;
  Pass(1000, true, 5, 5);
  Pass(20000, false, 5, 5);
  EXPECT_TRUE(g_raised.empty());
  for (int k = 0; k < 6; ++k) Pass(30000, false, 5, 5);
  ASSERT_EQ(For(under), (std::vector<int>{0}));
  EXPECT_EQ(First(0)->data.at("tapcount"), 1);
}

TEST_F(Gestures, AHeldTouchBecomesADragThatStaysWithItsStartInstance) {
  Pass(1000, true, 5, 5);
  Pass(100000, true, 5, 5);
  EXPECT_TRUE(g_raised.empty());  // 0.1 s: not yet
  Pass(70000, true, 5, 5);          // past 0.16 s
  Pass(10000, true, 5, 5);
  ASSERT_EQ(For(under), (std::vector<int>{2}));
  const Raised* start = First(2);
  EXPECT_EQ(start->data.at("rawposX"), 5);
  EXPECT_EQ(start->data.at("rawstartposX"), 5);
  // Moving onto the other instance: dragging still goes to the first.
  Pass(10000, true, 205, 5);
  Pass(10000, true, 206, 5);
  EXPECT_EQ(For(under), (std::vector<int>{2, 3, 3}));
  EXPECT_TRUE(For(other).empty());
  // A slow release: drag end without a flick.
  Pass(10000, true, 206, 5);
  Pass(10000, false, 206, 5);
  EXPECT_EQ(For(under), (std::vector<int>{2, 3, 3, 4}));
  EXPECT_EQ(First(4)->data.at("isflick"), 0);
  // Nothing was a tap.
  EXPECT_EQ(First(0), nullptr);
}

TEST_F(Gestures, AFastLastStepEndsTheDragWithAFlick) {
  Pass(1000, true, 5, 5);
  for (int k = 0; k < 3; ++k) Pass(70000, true, 5, 5);
  // 96 pixels in 0.01 s: 100 inches per second.
  Pass(10000, true, 101, 5);
  Pass(10000, false, 197, 5);
  const Raised* end = First(4);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->data.at("isflick"), 1);
  EXPECT_NE(First(5), nullptr);
  // The flick also reaches the instance under its end point.
  Pass(10000, false, 197, 5);
  EXPECT_TRUE(For(other).empty());
  EXPECT_EQ(For(under).back(), 5);
}

TEST_F(Gestures, MapsHoldTheTwentyEntriesAndDifferencesFromTheStart) {
  Pass(1000, true, 7, 9);
  Pass(20000, false, 7, 9);
  const Raised* tap = First(0);
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(tap->data.size(), 21u);  // twenty entries and the tap count
  for (const char* key : {"gesture", "touch", "posX", "posY", "rawposX", "rawposY", "guiposX", "guiposY", "diffX",
                          "diffY", "rawdiffX", "rawdiffY", "guidiffX", "guidiffY", "rawstartposX", "rawstartposY",
                          "guistartposX", "guistartposY", "viewstartposX", "viewstartposY"})
    EXPECT_EQ(tap->data.count(key), 1u) << key;
  EXPECT_EQ(tap->data.at("rawposX"), 7);
  EXPECT_EQ(tap->data.at("touch"), 0);
  // Measured from the start point, not from the window corner.
  EXPECT_EQ(tap->data.at("rawdiffX"), 0);
  EXPECT_EQ(tap->data.at("diffY"), 0);
}

TEST_F(Gestures, EventDataDestroyedByTheScriptIsNotDestroyedAgain) {
  static int s_taken;
  s_taken = -1;
  object_test::g_onRun = [](CInstance*, CInstance*) {
    s_taken = g_EventDataMap;
    DestroyDsMap(g_EventDataMap);
  };
  Pass(1000, true, 5, 5);
  Pass(20000, false, 5, 5);
  ASSERT_GE(s_taken, 0);
  // The id is handed to a new map before the next pass.
  int fresh = CreateDsMap(0);
  object_test::g_onRun = RecordGesture;
  Pass(20000, false, 5, 5);
  EXPECT_NE(GetDsMap(fresh), nullptr);
  DestroyDsMap(fresh);
}

TEST_F(Gestures, TwoTouchesPinchInAndOut) {
  Touch(0, true, 300, 300);
  Touch(1, true, 500, 300);
  Tick(10000);
  // Finger 1 moves away from finger 0 along the line between them.
  Touch(1, true, 540, 300);
  Tick(10000);
  Tick(10000);
  ASSERT_NE(First(70), nullptr);  // global pinch start
  EXPECT_EQ(First(70)->data.at("relativescale"), 1);
  Touch(1, true, 580, 300);
  Tick(10000);
  ASSERT_NE(First(72), nullptr);  // pinch out
  EXPECT_GT(First(72)->data.at("relativescale"), 1);
  EXPECT_EQ(First(72)->data.size(), 23u);
  Touch(1, true, 520, 300);
  Tick(10000);
  ASSERT_NE(First(71), nullptr);  // pinch in
  EXPECT_LT(First(71)->data.at("relativescale"), 1);
  Touch(1, false, 520, 300);
  Tick(10000);
  Tick(10000);
  ASSERT_NE(First(73), nullptr);  // pinch end
  EXPECT_EQ(First(73)->data.at("absolutescale"), 1);
}

// Two touches turning about their midpoint by a step of degrees per pass.
struct Turn {
  const char* name;
  std::vector<double> steps;  // degrees per pass
  bool starts;
};

TEST_F(Gestures, RotationsStartOnlyForASteadyTurn) {
  const Turn turns[] = {
      {"one way", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, true},
      {"reversing", {2, 2, 2, 2, 2, -2, -2, -2, -2, -2}, false},
      {"across zero", {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2}, true},
  };
  for (const Turn& t : turns) {
    CleanGestures();
    ClearTouches();
    Tick(10000);
    g_raised.clear();
    // Start just above the zero angle (the line from touch 0 to touch 1
    // points down), so the negative turn crosses it.
    double angle = 5;
    auto place = [&](double deg) {
      double r = deg * 3.14159265358979323846 / 180;
      int dx = static_cast<int>(std::lround(std::sin(r) * 200)), dy = static_cast<int>(std::lround(std::cos(r) * 200));
      Touch(0, true, 1000 - dx, 1000 - dy);
      Touch(1, true, 1000 + dx, 1000 + dy);
    };
    place(angle);
    Tick(20000);
    for (double step : t.steps) {
      angle += step;
      place(angle);
      Tick(20000);
    }
    Tick(20000);
    EXPECT_EQ(First(74) != nullptr, t.starts) << t.name;  // global rotate start
    Touch(0, false, 0, 0);
    Touch(1, false, 0, 0);
    Tick(20000);
    Tick(20000);
  }
}

TEST_F(Gestures, RotatingReportsStepsAndTheTotalInDegrees) {
  auto place = [&](double deg) {
    double r = deg * 3.14159265358979323846 / 180;
    int dx = static_cast<int>(std::lround(std::sin(r) * 400)), dy = static_cast<int>(std::lround(std::cos(r) * 400));
    Touch(0, true, 1000 - dx, 1000 - dy);
    Touch(1, true, 1000 + dx, 1000 + dy);
  };
  double angle = 90;
  place(angle);
  Tick(20000);
  for (int k = 0; k < 12; ++k) {
    angle += 3;
    place(angle);
    Tick(20000);
  }
  ASSERT_NE(First(74), nullptr);
  const Raised* turning = First(75);
  ASSERT_NE(turning, nullptr);
  EXPECT_NEAR(std::fabs(turning->data.at("relativeangle")), 3, 0.5);
  Touch(0, false, 0, 0);
  Tick(20000);
  const Raised* end = First(76);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->data.at("relativeangle"), 0);
  EXPECT_GT(std::fabs(end->data.at("absoluteangle")), 0);
}

TEST_F(Gestures, FirstGenerationDataRaisesNothing) {
  g_isVireo = false;
  Pass(1000, true, 5, 5);
  Pass(20000, false, 5, 5);
  for (int k = 0; k < 10; ++k) Pass(50000, k < 5, 5, 5);
  EXPECT_TRUE(g_raised.empty());
}

TEST_F(Gestures, TheGestureBuiltInsSetAndGetTheThresholds) {
  FINALIZE_Code_Function();
  AddGestureFunctions();
  const char* names[] = {"gesture_drag_time", "gesture_drag_distance", "gesture_flick_speed",
                         "gesture_double_tap_time", "gesture_double_tap_distance", "gesture_pinch_distance",
                         "gesture_pinch_angle_towards", "gesture_pinch_angle_away", "gesture_rotate_time",
                         "gesture_rotate_angle", "gesture_tap_count", "gesture_get_drag_time",
                         "gesture_get_drag_distance", "gesture_get_flick_speed", "gesture_get_double_tap_time",
                         "gesture_get_double_tap_distance", "gesture_get_pinch_distance",
                         "gesture_get_pinch_angle_towards", "gesture_get_pinch_angle_away",
                         "gesture_get_rotate_time", "gesture_get_rotate_angle", "gesture_get_tap_count"};
  int previous = -1;
  for (int k = 0; k < 22; ++k) {
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(names[k], &id)) << names[k];
    EXPECT_GT(id, previous);
    previous = id;
    EXPECT_EQ(the_functions[id].argumentCount, k < 11 ? 1 : 0) << names[k];
    EXPECT_FALSE(the_functions[id].flag);
  }
  EXPECT_NEAR(Real(Call("gesture_get_double_tap_time", {})), 0.1, 1e-12);
  Call("gesture_double_tap_time", {N(0.25)});
  EXPECT_NEAR(Real(Call("gesture_get_double_tap_time", {})), 0.25, 1e-12);
  Call("gesture_drag_time", {N(0.0000015)});
  EXPECT_EQ(g_GestureDragTriggerTime, 1);
  EXPECT_NEAR(Real(Call("gesture_get_drag_time", {})), 0.000001, 1e-15);
  // A non-number or a huge time is kept in range.
  Call("gesture_drag_time", {N(std::nan(""))});
  EXPECT_EQ(g_GestureDragTriggerTime, 0);
  Call("gesture_rotate_time", {N(1e300)});
  EXPECT_EQ(g_GestureRotateTriggerTime, INT64_MAX);
  g_GestureRotateTriggerTime = 160000;
  Call("gesture_flick_speed", {N(-3)});
  EXPECT_EQ(Real(Call("gesture_get_flick_speed", {})), -3);
  g_GestureFlickTriggerSpeed = 2;
  Call("gesture_tap_count", {N(0)});
  EXPECT_EQ(Real(Call("gesture_get_tap_count", {})), 0);
  g_GestureDoubleTapTriggerTime = 100000;
}

}  // namespace
