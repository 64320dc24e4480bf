// buffer_blocks_test.cpp -- the byte buffer's block operations: fill by
// alignment, copies between kinds, Base64 decoded up to its first stray character,
// digests, bounded decompression, and files saved and loaded through the
// sandbox with failures reported.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base64.h"
#include "engine/core/memory_manager.h"
#include "engine/data/buffer.h"
#include "sandbox_fixture.h"
#include "tests/support/value_helpers.h"

using namespace test_values;

namespace {

std::vector<uint8_t> Bytes(const IBuffer& b) { return {b.m_pData, b.m_pData + b.m_Size}; }

void SetBytes(IBuffer& b, const std::string& text) {
  b.Resize(static_cast<int>(text.size()));
  memcpy(b.m_pData, text.data(), text.size());
}

std::string Text(RValue& r) {
  std::string s = RValue_Kind(&r) == VALUE_STRING ? r.pRefString->m_thing : "<not a string>";
  FREE_RValue(&r);
  r = Undefined();
  return s;
}

}  // namespace

TEST(BufferBlocks, FillPlacesElementsAtAlignedPositions) {
  struct Case {
    eBuffer_Format kind;
    int size, alignment, offset, length;
    eBuffer_Type type;
    double value;
    std::vector<uint8_t> expected;
  } cases[] = {
      {buffer_fixed, 4, 1, 0, -1, buffer_u8, 7, {7, 7, 7, 7}},
      {buffer_fixed, 8, 4, 0, -1, buffer_u8, 7, {7, 0, 0, 0, 7, 0, 0, 0}},
      {buffer_fixed, 8, 4, 1, -1, buffer_u8, 7, {9, 0, 0, 0, 7, 0, 0, 0}},  // leading gap zeroed from the offset
      {buffer_fixed, 10, 1, 0, -1, buffer_u32, 0x01010101, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},  // no part element
      {buffer_fixed, 6, 1, 2, 100, buffer_u16, 0x0302, {9, 9, 2, 3, 2, 3}},                  // cut to the size
      {buffer_fixed, 4, 1, 4, -1, buffer_u8, 7, {9, 9, 9, 9}},                               // offset at the end
      {buffer_fixed, 4, 1, -1, -1, buffer_u8, 7, {9, 9, 9, 9}},
      {buffer_wrap, 4, 1, 3, 2, buffer_u8, 7, {7, 9, 9, 7}},  // runs past the end to the start
      {buffer_wrap, 4, 1, -1, 1, buffer_u8, 7, {9, 9, 9, 7}},
      {buffer_fixed, 4, 1, 0, -1, buffer_f16, 7, {9, 9, 9, 9}},  // unsupported
  };
  for (const Case& c : cases) {
    Buffer_Standard b(c.size, c.kind, c.alignment);
    memset(b.m_pData, 9, static_cast<size_t>(c.size));
    RValue v = Real(c.value);
    b.Fill(c.offset, c.length, c.type, &v, -1, true);
    EXPECT_EQ(Bytes(b), c.expected) << c.size << "/" << c.alignment << " at " << c.offset << " type " << c.type;
  }
  // An empty text element must end the fill.
  Buffer_Standard t(4, buffer_fixed, 1);
  RValue empty = Str("");
  t.Fill(0, -1, buffer_text, &empty, -1, true);
  FREE_RValue(&empty);
  EXPECT_EQ(Bytes(t), std::vector<uint8_t>(4, 0));
}

TEST(BufferBlocks, CopyFollowsTheKindsOfBothBuffers) {
  Buffer_Standard src(6, buffer_fixed, 1);
  SetBytes(src, "abcdef");
  struct Case {
    eBuffer_Format kind;
    int size, offset, count, dstOffset, end;
    std::string expected;
  } cases[] = {
      {buffer_fixed, 4, 0, -1, 0, 4, "abcd"},     // cut to the destination
      {buffer_fixed, 4, 4, -1, 1, 3, ".ef."},     // the rest of the source only
      {buffer_fixed, 4, -9, 2, -3, 2, "ab.."},    // negatives clamp to 0
      {buffer_fixed, 4, 0, 2, 4, -1, "...."},     // destination offset at its end
      {buffer_grow, 2, 1, 3, 2, 5, "..bcd"},      // grows to exactly fit
      {buffer_wrap, 4, 0, 6, 2, 0, "cdef"},       // runs around the destination
      {buffer_fixed, 0, 0, 3, 0, 3, "abc"},       // an empty destination grows
  };
  for (const Case& c : cases) {
    Buffer_Standard dst(c.size, c.kind, 1);
    memset(dst.m_pData, '.', static_cast<size_t>(c.size));
    EXPECT_EQ(src.Copy(c.offset, c.count, &dst, c.dstOffset), c.end) << c.expected;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dst.m_pData), static_cast<size_t>(dst.m_Size)), c.expected);
  }
  EXPECT_EQ(src.Copy(0, -1, &src, 0), -1);  // a buffer onto itself

  // A wrap source runs around its own end.
  Buffer_Standard ring(4, buffer_wrap, 1);
  SetBytes(ring, "wxyz");
  Buffer_Standard out(4, buffer_fixed, 1);
  EXPECT_EQ(ring.Copy(-1, 3, &out, 0), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.m_pData), 3), "zwx");

  // Both wrapping: only the last turn around the destination is written,
  // however long the copy.
  Buffer_Standard three(3, buffer_wrap, 1);
  SetBytes(three, "abc");
  struct {
    int count, end;
    std::string expected;
  } turns[] = {{10, 2, "caab"}, {INT32_MAX, 3, "bcaa"}};
  for (const auto& t : turns) {
    Buffer_Standard dst(4, buffer_wrap, 1);
    EXPECT_EQ(three.Copy(0, t.count, &dst, 0), t.end) << t.count;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dst.m_pData), 4), t.expected) << t.count;
  }
}

