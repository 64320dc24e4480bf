// buffer_kinds_test.cpp -- typed items of every type in every buffer kind at
// aligned and unaligned offsets, wrap-around, growth, and every access that
// falls outside the buffer (which must change nothing past its end).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/data/buffer.h"
#include "tests/support/value_helpers.h"

using namespace test_values;

namespace {

std::vector<uint8_t> Bytes(const IBuffer& b, int from, int to) { return {b.m_pData + from, b.m_pData + to}; }

// One typed item: the value written, its bytes, and what reading gives.
struct ItemCase {
  eBuffer_Type type;
  RValue (*value)();
  std::vector<uint8_t> bytes;
  uint32_t readKind;
  double readNumber;  // as a double; strings compare their text
  const char* readText;
};

const ItemCase kItems[] = {
    {buffer_u8, [] { return Real(300); }, {44}, VALUE_INT32, 44, nullptr},
    {buffer_s8, [] { return Real(-2); }, {0xFE}, VALUE_INT32, -2, nullptr},
    {buffer_u16, [] { return Real(0x1234); }, {0x34, 0x12}, VALUE_INT32, 0x1234, nullptr},
    {buffer_s16, [] { return Real(-2); }, {0xFE, 0xFF}, VALUE_INT32, -2, nullptr},
    {buffer_u32, [] { return Real(4294967295.0); }, {0xFF, 0xFF, 0xFF, 0xFF}, VALUE_INT64, 4294967295.0, nullptr},
    {buffer_s32, [] { return Real(-3); }, {0xFD, 0xFF, 0xFF, 0xFF}, VALUE_INT32, -3, nullptr},
    {buffer_f32, [] { return Real(1.5); }, {0, 0, 0xC0, 0x3F}, VALUE_REAL, 1.5, nullptr},
    {buffer_f64, [] { return Real(2.5); }, {0, 0, 0, 0, 0, 0, 0x04, 0x40}, VALUE_REAL, 2.5, nullptr},
    {buffer_bool, [] { return Real(7); }, {1}, VALUE_INT32, 1, nullptr},
    {buffer_u64, [] { return Int64(0x0102030405060708LL); }, {8, 7, 6, 5, 4, 3, 2, 1}, VALUE_INT64,
     static_cast<double>(0x0102030405060708LL), nullptr},
    {buffer_string, [] { return Str("hi"); }, {'h', 'i', 0}, VALUE_STRING, 0, "hi"},
    {buffer_text, [] { return Str("hi"); }, {'h', 'i'}, VALUE_STRING, 0, "hi"},
};

double Number(const RValue& r) {
  switch (RValue_Kind(&r)) {
    case VALUE_INT32: return r.v32;
    case VALUE_INT64: return static_cast<double>(r.v64);
    default: return r.val;
  }
}

void ExpectRead(const ItemCase& c, RValue& r, const std::string& where) {
  ASSERT_EQ(RValue_Kind(&r), c.readKind) << where;
  if (c.readText) EXPECT_STREQ(r.pRefString->m_thing, c.readText) << where;
  else EXPECT_EQ(Number(r), c.readNumber) << where;
}

const eBuffer_Format kStandardKinds[] = {buffer_fixed, buffer_grow, buffer_wrap, buffer_vbuffer};

}  // namespace

TEST(BufferKinds, TypedItemsAtAlignedAndUnalignedOffsets) {
  // A cursor at 3 with alignment 1 writes unaligned; with alignment 4 the
  // item moves to 4 and bytes 3 stays untouched.
  struct Placement {
    int alignment, cursor, at;
  } placements[] = {{1, 0, 0}, {1, 3, 3}, {4, 3, 4}, {8, 9, 16}};
  for (eBuffer_Format kind : kStandardKinds)
    for (const Placement& p : placements)
      for (const ItemCase& c : kItems) {
        std::string where = "kind " + std::to_string(kind) + " type " + std::to_string(c.type) + " at " +
                            std::to_string(p.at);
        Buffer_Standard b(32, kind, p.alignment);
        memset(b.m_pData, 0xEE, 32);
        b.Seek(buffer_seek_start, p.cursor);
        RValue v = c.value();
        ASSERT_EQ(b.Write(c.type, &v), 0) << where;
        FREE_RValue(&v);
        int end = p.at + static_cast<int>(c.bytes.size());
        EXPECT_EQ(Bytes(b, p.at, end), c.bytes) << where;
        if (p.at > p.cursor) { EXPECT_EQ(b.m_pData[p.cursor], 0xEE) << where; }
        EXPECT_EQ(b.m_pData[end], 0xEE) << where;
        EXPECT_EQ(b.m_Cursor, end) << where;

        if (c.type == buffer_text) b.m_pData[end] = 0;  // text has no terminator of its own
        b.Seek(buffer_seek_start, p.cursor);
        RValue r = Undefined();
        ASSERT_EQ(b.Read(c.type, &r), 0) << where;
        ExpectRead(c, r, where);
        FREE_RValue(&r);
        if (c.type != buffer_string && c.type != buffer_text) { EXPECT_EQ(b.m_Cursor, end) << where; }

        // Peek reads the number types at any offset without moving the cursor.
        r = Real(99);
        b.Peek(p.at, c.type, &r);
        if (c.readText) EXPECT_EQ(Number(r), 0) << where;  // strings peek as 0
        else ExpectRead(c, r, where);
        FREE_RValue(&r);
        EXPECT_EQ(b.m_Cursor, c.readText ? p.at + 3 : end) << where;  // a string read passes its terminator
      }
}

