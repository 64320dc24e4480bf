// highscore_test.cpp -- insertion order, the exact bytes of "hiscore.dat",
// reading within the file's bounds, and a failed write that is reported.
#include "engine/data/highscore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/startup.h"
#include "engine/core/memory_manager.h"

namespace {

// Tests the global table of ten scores through its whole cycle: adding entries, encoding them to
// bytes, saving, clearing and decoding again. SetUp gives each test a fresh table and a home
// folder named after the process, so no real score file is read or changed. Both the table and the
// cached save path are process-wide; the path follows XDG_DATA_HOME only after
// g_InitFilePathBuffer has been cleared, which has to come after each setenv. Decoding overwrites
// the table entry by entry, so what it does not reach keeps its earlier contents.
class HighScore : public ::testing::Test {
 protected:
  std::filesystem::path home;
  void SetUp() override {
    home = std::filesystem::temp_directory_path() / ("tuffet_hiscore_" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    g_InitFilePathBuffer = false;
    INITIALIZE_Score();
    g_HighScore_Changed = false;
  }
  void TearDown() override {
    g_HighScore_Changed = false;
    FINALIZE_Score();
    std::filesystem::remove_all(home);
  }
  // Places count from 1. For a place outside the table HighScore_Name leaves no name, and (none)
  // tells that apart from the <nobody> of an unused entry.
  std::string Name(int place) {
    const char* n = nullptr;
    HighScore_Name(n, place);
    return n ? n : "(none)";
  }
};

TEST_F(HighScore, AddKeepsTheBestFirstAndEqualScoresBelow) {
  HighScore_Add("five", 5);
  HighScore_Add("nine", 9);
  HighScore_Add("seven", 7);
  HighScore_Add("other seven", 7);
  // newind is the index from 0 of the latest insertion: the second 7 goes below the first, to
  // place 3.
  EXPECT_EQ(newind, 2);
  std::vector<int> scores;
  for (int p = 1; p <= 10; ++p) scores.push_back(HighScore_Value(p));
  EXPECT_EQ(scores, (std::vector<int>{9, 7, 7, 5, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Name(2), "seven");
  EXPECT_EQ(Name(3), "other seven");
  EXPECT_EQ(Name(5), "<nobody>");
  EXPECT_TRUE(g_HighScore_Changed);
  // Outside 1-10 there is nothing, never a read beyond the table.
  EXPECT_EQ(HighScore_Value(0), 0);
  EXPECT_EQ(HighScore_Value(11), 0);
  EXPECT_EQ(Name(-3), "(none)");
}

TEST_F(HighScore, AddingZeroToAFreshTableChangesNothing) {
  // An equal score goes below those already there, so 0 ranks under all ten zeros of a fresh table
  // and drops out.
  HighScore_Add("zero", 0);
  EXPECT_FALSE(g_HighScore_Changed);
  EXPECT_EQ(Name(1), "<nobody>");
}

TEST_F(HighScore, FileBytesPadNamesWith0xF0ToFourAndStoreTheLength) {
  HighScore_Add("abcde", 300);  // 5 bytes: 3 padding bytes
  HighScore_Add("wxyz", 200);   // 4 bytes: none
  // The table owns its names as MEM_ allocations, so the text is released before the pointer is
  // cleared.
  MEM_FREE(g_hiScores[2].name);  // an entry without a name (was "<nobody>")
  g_hiScores[2].name = nullptr;
  std::vector<uint8_t> b = HighScore_Encode();
  std::vector<uint8_t> head = {'H', 'I', 'S', 'C'};
  ASSERT_GE(b.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 4), head);
  EXPECT_EQ(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24, static_cast<int>(b.size()));
  // Length, name, padding and score, the numbers with the low byte first: 4 + 5 + 3 + 4 = 16
  // bytes, and 300 is 0x2C + 0x01 * 256. The next entry therefore starts at 8 + 16 = 24.
  std::vector<uint8_t> first = {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0xF0, 0xF0, 0xF0, 0x2C, 0x01, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 8, b.begin() + 24), first);
  std::vector<uint8_t> second = {4, 0, 0, 0, 'w', 'x', 'y', 'z', 0xC8, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 24, b.begin() + 36), second);
  std::vector<uint8_t> third = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 36, b.begin() + 44), third);
  // Seven "<nobody>" entries of 4 + 8 + 4 bytes follow.
  EXPECT_EQ(b.size(), 44u + 7 * 16);
}

