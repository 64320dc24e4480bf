// achievement_cache_test.cpp -- the cache file, its limit and the upload
// steps against a fake service.
#include "engine/services/achievement_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/achievement_sandbox.h"

namespace {

// Copies the float's four bytes unchanged, so 1.5f gives 0x3FC00000. A cast would convert the
// number to 1 instead.
uint32_t Bits(float f) {
  uint32_t b;
  memcpy(&b, &f, sizeof b);
  return b;
}

// Two records: (2, "first", bits of 1.5) and (1, "board", 100).
std::string TwoRecords() {
  std::string bytes;
  // The explicit length 4 keeps the zero bytes, where a plain C string would end after \x02. The
  // record takes 4 bytes of type, 6 of name with its terminator and 4 of value: 14 in all.
  bytes += std::string("\x02\x00\x00\x00", 4) + "first" + '\0';
  uint32_t v = Bits(1.5f);
  bytes += std::string(reinterpret_cast<const char*>(&v), 4);
  bytes += std::string("\x01\x00\x00\x00", 4) + "board" + '\0' + std::string("\x64\x00\x00\x00", 4);
  return bytes;
}

using achievement_test::g_posts;

class AchievementCache : public achievement_test::AchievementSandbox {
 protected:
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) UpdateAchievementCache();
  }
};

TEST_F(AchievementCache, TwoRecordFileRoundTripsByteForByte) {
  Put(File(), TwoRecords());
  AchievementCache_Init();
  std::vector<AchievementCacheEntry> e = AchievementCache_Entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0], (AchievementCacheEntry{2, "first", Bits(1.5f)}));
  EXPECT_EQ(e[1], (AchievementCacheEntry{1, "board", 100}));
  EXPECT_EQ(Get(File()), TwoRecords());  // loading rewrote nothing
  // With the loaded file gone, the next comparison can only see what the flush writes from the
  // list.
  std::filesystem::remove(File());
  FlushAchievementCache();
  EXPECT_EQ(Get(File()), TwoRecords());
}

TEST_F(AchievementCache, ACutRecordEndsTheParse) {
  std::string bytes = TwoRecords();
  // Each record is 14 bytes, 28 together. The cuts at 27 and 24 fall in or before the second
  // value, 22 falls inside the name "board", and 14 leaves exactly the first record.
  for (size_t cut : {bytes.size() - 1, bytes.size() - 4, bytes.size() - 6, size_t{14}}) {
    std::vector<AchievementCacheEntry> e =
        AchievementCache_Parse(reinterpret_cast<const uint8_t*>(bytes.data()), cut, 5000);
    ASSERT_EQ(e.size(), 1u) << cut;
    EXPECT_EQ(e[0].name, "first");
  }
  // One byte short of the first record, so not even that one is returned.
  EXPECT_TRUE(AchievementCache_Parse(reinterpret_cast<const uint8_t*>(bytes.data()), 13, 5000).empty());
  EXPECT_TRUE(AchievementCache_Parse(nullptr, 0, 5000).empty());
}

TEST_F(AchievementCache, TheListHoldsAtMost2049Entries) {
  // 51 adds more than the list takes; they are ignored without an error.
  for (int i = 0; i < 2100; ++i) AddAchievementCacheBlock(2, ("a" + std::to_string(i)).c_str(), 0);
  EXPECT_EQ(AchievementCache_Entries().size(), 2049u);
  CacheAchievement(1, "late", 5);
  EXPECT_EQ(AchievementCache_Entries().size(), 2049u);
  FlushAchievementCache();
  // Emptying the list in memory makes the last count speak for what was read back from the file.
  AchievementCache_Forget();
  UpdateCache();
  EXPECT_EQ(AchievementCache_Entries().size(), 2049u);
}

TEST_F(AchievementCache, PostedEntriesLeaveAndTheLastLeavesAnEmptyFile) {
  Set_AchievementSystem(true);
  CacheAchievement(1, "board", 100);
  EXPECT_FALSE(Get(File()).empty());
  Steps(1);
  ASSERT_EQ(g_posts, std::vector<std::string>{"1:board:100"});
  EXPECT_EQ(AchievementCache_State(), kComsPosting);
  // The answer only sets the state. The entry is removed, and the file rewritten, by the step
  // after it.
  Threaded_UpdateComsState(kComsPosted);
  Steps(1);
  EXPECT_TRUE(AchievementCache_Entries().empty());
  EXPECT_TRUE(std::filesystem::exists(File()));
  EXPECT_EQ(Get(File()), "");  // nothing comes back at the next start
  AchievementCache_Forget();
  AchievementCache_Init();
  EXPECT_TRUE(AchievementCache_Entries().empty());
}

TEST_F(AchievementCache, AFailedPostMovesBehindTheOthersAndIsRetriedAfter600Steps) {
  Set_AchievementSystem(true);
  CacheAchievement(2, "first", Bits(1.5f));
  CacheAchievement(2, "second", Bits(2.0f));
  Steps(1);
  ASSERT_EQ(g_posts.size(), 1u);
  Threaded_UpdateComsState(kComsFailed);
  Steps(1);
  std::vector<AchievementCacheEntry> e = AchievementCache_Entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].name, "second");
  EXPECT_EQ(e[1].name, "first");
  EXPECT_EQ(AchievementCache_State(), kComsWaiting);
  // These steps use up the wait without a post. It takes one more to reach idle and another to
  // post, so the two single steps below can't be merged into this count.
  Steps(kAchievementRetrySteps);
  EXPECT_EQ(g_posts.size(), 1u);
  Steps(1);  // back to idle
  Steps(1);  // the next post
  ASSERT_EQ(g_posts.size(), 2u);
  // rfind from position 0 is a prefix test; the value after the second colon is left open.
  EXPECT_EQ(g_posts[1].rfind("2:second:", 0), 0u);
}

TEST_F(AchievementCache, AnAnswerWithNothingInFlightChangesNothing) {
  Set_AchievementSystem(true);
  AddAchievementCacheBlock(2, "kept", 0);
  Threaded_UpdateComsState(kComsPosted);
  Steps(1);  // idle: posts the entry, the stray answer did not count
  EXPECT_EQ(AchievementCache_State(), kComsPosting);
  EXPECT_EQ(AchievementCache_Entries().size(), 1u);
  Set_AchievementSystem(false);
  AchievementCache_Forget();
  AddAchievementCacheBlock(2, "idle", 0);
  Steps(5);  // no service: nothing is posted
  // The one post is from the first half of the test, when the service was on.
  EXPECT_EQ(g_posts.size(), 1u);
}

TEST_F(AchievementCache, UnknownTypesAreDroppedAtTheirTurn) {
  Set_AchievementSystem(true);
  // 9 is neither of the types 1 and 2 used above. The entry is cached like the others and goes
  // only when a step reaches it, without a post but with the usual wait after it.
  CacheAchievement(9, "odd", 0);
  Steps(1);
  EXPECT_TRUE(AchievementCache_Entries().empty());
  EXPECT_TRUE(g_posts.empty());
  EXPECT_EQ(AchievementCache_State(), kComsWaiting);
}

}  // namespace
