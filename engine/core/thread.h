// thread.h -- CThread, a thin wrapper over a POSIX thread whose function
// receives the wrapper itself (user data, stop request, running flag).
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

class Mutex;

struct CThread {
  using Function = void* (*)(CThread* thread);

  pthread_t m_hThread{};
  int32_t m_LastError = 0;
  // Set by the owner under m_pTermMutex; polled by the thread's function.
  std::atomic<bool> m_bTerminate{false};
  // Set by Start, cleared when the function returns.
  std::atomic<bool> m_bRunning{false};
  void* m_pUserData = nullptr;
  Function m_pFunction = nullptr;
  Mutex* m_pTermMutex = nullptr;  // made by the owner ("TermMutex")
  bool m_bJoinable = false;       // a created thread not yet joined

  // Runs function(this) on a new thread with default attributes; the
  // priority is ignored. False (error kept, running cleared) when the
  // system refuses the thread.
  bool Start(Function function, void* userData, int priority);
  // Waits until the thread has ended; 0, or the join error. Returns at once
  // when no thread was started or it was already joined.
  int WaitForExit();
  // Sleeps the calling thread for the milliseconds (nothing for 0 or less).
  static void Sleep(int milliseconds);
};