TEST(BufferBlocks, CopiesIntoPlainMemoryAndRangesOutOfIt) {
  const uint8_t src[] = {'a', 'b', 'c', 'd'};
  uint8_t dst[4] = {'.', '.', '.', '.'};
  EXPECT_EQ(CopyMemoryToMemory(dst, 4, src, 4, 1, -1, 2, false, false), 4);  // cut to the block
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dst), 4), "..bc");
  EXPECT_EQ(CopyMemoryToMemory(dst, 4, src, 4, -1, 3, 3, true, true), 2);  // both run around
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dst), 4), "abbd");
  EXPECT_EQ(CopyMemoryToMemory(dst, 4, src, 4, 0, 1, 4, false, false), -1);
  EXPECT_EQ(CopyMemoryToMemory(dst, 0, src, 4, 0, 1, 0, true, false), -1);

  Buffer_Standard b(4, buffer_fixed, 1);
  SetBytes(b, "wxyz");
  int length = 0;
  uint8_t* block = b.SaveToFileInMemory(1, 99, &length);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), static_cast<size_t>(length)), "xyz");
  Buffer_Standard g(0, buffer_grow, 1);
  EXPECT_TRUE(g.LoadFromFileInMemory(block, length, 1, -1, 2));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g.m_pData), 4), std::string("\0\0yz", 4));
  MEM_FREE(block);

  // The "BUFF" record, version 1, in Base64 text.
  const char record[20] = {'B', 'U', 'F', 'F', 1};
  std::vector<char> text(40);
  base64_encode(record, 20, text.data());
  EXPECT_TRUE(GetBufferFileHeaderFromBase64(text.data()));
  base64_encode(record, 19, text.data());  // too short
  EXPECT_FALSE(GetBufferFileHeaderFromBase64(text.data()));
  EXPECT_FALSE(GetBufferFileHeaderFromBase64("not base64!"));
}

TEST(BufferBlocks, Base64RoundTripsAndDecodesUpToTheFirstCharacterOutsideTheAlphabet) {
  Buffer_Standard b(0, buffer_grow, 1);
  EXPECT_TRUE(b.Base64decode("YWJj", 0, Base64DecodedBlockLength("YWJj")));
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0, 0}));
  RValue r = Undefined();
  b.Base64encode(&r, 0, 3);
  EXPECT_EQ(Text(r), "YWJj");
  b.Base64encode(&r, 1, -1);
  EXPECT_EQ(Text(r), "YmMAAAAA");

  // Decoding into a buffer that holds data places the decoded bytes only.
  Buffer_Standard f(8, buffer_fixed, 1);
  SetBytes(f, "........");
  EXPECT_TRUE(f.Base64decode("eHk=", 2, -1));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f.m_pData), 8), "..xy....");
  EXPECT_TRUE(f.Base64decode("eg", 7, -1));  // unpadded, cut to the end
  EXPECT_EQ(f.m_pData[7], 'z');

  // Decoding stops at the first character outside the alphabet, padding
  // included; what came before it is placed, and the block is as long as
  // the whole text makes it.
  const struct {
    const char* text;
    const char* placed;
  } cases[] = {
      {"YW=j", "a......."},     {"Y", "........"},        {"YWJjZ", "abc....."}, {"YW J", "a......."},
      {"YWJj====", "abc....."}, {"YWJ=j", "ab......"},    {"YWI", "ab......"},   {"*abc", "........"},
      {"YQ==\n", "a......."},  {"no*good", "\x9e......."},
  };
  for (const auto& c : cases) {
    Buffer_Standard g(8, buffer_fixed, 1);
    SetBytes(g, "........");
    EXPECT_TRUE(g.Base64decode(c.text, 0, -1)) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g.m_pData), 8), c.placed) << c.text;
    EXPECT_EQ(Base64DecodedBlockLength(c.text), static_cast<int>(strlen(c.text)) * 3 / 4 + 4) << c.text;
  }
  EXPECT_EQ(Base64DecodedBlockLength(nullptr), -1);
}