TEST(BufferKinds, PokeWritesInPlaceAndRaisesTheUsedSize) {
  for (eBuffer_Format kind : kStandardKinds)
    for (const ItemCase& c : kItems) {
      Buffer_Standard b(16, kind, 8);
      b.m_UsedSize = 0;
      RValue v = c.value();
      b.Poke(5, c.type, &v);  // no alignment for pokes
      FREE_RValue(&v);
      EXPECT_EQ(Bytes(b, 5, 5 + static_cast<int>(c.bytes.size())), c.bytes) << kind << " " << c.type;
      EXPECT_EQ(b.m_UsedSize, 5 + static_cast<int>(c.bytes.size())) << kind << " " << c.type;
      EXPECT_EQ(b.m_Cursor, 0);
    }
}

TEST(BufferKinds, UnsupportedTypesAreRefused) {
  for (eBuffer_Format kind : kStandardKinds)
    for (int type : {0, int(buffer_f16), 14, -1}) {
      Buffer_Standard b(8, kind, 1);
      RValue one = Real(1), r = Real(5);
      EXPECT_EQ(b.Write(static_cast<eBuffer_Type>(type), &one), -1);
      EXPECT_EQ(b.m_Cursor, 0);
      EXPECT_EQ(b.Read(static_cast<eBuffer_Type>(type), &r), -1);
      EXPECT_EQ(r.val, 0);
      EXPECT_EQ(b.m_Cursor, type == buffer_f16 ? 2 : 0);
      b.Poke(0, static_cast<eBuffer_Type>(type), &one);
      EXPECT_EQ(Bytes(b, 0, 8), std::vector<uint8_t>(8, 0));
    }
}

