// memory_manager_test.cpp -- size classes, system block headers, grow-only
// reallocation, aligned blocks, and the stops on misuse (foreign addresses,
// double frees, overruns).
#include "engine/core/memory_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory_bucket.h"
#include "engine/core/thread.h"

namespace {

uint32_t WordBefore(const void* p, int bytes) {
  uint32_t w;
  memcpy(&w, static_cast<const unsigned char*>(p) - bytes, 4);
  return w;
}

bool IsSystemBlock(const void* p) { return WordBefore(p, 28) == 0xDEADC0DE && WordBefore(p, 24) == 0xBAADB00B; }

class MemoryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { MemoryManager::Init(); }
};

struct ClassCase {
  size_t size;
  size_t blockBytes;  // 0: a system block
};

TEST_F(MemoryManagerTest, SizesPickTheirClassOrASystemBlock) {
  const ClassCase cases[] = {{1, 8},      {8, 8},      {9, 16},     {16, 16},      {17, 32},   {32, 32},
                             {33, 64},    {64, 64},    {65, 128},   {128, 128},    {129, 256}, {256, 256},
                             {257, 0},    {1000, 0},   {16383, 0},  {16384, 16384}, {16385, 0}};
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.size);
    int32_t count = MemoryManager::m_StandardCount;
    int64_t inUse = MemoryManager::m_InUse;
    void* a = MEM_ALLOC(c.size);
    void* b = MEM_ALLOC(c.size);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    memset(a, 0xAB, c.size);
    memset(b, 0xCD, c.size);
    EXPECT_EQ(static_cast<unsigned char*>(a)[c.size - 1], 0xAB);
    if (c.blockBytes == 0) {
      EXPECT_TRUE(IsSystemBlock(a));
      EXPECT_EQ(WordBefore(a, 32), c.size);
      EXPECT_EQ(MemoryManager::m_StandardCount, count + 2);
      EXPECT_EQ(MemoryManager::m_InUse, inUse + 2 * static_cast<int64_t>(c.size));
    } else {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % c.blockBytes, 0u);
      EXPECT_EQ(MemoryManager::m_StandardCount, count);
    }
    EXPECT_TRUE(MemoryManager::IsAllocated(a));
    MEM_FREE(a);
    MEM_FREE(b);
    EXPECT_EQ(MemoryManager::m_StandardCount, count);
    EXPECT_EQ(MemoryManager::m_InUse, inUse);
  }
}

// Only a process that has not started the buckets shows the start, so the
// case runs in a fresh copy of the test program (the threadsafe death-test
// style executes it again) and reports through its exit code.
TEST(MemoryManagerStartTest, BlocksMadeBeforeBucketsAreEnabledFreeAfterwards) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        void* early = MEM_ALLOC(16);
        const char* wrong = nullptr;
        if (!early || !IsSystemBlock(early)) wrong = "an early block is not a system block";
        MemoryManager::Init();
        void* later = MEM_ALLOC(16);
        if (!wrong && IsSystemBlock(later)) wrong = "a block after Init is not a bucket block";
        int32_t count = MemoryManager::m_StandardCount;
        MEM_FREE(early);
        if (!wrong && MemoryManager::m_StandardCount != count - 1) wrong = "the early block is still counted";
        if (!wrong && MemoryManager::IsAllocated(early)) wrong = "the early block is still allocated";
        MEM_FREE(later);
        std::fprintf(stderr, "%s\n", wrong ? wrong : "start ok");
        std::_Exit(wrong ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "start ok");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(MemoryManagerStartTest, ZeroSizeGivesNullAndNullFreesNothing) {
  EXPECT_EQ(MEM_ALLOC(0), nullptr);
  EXPECT_EQ(MEM_ALLOC_CLEAR(0), nullptr);
  EXPECT_EQ(MEM_REALLOC(nullptr, 0), nullptr);
  MEM_FREE(nullptr);
  EXPECT_FALSE(MemoryManager::IsAllocated(nullptr));
}

