// timing.h -- the engine clock (signed 64-bit microseconds since Timing_Init)
// over a replaceable clock, the pacing sleep and the frame-timing source the
// frame loop reads.
#pragma once

#include <cstdint>

// The clocks and the pause under every engine time, wait and date: the
// monotonic system clock, the system's sleep and its calendar, unless a test
// installs its own (a clock that only its pause or the test moves).
struct TimingClock {
  int64_t (*now)();                      // microseconds of a clock that never goes back
  void (*pause)(int64_t microseconds);   // hands the processor back for that long
  int64_t (*calendar)();                 // seconds since 1970 (the dates and the current_* variables)
};
extern TimingClock g_TimingClock;
// The system's clocks and sleep, the defaults of g_TimingClock.
int64_t Timing_SystemNow();
void Timing_SystemPause(int64_t microseconds);
int64_t Timing_SystemCalendar();

// The clock's start time in microseconds of g_TimingClock.
extern int64_t g_TimingStart;
// Milliseconds at the end of every sleep spent waiting actively ("-sleepmargin").
extern int g_SleepMargin;

// Takes the start time; called once at start-up before anything reads the clock.
void Timing_Init();
// Microseconds since Timing_Init.
int64_t Timing_Time();
// Sleeps for at most three seconds; the last g_SleepMargin milliseconds are
// spent reading the clock so the sleep does not overshoot. Nothing for 0 or less.
void Timing_Sleep(int64_t microseconds);
// The frame loop's pacing wait: the same as Timing_Sleep.
void Timing_Wait(int64_t microseconds);
// Sleeps for at most three seconds without the active wait at the end: for
// waits whose end may come late by the scheduler's wake-up time. Nothing for
// 0 or less.
void Timing_SleepCoarse(int64_t microseconds);

// A frame-timing source: a rate above 0 gives a synthetic clock advancing one
// frame per Update, 0 or less measures the real clock. Main thread only.
struct CTimingSource {
  int64_t m_Total = 0;       // microseconds accumulated by Update while not paused
  int64_t m_LastTime = 0;    // microseconds
  bool m_Paused = false;
  double m_FrameRate = 0.0;  // frames per second; 0 or less: measured
  int64_t m_LastDelta = 0;   // microseconds of the latest Update

  void Reset();
  void SetFrameRate(double rate);
  void Update();
  double GetFPS() const;
};

// The process-wide timing source that paces second-generation games.
extern CTimingSource g_GameTimer;
