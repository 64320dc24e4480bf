// buffer_test.cpp -- the byte buffer's typed items: little-endian layout,
// alignment, the end rules of fixed, grow and wrap buffers, strings and
// cursor movement.
#include "engine/data/buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/memory_manager.h"
#include "tests/support/value_helpers.h"

using namespace test_values;

namespace {

std::vector<uint8_t> Bytes(const IBuffer& b, int from, int to) { return {b.m_pData + from, b.m_pData + to}; }

}  // namespace

TEST(Buffer, TypedItemsAreLittleEndian) {
  Buffer_Standard b(0, buffer_grow, 1);
  RValue minus3 = Real(-3), half = Real(2.5), big = Int64(0x0102030405060708LL);
  EXPECT_EQ(b.Write(buffer_s32, &minus3), 0);
  EXPECT_EQ(b.Write(buffer_f64, &half), 0);
  EXPECT_EQ(b.Write(buffer_u64, &big), 0);
  EXPECT_EQ(b.Write("ab"), 0);
  EXPECT_EQ(b.Write(static_cast<const char*>(nullptr)), 0);
  std::vector<uint8_t> expected = {0xFD, 0xFF, 0xFF, 0xFF,                          // s32 -3
                                   0, 0, 0, 0, 0, 0, 0x04, 0x40,                    // f64 2.5
                                   0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // u64
                                   'a', 'b', 0,                                     // string
                                   0x04, 0};                                        // null text
  ASSERT_EQ(b.m_Cursor, static_cast<int>(expected.size()));
  EXPECT_EQ(Bytes(b, 0, b.m_Cursor), expected);

  // Read back: s32 as int32, f64 as a number, u64 as int64, strings.
  b.Seek(buffer_seek_start, 0);
  RValue r = Real(0);
  EXPECT_EQ(b.Read(buffer_s32, &r), 0);
  EXPECT_EQ(RValue_Kind(&r), VALUE_INT32);
  EXPECT_EQ(r.v32, -3);
  EXPECT_EQ(b.Read(buffer_f64, &r), 0);
  EXPECT_EQ(RValue_Kind(&r), VALUE_REAL);
  EXPECT_EQ(r.val, 2.5);
  EXPECT_EQ(b.Read(buffer_u64, &r), 0);
  EXPECT_EQ(RValue_Kind(&r), VALUE_INT64);
  EXPECT_EQ(r.v64, 0x0102030405060708LL);
  char* text = b.ReadString();
  EXPECT_STREQ(text, "ab");
  MEM_FREE(text);
  text = b.ReadString();
  EXPECT_STREQ(text, "\x04");
  MEM_FREE(text);
  text = b.ReadString();  // past the written bytes but inside the grown block
  EXPECT_STREQ(text, "");
  MEM_FREE(text);
  b.Seek(buffer_seek_start, b.m_Size);
  EXPECT_EQ(b.ReadString(), nullptr);  // at the end
}

