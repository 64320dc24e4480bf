// service_stub_builtins_test.cpp -- the Windows 8 and push-notification
// names as start-up registers them, what they answer, and the push queue.
#include "engine/builtins/service_stub_builtins.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/console.h"
#include "engine/services/push_queue.h"
#include "support/recording_console.h"
#include "tests/builtins/builtin_call.h"

using namespace builtin_test;

namespace {

// Counts lines from any thread.
struct CountingConsole : tagIConsole {
  // The four sender threads log at the same time, so the counter is atomic; with a plain int two
  // increments could merge and the total would come out short.
  std::atomic<int> lines{0};
  bool Create(const wchar_t*, bool) override { return true; }
  void Output(const char*, ...) override { ++lines; }
};

class ServiceStubs : public ::testing::Test {
 protected:
  void SetUp() override {
    keptDbg_ = dbg_csol;
    keptInit_ = init_csol;
    dbg_csol = &console_;
    init_csol = &console_;
    // The cases count on ids starting at 0: the Windows 8 names take ids 0 to 32 and the push
    // names 33 to 36, so the emptying and the order of the two Init calls both matter.
    FINALIZE_Code_Function();
    InitMetroFunctions();
    InitPushFunctions();
  }
  void TearDown() override {
    // Empties the queue even when a case stopped early, so its events do not add to the next
    // case's count.
    Push_DispatchEvents();
    dbg_csol = keptDbg_;
    init_csol = keptInit_;
    FINALIZE_Code_Function();
  }
  ChunkConsole console_;
  tagIConsole* keptDbg_ = nullptr;
  tagIConsole* keptInit_ = nullptr;
};

TEST_F(ServiceStubs, ThirtySevenNamesRegisterWithTheirArgumentCounts) {
  EXPECT_EQ(the_numb, 37);
  struct Row {
    const char* name;
    int arguments;
  };
  const Row rows[] = {
      {"win8_livetile_tile_notification", 4}, {"win8_appbar_add_element", 6},
      {"win8_secondarytile_pin", 8},          {"win8_livetile_notification_end", 0},
      {"win8_settingscharm_get_xaml_property", 3}, {"push_local_notification", 4},
      {"push_get_first_local_notification", 1}, {"push_cancel_local_notification", 1},
  };
  for (const Row& r : rows) {
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(r.name, &id)) << r.name;
    EXPECT_EQ(Function_GetArguments(id), r.arguments) << r.name;
  }
  EXPECT_EQ(console_.All(), "InitPushFunctions...");
}

TEST_F(ServiceStubs, EveryNameAnswersAsThisPlatformDoes) {
  console_.chunks.clear();
  // The first 33 of the 37 ids are the Windows 8 names. Each is called with no arguments, whatever
  // count it registered, and still logs one line and answers 0.
  for (int i = 0; i < 33; ++i) {
    QXRValue r = Call(the_functions[i].function, {});
    EXPECT_EQ(r.val, 0) << the_functions[i].Name();
  }
  EXPECT_EQ(console_.chunks.size(), 33u);
  EXPECT_EQ(console_.chunks[0], "Windows8 functionality not supported\n");
  console_.chunks.clear();
  EXPECT_EQ(Call(Fn("push_local_notification"), {Num(0), Num(0), Num(0), Num(0)}).val, 0);
  EXPECT_EQ(console_.All(), "Push notification functionality not supported on this platform\n");
  for (const char* name :
       {"push_get_first_local_notification", "push_get_next_local_notification", "push_cancel_local_notification"})
    EXPECT_EQ(Call(Fn(name), {Num(1)}).val, -1) << name;
}

TEST_F(ServiceStubs, PushEventsFromAnyThreadQueueAndTheAsyncPassFreesThem) {
  CountingConsole counting;
  // Only the sending phase logs to the counter. The pointer goes back to console_ after the joins,
  // before `counting` leaves scope.
  dbg_csol = &counting;
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([t] {
      for (int i = 0; i < 25; ++i) Push_SendEvent(t, PUSH_EVENT_LOCAL, "hello");
    });
  for (std::thread& s : senders) s.join();
  dbg_csol = &console_;
  // 4 threads times 25 events, one logged line each.
  EXPECT_EQ(counting.lines.load(), 100);
  EXPECT_EQ(Push_QueuedCount(), 100);
  ASSERT_NE(g_pPushHead, nullptr);
  EXPECT_STREQ(g_pPushHead->m_pText, "hello");
  // A new event goes in at the head: the head's text was "hello" and is null right after this
  // send. A null text is queued as null, not as an empty string.
  Push_SendEvent(1, PUSH_EVENT_REMOTE, nullptr);
  EXPECT_EQ(g_pPushHead->m_pText, nullptr);
  EXPECT_EQ(console_.chunks.back(), "Queue PushEvent: type=1\n");
  Push_DispatchEvents();
  EXPECT_EQ(Push_QueuedCount(), 0);
  EXPECT_EQ(g_pPushHead, nullptr);
}

}  // namespace
