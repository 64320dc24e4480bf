// timeline_test.cpp -- timelines loaded from a written "TMLN" chunk, moments
// kept in step order through edits, the registry by index and name, and
// running a moment through the event seam.
#include "engine/object/timeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/object/event.h"
#include "tools/datafile/tmln_writer.h"

using datafile::DataFileWriter;
using datafile::TimelineRecord;

namespace {

// The fake event of a moment: the code index of its action record.
struct FakeEvent {
  uint32_t code;
};
std::set<FakeEvent*> g_live;
std::vector<std::string> g_ran;

CEvent* LoadFake(DataChunk& chunk, uint32_t offset) {
  ChunkCursor event = ChunkCursor(chunk, 0, chunk.imageLength).At(offset, 8);
  event.U32();
  ChunkCursor action = event.At(event.U32(), 36);
  action.Skip(32);
  uint32_t code = action.U32();
  if (!action.Ok()) return nullptr;
  auto* e = new FakeEvent{code};
  g_live.insert(e);
  return reinterpret_cast<CEvent*>(e);
}

class TimeLines : public ::testing::Test {
 protected:
  void SetUp() override {
    g_TimeLineHooks.loadEvent = LoadFake;
    g_TimeLineHooks.newEvent = [] {
      auto* e = new FakeEvent{999};
      g_live.insert(e);
      return reinterpret_cast<CEvent*>(e);
    };
    g_TimeLineHooks.deleteEvent = [](CEvent* e) {
      auto* f = reinterpret_cast<FakeEvent*>(e);
      ASSERT_EQ(g_live.erase(f), 1u);  // only events we made, each once
      delete f;
    };
    g_TimeLineHooks.runEvent = [](CEvent* e, CInstance*, CInstance*) {
      g_ran.push_back("code " + std::to_string(reinterpret_cast<FakeEvent*>(e)->code));
    };
    g_TimeLineHooks.runScript = [](int script, CInstance*, CInstance*) {
      g_ran.push_back("script " + std::to_string(script));
    };
    TimeLine_Register();
    TimeLine_Init();
    g_ran.clear();
  }
  void TearDown() override {
    FINALIZE_Timeline_Main();
    EXPECT_TRUE(g_live.empty());  // every event was deleted with its timeline
    ChunkDispatch_Clear();
    g_TimeLineHooks = TimeLineHooks{};
  }
  bool Load(const std::vector<TimelineRecord>& records) {
    DataFileWriter w;
    WriteTimelines(w, records);
    image = w.Finish();
    return LoadGameData(image.data(), static_cast<int64_t>(image.size()));
  }
  static std::vector<int> Steps(const CTimeLine* t) {
    std::vector<int> steps;
    for (int i = 0; i < t->GetCount(); ++i) steps.push_back(t->GetStep(i));
    return steps;
  }
  static uint32_t Code(const CTimeLine* t, int i) {
    return reinterpret_cast<FakeEvent*>(TimeLine_Event(t->GetEvent(i)))->code;
  }
  std::vector<uint8_t> image;
};

std::vector<TimelineRecord> TwoTimelines() {
  return {{false, "tl_intro", {{0, 10}, {5, 11}, {30, 12}}}, {true, "", {}}, {false, "tl_boss", {{2, 20}}}};
}

TEST_F(TimeLines, LoadFromAWrittenChunk) {
  ASSERT_TRUE(Load(TwoTimelines()));
  EXPECT_EQ(TimeLine_Number(), 3);
  EXPECT_TRUE(TimeLine_Exists(0));
  EXPECT_FALSE(TimeLine_Exists(1));
  EXPECT_STREQ(TimeLine_Name(2), "tl_boss");
  EXPECT_STREQ(TimeLine_Name(1), "<undefined>");
  EXPECT_STREQ(TimeLine_Name(3), "<undefined>");
  EXPECT_EQ(TimeLine_Find("tl_boss"), 2);
  EXPECT_EQ(TimeLine_Find("tl_bos"), -1);
  const CTimeLine* intro = TimeLine_Data(0);
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(Steps(intro), (std::vector<int>{0, 5, 30}));
  EXPECT_EQ(Code(intro, 1), 11u);
  EXPECT_EQ(intro->GetEvent(3), 0u);
  EXPECT_EQ(intro->GetStep(-1), 0);
  EXPECT_EQ(g_live.size(), 4u);
}

TEST_F(TimeLines, FindersBracketAPosition) {
  ASSERT_TRUE(Load(TwoTimelines()));
  const CTimeLine* t = TimeLine_Data(0);  // steps 0, 5, 30
  struct Case {
    double x;
    int larger, smaller;
  } cases[] = {{-1, 0, -1}, {0, 0, 0}, {0.5, 1, 0}, {5, 1, 1}, {4.5, 1, 0}, {29.9, 2, 1}, {30, 2, 2}, {31, 3, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(t->FindLarger(c.x), c.larger) << c.x;
    EXPECT_EQ(t->FindSmaller(c.x), c.smaller) << c.x;
  }
  // A moment at step 3 lies in the window [2.5, 3.5), not in [3.5, 4.5).
  CTimeLine three;
  three.AddMoment(3);
  EXPECT_EQ(three.FindLarger(3.5) - three.FindLarger(2.5), 1);
  EXPECT_EQ(three.FindLarger(4.5) - three.FindLarger(3.5), 0);
  CTimeLine empty;
  EXPECT_EQ(empty.FindLarger(0), 0);
  EXPECT_EQ(empty.FindSmaller(0), -1);
  EXPECT_EQ(empty.Find(0), -1);
}

TEST_F(TimeLines, EditsKeepMomentsInStepOrder) {
  CTimeLine t;
  for (int step : {10, 2, 7, 2, 15, 0}) t.AddMoment(step);
  EXPECT_EQ(Steps(&t), (std::vector<int>{0, 2, 7, 10, 15}));
  EXPECT_EQ(t.AddMomentScript(9, 4), 3);  // inserted between 7 and 10
  EXPECT_EQ(Steps(&t), (std::vector<int>{0, 2, 7, 9, 10, 15}));
  EXPECT_EQ(t.AddMomentScript(7, 8), 2);  // the step exists: unchanged
  EXPECT_FALSE(TimeLine_IsScript(t.GetEvent(2)));
  // Replacing a step's code with a script deletes its event.
  size_t live = g_live.size();
  EXPECT_EQ(t.MakeMomentScript(7, 8), 2);
  EXPECT_EQ(g_live.size(), live - 1);
  EXPECT_TRUE(TimeLine_IsScript(t.GetEvent(2)));
  EXPECT_EQ(TimeLine_ScriptIndex(t.GetEvent(2)), 8);
  EXPECT_EQ(t.MakeMomentScript(8, 1), -1);
  // Deleting shifts later moments down; a script moment deletes no event.
  t.DeleteMoment(7);
  EXPECT_EQ(g_live.size(), live - 1);
  t.DeleteMoment(2);
  t.DeleteMoment(99);
  EXPECT_EQ(Steps(&t), (std::vector<int>{0, 9, 10, 15}));
  EXPECT_EQ(TimeLine_ScriptIndex(t.GetEvent(1)), 4);
  for (int step : {0, 9, 10, 15}) t.DeleteMoment(step);
  EXPECT_EQ(t.GetCount(), 0);
  // Many moments in reverse order grow the arrays and stay sorted.
  for (int step = 100; step > 0; --step) t.AddMomentScript(step, step);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(t.GetStep(i), i + 1);
}

TEST_F(TimeLines, RegistryAddDeleteAndNames) {
  ASSERT_TRUE(Load(TwoTimelines()));
  EXPECT_EQ(TimeLine_Add(), 3);
  EXPECT_STREQ(TimeLine_Name(3), "__newtimeline3");
  EXPECT_EQ(TimeLine_Data(3)->GetCount(), 0);
  EXPECT_FALSE(TimeLine_Delete(1));  // an empty slot
  EXPECT_FALSE(TimeLine_Delete(7));
  EXPECT_TRUE(TimeLine_Delete(0));
  EXPECT_EQ(TimeLine_Number(), 3);
  EXPECT_STREQ(TimeLine_Name(1), "tl_boss");
  EXPECT_STREQ(TimeLine_Name(2), "__newtimeline3");
  EXPECT_EQ(TimeLine_Find("tl_intro"), -1);
  EXPECT_EQ(g_live.size(), 1u);  // the deleted timeline's events went with it
  EXPECT_TRUE(TimeLine_Delete(2));
  EXPECT_STREQ(TimeLine_Name(2), "<undefined>");
}

TEST_F(TimeLines, RunningAMomentCallsItsEventOrScript) {
  ASSERT_TRUE(Load(TwoTimelines()));
  TimeLine_Data(0)->MakeMomentScript(5, 42);
  for (int moment : {0, 1, 2}) EXPECT_TRUE(TimeLine_RunMoment(0, moment, nullptr, nullptr));
  EXPECT_FALSE(TimeLine_RunMoment(0, 3, nullptr, nullptr));
  EXPECT_FALSE(TimeLine_RunMoment(1, 0, nullptr, nullptr));
  EXPECT_FALSE(TimeLine_RunMoment(-1, 0, nullptr, nullptr));
  EXPECT_EQ(g_ran, (std::vector<std::string>{"code 10", "script 42", "code 12"}));
}

TEST_F(TimeLines, DamagedChunksFailAndKeepTheRegistry) {
  ASSERT_TRUE(Load(TwoTimelines()));
  std::vector<uint8_t> good = image;
  // Chunk data starts at 16; the slot table at 16 + 4.
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = good;
    memcpy(&b[at], &value, 4);
    return b;
  };
  uint32_t record0;
  memcpy(&record0, &good[20], 4);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"slot count past the chunk", patched(16, 100000)},
      {"record outside the file", patched(20, 0x7FFFFFF0)},
      {"moment count past the file", patched(record0 + 4, 0x10000000)},
      {"name outside the file", patched(record0, 0x7FFFFFF0)},
  };
  for (Case& c : cases) {
    EXPECT_FALSE(LoadGameData(c.bytes.data(), static_cast<int64_t>(c.bytes.size()))) << c.what;
    EXPECT_EQ(TimeLine_Number(), 3) << c.what;
    EXPECT_STREQ(TimeLine_Name(0), "tl_intro") << c.what;
  }
}

