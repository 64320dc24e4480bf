// timing.cpp -- the monotonic microsecond clock, the margin-spinning sleep and
// CTimingSource.
#include "engine/core/timing.h"

#include <time.h>
#include <unistd.h>

int64_t g_TimingStart = 0;
int g_SleepMargin = 10;
CTimingSource g_GameTimer;

namespace {
constexpr int64_t kMaxSleep = 3000000;

// The monotonic clock: engine times must never jump when the wall clock is
// set, or pacing and the gesture timers would stall or race.
int64_t AbsoluteMicroseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}
}  // namespace

void Timing_Init() { g_TimingStart = AbsoluteMicroseconds(); }

int64_t Timing_Time() { return AbsoluteMicroseconds() - g_TimingStart; }

void Timing_Sleep(int64_t microseconds) {
  if (microseconds <= 0) return;
  int64_t t0 = Timing_Time();
  if (microseconds > kMaxSleep) microseconds = kMaxSleep;
  int64_t margin = static_cast<int64_t>(g_SleepMargin) * 1000;
  if (margin < microseconds) usleep(static_cast<useconds_t>(microseconds - margin));
  for (;;) {
    int64_t now = Timing_Time();
    if (now >= t0 + microseconds || now < t0) break;
  }
}

void Timing_Wait(int64_t microseconds) { Timing_Sleep(microseconds); }

void Timing_SleepCoarse(int64_t microseconds) {
  if (microseconds <= 0) return;
  if (microseconds > kMaxSleep) microseconds = kMaxSleep;
  usleep(static_cast<useconds_t>(microseconds));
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
