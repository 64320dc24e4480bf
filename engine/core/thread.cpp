// thread.cpp -- starting, joining and sleeping of CThread.
#include "engine/core/thread.h"

#include "engine/core/timing.h"

#include <time.h>

namespace {
void* thread_func_wrapper(void* argument) {
  auto* thread = static_cast<CThread*>(argument);
  void* result = thread->m_pFunction(thread);
  thread->m_bRunning = false;
  return result;
}
}  // namespace

bool CThread::Start(Function function, void* userData, int) {
  m_pFunction = function;
  m_pUserData = userData;
  m_bRunning = true;
  int error = pthread_create(&m_hThread, nullptr, thread_func_wrapper, this);
  if (error != 0) {
    m_LastError = error;
    m_bRunning = false;
    return false;
  }
  m_bJoinable = true;
  return true;
}

int CThread::WaitForExit() {
  if (!m_bJoinable) return 0;
  m_bJoinable = false;
  return pthread_join(m_hThread, nullptr);
}

// Whole seconds go into tv_sec: nanosleep refuses 1,000,000,000 ns or more
// and would not sleep at all for a second or longer.
void CThread::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  g_TimingClock.pause(static_cast<int64_t>(milliseconds) * 1000);
}