TEST_F(HighScore, SavedTableIsReadBackAtTheNextStart) {
  HighScore_Add("first", 42);
  HighScore_Add("second", 17);
  ASSERT_TRUE(HighScore_Save());
  EXPECT_FALSE(g_HighScore_Changed);
  std::filesystem::path file = std::filesystem::path(sysGetSavePrePend()) / "hiscore.dat";
  EXPECT_EQ(std::filesystem::file_size(file), HighScore_Encode().size());

  // Clears the table in memory, so the values checked after loading can only come from the file.
  INITIALIZE_Score();
  EXPECT_EQ(HighScore_Value(1), 0);
  HighScore_InitLoad();
  EXPECT_EQ(HighScore_Value(1), 42);
  EXPECT_EQ(Name(2), "second");
  EXPECT_EQ(HighScore_Value(2), 17);
  EXPECT_EQ(Name(3), "<nobody>");
  EXPECT_FALSE(g_HighScore_Changed);
}

TEST_F(HighScore, ForeignOrShortFilesLeaveTheTable) {
  HighScore_Add("kept", 9);
  std::vector<uint8_t> good = HighScore_Encode();
  INITIALIZE_Score();
  HighScore_Add("current", 1);

  std::vector<uint8_t> foreign = good;
  foreign[0] = 'X';
  EXPECT_FALSE(HighScore_Decode(foreign.data(), foreign.size()));
  // A stored length larger than the file.
  EXPECT_FALSE(HighScore_Decode(good.data(), good.size() - 1));
  // Six bytes end inside the 8-byte header, before the stored length is complete.
  EXPECT_FALSE(HighScore_Decode(good.data(), 6));
  EXPECT_EQ(Name(1), "current");
}

TEST_F(HighScore, ReadingStopsAtTheStoredLengthAndAtLongNames) {
  HighScore_Add("alpha", 30);
  HighScore_Add("beta", 20);
  std::vector<uint8_t> b = HighScore_Encode();
  INITIALIZE_Score();
  HighScore_Add("c1", 3);
  HighScore_Add("c2", 2);

  // A stored length that ends inside the second entry: only the first is
  // read, and nothing past the bytes given (a copy of exactly that size).
  uint32_t cut = 8 + 16 + 6;
  std::vector<uint8_t> shortened(b.begin(), b.begin() + cut);
  // cut is 30, so it fits into the low byte: 8 bytes of header, 16 of alpha, then the second
  // entry's length and two letters of beta.
  shortened[4] = static_cast<uint8_t>(cut);
  shortened[5] = shortened[6] = shortened[7] = 0;
  EXPECT_TRUE(HighScore_Decode(shortened.data(), shortened.size()));
  EXPECT_EQ(Name(1), "alpha");
  EXPECT_EQ(Name(2), "c2");

  // A name length above 256 stops there.
  std::vector<uint8_t> longName = b;
  longName[24] = 0x01;
  longName[25] = 0x01;  // 257
  INITIALIZE_Score();
  HighScore_Add("c1", 3);
  HighScore_Add("c2", 2);
  EXPECT_TRUE(HighScore_Decode(longName.data(), longName.size()));
  EXPECT_EQ(Name(1), "alpha");
  EXPECT_EQ(Name(2), "c2");
  EXPECT_EQ(HighScore_Value(2), 2);
}

TEST_F(HighScore, FailedWriteIsReportedAndKeepsTheMark) {
  HighScore_Add("new", 2);
  // The save area lies below a plain file: no folder, no write.
  std::filesystem::path blocker = home / "not_a_folder";
  { FILE* f = fopen(blocker.c_str(), "w"); ASSERT_NE(f, nullptr); fclose(f); }
  // A plain file in the path makes creating the folder fail whatever rights the test runs with.
  setenv("XDG_DATA_HOME", blocker.c_str(), 1);
  g_InitFilePathBuffer = false;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  bool saved = HighScore_Save();
  std::string printed = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(saved);
  EXPECT_TRUE(g_HighScore_Changed);
  EXPECT_NE(printed.find("Could not write the highscores"), std::string::npos);
}

}  // namespace
