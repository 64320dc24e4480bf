// profiler_test.cpp -- the profiler's call tree, frame records, debugger
// block and text report on a clock that moves only when the test says.
#include "engine/core/profiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/core/code_entry.h"
#include "engine/core/function_table.h"
#include "support/fake_clock.h"

namespace {

// The tests push this function's table index and never call it, so an empty body is enough; what
// matters is the name it is registered under.
void Noop(RValue&, CInstance*, CInstance*, int, RValue*) {}

// Text already at or past the width comes back whole. Without that test, width - text.size() would
// wrap to a huge unsigned count.
std::string Pad(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The index counts 32-bit words, not bytes, so word 4 starts at byte 16. The copy avoids a
// misaligned read, uses the host's byte order and does no bounds check: the caller must know that
// the block is long enough.
uint32_t Word(const std::vector<uint8_t>& b, size_t i) {
  uint32_t v;
  memcpy(&v, b.data() + 4 * i, 4);
  return v;
}

float Float(const std::vector<uint8_t>& b, size_t i) {
  float f;
  memcpy(&f, b.data() + 4 * i, 4);
  return f;
}

class ProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The function table is emptied first so that alpha_fn takes index 0, the index that the tests
    // push as PROFILE_KIND_BUILTIN.
    FINALIZE_Code_Function();
    Function_Add("alpha_fn", Noop, 0, false);
    // The hooks and g_CodeRecordsNew are globals shared by the whole test process, so their old
    // values are kept here and put back in TearDown.
    savedHooks_ = g_ProfilerHooks;
    // The report prints platform code 6 as "Linux"; a test that wants an unknown platform replaces
    // this hook before Init.
    g_ProfilerHooks.platformCode = [] { return 6; };
    g_ProfilerHooks.gameName = [] { return "Demo"; };
    g_ProfilerHooks.saveFileName = nullptr;
    savedNew_ = g_CodeRecordsNew;
    // With this flag set, no frame records are kept. The test for first-generation data clears it
    // before its own Init.
    g_CodeRecordsNew = true;
    // The process id and the test name in the path keep test processes that run at the same time
    // from touching each other's reports.
    dir_ = std::filesystem::temp_directory_path() /
           ("profiler_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    report_ = (dir_ / "profile.txt").string();
  }
  void TearDown() override {
    // The profiler is global as well. Cleaning it here keeps one test's nodes and file name from
    // reaching the next, and it happens while the test's hooks are still in place.
    CProfiler::Clean();
    g_ProfilerHooks = savedHooks_;
    g_CodeRecordsNew = savedNew_;
    FINALIZE_Code_Function();
    std::filesystem::remove_all(dir_);
  }

  // One frame: a step holding an alarm pass of 1000 us and a built-in of
  // 500 us, then 500 us outside the step.
  void SmallFrame() {
    // The order of calls fixes the node indices that other tests rely on: 0 is the root, 1 the
    // step, 2 the alarm pass and 3 alpha_fn. A second SmallFrame finds the same nodes again
    // instead of adding new ones.
    g_Profiler.BeginFrame();
    g_Profiler.BeginStep();
    g_Profiler.Push(PROFILE_KIND_TAG, PROFILE_TAG_HANDLE_ALARM);
    clock_.Advance(1000);
    g_Profiler.Pop();
    g_Profiler.Push(PROFILE_KIND_BUILTIN, 0);
    clock_.Advance(500);
    g_Profiler.Pop();
    g_Profiler.EndStep();
    clock_.Advance(500);
    g_Profiler.EndFrame();
  }

  // A missing report reads as an empty string, so tests that care whether the file exists ask the
  // file system instead.
  std::string ReadReport() const {
    std::ifstream in(report_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The clock starts at 1000000 us. The second argument is what a reading costs, here nothing, so
  // measured times are exactly the sums of the Advance calls.
  testing_clock::FakeClock clock_{1000000, 0};
  ProfilerHooks savedHooks_;
  bool savedNew_ = false;
  std::filesystem::path dir_;
  std::string report_;
};

TEST_F(ProfilerTest, ABuiltInUnderTwoScriptsMakesTwoNodesAndOneReportLine) {
  // Giving Init a file name also switches the profiler on; tests that pass nullptr have to call
  // Enable(true) themselves.
  g_Profiler.Init(report_.c_str(), 0);
  g_Profiler.BeginFrame();
  for (int script : {5, 7}) {
    g_Profiler.Push(PROFILE_KIND_CODE, script);
    g_Profiler.Push(PROFILE_KIND_BUILTIN, 0);
    clock_.Advance(100);
    g_Profiler.Pop();
    g_Profiler.Pop();
  }
  g_Profiler.EndFrame();
  ASSERT_EQ(g_Profiler.m_nodes.size(), 5u);  // root, two scripts, the built-in under each
  EXPECT_EQ(g_Profiler.m_nodes[2].key, Profile_Key(PROFILE_KIND_BUILTIN, 0));
  EXPECT_EQ(g_Profiler.m_nodes[4].key, Profile_Key(PROFILE_KIND_BUILTIN, 0));
  // Links are indices into m_nodes. Script 5 is node 1 with its built-in at 2, and script 7 is
  // node 3, a sibling of node 1, with its built-in at 4.
  EXPECT_EQ(g_Profiler.m_nodes[1].firstChild, 2);
  EXPECT_EQ(g_Profiler.m_nodes[1].nextSibling, 3);
  EXPECT_EQ(g_Profiler.m_nodes[3].firstChild, 4);

  CProfiler::ProfileDump();
  std::string text = ReadReport();
  size_t first = text.find("alpha_fn");
  ASSERT_NE(first, std::string::npos);
  // A second hit would mean that the report prints a line per node instead of adding up the nodes
  // that share a key.
  EXPECT_EQ(text.find("alpha_fn", first + 1), std::string::npos);
  // Two calls of 100 us in one frame make 0.200 ms per frame, 0.100 ms per call and 2.000 calls
  // per frame.
  EXPECT_NE(text.find(Pad("alpha_fn", 50) + " " + Pad("0.200", 12) + " " + Pad("0.100", 12) + " 2.000"),
            std::string::npos);
}

// Two frames of 2000 us give a total of 4 ms and an average of 2.00. The step's 1.500 includes its
// children, 1.000 for the alarm and 0.500 for alpha_fn. The root has no row.
TEST_F(ProfilerTest, ReportOfASmallTreeIsExact) {
  g_Profiler.Init(report_.c_str(), 0);
  SmallFrame();
  SmallFrame();
  CProfiler::ProfileDump();
  std::string expected = "Demo (Linux)\n\n";
  expected += Pad("Frame Count:", 30) + " 2\n";
  expected += Pad("Frame total ms:", 30) + " 4\n";
  expected += Pad("Average frame time(ms):", 30) + " 2.00\n";
  expected += Pad("Average step time(ms):", 30) + " 1.50\n";
  expected += "\n";
  expected += Pad("CALL", 50) + " " + Pad("MS/FRAME", 12) + " " + Pad("MS/CALL", 12) + " CALLS/FRAME\n";
  expected += Pad("[DoAStep]", 50) + " " + Pad("1.500", 12) + " " + Pad("1.500", 12) + " 1.000\n";
  expected += Pad("[HandleAlarm]", 50) + " " + Pad("1.000", 12) + " " + Pad("1.000", 12) + " 1.000\n";
  expected += Pad("alpha_fn", 50) + " " + Pad("0.500", 12) + " " + Pad("0.500", 12) + " 1.000\n";
  EXPECT_EQ(ReadReport(), expected);
}

TEST_F(ProfilerTest, ReportWithoutFramesAnswersZeroAveragesAndUnknownNames) {
  // Code 42 has no platform name, so the header shows a question mark.
  g_ProfilerHooks.platformCode = [] { return 42; };
  g_Profiler.Init(report_.c_str(), 0);
  g_Profiler.BeginFrame();
  g_Profiler.Push(PROFILE_KIND_CODE, 9);  // no code entry of that index
  g_Profiler.Pop();
  g_Profiler.Push(PROFILE_KIND_BUILTIN, 999);  // beyond the table
  g_Profiler.Pop();
  g_Profiler.Push(3, 1);  // a kind without names
  g_Profiler.Pop();
  // The frame never ends: no frame is counted.
  CProfiler::ProfileDump();
  std::string text = ReadReport();
  // A reverse search limited to position 0 tests whether the text starts with the header.
  EXPECT_EQ(text.rfind("Demo (?)\n\n", 0), 0u);
  EXPECT_NE(text.find(Pad("Average frame time(ms):", 30) + " 0.00\n"), std::string::npos);
  EXPECT_NE(text.find(Pad("Average step time(ms):", 30) + " 0.00\n"), std::string::npos);
  size_t unknown = 0;
  // Counts the placeholders, one for each of the three pushes that have no name to look up.
  for (size_t at = text.find("<?>"); at != std::string::npos; at = text.find("<?>", at + 1)) ++unknown;
  EXPECT_EQ(unknown, 3u);
}

TEST_F(ProfilerTest, NodeTableOf127GrowsTo256) {
  g_Profiler.Init(nullptr, 0);
  g_Profiler.Enable(true);
  g_Profiler.BeginFrame();
  EXPECT_EQ(g_Profiler.m_nodes.capacity(), 128u);
  // With the root already in the table, 126 distinct children bring it to 127 nodes.
  for (int i = 0; i < 126; ++i) {
    g_Profiler.Push(PROFILE_KIND_BUILTIN, i);
    g_Profiler.Pop();
  }
  ASSERT_EQ(g_Profiler.m_nodes.size(), 127u);
  EXPECT_EQ(g_Profiler.m_nodes.capacity(), 128u);
  // Index 500 was not pushed by the loop, so this makes a new node. The table doubles while adding
  // node 128, although 128 entries would still have fitted.
  g_Profiler.Push(PROFILE_KIND_BUILTIN, 500);
  g_Profiler.Pop();
  EXPECT_EQ(g_Profiler.m_nodes.size(), 128u);
  EXPECT_EQ(g_Profiler.m_nodes.capacity(), 256u);
  // The children stay linked in order of creation.
  int count = 0;
  for (int32_t c = g_Profiler.m_nodes[0].firstChild; c >= 0; c = g_Profiler.m_nodes[c].nextSibling) ++count;
  EXPECT_EQ(count, 127);
}

TEST_F(ProfilerTest, IntervalZeroWritesOnlyAtTheEndFiveRewritesEveryFiveSeconds) {
  struct Case {
    int interval;
    bool writtenDuringFrames;
  };
  // Both cases share one file path, so the report is removed first and the profiler cleaned last;
  // otherwise the dump of the first case would count as a write in the second.
  for (Case c : {Case{0, false}, Case{5, true}}) {
    SCOPED_TRACE(c.interval);
    std::filesystem::remove(report_);
    g_Profiler.Init(report_.c_str(), c.interval);
    for (int frame = 0; frame < 12; ++frame) {  // 12 frames of half a second
      g_Profiler.BeginFrame();
      clock_.Advance(500000);
      g_Profiler.EndFrame();
      // After ten frames the clock is 5 s past Init but just 4.5 s past the end of the first
      // frame, from which the interval runs. The write is due in one of the last two frames.
      if (frame == 9) {
        EXPECT_FALSE(std::filesystem::exists(report_)) << "5 s have not passed after the first frame";
      }
    }
    EXPECT_EQ(std::filesystem::exists(report_), c.writtenDuringFrames);
    CProfiler::ProfileDump();
    EXPECT_TRUE(std::filesystem::exists(report_));
    CProfiler::Clean();
  }
}

TEST_F(ProfilerTest, BlockMidFrameOrBeforeAnyFrameIsFourZeroBytes) {
  g_Profiler.Init(nullptr, 0);
  g_Profiler.Enable(true);
  std::vector<uint8_t> block;
  g_Profiler.WriteProfileData(block);
  EXPECT_EQ(block, std::vector<uint8_t>(4, 0));
  SmallFrame();
  // A finished frame is now on record, but a new one is open, and that alone makes the block
  // empty.
  g_Profiler.BeginFrame();
  block.clear();
  g_Profiler.WriteProfileData(block);
  EXPECT_EQ(block, std::vector<uint8_t>(4, 0));
}

TEST_F(ProfilerTest, BlockCarriesTheTreeInLow32BitsAndResets) {
  g_Profiler.Init(nullptr, 0);
  g_Profiler.Enable(true);
  SmallFrame();
  // Both counters are set above 32 bits by hand; the block carries the low words, so 0x100000003
  // arrives as 3 and 0x200000007 as 7.
  g_Profiler.m_nodes[2].calls = 0x100000003ull;     // the alarm node
  g_Profiler.m_nodes[2].totalTime = 0x200000007ull;
  std::vector<uint8_t> block;
  g_Profiler.WriteProfileData(block);
  // Five header words, four nodes of five words and the count of frame records make 26 words, or
  // 104 bytes.
  ASSERT_EQ(block.size(), 4u * (5 + 4 * 5 + 1));
  EXPECT_EQ(Word(block, 0), 1u);
  EXPECT_FLOAT_EQ(Float(block, 1), 2.0f);
  EXPECT_FLOAT_EQ(Float(block, 2), 1.5f);
  EXPECT_FLOAT_EQ(Float(block, 3), 0.0f);
  EXPECT_EQ(Word(block, 4), 4u);
  // Node 2 (the alarm tag): id, calls, time, first child, next sibling.
  EXPECT_EQ(Word(block, 5 + 2 * 5 + 0), 8u + 6u * 100000u);
  EXPECT_EQ(Word(block, 5 + 2 * 5 + 1), 3u);
  EXPECT_EQ(Word(block, 5 + 2 * 5 + 2), 7u);
  EXPECT_EQ(static_cast<int32_t>(Word(block, 5 + 2 * 5 + 3)), -1);
  EXPECT_EQ(static_cast<int32_t>(Word(block, 5 + 2 * 5 + 4)), 3);
  EXPECT_EQ(Word(block, 25), 0u);  // no frame records kept
  // Writing the block starts a new collection: just the root remains and the frame count returns
  // to zero.
  EXPECT_EQ(g_Profiler.m_nodes.size(), 1u);
  EXPECT_EQ(g_Profiler.m_frameCount, 0);
}

TEST_F(ProfilerTest, FirstGenerationDataKeepsOneRecordPerFrame) {
  // This has to come before Init, after which m_keepFrameRecords is expected to be set.
  g_CodeRecordsNew = false;
  g_Profiler.Init(nullptr, 0);
  ASSERT_TRUE(g_Profiler.m_keepFrameRecords);
  g_Profiler.Enable(true);
  SmallFrame();
  const std::vector<uint32_t>& r = g_Profiler.m_frameRecords;
  // A record has three header words (frame time, step time, node count) and three words per node,
  // so four nodes make 15 words.
  ASSERT_EQ(r.size(), 3u + 3u * 4u);
  EXPECT_EQ(r[0], 2000u);  // frame time
  EXPECT_EQ(r[1], 1500u);  // step time
  EXPECT_EQ(r[2], 4u);
  EXPECT_EQ(r[3 + 3 * 1 + 0], 21u + 600000u);  // DoAStep
  EXPECT_EQ(r[3 + 3 * 1 + 1], 1500u);
  // The upper half holds the sibling and the lower half the first child. A sibling of -1 becomes
  // 0xFFFF, which gives 0xFFFF0002.
  EXPECT_EQ(r[3 + 3 * 1 + 2], (0xFFFFFFFFu << 16) | 2u);  // no sibling, first child 2
  EXPECT_EQ(g_Profiler.m_nodes[1].frameTime, 0u);  // reset after the record
  std::vector<uint8_t> block;
  g_Profiler.WriteProfileData(block);
  EXPECT_EQ(Word(block, 25), 1u);
  // The 26 words of a block without records are followed by the 15 words of the one record.
  EXPECT_EQ(block.size(), 4u * (26 + 15));
  EXPECT_TRUE(g_Profiler.m_frameRecords.empty());
}

TEST_F(ProfilerTest, OverheadIsTakenOutOfMeasuredTimes) {
  // This clock takes over from the fixture's for the length of the test. Nothing calls Advance, so
  // whatever time passes comes from the readings themselves.
  testing_clock::FakeClock costly(1000000, 3);  // every reading costs 3 us
  g_Profiler.Init(nullptr, 0);
  g_Profiler.Enable(true);
  g_Profiler.BeginFrame();
  g_Profiler.Push(PROFILE_KIND_CODE, 1);
  g_Profiler.Push(PROFILE_KIND_BUILTIN, 0);
  g_Profiler.Pop();
  g_Profiler.Pop();
  // Each node sees only the readings outside the profiler's own pushes.
  EXPECT_LE(g_Profiler.m_nodes[2].totalTime, 3u);
  EXPECT_LE(g_Profiler.m_nodes[1].totalTime, 9u);
  EXPECT_GT(g_Profiler.m_overhead, 0);
}

TEST_F(ProfilerTest, PausedOrDisabledFramesProfileNothing) {
  g_Profiler.Init(nullptr, 0);
  g_Profiler.Enable(true);
  g_Profiler.Pause(true);
  g_Profiler.BeginFrame();
  EXPECT_FALSE(g_bProfile);
  {
    // The scope is entered and left while g_bProfile is false, so it must add no node; the check
    // below still finds the root alone.
    ProfileScope scope(PROFILE_KIND_BUILTIN, 0);
  }
  g_Profiler.EndFrame();
  EXPECT_EQ(g_Profiler.m_frameCount, 0);
  EXPECT_EQ(g_Profiler.m_nodes.size(), 1u);
  g_Profiler.Pause(false);
  g_Profiler.BeginFrame();
  EXPECT_TRUE(g_bProfile);
  // Disabling takes effect at once, in the middle of the open frame, without waiting for EndFrame.
  g_Profiler.Enable(false);
  EXPECT_FALSE(g_bProfile);
  g_Profiler.Pop();  // an unmatched pop is harmless
}

TEST_F(ProfilerTest, BareDumpNameGoesToTheSaveArea) {
  // The hook is a plain function pointer, so the lambda must not capture anything.
  g_ProfilerHooks.saveFileName = [](char* dest, size_t size, const char* name) {
    snprintf(dest, size, "/save/%s", name);
  };
  g_Profiler.Init("prof.txt", 60);
  EXPECT_EQ(g_Profiler.m_dumpFileName, "/save/prof.txt");
  EXPECT_TRUE(g_Profiler.m_enabled);
  // A name that already has a directory is used as given and does not pass through the hook.
  g_Profiler.Init("/tmp/elsewhere/prof.txt", 60);
  EXPECT_EQ(g_Profiler.m_dumpFileName, "/tmp/elsewhere/prof.txt");
}

}  // namespace
