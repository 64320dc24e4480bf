// alarm_builtins_test.cpp -- alarm_set/alarm_get on the calling instance's
// twelve counters and game_set_speed/game_get_speed on the game timer.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/builtins/alarm_builtins.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/timing.h"
#include "tests/object/object_test_support.h"

namespace {

// Drives the alarm and game speed routines directly and compares what they return with the state
// they share: the m_alarm counters of the fixture's instance and the global g_GameTimer. CallAs
// turns plain numbers into arguments and passes one instance as both self and other. The fixture
// makes an instance and a default timer before each test, so no rate or total carries over from
// one test to the next.
QXRValue CallAs(TRoutine f, CInstance* self, std::initializer_list<double> numbers) {
  std::vector<QXRValue> args;
  for (double n : numbers) args.emplace_back(n);
  QXRValue result;
  f(result, self, self, static_cast<int>(args.size()), args.data());
  return result;
}

// A result of another kind fails the test, but the test goes on with whatever val holds, since
// EXPECT does not return.
double Number(const QXRValue& v) {
  EXPECT_EQ(RValue_Kind(&v), VALUE_REAL);
  return v.val;
}

std::string ShownError() {
  return Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
}

struct AlarmBuiltins : object_test::Fixture {
  // Object 0 must exist before Make(0) can create an instance of it, so the base set-up and
  // AddObject come first.
  void SetUp() override {
    Fixture::SetUp();
    AddObject(0);
    self = Make(0);
    g_GameTimer = CTimingSource{};
  }
  CInstance* self = nullptr;
};

TEST_F(AlarmBuiltins, TwelveCountersAreSetAndReadAndOtherIndicesAreRefused) {
  for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) CallAs(F_AlarmSet, self, {double(i), 100.0 + i});
  struct Case {
    double index;
    double expected;
  };
  // Counter i holds 100 + i, so the answer tells which one was read: 5.7 gives 105, the fraction
  // being dropped, where rounding would give 106.
  for (const Case& c : {Case{0, 100}, Case{11, 111}, Case{5.7, 105}, Case{12, -1}, Case{-1, -1},
                        Case{1e12, -1}}) {
    EXPECT_EQ(Number(CallAs(F_AlarmGet, self, {c.index})), c.expected) << c.index;
  }
  // Writes outside 0-11 change no counter (nor the memory beside them).
  const int32_t pathBefore = self->m_pathIndex;
  for (double bad : {12.0, -1.0, 1e12, -2147483648.0}) CallAs(F_AlarmSet, self, {bad, 5.0});
  for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) EXPECT_EQ(self->m_alarm[i], 100 + i) << i;
  EXPECT_EQ(self->m_pathIndex, pathBefore);
  // Alarms are signed step counts; a negative one switches an alarm off.
  CallAs(F_AlarmSet, self, {3.0, -1.0});
  EXPECT_EQ(Number(CallAs(F_AlarmGet, self, {3.0})), -1);
  // No calling instance: nothing to write, -1 to read.
  CallAs(F_AlarmSet, nullptr, {0.0, 9.0});
  EXPECT_EQ(Number(CallAs(F_AlarmGet, nullptr, {0.0})), -1);
  EXPECT_EQ(self->m_alarm[0], 100);
}

