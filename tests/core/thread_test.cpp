// thread_test.cpp -- CThread start, stop request and join; the recursive Mutex.
#include "engine/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/core/mutex.h"
#include "engine/core/timing.h"
#include "support/fake_clock.h"

namespace {

// Runs real threads through CThread and checks what the starter sees before and after WaitForExit,
// then checks that Mutex counts its owner's locks. The thread functions are lambdas without
// captures, so they reach test data through the wrapper or through statics. Just the long-sleep
// test swaps in a fake clock; the others wait in real time.
TEST(ThreadTest, FunctionGetsTheWrapperAndRunningClearsWhenItReturns) {
  static int value = 0;
  CThread thread;
  ASSERT_TRUE(thread.Start(
      [](CThread* self) -> void* {
        *static_cast<int*>(self->m_pUserData) = 42;
        return nullptr;
      },
      &value, 0));
  EXPECT_EQ(thread.WaitForExit(), 0);
  EXPECT_EQ(value, 42);
  EXPECT_FALSE(thread.m_bRunning);
  EXPECT_EQ(thread.m_LastError, 0);
  EXPECT_EQ(thread.WaitForExit(), 0);  // a second wait returns at once
}

TEST(ThreadTest, StopRequestEndsAPollingThread) {
  // Declared before the thread, so it is destroyed after it and outlives the wrapper that points
  // to it.
  Mutex term("TermMutex");
  CThread thread;
  thread.m_pTermMutex = &term;
  static std::atomic<int> loops{0};
  ASSERT_TRUE(thread.Start(
      [](CThread* self) -> void* {
        // The flag is read under the same mutex the test holds to set it, and the lock is dropped
        // before sleeping so that the test can get in.
        for (;;) {
          self->m_pTermMutex->Lock();
          bool stop = self->m_bTerminate;
          self->m_pTermMutex->Unlock();
          if (stop) return nullptr;
          ++loops;
          CThread::Sleep(1);
        }
      },
      nullptr, 0));
  while (loops.load() < 3) CThread::Sleep(1);
  EXPECT_TRUE(thread.m_bRunning);
  term.Lock();
  thread.m_bTerminate = true;
  term.Unlock();
  EXPECT_EQ(thread.WaitForExit(), 0);
  EXPECT_FALSE(thread.m_bRunning);
}

TEST(ThreadTest, WaitWithoutAThreadReturnsAtOnce) {
  CThread thread;
  EXPECT_EQ(thread.WaitForExit(), 0);
}

TEST(ThreadTest, SleepOfASecondOrMoreStillSleeps) {
  testing_clock::FakeClock clock;
  int64_t t0 = clock.Time();
  // 1100 milliseconds must reach the clock as one pause of 1100000 microseconds; the fake clock
  // records it without a real wait.
  CThread::Sleep(1100);
  EXPECT_EQ(clock.Pauses(), std::vector<int64_t>{1100000});
  EXPECT_GE(clock.Time() - t0, 1100000);
  CThread::Sleep(-5);
  CThread::Sleep(0);
  EXPECT_EQ(clock.Pauses().size(), 1u);
}

TEST(MutexTest, OwnerLocksAgainAndOthersWaitForTheLastUnlock) {
  Mutex lock("TestMutex");
  static Mutex* shared = nullptr;
  static std::atomic<bool> got{false};
  shared = &lock;
  ASSERT_TRUE(lock.Lock());
  ASSERT_TRUE(lock.Lock());  // recursive: the owner does not block
  CThread other;
  ASSERT_TRUE(other.Start(
      [](CThread*) -> void* {
        shared->Lock();
        got = true;
        shared->Unlock();
        return nullptr;
      },
      nullptr, 0));
  // Gives the other thread time to reach Lock; were the mutex free, got would turn true here.
  CThread::Sleep(20);
  EXPECT_FALSE(got);
  // Two locks need two unlocks: this one brings the owner's count from 2 to 1.
  lock.Unlock();
  CThread::Sleep(20);
  EXPECT_FALSE(got);  // still held once
  lock.Unlock();
  EXPECT_EQ(other.WaitForExit(), 0);
  EXPECT_TRUE(got);
}

}  // namespace