TEST_F(MemoryManagerTest, ReallocNeverShrinksAndZeroFillsGrowth) {
  auto* p = static_cast<unsigned char*>(MEM_ALLOC(10));
  memset(p, 0x5A, 16);  // the whole 16-byte block is the caller's
  EXPECT_EQ(MEM_REALLOC(p, 12), p);
  EXPECT_EQ(MEM_REALLOC(p, 0), p);
  auto* q = static_cast<unsigned char*>(MEM_REALLOC(p, 20));
  ASSERT_NE(q, p);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(q[i], 0x5A) << i;
  for (int i = 16; i < 32; ++i) EXPECT_EQ(q[i], 0) << i;
  // A system block grows the same way, and its new block is zero past the copy.
  auto* r = static_cast<unsigned char*>(MEM_REALLOC(q, 300));
  auto* s = static_cast<unsigned char*>(MEM_REALLOC(r, 5000));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s[i], 0x5A);
  for (int i = 16; i < 5000; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_EQ(MEM_REALLOC(s, 4000), s);
  MEM_FREE(s);
}

// A growth that cannot be had (this size is refused before the system is
// asked) keeps the caller's block and its contents; the next growth works.
TEST_F(MemoryManagerTest, SetLengthThatCannotBeHadKeepsTheOldBlock) {
  auto* p = static_cast<int*>(MEM_ALLOC(4 * sizeof(int)));
  for (int i = 0; i < 4; ++i) p[i] = i + 1;
  int* const before = p;
  EXPECT_FALSE(MemoryManager::SetLength(&p, SIZE_MAX - 8, __FILE__, __LINE__));
  ASSERT_EQ(p, before);
  EXPECT_TRUE(MemoryManager::IsAllocated(p));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], i + 1);
  ASSERT_TRUE(MemoryManager::SetLength(&p, 400 * sizeof(int), __FILE__, __LINE__));
  EXPECT_EQ(p[3], 4);
  EXPECT_EQ(p[399], 0);
  MEM_FREE(p);

  size_t bytes = 0;
  EXPECT_FALSE(MemoryManager::Bytes(SIZE_MAX / 8 + 1, 16, &bytes));
  EXPECT_FALSE(MemoryManager::Bytes(SIZE_MAX, 2, &bytes));
  ASSERT_TRUE(MemoryManager::Bytes(1000, 16, &bytes));
  EXPECT_EQ(bytes, 16000u);
}

TEST_F(MemoryManagerTest, ReallocOfNullGivesAZeroedBlock) {
  // Leave dirt in a block of the class first, so a missing clear shows.
  void* dirty = MEM_ALLOC(64);
  memset(dirty, 0xEE, 64);
  MEM_FREE(dirty);
  auto* p = static_cast<unsigned char*>(MEM_REALLOC(nullptr, 50));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0) << i;
  MEM_FREE(p);
}

TEST_F(MemoryManagerTest, ClearZeroesAReusedBlock) {
  for (size_t size : {8u, 100u, 256u, 300u, 16384u}) {
    auto* a = static_cast<unsigned char*>(MEM_ALLOC(size));
    memset(a, 0xFF, size);
    MEM_FREE(a);
    auto* b = static_cast<unsigned char*>(MEM_ALLOC_CLEAR(size));
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(b[i], 0) << size << " at " << i;
    MEM_FREE(b);
  }
}

TEST_F(MemoryManagerTest, ManyPagesOfEveryClassKeepTheirBlocksApart) {
  // Interleaved classes make pages land in every order in the page list.
  const size_t sizes[] = {8, 16, 32, 64, 128, 256};
  std::vector<std::pair<uint32_t*, size_t>> blocks;
  for (int round = 0; round < 40000; ++round) {
    size_t size = sizes[round % 6];
    auto* p = static_cast<uint32_t*>(MEM_ALLOC(size));
    ASSERT_NE(p, nullptr);
    p[0] = static_cast<uint32_t>(round);
    p[size / 4 - 1] = static_cast<uint32_t>(round) ^ 0xFFFFu;
    blocks.emplace_back(p, size);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    auto [p, size] = blocks[i];
    ASSERT_EQ(p[0], i);
    ASSERT_EQ(p[size / 4 - 1], static_cast<uint32_t>(i) ^ 0xFFFFu);
    ASSERT_TRUE(MemoryManager::IsAllocated(p));
  }
  for (size_t i = 0; i < blocks.size(); i += 2) MEM_FREE(blocks[i].first);
  for (size_t i = 1; i < blocks.size(); i += 2) MEM_FREE(blocks[i].first);
  bucketCheck(false);
}