TEST(Buffer, EndRulesByKind) {
  RValue one = Real(1);
  Buffer_Standard fixed(4, buffer_fixed, 1);
  EXPECT_EQ(fixed.Write(buffer_s32, &one), 0);
  EXPECT_EQ(fixed.Write(buffer_s32, &one), -2);
  EXPECT_EQ(fixed.m_Cursor, 4);
  Buffer_Standard fixed6(6, buffer_fixed, 1);
  fixed6.Seek(buffer_seek_start, 4);
  EXPECT_EQ(fixed6.Write(buffer_s32, &one), -2);  // does not fit: nothing written
  EXPECT_EQ(Bytes(fixed6, 4, 6), (std::vector<uint8_t>{0, 0}));

  Buffer_Standard grow(1, buffer_grow, 1);
  EXPECT_EQ(grow.Write(buffer_s32, &one), 0);
  EXPECT_EQ(grow.m_Size, 4);  // 1 doubled to 2 and 4
  EXPECT_EQ(grow.m_UsedSize, 4);
  Buffer_Standard empty;
  EXPECT_EQ(empty.Write(buffer_f64, &one), 0);  // an empty grow buffer still grows
  EXPECT_EQ(empty.m_Size, 8);

  Buffer_Standard wrap(6, buffer_wrap, 4);
  RValue a = Real(0x04030201), b = Real(0x08070605), c = Real(0x0C0B0A09);
  EXPECT_EQ(wrap.Write(buffer_s32, &a), 0);  // bytes 0..3
  EXPECT_EQ(wrap.Write(buffer_s32, &b), 0);  // aligned to 4: bytes 4, 5, 0, 1
  EXPECT_EQ(wrap.m_Cursor, 2);
  EXPECT_EQ(wrap.m_WrapOffset, 2);
  EXPECT_EQ(Bytes(wrap, 0, 6), (std::vector<uint8_t>{7, 8, 3, 4, 5, 6}));
  EXPECT_EQ(wrap.Write(buffer_s32, &c), 0);  // stream position 8 is aligned: bytes 2..5
  EXPECT_EQ(Bytes(wrap, 0, 6), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12}));
}

TEST(Buffer, AlignmentRoundsAndPadsBeforeItems) {
  struct Case {
    int asked, alignment;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {100, 128}, {257, 512}, {511, 512}, {600, 128}, {1024, 1}};
  for (const Case& c : cases) EXPECT_EQ(Buffer_Standard(8, buffer_fixed, c.asked).m_Alignment, c.alignment) << c.asked;

  Buffer_Standard b(16, buffer_fixed, 4);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.m_pData) % 4, 0u);
  memset(b.m_pData, 0xEE, 16);
  RValue seven = Real(7);
  b.Write("a");  // bytes 0..1
  EXPECT_EQ(b.Write(buffer_s32, &seven), 0);
  EXPECT_EQ(Bytes(b, 0, 8), (std::vector<uint8_t>{'a', 0, 0xEE, 0xEE, 7, 0, 0, 0}));
}

TEST(Buffer, ReadsAtTheEndGiveMinusThree) {
  Buffer_Standard b(6, buffer_fixed, 1);
  RValue r = Real(5);
  b.Seek(buffer_seek_start, 4);
  EXPECT_EQ(b.Read(buffer_s32, &r), -1);  // would cross the end
  EXPECT_EQ(RValue_Kind(&r), VALUE_REAL);
  EXPECT_EQ(r.val, -3.0);
  EXPECT_EQ(b.m_Cursor, 4);
  b.Seek(buffer_seek_start, 6);
  EXPECT_EQ(b.Read(buffer_f64, &r), -1);
  EXPECT_EQ(r.val, -3.0);

  // A string without a zero byte stops at the used size.
  Buffer_Standard g(0, buffer_grow, 1);
  RValue x = Real(0x636261);  // "abc\0" as an s32
  g.Write(buffer_s32, &x);
  g.m_pData[3] = 'd';
  g.Seek(buffer_seek_start, 0);
  char* text = g.ReadString();
  EXPECT_STREQ(text, "abcd");
  MEM_FREE(text);
}

TEST(Buffer, SeekMovesTheCursorByBase) {
  Buffer_Standard b(10, buffer_fixed, 1);
  EXPECT_EQ(b.Seek(buffer_seek_end, 2), 8);
  EXPECT_EQ(b.Seek(buffer_seek_start, -5), 0);
  EXPECT_EQ(b.Seek(buffer_seek_relative, 20), 20);
  EXPECT_EQ(b.Seek(buffer_seek_relative, -50), 0);
  Buffer_Standard w(10, buffer_wrap, 1);
  EXPECT_EQ(w.Seek(buffer_seek_relative, 23), 3);
  EXPECT_EQ(w.Seek(buffer_seek_relative, -5), 8);
}
