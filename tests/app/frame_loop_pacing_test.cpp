// frame_loop_pacing_test.cpp -- the pacing of a frame: the sleep before it
// and when the presenter's vertical-blank wait takes over from the sleep.
#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"

namespace {

// Checks how a frame's sleep, in microseconds, and its swap interval follow from the frame rate,
// the time already spent and the display's refresh rate. The table covers the matching of whole
// multiples; the single cases after it change the option flags or push the rate and time out of
// range. Most calls pass 7 as the current interval, a value no other rule here yields, so a 7
// coming back means it was left alone.
struct PacingCase {
  const char* name;
  double refresh;
  int rate;
  int64_t elapsed;
  int sync;
  int64_t sleep;
  int interval;
};

TEST(FrameLoopPacing, MatchesTheSwapIntervalOnlyNearAWholeMultiple) {
  // Without a match the sleep is 1000000 / rate less the elapsed time: 25 gives 40000, with 15000
  // spent 25000, and with 90000 spent 0 instead of a negative sleep.
  const PacingCase cases[] = {
      {"60 Hz at 30: two blanks, no sleep", 60, 30, 0, 1, 0, 2},
      {"60 Hz at 25: 2.4 is no multiple", 60, 25, 0, 1, 40000, 1},
      {"60 Hz at 13: 4.62 rounds up to 5, above 4", 60, 13, 0, 1, 76923, 1},
      {"144 Hz at 30: 4.8 rounds up to 5, above 4", 144, 30, 0, 1, 33333, 1},
      {"60 Hz at 60: one blank", 60, 60, 0, 1, 0, 1},
      {"61 Hz at 30: 2.03 lies within 0.1 of 2", 61, 30, 0, 1, 0, 2},
      {"60 Hz at 20: three blanks even with the sync off", 60, 20, 0, 0, 0, 3},
      {"60 Hz at 25, sync off: the setting stays 0", 60, 25, 0, 0, 40000, 0},
      {"time already spent is taken off the sleep", 60, 25, 15000, 1, 25000, 1},
      {"a frame that took too long does not sleep", 60, 25, 90000, 1, 0, 1},
  };
  for (const PacingCase& c : cases) {
    FramePacing p = FrameLoop_Pace(c.rate, c.elapsed, false, true, c.refresh, c.sync, false, true, 7);
    EXPECT_EQ(p.sleep, c.sleep) << c.name;
    EXPECT_EQ(p.syncInterval, c.interval) << c.name;
  }
}

TEST(FrameLoopPacing, ForcedSleepTimingKeepsTheIntervalAndSleeps) {
  // 60 / 30 would match two blanks, but the forced flag wins and the full 1000000 / 30 is slept.
  FramePacing p = FrameLoop_Pace(30, 0, false, true, 60, 1, true, true, 7);
  EXPECT_EQ(p.sleep, 33333);
  EXPECT_EQ(p.syncInterval, 7);
}

TEST(FrameLoopPacing, WithoutMatchingTheSyncSettingIsTakenAndTheSleepKept) {
  FramePacing p = FrameLoop_Pace(30, 0, false, false, 60, 1, false, true, 7);
  EXPECT_EQ(p.sleep, 33333);
  EXPECT_EQ(p.syncInterval, 1);
}

TEST(FrameLoopPacing, RoomSpeedSyncOffLeavesTheIntervalAlone) {
  FramePacing p = FrameLoop_Pace(30, 0, false, true, 60, 1, false, false, 7);
  EXPECT_EQ(p.syncInterval, 7);
}

TEST(FrameLoopPacing, GameTimerWithoutARateDoesNotSleep) {
  FramePacing p = FrameLoop_Pace(60, 0, true, false, 60, 1, false, true, 7);
  EXPECT_EQ(p.sleep, 0);
  EXPECT_EQ(p.syncInterval, 1);
}

TEST(FrameLoopPacing, SleepIsClampedToOneSecondAndRateZeroDoesNotDivide) {
  EXPECT_EQ(FrameLoop_Pace(0, 0, false, false, 60, 1, true, true, 1).sleep, 1000000);
  // A negative elapsed time lengthens the sleep: 1000000 + 5000000 is cut back to 1000000.
  EXPECT_EQ(FrameLoop_Pace(1, -5000000, false, false, 60, 1, true, true, 1).sleep, 1000000);
  EXPECT_EQ(FrameLoop_Pace(-3, 0, false, false, 60, 1, true, true, 1).sleep, 1000000);
}

}  // namespace
