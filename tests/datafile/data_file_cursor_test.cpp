// Bounded reads of chunk readers: every read, count, string and record
// offset stays inside the image, and the first fault marks the chunk failed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/datafile/chunk_cursor.h"

namespace {

// An image of 32 bytes whose chunk data is bytes 16..23.
struct CursorFixture : ::testing::Test {
  std::vector<uint8_t> image = std::vector<uint8_t>(32, 0);
  DataChunk chunk;
  void SetUp() override {
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i);
    chunk.image = image.data();
    chunk.imageLength = static_cast<uint32_t>(image.size());
    chunk.offset = 16;
    chunk.length = 8;
    strcpy(chunk.name, "TEST");
  }
  void Put32(size_t at, uint32_t v) { memcpy(image.data() + at, &v, 4); }
};

TEST_F(CursorFixture, ReadsLittleEndianValuesInOrder) {
  ChunkCursor c(chunk);
  EXPECT_EQ(c.U16(), 0x1110u);
  EXPECT_EQ(c.U8(), 0x12u);
  EXPECT_EQ(c.U8(), 0x13u);
  EXPECT_EQ(c.U32(), 0x17161514u);
  EXPECT_EQ(c.Remaining(), 0u);
  EXPECT_TRUE(c.Ok());
  EXPECT_FALSE(chunk.failed);
}

TEST_F(CursorFixture, ReadPastChunkEndFailsAndStopsTheCursor) {
  ChunkCursor c(chunk);
  c.U32();
  EXPECT_EQ(c.U64(), 0u);  // 8 bytes wanted, 4 left
  EXPECT_FALSE(c.Ok());
  EXPECT_TRUE(chunk.failed);
  // Every later read answers 0, even one that would have fitted before.
  EXPECT_EQ(c.U8(), 0u);
  EXPECT_EQ(c.Bytes(1), nullptr);
}

TEST_F(CursorFixture, CountLargerThanItsDataFails) {
  Put32(16, 2);  // two u32 need 8 bytes, only 4 follow
  ChunkCursor c(chunk);
  EXPECT_EQ(c.Count(4), 0u);
  EXPECT_TRUE(chunk.failed);
}

TEST_F(CursorFixture, CountThatFitsIsAnsweredEvenWhenItsProductWouldOverflow) {
  Put32(16, 1);
  ChunkCursor ok(chunk);
  EXPECT_EQ(ok.Count(4), 1u);
  EXPECT_TRUE(ok.Ok());
  Put32(16, 0x40000001);  // times 4 wraps to 4 in 32 bits
  ChunkCursor c(chunk);
  EXPECT_EQ(c.Count(4), 0u);
  EXPECT_FALSE(c.Ok());
}

TEST_F(CursorFixture, StringOffsetsAreCheckedAgainstTheWholeImage) {
  memcpy(image.data() + 26, "abc", 4);  // terminated text at 26
  image[31] = 'x';                     // unterminated text at the very end
  ChunkCursor c(chunk);
  EXPECT_STREQ(c.String(26), "abc");
  EXPECT_EQ(c.String(0), nullptr);  // none, not a fault
  EXPECT_TRUE(c.Ok());

  ChunkCursor outside(chunk);
  EXPECT_EQ(outside.String(32), nullptr);
  EXPECT_TRUE(chunk.failed);

  DataChunk other = chunk;
  other.failed = false;
  ChunkCursor unterminated(other);
  EXPECT_EQ(unterminated.String(31), nullptr);
  EXPECT_TRUE(other.failed);
}

TEST_F(CursorFixture, RecordCursorReachesTheImageEndAndNoFurther) {
  ChunkCursor c(chunk);
  ChunkCursor rec = c.At(24, 8);
  EXPECT_TRUE(rec.Ok());
  EXPECT_EQ(rec.U32(), 0x1B1A1918u);
  EXPECT_EQ(rec.U32(), 0x1F1E1D1Cu);
  EXPECT_EQ(rec.U8(), 0u);
  EXPECT_FALSE(rec.Ok());

  DataChunk other = chunk;
  other.failed = false;
  ChunkCursor c2(other);
  ChunkCursor bad = c2.At(28, 8);  // record runs 4 bytes past the end
  EXPECT_FALSE(bad.Ok());
  EXPECT_EQ(bad.U32(), 0u);
  EXPECT_TRUE(other.failed);
}

TEST_F(CursorFixture, RangeRejectsOffsetsWhoseEndWrapsAround) {
  ChunkCursor c(chunk);
  EXPECT_NE(c.Range(0, 32), nullptr);
  EXPECT_EQ(c.Range(8, 0xFFFFFFFCu), nullptr);
  EXPECT_TRUE(chunk.failed);
}

TEST_F(CursorFixture, SeekAndSkipStayInsideTheRange) {
  ChunkCursor c(chunk);
  EXPECT_TRUE(c.Skip(8));
  EXPECT_TRUE(c.Seek(20));
  EXPECT_EQ(c.U8(), 20u);
  EXPECT_FALSE(c.Seek(15));  // before the chunk
  EXPECT_TRUE(chunk.failed);

  DataChunk other = chunk;
  other.failed = false;
  ChunkCursor c2(other);
  EXPECT_FALSE(c2.Skip(9));
  EXPECT_TRUE(other.failed);
}

}  // namespace