// By default a moment's event comes from the event model: read from its
// record with the code entry its action names (no compiled function is
// bound here, so running it does nothing). With the seam emptied, moments
// exist without events.
TEST(TimeLinesWithoutEvents, MomentsExistWithoutCode) {
  DataFileWriter w;
  WriteTimelines(w, {{false, "plain", {{1, 3}, {4, 5}}}});
  std::vector<uint8_t> image = w.Finish();
  TimeLine_Register();
  for (bool seam : {true, false}) {
    SCOPED_TRACE(seam ? "the event model" : "no seam");
    if (!seam) g_TimeLineHooks = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_TRUE(LoadGameData(image.data(), static_cast<int64_t>(image.size())));
    ASSERT_EQ(TimeLine_Data(0)->GetCount(), 2);
    const CEvent* event = TimeLine_Event(TimeLine_Data(0)->GetEvent(0));
    EXPECT_EQ(event != nullptr, seam);
    if (event && event->m_pCode) EXPECT_EQ(event->m_pCode->m_CodeIndex, 3);
    EXPECT_TRUE(TimeLine_RunMoment(0, 0, nullptr, nullptr));
    EXPECT_TRUE(TimeLine_Prepare());
    FINALIZE_Timeline_Main();
  }
  g_TimeLineHooks = TimeLineHooks{};
  ChunkDispatch_Clear();
}

}  // namespace