TEST_F(MemoryManagerTest, IsAllocatedOnlyForBlocksOfTheManager) {
  static unsigned char image[64];
  int local = 0;
  void* small = MEM_ALLOC(8);
  void* large = MEM_ALLOC(1000);
  EXPECT_TRUE(MemoryManager::IsAllocated(small));
  EXPECT_TRUE(MemoryManager::IsAllocated(large));
  EXPECT_FALSE(MemoryManager::IsAllocated(image));
  EXPECT_FALSE(MemoryManager::IsAllocated(image + 32));
  EXPECT_FALSE(MemoryManager::IsAllocated(&local));
  EXPECT_FALSE(MemoryManager::IsAllocated(static_cast<char*>(large) + 8));
  MEM_FREE(large);
  EXPECT_FALSE(MemoryManager::IsAllocated(large));
  void* other = MEM_ALLOC(8);
  MEM_FREE(small);
  EXPECT_FALSE(MemoryManager::IsAllocated(small));
  EXPECT_TRUE(MemoryManager::IsAllocated(other));
  MEM_FREE(other);
}

TEST_F(MemoryManagerTest, AlignedBlocksAreAlignedClearedAndFreed) {
  for (size_t alignment : {1u, 8u, 16u, 64u, 256u, 4096u, 65536u}) {
    for (size_t size : {1u, 40u, 300u, 20000u}) {
      SCOPED_TRACE(testing::Message() << alignment << " " << size);
      int32_t count = MemoryManager::m_StandardCount;
      auto* p = static_cast<unsigned char*>(MemoryManager::AllocAligned(size, alignment, __FILE__, __LINE__, true));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
      for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0);
      memset(p, 0x11, size);
      EXPECT_TRUE(MemoryManager::IsAllocated(p));
      size_t blockBytes = size + alignment - 1;
      if (blockBytes > 256 && blockBytes != 16384) {
        // Inside a system block: its own start, or the distance with bit 31
        // set stands in the 4 bytes before the address.
        uint32_t distance = WordBefore(p, 4);
        EXPECT_TRUE(IsSystemBlock(p) || ((distance & 0x80000000u) && (distance & 0x7FFFFFFFu) < alignment));
      }
      auto* q = static_cast<unsigned char*>(MEM_REALLOC(p, size + 50000));
      for (size_t i = 0; i < size; ++i) ASSERT_EQ(q[i], 0x11);
      MEM_FREE(q);
      EXPECT_EQ(MemoryManager::m_StandardCount, count);
    }
  }
  EXPECT_EQ(MemoryManager::AllocAligned(16, 24, __FILE__, __LINE__, false), nullptr);
  EXPECT_EQ(MemoryManager::AllocAligned(0, 16, __FILE__, __LINE__, false), nullptr);
}

TEST_F(MemoryManagerTest, ThreadsAllocateAtTheSameTime) {
  auto work = [](CThread* self) -> void* {
    auto seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(self->m_pUserData));
    std::vector<uint32_t*> mine;
    for (int i = 0; i < 20000; ++i) {
      seed = seed * 1664525u + 1013904223u;
      size_t size = 4 + (seed >> 8) % 400;
      auto* p = static_cast<uint32_t*>(MEM_ALLOC(size));
      p[0] = seed;
      mine.push_back(p);
      if (mine.size() > 50) {
        uint32_t* old = mine[(seed >> 4) % mine.size()];
        std::swap(mine[(seed >> 4) % mine.size()], mine.back());
        mine.pop_back();
        old = static_cast<uint32_t*>(MEM_REALLOC(old, 420));
        MEM_FREE(old);
      }
    }
    for (uint32_t* p : mine) MEM_FREE(p);
    return nullptr;
  };
  int64_t inUse = MemoryManager::m_InUse;
  CThread threads[4];
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(threads[i].Start(work, reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)), 0));
  for (CThread& t : threads) EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_EQ(MemoryManager::m_InUse, inUse);
  bucketCheck(false);
}

