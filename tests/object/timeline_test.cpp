// timeline_test.cpp -- timelines loaded from a written "TMLN" chunk, moments
// kept in step order through edits, the registry by index and name, and
// running a moment through the event model with compiled code behind it.
#include "engine/object/timeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/function_table.h"
#include "engine/core/game_format.h"
#include "engine/core/link_record.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/script.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/object/event.h"
#include "tools/datafile/tmln_writer.h"

using datafile::DataFileWriter;
using datafile::TimelineRecord;

namespace {

// What the compiled code ran: "code N" for the event row of code entry N,
// "script N" for script N.
std::vector<std::string> g_ran;

template <int N>
void EventRow(CInstance*, CInstance*) {
  g_ran.push_back("code " + std::to_string(N));
}
template <int N>
QXRValue& ScriptRow(CInstance*, CInstance*, QXRValue& result, int, QXRValue**) {
  g_ran.push_back("script " + std::to_string(N));
  return result;
}

// The link record's compiled functions: row n runs EventRow<n>.
constexpr int kRows = 32;
template <size_t... N>
std::vector<CompiledFunctionEntry> MakeRows(std::index_sequence<N...>) {
  return {CompiledFunctionEntry{"osl_Timeline_row", CompiledFunction(&EventRow<static_cast<int>(N)>)}...};
}
std::vector<CompiledFunctionEntry> g_rows = MakeRows(std::make_index_sequence<kRows>());
CompiledFunctionEntry g_scriptRows[] = {{"osl_Script_four", CompiledFunction(&ScriptRow<4>)},
                                        {"osl_Script_nine", CompiledFunction(&ScriptRow<9>)}};

// Moment events are real events: with compiled code each holds the code
// entry its action names, counted in g_TotalCodeBlocks until it is deleted.
class TimeLines : public ::testing::Test {
 protected:
  void SetUp() override {
    savedQXC_ = g_fQXC;
    savedVM_ = g_fCompiledToVM;
    savedRecord_ = g_pLLVMVars;
    g_fQXC = true;
    g_fCompiledToVM = false;
    record_ = SLLVMVars{};
    record_.nCompiledFunctions = kRows;
    record_.pOSLFuncs = g_rows.data();
    g_pLLVMVars = &record_;
    // Scripts 4 and 9 of the script table run compiled rows.
    Script_Table_Begin(10);
    for (int i : {4, 9}) {
      auto* script = new CScript("scr_moment");
      script->m_pFunc = &g_scriptRows[i == 4 ? 0 : 1];
      Script_Table_Set(i, script);
    }
    TimeLine_Register();
    TimeLine_Init();
    g_ran.clear();
    codeBlocks_ = g_TotalCodeBlocks;
  }
  void TearDown() override {
    FINALIZE_Timeline_Main();
    EXPECT_EQ(LiveEvents(), 0);  // every event was deleted with its timeline
    ChunkDispatch_Clear();
    Script_Free();
    g_pLLVMVars = savedRecord_;
    g_fQXC = savedQXC_;
    g_fCompiledToVM = savedVM_;
  }
  bool Load(const std::vector<TimelineRecord>& records) {
    DataFileWriter w;
    WriteTimelines(w, records);
    image = w.Finish();
    return LoadGameData(image.data(), static_cast<int64_t>(image.size()));
  }
  // Moment events with code made since the case began.
  int LiveEvents() const { return g_TotalCodeBlocks - codeBlocks_; }
  static std::vector<int> Steps(const CTimeLine* t) {
    std::vector<int> steps;
    for (int i = 0; i < t->GetCount(); ++i) steps.push_back(t->GetStep(i));
    return steps;
  }
  static int Code(const CTimeLine* t, int i) {
    const CEvent* event = TimeLine_Event(t->GetEvent(i));
    return event != nullptr && event->m_pCode != nullptr ? event->m_pCode->m_CodeIndex : -1;
  }
  std::vector<uint8_t> image;

