// timing.cpp -- the monotonic microsecond clock and the system's sleep behind
// g_TimingClock, the margin-spinning sleep and CTimingSource.
#include "engine/core/timing.h"

#include <errno.h>
#include <time.h>

int64_t g_TimingStart = 0;
int g_SleepMargin = 10;
CTimingSource g_GameTimer;
TimingClock g_TimingClock = {Timing_SystemNow, Timing_SystemPause, Timing_SystemCalendar};

namespace {
constexpr int64_t kMaxSleep = 3000000;
}  // namespace

// The monotonic clock: engine times must never jump when the wall clock is
// set, or pacing and the gesture timers would stall or race.
int64_t Timing_SystemNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// nanosleep takes whole seconds as well (usleep refuses a second or more).
void Timing_SystemPause(int64_t microseconds) {
  if (microseconds <= 0) return;
  timespec ts;
  ts.tv_sec = static_cast<time_t>(microseconds / 1000000);
  ts.tv_nsec = static_cast<long>(microseconds % 1000000) * 1000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

int64_t Timing_SystemCalendar() { return static_cast<int64_t>(time(nullptr)); }

void Timing_Init() { g_TimingStart = g_TimingClock.now(); }

int64_t Timing_Time() { return g_TimingClock.now() - g_TimingStart; }

void Timing_Sleep(int64_t microseconds) {
  if (microseconds <= 0) return;
  int64_t t0 = Timing_Time();
  if (microseconds > kMaxSleep) microseconds = kMaxSleep;
  int64_t margin = static_cast<int64_t>(g_SleepMargin) * 1000;
  if (margin < microseconds) g_TimingClock.pause(microseconds - margin);
  for (;;) {
    int64_t now = Timing_Time();
    if (now >= t0 + microseconds || now < t0) break;
  }
}

void Timing_Wait(int64_t microseconds) { Timing_Sleep(microseconds); }

void Timing_SleepCoarse(int64_t microseconds) {
  if (microseconds <= 0) return;
  if (microseconds > kMaxSleep) microseconds = kMaxSleep;
  g_TimingClock.pause(microseconds);
}

void CTimingSource::Reset() {
  m_Total = 0;
  m_LastTime = m_FrameRate > 0.0 ? Timing_Time() : 0;
  m_LastDelta = 0;
  m_Paused = false;
}

void CTimingSource::SetFrameRate(double rate) {
  m_FrameRate = rate;
  Reset();
}

// One synthetic frame in microseconds; a script may set an absurdly small
// rate, so the step is held within int64 range.
static int64_t FrameMicroseconds(double rate) {
  double step = 1000000.0 / rate;
  return step < 9.0e18 ? static_cast<int64_t>(step) : static_cast<int64_t>(9.0e18);
}

void CTimingSource::Update() {
  int64_t now = m_FrameRate > 0.0 ? m_LastTime + FrameMicroseconds(m_FrameRate) : Timing_Time();
  m_LastDelta = now - m_LastTime;
  if (!m_Paused) m_Total += m_LastDelta;
  m_LastTime = now;
}

double CTimingSource::GetFPS() const {
  if (m_FrameRate > 0.0) return m_FrameRate;
  if (m_LastDelta < 1) return 30.0;
  return 1000000.0 / static_cast<double>(m_LastDelta);
}
