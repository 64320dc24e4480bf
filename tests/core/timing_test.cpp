// timing_test.cpp -- the clock, the margin-spinning sleep and CTimingSource,
// on a fake clock so that no result depends on the machine's speed; and the
// system clock and pause underneath, checked only for what no load changes.
#include "engine/core/timing.h"

#include <gtest/gtest.h>

#include "support/fake_clock.h"

namespace {

using testing_clock::FakeClock;

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override { g_SleepMargin = 10; }
};

TEST_F(TimingTest, SystemClockNeverGoesBackAndItsPauseLastsAtLeastItsTime) {
  int64_t last = Timing_SystemNow();
  for (int i = 0; i < 10000; ++i) {
    int64_t now = Timing_SystemNow();
    ASSERT_GE(now, last);
    last = now;
  }
  Timing_SystemPause(2000);
  EXPECT_GE(Timing_SystemNow() - last, 2000);
  // A second or more is slept too (usleep refuses it).
  last = Timing_SystemNow();
  Timing_SystemPause(1100000);
  EXPECT_GE(Timing_SystemNow() - last, 1100000);
}

TEST_F(TimingTest, ClockCountsFromTimingInit) {
  FakeClock clock(5000000, 0);
  EXPECT_EQ(Timing_Time(), 0);
  clock.Advance(1234);
  EXPECT_EQ(Timing_Time(), 1234);
  Timing_Init();
  EXPECT_EQ(Timing_Time(), 0);
}

TEST_F(TimingTest, SleepOfZeroOrLessReturnsAtOnce) {
  FakeClock clock;
  int64_t t0 = clock.Time();
  Timing_Sleep(0);
  Timing_Sleep(-5000);
  Timing_Wait(-1);
  EXPECT_EQ(clock.Time(), t0);
  EXPECT_TRUE(clock.Pauses().empty());
}

struct SleepCase {
  int margin;         // milliseconds
  int64_t asked;      // microseconds
  std::vector<int64_t> pauses;
  int64_t slept;      // the engine clock at least this far on, and not much further
};

TEST_F(TimingTest, SleepPausesForAllButTheMarginAndSpinsTheRest) {
  const SleepCase cases[] = {
      {10, 5000, {}, 5000},               // shorter than the margin: spun all the way
      {10, 60000, {50000}, 60000},        // the system gets all but 10 ms
      {0, 30000, {30000}, 30000},         // no margin: no spinning
      {10, 5000000, {2990000}, 3000000},  // capped at three seconds
  };
  for (const SleepCase& c : cases) {
    SCOPED_TRACE(c.asked);
    FakeClock clock;
    g_SleepMargin = c.margin;
    int64_t t0 = clock.Time();
    Timing_Sleep(c.asked);
    EXPECT_EQ(clock.Pauses(), c.pauses);
    EXPECT_GE(clock.Time() - t0, c.slept);
    EXPECT_LE(clock.Time() - t0, c.slept + 8);  // a few readings of the clock
  }
}

TEST_F(TimingTest, WaitIsTheSleep) {
  FakeClock clock;
  Timing_Wait(60000);
  EXPECT_EQ(clock.Pauses(), std::vector<int64_t>{50000});
}

TEST_F(TimingTest, FixedRateSourceAdvancesOneFramePerUpdate) {
  FakeClock clock;
  CTimingSource source;
  source.SetFrameRate(60);
  int64_t start = source.m_LastTime;
  clock.Advance(3000);  // the clock does not matter
  for (int i = 0; i < 3; ++i) source.Update();
  EXPECT_EQ(source.m_Total, 3 * 16666);
  EXPECT_EQ(source.m_LastDelta, 16666);
  EXPECT_EQ(source.m_LastTime, start + 3 * 16666);
  EXPECT_DOUBLE_EQ(source.GetFPS(), 60.0);
  source.m_Paused = true;
  source.Update();
  EXPECT_EQ(source.m_Total, 3 * 16666);
  EXPECT_EQ(source.m_LastDelta, 16666);
  source.Reset();
  EXPECT_EQ(source.m_Total, 0);
  EXPECT_FALSE(source.m_Paused);
}

TEST_F(TimingTest, MeasuredSourceAnswersThirtyUntilAFrameIsMeasured) {
  FakeClock clock(1000000, 0);
  CTimingSource source;
  source.SetFrameRate(0);
  EXPECT_EQ(source.m_LastTime, 0);
  EXPECT_DOUBLE_EQ(source.GetFPS(), 30.0);
  clock.Advance(500);
  source.Update();  // measures from the clock's start
  EXPECT_EQ(source.m_LastDelta, 500);
  clock.Advance(10000);
  source.Update();
  EXPECT_EQ(source.m_LastDelta, 10000);
  EXPECT_DOUBLE_EQ(source.GetFPS(), 100.0);
  EXPECT_EQ(source.m_Total, source.m_LastTime);
}

TEST_F(TimingTest, TinyFrameRateDoesNotOverflowTheStep) {
  CTimingSource source;
  source.SetFrameRate(1e-300);
  source.Update();
  EXPECT_GT(source.m_LastDelta, 0);
  EXPECT_DOUBLE_EQ(source.GetFPS(), 1e-300);
}

}  // namespace
