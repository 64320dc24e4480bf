// timing_test.cpp -- the clock, the margin-spinning sleep and CTimingSource.
#include "engine/core/timing.h"

#include <gtest/gtest.h>
#include <time.h>

namespace {

int64_t CpuMicroseconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Timing_Init();
    g_SleepMargin = 10;
  }
};

TEST_F(TimingTest, ClockStartsNearZeroAndNeverGoesBack) {
  int64_t first = Timing_Time();
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 100000);
  int64_t last = first;
  for (int i = 0; i < 10000; ++i) {
    int64_t now = Timing_Time();
    ASSERT_GE(now, last);
    last = now;
  }
  Timing_Sleep(2000);
  EXPECT_GE(Timing_Time() - first, 2000);
}

TEST_F(TimingTest, SleepOfZeroOrLessReturnsAtOnce) {
  int64_t t0 = Timing_Time();
  Timing_Sleep(0);
  Timing_Sleep(-5000);
  Timing_Wait(-1);
  EXPECT_LT(Timing_Time() - t0, 1000);
}

TEST_F(TimingTest, SleepShorterThanTheMarginSpinsAllTheWay) {
  int64_t t0 = Timing_Time();
  int64_t c0 = CpuMicroseconds();
  Timing_Sleep(5000);
  int64_t wall = Timing_Time() - t0;
  int64_t cpu = CpuMicroseconds() - c0;
  EXPECT_GE(wall, 5000);
  // No usleep: the thread stayed busy (a loaded machine may preempt some of it).
  EXPECT_GE(cpu, 1000);
}

TEST_F(TimingTest, SleepGivesTheSystemAllButTheMargin) {
  int64_t t0 = Timing_Time();
  int64_t c0 = CpuMicroseconds();
  Timing_Wait(60000);
  int64_t wall = Timing_Time() - t0;
  int64_t cpu = CpuMicroseconds() - c0;
  EXPECT_GE(wall, 60000);
  EXPECT_LT(cpu, 35000);  // about 10 ms of spinning, not 60
  g_SleepMargin = 0;
  c0 = CpuMicroseconds();
  Timing_Sleep(30000);
  EXPECT_LT(CpuMicroseconds() - c0, 10000);
}

TEST_F(TimingTest, SleepIsCappedAtThreeSeconds) {
  int64_t t0 = Timing_Time();
  Timing_Sleep(5000000);
  int64_t wall = Timing_Time() - t0;
  EXPECT_GE(wall, 3000000);
  EXPECT_LT(wall, 4000000);
}

TEST_F(TimingTest, FixedRateSourceAdvancesOneFramePerUpdate) {
  CTimingSource source;
  source.SetFrameRate(60);
  int64_t start = source.m_LastTime;
  Timing_Sleep(3000);  // real time does not matter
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
  CTimingSource source;
  source.SetFrameRate(0);
  EXPECT_EQ(source.m_LastTime, 0);
  EXPECT_DOUBLE_EQ(source.GetFPS(), 30.0);
  source.Update();  // measures from the clock's start
  Timing_Sleep(10000);
  source.Update();
  EXPECT_GE(source.m_LastDelta, 10000);
  EXPECT_LE(source.GetFPS(), 100.0);
  EXPECT_GT(source.GetFPS(), 5.0);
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
