// fake_clock.h -- an engine clock for tests: time moves only when the test
// advances it or the engine pauses on it, so nothing a test checks depends
// on how fast the machine runs. Installed for the life of the object; for
// tests whose engine clock only one thread reads.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/timing.h"

namespace testing_clock {

class FakeClock {
 public:
  // Starts at `start` microseconds with the engine clock at 0 (Timing_Init);
  // every reading moves the clock on by readCost, so a wait that spins on
  // the clock ends.
  explicit FakeClock(int64_t start = 1000000, int64_t readCost = 1) {
    s_now = start;
    s_readCost = readCost;
    s_pauses.clear();
    s_calendar = 946731909;
    saved_ = g_TimingClock;
    g_TimingClock = {Now, Pause, Calendar};
    Timing_Init();
  }
  ~FakeClock() { g_TimingClock = saved_; }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void Advance(int64_t microseconds) { s_now += microseconds; }
  // The calendar: seconds since 1970, 2000-01-01 13:05:09 UTC until set.
  void SetCalendar(int64_t seconds) { s_calendar = seconds; }
  // The engine clock (since Timing_Init) without the cost of a reading.
  int64_t Time() const { return s_now - g_TimingStart; }
  // The pauses the engine asked for, in order.
  const std::vector<int64_t>& Pauses() const { return s_pauses; }

 private:
  static int64_t Now() {
    int64_t now = s_now;
    s_now += s_readCost;
    return now;
  }
  static int64_t Calendar() { return s_calendar; }
  static void Pause(int64_t microseconds) {
    s_pauses.push_back(microseconds);
    if (microseconds > 0) s_now += microseconds;
  }

  static inline int64_t s_now = 0;
  static inline int64_t s_readCost = 0;
  static inline int64_t s_calendar = 0;
  static inline std::vector<int64_t> s_pauses;
  TimingClock saved_{};
};

}  // namespace testing_clock