TEST_F(AlarmBuiltins, GameSpeedConvertsBetweenFramesPerSecondAndMicrosecondsPerFrame) {
  CallAs(F_GameSetSpeed, self, {30, GAME_SPEED_FPS});
  EXPECT_DOUBLE_EQ(g_GameTimer.m_FrameRate, 30);
  EXPECT_DOUBLE_EQ(Number(CallAs(F_GameGetSpeed, self, {GAME_SPEED_FPS})), 30);
  EXPECT_NEAR(Number(CallAs(F_GameGetSpeed, self, {GAME_SPEED_MICROSECONDS})), 33333.3333, 1e-3);
  // Any type other than 0 reads microseconds.
  EXPECT_NEAR(Number(CallAs(F_GameGetSpeed, self, {7})), 33333.3333, 1e-3);

  CallAs(F_GameSetSpeed, self, {16666, GAME_SPEED_MICROSECONDS});
  // One second is 1000000 microseconds, and 1000000 / 16666 is 60.0024.
  EXPECT_NEAR(g_GameTimer.m_FrameRate, 60.0024, 1e-4);

  // An unknown type changes nothing.
  CallAs(F_GameSetSpeed, self, {60, 2});
  // Taken as frames per second, the 60 would give a rate 0.0024 away, well beyond the tolerance of
  // 0.0001.
  EXPECT_NEAR(g_GameTimer.m_FrameRate, 60.0024, 1e-4);

  // Zero stores 0 whatever the type; every reading is then 0.
  CallAs(F_GameSetSpeed, self, {0, GAME_SPEED_MICROSECONDS});
  EXPECT_EQ(g_GameTimer.m_FrameRate, 0);
  EXPECT_EQ(Number(CallAs(F_GameGetSpeed, self, {GAME_SPEED_FPS})), 0);
  EXPECT_EQ(Number(CallAs(F_GameGetSpeed, self, {GAME_SPEED_MICROSECONDS})), 0);
  EXPECT_EQ(ShownError(), "");
}

TEST_F(AlarmBuiltins, SettingTheSpeedRestartsTheTimer) {
  g_GameTimer.SetFrameRate(50);
  g_GameTimer.Update();
  g_GameTimer.Update();
  // The total must be above 0 here, or finding 0 after the call would prove nothing.
  ASSERT_GT(g_GameTimer.m_Total, 0);
  CallAs(F_GameSetSpeed, self, {25, GAME_SPEED_FPS});
  EXPECT_EQ(g_GameTimer.m_Total, 0);
}

TEST_F(AlarmBuiltins, BackwardsSpeedIsReportedAndKeepsTheRate) {
  CallAs(F_GameSetSpeed, self, {40, GAME_SPEED_FPS});
  // Comparisons such as NaN < 0 are false, so a bare check for speeds below 0 would let NaN
  // through; both values must be refused.
  for (double bad : {-1.0, std::nan("")}) {
    CallAs(F_GameSetSpeed, self, {bad, GAME_SPEED_FPS});
    EXPECT_NE(ShownError().find("game_set_speed() - game time can't run backwards"), std::string::npos) << bad;
    EXPECT_EQ(ShownError().find("FATAL"), std::string::npos);
    LastError();
    EXPECT_DOUBLE_EQ(g_GameTimer.m_FrameRate, 40);
  }
}

TEST_F(AlarmBuiltins, CallsWithTooFewArgumentsAreRefusedWithoutReadingPastThem) {
  // The arguments below are all 0, so a write that went ahead would show: counter 0 would lose its
  // 7 or the rate its 30.
  self->m_alarm[0] = 7;
  g_GameTimer.SetFrameRate(30);
  struct Case {
    TRoutine f;
    int argc;
    const char* message;
  };
  for (const Case& k : {Case{F_AlarmSet, 1, "alarm_set :: takes 2 arguments"},
                        Case{F_AlarmGet, 0, "alarm_get :: takes 1 arguments"},
                        Case{F_GameSetSpeed, 1, "game_set_speed :: takes 2 arguments"},
                        Case{F_GameGetSpeed, 0, "game_get_speed :: takes 1 arguments"}}) {
    std::vector<QXRValue> args(static_cast<size_t>(k.argc), QXRValue(0.0));
    QXRValue result;
    // An empty vector's data() may or may not be null, so null is passed outright.
    k.f(result, self, self, k.argc, args.empty() ? nullptr : args.data());
    EXPECT_EQ(LastError(), k.message);
    EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
  }
  EXPECT_EQ(self->m_alarm[0], 7);
  EXPECT_DOUBLE_EQ(g_GameTimer.m_FrameRate, 30);
}

}  // namespace