TEST(BufferKinds, OutOfRangeAccessesChangeNothingPastTheEnd) {
  // Each kind of 8 bytes over memory of our own, 8 guard bytes behind it:
  // no access may change them. The answers differ by kind: a wrap buffer
  // runs around its end, the others refuse (the fast kind takes only bytes).
  struct Case {
    eBuffer_Format kind;
    eBuffer_Type wide;  // the item written across the end
    int wideAt6, byteAt8, byteAt100, readAt8, rawWritten, rawRead;
  } cases[] = {
      {buffer_fixed, buffer_u32, -2, -2, -2, -1, 4, 4},
      {buffer_vbuffer, buffer_u32, -2, -2, -2, -1, 4, 4},
      {buffer_wrap, buffer_u32, 0, 0, 0, 0, 32, 32},
      {buffer_fast, buffer_u8, 0, -2, -2, -2, 4, 4},
  };
  for (const Case& c : cases) {
    std::string where = "kind " + std::to_string(c.kind);
    std::vector<uint8_t> block(16, 0xAA);
    IBuffer* b = c.kind == buffer_fast ? static_cast<IBuffer*>(new Buffer_Fast(block.data(), 8, c.kind, 1, false))
                                       : new Buffer_Standard(block.data(), 8, c.kind, 1, false);
    RValue big = Real(0x01020304), r = Real(42), s = Str("a long text that does not fit");
    b->Seek(buffer_seek_start, 6);
    EXPECT_EQ(b->Write(c.wide, &big), c.wideAt6) << where;
    b->Seek(buffer_seek_start, 8);
    EXPECT_EQ(b->Write(buffer_u8, &big), c.byteAt8) << where;
    b->Seek(buffer_seek_start, 100);
    EXPECT_EQ(b->Write(buffer_u8, &big), c.byteAt100) << where;
    b->Seek(buffer_seek_start, 3);
    b->Write(buffer_string, &s);
    b->Poke(7, buffer_u32, &big);
    b->Poke(-1, buffer_u8, &big);
    b->Poke(8, buffer_u8, &big);
    b->Poke(3, buffer_string, &s);
    b->Peek(-1, buffer_u8, &r);
    if (c.kind == buffer_fixed || c.kind == buffer_vbuffer) {
      b->Peek(8, buffer_u8, &r);
      b->Peek(5, buffer_f64, &r);
      EXPECT_EQ(r.val, 42) << where;  // a peek that does not fit leaves the result
    }
    b->Seek(buffer_seek_start, 8);
    EXPECT_EQ(b->Read(buffer_u8, &r), c.readAt8) << where;
    if (c.readAt8 == -1) { EXPECT_EQ(r.val, -3) << where; }
    char raw[32] = {};
    b->Seek(buffer_seek_start, 4);
    EXPECT_EQ(b->Write(raw, 4, 8), c.rawWritten) << where;
    b->Seek(buffer_seek_start, 4);
    EXPECT_EQ(b->Read(raw, 1, 32), c.rawRead) << where;
    b->Fill(6, 100, buffer_u32, &big, -1, true);
    b->Fill(-1, 4, buffer_u8, &big, -1, true);
    EXPECT_FALSE(b->Resize(-1));
    EXPECT_EQ(b->m_Size, 8);
    EXPECT_LE(b->m_UsedSize, 8);
    FREE_RValue(&s);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 8, block.end()), std::vector<uint8_t>(8, 0xAA)) << where;
    delete b;
  }
}

TEST(BufferKinds, WrapBuffersRunAroundTheirEnd) {
  // Size 6, alignment 4: the second u32 takes bytes 4, 5, 0, 1 and the
  // stream position stays aligned across the turn.
  Buffer_Standard w(6, buffer_wrap, 4);
  RValue a = Real(0x04030201), b = Real(0x08070605), c = Real(0x0C0B0A09);
  EXPECT_EQ(w.Write(buffer_u32, &a), 0);
  EXPECT_EQ(w.Write(buffer_u32, &b), 0);
  EXPECT_EQ(w.m_Cursor, 2);
  EXPECT_EQ(w.m_WrapOffset, 2);
  EXPECT_EQ(w.Write(buffer_u32, &c), 0);
  EXPECT_EQ(Bytes(w, 0, 6), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12}));

  // Reading back across the end, and peeks and pokes taken modulo the size.
  w.Seek(buffer_seek_start, 4);
  RValue r = Undefined();
  EXPECT_EQ(w.Read(buffer_u32, &r), 0);
  EXPECT_EQ(r.v64, 0x08070C0B);
  w.Peek(10, buffer_u16, &r);  // offset 4
  EXPECT_EQ(r.v32, 0x0C0B);
  RValue d = Real(0xBBAA);
  w.Poke(17, buffer_u16, &d);  // bytes 5 and 0
  EXPECT_EQ(w.m_pData[5], 0xAA);
  EXPECT_EQ(w.m_pData[0], 0xBB);

  // Seeking far in either direction lands inside at once, with the wrap
  // offset that many turns give.
  Buffer_Standard far(1, buffer_wrap, 4);
  far.Seek(buffer_seek_start, 0);
  EXPECT_EQ(far.Seek(buffer_seek_relative, INT32_MAX), 0);
  EXPECT_EQ(far.m_WrapOffset, INT32_MAX % 4);
  EXPECT_EQ(far.Seek(buffer_seek_relative, INT32_MIN), 0);
  Buffer_Standard ten(10, buffer_wrap, 4);
  EXPECT_EQ(ten.Seek(buffer_seek_relative, 23), 3);
  EXPECT_EQ(ten.m_WrapOffset, 20 % 4);
  EXPECT_EQ(ten.Seek(buffer_seek_relative, -5), 8);
  EXPECT_EQ(ten.m_WrapOffset, (20 - 10 + 40) % 4);
  Buffer_Standard empty(0, buffer_wrap, 1);
  RValue one = Real(1);
  EXPECT_EQ(empty.Write(buffer_u8, &one), -2);
}