TEST(BufferBlocks, DigestsOfRangesAndWrappedRanges) {
  Buffer_Standard b(3, buffer_fixed, 1);
  SetBytes(b, "abc");
  RValue r = Undefined();
  b.MD5(&r, 0, -1);
  EXPECT_EQ(Text(r), "900150983cd24fb0d6963f7d28e17f72");
  b.SHA1(&r, -5, 99);
  EXPECT_EQ(Text(r), "a9993e364706816aba3e25717850c26c9cd0d89d");
  Buffer_Standard w(3, buffer_wrap, 1);
  SetBytes(w, "cab");
  w.SHA1(&r, 1, 3);  // "ab" then "c" from the start
  EXPECT_EQ(Text(r), "a9993e364706816aba3e25717850c26c9cd0d89d");
  Buffer_Standard empty(0, buffer_fixed, 1);
  r = Real(5);
  empty.MD5(&r, 0, -1);
  EXPECT_EQ(r.val, 5);
}

TEST(BufferBlocks, DecompressionIsBoundedAndRefusesBrokenStreams) {
  Buffer_Standard b(0, buffer_grow, 1);
  std::string text(20000, 'q');
  SetBytes(b, text);
  int length = 0;
  uint8_t* packed = b.Compress(0, -1, &length);
  ASSERT_NE(packed, nullptr);
  Buffer_Standard z(packed, length, buffer_fixed, 1, true);
  int unpacked = 0;
  uint8_t* out = z.Decompress(&unpacked);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(unpacked)), text);
  MEM_FREE(out);

  // More output than the limit is refused rather than allocated.
  EXPECT_EQ(z.Decompress(&unpacked, 10000), nullptr);
  EXPECT_EQ(unpacked, 0);
  // Only the used size is input: a cut stream, and bytes that are no stream.
  z.m_UsedSize = length / 2;
  EXPECT_EQ(z.Decompress(&unpacked), nullptr);
  SetBytes(z, "not a zlib stream at all");
  EXPECT_EQ(z.Decompress(&unpacked), nullptr);
  z.m_UsedSize = 0;
  EXPECT_EQ(z.Decompress(&unpacked), nullptr);
  EXPECT_EQ(Buffer_Standard(0, buffer_fixed, 1).Compress(0, -1, &length), nullptr);
}

TEST_F(Sandbox, BuffersSaveAndLoadThroughTheSandbox) {
  Buffer_Standard b(5, buffer_fixed, 1);
  SetBytes(b, "hello");
  EXPECT_TRUE(b.Save("out/h.bin", 1, 3));
  EXPECT_EQ(Get(save + "out/h.bin"), "ell");
  EXPECT_TRUE(b.Save("all.bin", 0, -1));
  EXPECT_EQ(Get(save + "all.bin"), "hello");

  // The save area comes before the bundle; a grow buffer takes the file at
  // an offset, a fixed one only what fits.
  Put(bundle + "all.bin", "bundle");
  Put(bundle + "only.bin", "shipped");
  Buffer_Standard g(2, buffer_grow, 1);
  EXPECT_TRUE(g.Load("all.bin", 0, -1, 1));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g.m_pData), 6), std::string("\0hello", 6));
  Buffer_Standard f(4, buffer_fixed, 1);
  EXPECT_TRUE(f.Load("only.bin", 2, -1, 0));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f.m_pData), 4), "ippe");
  EXPECT_FALSE(f.Load("only.bin", 0, -1, 4));  // no room at all
  EXPECT_FALSE(f.Load("http://example.invalid/x", 0, -1, 0));
  EXPECT_FALSE(f.Load("missing.bin", 0, -1, 0));
  EXPECT_FALSE(f.Load("../outside/secret.txt", 0, -1, 0));
  Put(bundle + "header.bin", std::string("BUFF\x01\0\0\0", 8) + std::string(12, '\0'));
  EXPECT_TRUE(GetBufferFileHeader("header.bin"));
  EXPECT_FALSE(GetBufferFileHeader("only.bin"));
  EXPECT_FALSE(GetBufferFileHeader("missing.bin"));

  // A failed save says so and leaves what was there.
  std::filesystem::create_directories(save + "taken");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(b.Save("taken", 0, -1));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(std::filesystem::is_directory(save + "taken"));
}