TEST(MemoryManagerBucketTest, UnregisteredBucketTakesBackOnlyItsOwnBlocks) {
  static CBucket<16, 1048576, false> pool;
  pool.Init();
  void* a = pool.Alloc();
  void* b = pool.Alloc();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pool.m_used, 2);
  EXPECT_EQ(pool.m_free, 65536 - 2);
  unsigned char outside[32];
  EXPECT_FALSE(pool.Free(outside));
  EXPECT_FALSE(pool.Free(static_cast<char*>(a) + 4));
  EXPECT_TRUE(pool.Free(a));
  EXPECT_TRUE(pool.Free(b));
  EXPECT_EQ(pool.m_used, 0);
  EXPECT_TRUE(pool.Check());
  // The manager does not take the pool's blocks: they are not its own.
  EXPECT_FALSE(MemoryManager::IsAllocated(pool.Alloc()));
}

TEST(MemoryManagerBucketTest, LargeBlockPagesHoldFifteenAlignedBlocks) {
  static CBucket<16384, 262144, false> pool;
  EXPECT_EQ(pool.kBlocksPerPage, 15u);
  EXPECT_EQ((CBucket<32768, 1048576, false>::kBlocksPerPage), 31u);
  EXPECT_EQ((CBucket<8, 131072, true>::kBlocksPerPage), 16384u);
  pool.Init();
  void* first = pool.Alloc();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16384, 0u);
  EXPECT_EQ(pool.m_free, 14);
  EXPECT_TRUE(pool.Free(first));
}

// ---- misuse stops the program ----------------------------------------------

using MemoryManagerDeathTest = MemoryManagerTest;

TEST_F(MemoryManagerDeathTest, ReallocOfAForeignAddressStops) {
  static char text[32] = "not ours";
  EXPECT_DEATH(MEM_REALLOC(text, 64), "Why are we reallocing a block that we didn't alloc\\?!");
}

TEST_F(MemoryManagerDeathTest, FreeOfAForeignAddressStops) {
  static char text[32] = "not ours";
  EXPECT_DEATH(MEM_FREE(text + 8), "didn't alloc");
}

TEST_F(MemoryManagerDeathTest, FreeingABlockTwiceStops) {
  for (size_t size : {1u, 8u, 16u, 24u, 200u, 256u, 16384u}) {
    SCOPED_TRACE(size);
    void* a = MEM_ALLOC(size);
    void* b = MEM_ALLOC(size);
    void* c = MEM_ALLOC(size);
    MEM_FREE(a);
    MEM_FREE(b);  // a is no longer the head of the free list
    EXPECT_DEATH(MEM_FREE(a), "already free");
    MEM_FREE(c);
  }
}

TEST_F(MemoryManagerDeathTest, FreeingASystemBlockTwiceStops) {
  void* a = MEM_ALLOC(5000);
  MEM_FREE(a);
  EXPECT_DEATH(MEM_FREE(a), "freed already");
}

TEST_F(MemoryManagerDeathTest, ReallocOfAFreedBlockStops) {
  void* a = MEM_ALLOC(24);
  void* b = MEM_ALLOC(24);
  MEM_FREE(a);
  EXPECT_DEATH(MEM_REALLOC(a, 100), "freed already");
  MEM_FREE(b);
}

TEST_F(MemoryManagerDeathTest, OverrunOfASystemBlockStopsOnFree) {
  auto* p = static_cast<unsigned char*>(MEM_ALLOC(600));
  unsigned char kept = p[600];
  p[600] = 0;  // one byte past the caller's memory
  EXPECT_DEATH(MEM_FREE(p), "damaged");
  EXPECT_DEATH(MEM_REALLOC(p, 1000), "damaged");
  p[600] = kept;
  MEM_FREE(p);
}

TEST_F(MemoryManagerDeathTest, UnderrunOfASystemBlockStopsOnFree) {
  auto* p = static_cast<unsigned char*>(MEM_ALLOC(600));
  unsigned char kept = p[-21];
  p[-21] = 0;  // inside the second check word
  EXPECT_DEATH(MEM_FREE(p), "damaged");
  p[-21] = kept;
  MEM_FREE(p);
}

TEST_F(MemoryManagerDeathTest, FreeOfAnAddressInsideABlockStops) {
  auto* p = static_cast<unsigned char*>(MEM_ALLOC(64));
  EXPECT_DEATH(MEM_FREE(p + 8), "didn't alloc");
  EXPECT_DEATH(MEM_FREE(static_cast<unsigned char*>(MEM_ALLOC(2000)) + 16), "didn't alloc");
  MEM_FREE(p);
}

}  // namespace