 private:
  bool savedQXC_ = false, savedVM_ = false;
  SLLVMVars* savedRecord_ = nullptr;
  SLLVMVars record_{};
  int codeBlocks_ = 0;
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
  EXPECT_EQ(Code(intro, 1), 11);
  EXPECT_EQ(intro->GetEvent(3), 0u);
  EXPECT_EQ(intro->GetStep(-1), 0);
  EXPECT_EQ(LiveEvents(), 4);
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
  EXPECT_NE(TimeLine_Event(t.GetEvent(0)), nullptr);  // an empty event of its own
  EXPECT_FALSE(TimeLine_Event(t.GetEvent(0))->HasCode());
  EXPECT_EQ(t.AddMomentScript(9, 4), 3);  // inserted between 7 and 10
  EXPECT_EQ(Steps(&t), (std::vector<int>{0, 2, 7, 9, 10, 15}));
  EXPECT_EQ(t.AddMomentScript(7, 8), 2);  // the step exists: unchanged
  EXPECT_FALSE(TimeLine_IsScript(t.GetEvent(2)));
  EXPECT_EQ(t.MakeMomentScript(7, 8), 2);
  EXPECT_TRUE(TimeLine_IsScript(t.GetEvent(2)));
  EXPECT_EQ(TimeLine_ScriptIndex(t.GetEvent(2)), 8);
  EXPECT_EQ(t.MakeMomentScript(8, 1), -1);
  // Deleting shifts later moments down.
  t.DeleteMoment(7);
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

// Replacing a moment's code with a script or deleting the moment deletes its
// event; a script moment deletes none.
TEST_F(TimeLines, EditsDeleteTheEventsTheyReplace) {
  ASSERT_TRUE(Load(TwoTimelines()));
  CTimeLine* t = TimeLine_Data(0);  // steps 0, 5, 30
  ASSERT_EQ(LiveEvents(), 4);
  EXPECT_EQ(t->MakeMomentScript(5, 8), 1);
  EXPECT_EQ(LiveEvents(), 3);
  t->DeleteMoment(5);
  EXPECT_EQ(LiveEvents(), 3);
  t->DeleteMoment(0);
  EXPECT_EQ(LiveEvents(), 2);
  EXPECT_EQ(Steps(t), (std::vector<int>{30}));
  EXPECT_EQ(Code(t, 0), 12);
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
  EXPECT_EQ(LiveEvents(), 1);  // the deleted timeline's events went with it
  EXPECT_TRUE(TimeLine_Delete(2));
  EXPECT_STREQ(TimeLine_Name(2), "<undefined>");
}

TEST_F(TimeLines, RunningAMomentCallsItsEventOrScript) {
  ASSERT_TRUE(Load(TwoTimelines()));
  TimeLine_Data(0)->MakeMomentScript(5, 9);
  for (int moment : {0, 1, 2}) EXPECT_TRUE(TimeLine_RunMoment(0, moment, nullptr, nullptr));
  EXPECT_FALSE(TimeLine_RunMoment(0, 3, nullptr, nullptr));
  EXPECT_FALSE(TimeLine_RunMoment(1, 0, nullptr, nullptr));
  EXPECT_FALSE(TimeLine_RunMoment(-1, 0, nullptr, nullptr));
  EXPECT_EQ(g_ran, (std::vector<std::string>{"code 10", "script 9", "code 12"}));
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

// Without compiled code a moment's event is read from its record but holds
// no code: the moment runs and compiles without running anything. With it,
// the event runs the row of the code entry its action names.
TEST_F(TimeLines, MomentsExistWithoutCode) {
  for (bool compiled : {true, false}) {
    SCOPED_TRACE(compiled ? "compiled code" : "no code");
    g_fQXC = compiled;
    g_ran.clear();
    ASSERT_TRUE(Load({{false, "plain", {{1, 3}, {4, 5}}}}));
    ASSERT_EQ(TimeLine_Data(0)->GetCount(), 2);
    const CEvent* event = TimeLine_Event(TimeLine_Data(0)->GetEvent(0));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->HasCode(), compiled);
    EXPECT_EQ(Code(TimeLine_Data(0), 0), compiled ? 3 : -1);
    EXPECT_TRUE(TimeLine_RunMoment(0, 0, nullptr, nullptr));
    EXPECT_TRUE(TimeLine_Prepare());
    EXPECT_EQ(g_ran, compiled ? std::vector<std::string>{"code 3"} : std::vector<std::string>{});
    EXPECT_EQ(g_EventNesting, 0);
    FINALIZE_Timeline_Main();
  }
}

}  // namespace
