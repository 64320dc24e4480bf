// script_call_queue_test.cpp -- calls queued from other threads and from
// queued scripts, run by the drain in queue order.
#include "engine/services/script_call_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "builtins/builtin_call.h"
#include "engine/core/link_record.h"
#include "engine/core/script.h"
#include "engine/data/ds_family.h"
#include "engine/data/ds_native.h"

namespace {

struct Seen {
  int script;
  std::vector<std::string> args;  // "s:" text or "n:" number
  bool selfAbsent;
};
std::vector<Seen> g_seen;

QXRValue& Record(int script, CInstance* self, CInstance* other, QXRValue& result, int argc, QXRValue** args) {
  Seen s{script, {}, self == nullptr && other == nullptr};
  for (int i = 0; i < argc; ++i) {
    if (RValue_Kind(args[i]) == VALUE_STRING)
      s.args.push_back(std::string("s:") + args[i]->pRefString->m_thing);
    else
      s.args.push_back("n:" + std::to_string(static_cast<int>(args[i]->val)));
  }
  g_seen.push_back(s);
  return result;
}
QXRValue& Script0(CInstance* a, CInstance* b, QXRValue& r, int n, QXRValue** v) { return Record(0, a, b, r, n, v); }
// Queues a call of script 0 from the main thread while the drain runs it.
QXRValue& Script1(CInstance* a, CInstance* b, QXRValue& r, int n, QXRValue** v) {
  Record(1, a, b, r, n, v);
  OSLValue arg = OSLValue::Text("nested");
  OSLCallback(0, 1, &arg);
  return r;
}
// Starts a producer thread and waits for it: a drain that held the lock
// while scripts run would never let it finish.
QXRValue& Script2(CInstance* a, CInstance* b, QXRValue& r, int n, QXRValue** v) {
  Record(2, a, b, r, n, v);
  std::thread producer([] {
    OSLValue arg = OSLValue::Number(7);
    OSLCallback(0, 1, &arg);
  });
  producer.join();
  return r;
}
CompiledFunctionEntry g_entries[] = {{"scr_a", CompiledFunction(Script0)},
                                     {"scr_nest", CompiledFunction(Script1)},
                                     {"scr_thread", CompiledFunction(Script2)}};

class ScriptCallQueue : public builtin_test::ErrorRecorder {
 protected:
  void SetUp() override {
    ErrorRecorder::SetUp();
    OSLCallback_Clear();
    g_seen.clear();
    Script_Table_Begin(3);
    for (int i = 0; i < 3; ++i) {
      auto* s = new CScript(g_entries[i].pName);
      s->m_pFunc = &g_entries[i];
      Script_Table_Set(i, s);
    }
  }
  void TearDown() override {
    OSLCallback_Clear();
    Script_Init();
    g_seen.clear();
    ErrorRecorder::TearDown();
  }
};

TEST_F(ScriptCallQueue, CallsFromTwoThreadsRunInQueueOrderWithoutSelf) {
  std::thread first([] {
    OSLValue args[] = {OSLValue::Text("one"), OSLValue::Number(1)};
    OSLCallback(0, 2, args);
  });
  first.join();
  std::thread second([] { OSLCallback(0, 0, nullptr); });
  second.join();
  EXPECT_TRUE(g_seen.empty());
  ProcessOSLCallbacks();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].args, (std::vector<std::string>{"s:one", "n:1"}));
  EXPECT_TRUE(g_seen[0].selfAbsent);
  EXPECT_TRUE(g_seen[1].args.empty());
  EXPECT_EQ(OSLCallback_Pending(), 0u);
}

TEST_F(ScriptCallQueue, CallsQueuedDuringTheDrainRunInTheSameDrain) {
  OSLCallback(1, 0, nullptr);
  OSLCallback(2, 0, nullptr);
  ProcessOSLCallbacks();
  ASSERT_EQ(g_seen.size(), 4u);
  EXPECT_EQ(g_seen[0].script, 1);
  EXPECT_EQ(g_seen[1].script, 2);
  EXPECT_EQ(g_seen[2].args, std::vector<std::string>{"s:nested"});
  EXPECT_EQ(g_seen[3].args, std::vector<std::string>{"n:7"});
}

TEST_F(ScriptCallQueue, ManyProducersNeverLoseOrReorderTheirOwnCalls) {
  constexpr int kThreads = 4, kCalls = 200;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([t] {
      for (int i = 0; i < kCalls; ++i) {
        OSLValue args[] = {OSLValue::Number(t), OSLValue::Number(i)};
        OSLCallback(0, 2, args);
      }
    });
  // The drain runs while the producers are still queueing.
  for (int round = 0; round < 50; ++round) ProcessOSLCallbacks();
  for (std::thread& p : producers) p.join();
  ProcessOSLCallbacks();
  ASSERT_EQ(g_seen.size(), static_cast<size_t>(kThreads * kCalls));
  std::vector<int> next(kThreads, 0);
  for (const Seen& s : g_seen) {
    int t = std::stoi(s.args[0].substr(2)), i = std::stoi(s.args[1].substr(2));
    EXPECT_EQ(i, next[t]++);
  }
}

TEST_F(ScriptCallQueue, UnknownScriptsRunNothingSilentlyAndMalformedHeadsAreDropped) {
  OSLCallback(-3, 0, nullptr);  // a negative index is not queued
  EXPECT_EQ(OSLCallback_Pending(), 0u);
  OSLCallback(0, -2, nullptr);  // a negative count is queued as no arguments
  ProcessOSLCallbacks();
  ASSERT_EQ(g_seen.size(), 1u);
  OSLValue arg = OSLValue::Text("x");
  OSLCallback(42, 1, &arg);
  OSLCallback(0, 0, nullptr);
  ProcessOSLCallbacks();
  EXPECT_FALSE(Display_Error_Occurred);
  EXPECT_EQ(g_seen.size(), 2u);  // the drain went on with the next call
  EXPECT_EQ(OSLCallback_Pending(), 0u);
}

// The calls live in a script ds_queue made by the first call: a script sees
// it in the queue table, and a queue it makes afterwards takes another id.
TEST_F(ScriptCallQueue, CallsAreKeptInAScriptQueueMadeOnFirstUse) {
  FreeAllDataStructures();
  OSLValue args[] = {OSLValue::Text("t"), OSLValue::Number(4)};
  OSLCallback(0, 2, args);
  const int id = OSLCallback_QueueId();
  ASSERT_GE(id, 0);
  EXPECT_TRUE(DsQueueExists(id));
  EXPECT_EQ(DsQueueSize(id), 4);  // head, count and the two arguments
  const int mine = DsQueueCreate();
  EXPECT_NE(mine, id);
  // Values a script put in front of the calls are dropped as malformed heads.
  DsQueueClear(id);
  DsQueueEnqueue(id, 1, 0.0, "not a head");
  OSLCallback(0, 2, args);
  ProcessOSLCallbacks();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].args, (std::vector<std::string>{"s:t", "n:4"}));
  // A destroyed queue is no queue: the drain finds nothing and says nothing,
  // and the next call makes it again.
  FreeAllDataStructures();
  ProcessOSLCallbacks();
  EXPECT_EQ(OSLCallback_Pending(), 0u);
  EXPECT_FALSE(Display_Error_Occurred) << LastError();
  OSLCallback(0, 0, nullptr);
  EXPECT_TRUE(DsQueueExists(OSLCallback_QueueId()));
  ProcessOSLCallbacks();
  EXPECT_EQ(g_seen.size(), 2u);
}

}  // namespace