TEST(BufferKinds, GrowBuffersDoubleAndRefuseWhatCannotBeHeld) {
  Buffer_Standard g(1, buffer_grow, 1);
  RValue one = Real(1);
  EXPECT_EQ(g.Write(buffer_u32, &one), 0);
  EXPECT_EQ(g.m_Size, 4);
  EXPECT_EQ(g.m_UsedSize, 4);
  EXPECT_EQ(g.Write(buffer_f64, &one), 0);
  EXPECT_EQ(g.m_Size, 16);
  Buffer_Standard empty;  // size 0 grows from 1
  EXPECT_EQ(empty.Write(buffer_u8, &one), 0);
  EXPECT_EQ(empty.m_Size, 1);

  // A cursor near the limit: the size it would need cannot be held, so the
  // write is refused and the buffer stays as it was.
  g.Seek(buffer_seek_relative, INT32_MAX);
  EXPECT_EQ(g.m_Cursor, INT32_MAX);
  EXPECT_EQ(g.Write(buffer_u32, &one), -2);
  EXPECT_EQ(g.Write("x", 1, 1), 0);
  g.Seek(buffer_seek_start, kMaxBufferSize - 2);
  EXPECT_EQ(g.Write(buffer_u32, &one), -2);
  EXPECT_EQ(g.m_Size, 16);
  EXPECT_FALSE(g.Resize(kMaxBufferSize + 1));
  EXPECT_FALSE(g.Resize(-1));
  EXPECT_EQ(g.m_Size, 16);
  char raw[4] = {};
  g.Seek(buffer_seek_start, 0);
  EXPECT_EQ(g.Write(raw, 0x10000, 0x10000), 0);  // size * count overflows an int
  EXPECT_EQ(Buffer_Standard(-5, buffer_grow, 1).m_Size, 0);
  EXPECT_EQ(Buffer_Standard(INT32_MAX, buffer_grow, 1).m_Size, 0);

  // Resizing keeps the bytes that fit and moves a cursor past the end to 0.
  Buffer_Standard r(8, buffer_fixed, 1);
  r.m_pData[1] = 9;
  r.Seek(buffer_seek_start, 6);
  EXPECT_TRUE(r.Resize(4));
  EXPECT_EQ(r.m_Cursor, 0);
  EXPECT_TRUE(r.Resize(12));
  EXPECT_EQ(Bytes(r, 0, 12), (std::vector<uint8_t>{0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(BufferKinds, FastBuffersTakeOnlyBytes) {
  Buffer_Fast f(2, buffer_fast, 8);
  RValue v = Real(0x1FF), r = Undefined();
  EXPECT_EQ(f.Write(buffer_u16, &v), -4);
  EXPECT_EQ(f.Write(buffer_u8, &v), 0);
  EXPECT_EQ(f.Write(buffer_u8, &v), 0);  // no alignment
  EXPECT_EQ(f.Write(buffer_u8, &v), -2);
  f.Seek(buffer_seek_start, 1);
  EXPECT_EQ(f.Read(buffer_u8, &r), 0);
  EXPECT_EQ(RValue_Kind(&r), VALUE_REAL);
  EXPECT_EQ(r.val, 255);
  EXPECT_EQ(f.Read(buffer_u8, &r), -2);
  EXPECT_EQ(r.val, 0);
  EXPECT_EQ(f.Read(buffer_s8, &r), -4);
  f.Peek(1, buffer_s32, &r);
  EXPECT_EQ(r.val, 0);
  RValue seven = Real(7);
  f.Poke(0, buffer_u8, &seven);
  f.Poke(2, buffer_u8, &seven);
  f.Peek(0, buffer_u8, &r);
  EXPECT_EQ(r.val, 7);
}

TEST(BufferKinds, SizesAndAlignmentRounding) {
  struct {
    int type, size;
  } sizes[] = {{buffer_u8, 1}, {buffer_s16, 2}, {buffer_f16, 2}, {buffer_s32, 4}, {buffer_f32, 4},
               {buffer_f64, 8}, {buffer_u64, 8}, {buffer_bool, 1}, {buffer_string, 0}, {buffer_text, 0}, {0, 0}, {99, 0}};
  for (const auto& s : sizes) EXPECT_EQ(SizeOf(s.type), s.size) << s.type;
  struct {
    int n, pow2;
  } pow2[] = {{0, 1}, {1, 1}, {3, 4}, {512, 512}, {513, 1024}, {100000, 1024}};
  for (const auto& p : pow2) EXPECT_EQ(GetPOW2Alignment(p.n), p.pow2) << p.n;
}
