// stream_test.cpp -- the memory stream: growth, bounded reads and seeks,
// typed and hexadecimal round trips, zlib sub-streams, copies and views.
#include "engine/data/stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/memory_manager.h"

namespace {

std::string Hex(const CStream& s) {
  char* text = nullptr;
  s.ConvertToString(&text);
  std::string out = text ? text : "<none>";
  MEM_FREE(text);
  return out;
}

std::string Text(char* text) {
  std::string out = text ? text : "<none>";
  MEM_FREE(text);
  return out;
}

TEST(Stream, GrowsByDoublingFromEmpty) {
  CStream s(0);
  s.WriteInteger(7);
  EXPECT_EQ(s.GetPosition(), 4);
  EXPECT_EQ(s.GetSize(), 4);
  EXPECT_EQ(Hex(s), "07000000");
  std::vector<int64_t> sizes;
  for (int i = 0; i < 4; ++i) {
    s.WriteInteger(i);
    sizes.push_back(s.GetSize());
  }
  EXPECT_EQ(sizes, (std::vector<int64_t>{8, 16, 16, 32}));
  // Only the written bytes (up to the position) make the text form.
  EXPECT_EQ(Hex(s), "0700000000000000010000000200000003000000");
}

TEST(Stream, TypedFieldsRoundTripThroughHexText) {
  CStream out(0);
  out.WriteInteger(-2);
  out.WriteInteger64(INT64_MIN + 5);
  out.WriteReal(-0.125);
  out.WriteBoolean(true);
  out.WriteBoolean(false);
  out.WriteString("h\xC3\xA9llo");
  out.WriteString(nullptr);
  out.WriteString("");
  char* text = nullptr;
  out.ConvertToString(&text);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(strlen(text), static_cast<size_t>(out.GetPosition() * 2));

  CStream in(0);
  EXPECT_TRUE(in.ConvertFromString(text));
  MEM_FREE(text);
  EXPECT_EQ(in.GetSize(), out.GetPosition());
  EXPECT_EQ(in.GetPosition(), 0);
  EXPECT_EQ(in.ReadInteger(), -2);
  EXPECT_EQ(in.ReadInteger64(), INT64_MIN + 5);
  EXPECT_EQ(in.ReadReal(), -0.125);
  EXPECT_TRUE(in.ReadBoolean());
  EXPECT_FALSE(in.ReadBoolean());
  EXPECT_EQ(Text(in.ReadString()), "h\xC3\xA9llo");
  EXPECT_EQ(Text(in.ReadString()), "<none>");  // length 0 gives none
  EXPECT_EQ(Text(in.ReadString()), "<none>");
  EXPECT_EQ(in.GetPosition(), in.GetSize());
}

TEST(Stream, HexTextIsCaseInsensitiveAndWrittenUppercase) {
  CStream lower(0), upper(0);
  ASSERT_TRUE(lower.ConvertFromString("2e01000000000000abcdef"));
  ASSERT_TRUE(upper.ConvertFromString("2E01000000000000ABCDEF"));
  ASSERT_EQ(lower.GetSize(), 11);
  EXPECT_EQ(memcmp(lower.GetMemory(), upper.GetMemory(), 11), 0);
  lower.SetPosition(lower.GetSize());
  EXPECT_EQ(Hex(lower), "2E01000000000000ABCDEF");
}

// A damaged text keeps one byte per valid pair at an even offset; the bytes
// come from the first pairs in order, a damaged one read as it stands.
TEST(Stream, HexTextHoldsOneBytePerValidPairDecodedFromTheFirstPairs) {
  struct Row {
    const char* text;
    const char* bytes;  // as written back, "<none>" for none
  } rows[] = {
      {"0", "<none>"},        {"ABC", "AB"},         {"0G", "<none>"}, {"12 4", "12"},
      {"1234\n", "1234"},     {"zz", "<none>"},      {"-1", "<none>"}, {"12\xC3\xA9", "12"},
      {"0x12", "11"},         {"G012", "00"},        {"123", "12"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    CStream s(0);
    s.WriteInteger(0x11223344);
    // Exactly sized copy, so a read past the terminator is caught.
    std::vector<char> exact(r.text, r.text + strlen(r.text) + 1);
    EXPECT_TRUE(s.ConvertFromString(exact.data()));
    EXPECT_EQ(s.GetPosition(), 0);
    s.SetPosition(s.GetSize());
    EXPECT_EQ(Hex(s), r.bytes);
  }
  CStream s(0);
  s.WriteInteger(1);
  EXPECT_TRUE(s.ConvertFromString(""));  // empty changes nothing
  EXPECT_TRUE(s.ConvertFromString(nullptr));
  EXPECT_EQ(Hex(s), "01000000");
}

TEST(Stream, NothingWrittenGivesNoText) {
  CStream s(16);
  EXPECT_EQ(Hex(s), "<none>");
}

TEST(Stream, TypedReadsAtOrNearTheEndYieldZeroAndStay) {
  CStream s(0);
  s.WriteInteger(5);
  uint8_t two[2] = {0xAA, 0xBB};
  s.Write(two, 2);
  s.SetPosition(0);
  EXPECT_EQ(s.ReadInteger(), 5);
  // Two bytes left: an int32, int64 or double does not fit and reads as 0.
  // (The block has grown to 8 bytes; the last two are zero.)
  EXPECT_EQ(s.GetSize(), 8);
  s.SetPosition(6);
  EXPECT_EQ(s.ReadInteger(), 0);
  EXPECT_EQ(s.ReadInteger64(), 0);
  EXPECT_EQ(s.ReadReal(), 0.0);
  EXPECT_FALSE(s.ReadBoolean());
  EXPECT_EQ(s.GetPosition(), 6);
  s.SetPosition(8);
  EXPECT_EQ(s.ReadInteger(), 0);
  EXPECT_EQ(s.GetPosition(), 8);
  // Raw reads copy what is there.
  s.SetPosition(3);
  uint8_t buffer[16] = {};
  EXPECT_EQ(s.Read(buffer, 16), 5);
  EXPECT_EQ(buffer[1], 0xAA);
  EXPECT_EQ(s.Read(buffer, 16), 0);
  EXPECT_EQ(s.Read(buffer, -3), 0);
}

TEST(Stream, ReadStringBoundsItsLength) {
  struct Case {
    std::vector<int32_t> words;  // little-endian int32 words of the stream
    int64_t start;
    std::string expected;
    int64_t endPosition;
  };
  const Case cases[] = {
      {{}, 0, "", 0},                                    // at the very end: an empty text
      {{0}, 0, "<none>", 4},                             // length 0: none
      {{-5, 0x41414141}, 0, "<none>", 4},                // negative length: none
      {{1000, 0x44434241}, 0, "ABCD", 8},                // length past the end: what is there
      {{std::numeric_limits<int32_t>::max(), 0x5A}, 0, "Z", 8},
  };
  for (const Case& c : cases) {
    CStream s(0);
    for (int32_t w : c.words) s.WriteInteger(w);
    s.SetPosition(c.start);
    EXPECT_EQ(Text(s.ReadString()), c.expected);
    EXPECT_EQ(s.GetPosition(), c.endPosition);
  }
  CStream s(0);
  s.WriteInteger(0);
  s.SetPosition(2);  // a length cut short reads as the end
  char* text = nullptr;
  s.ReadString(&text);
  EXPECT_EQ(Text(text), "");
  EXPECT_EQ(s.GetPosition(), 2);
}

TEST(Stream, SeekAndSetPositionStayInsideTheBlock) {
  struct Case {
    int64_t offset;
    int origin;
    int64_t expected;
  };
  const Case cases[] = {
      {3, 0, 3},    {-1, 0, 0},  {100, 0, 16},  {2, 1, 7},   {-20, 1, 0},
      {50, 1, 16},  {-4, 2, 12}, {4, 2, 16},    {0, 7, 5},   {INT64_MAX, 1, 16},
      {INT64_MIN, 1, 0}, {INT64_MAX, 2, 16}, {INT64_MIN, 2, 0}, {INT64_MIN, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
    CStream s(16);
    s.SetPosition(5);
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected);
    EXPECT_EQ(s.GetPosition(), c.expected);
    // Whatever the seek, reads stay inside the block.
    uint8_t buffer[32];
    EXPECT_EQ(s.Read(buffer, 32), 16 - c.expected);
  }
  CStream s(8);
  s.SetPosition(-3);
  EXPECT_EQ(s.GetPosition(), 0);
  s.SetPosition(1 << 30);
  EXPECT_EQ(s.GetPosition(), 8);
  EXPECT_EQ(Hex(s), "0000000000000000");  // the text form never reads past the block
}

TEST(Stream, CompressedSubStreamRoundTrips) {
  CStream source(0);
  for (int i = 0; i < 50000; ++i) source.WriteInteger(i % 97);
  source.SetPosition(123);
  CStream out(0);
  out.WriteInteger(99);
  out.WriteCompressedStream(&source);
  out.WriteInteger(-7);
  EXPECT_EQ(source.GetPosition(), 123);

  CStream in(0);
  in.CopyFrom(&out, 0);
  in.SetPosition(0);
  EXPECT_EQ(in.ReadInteger(), 99);
  int64_t at = in.GetPosition();
  CStream* inflated = in.ReadCompressedStream();
  ASSERT_NE(inflated, nullptr);
  EXPECT_EQ(inflated->GetPosition(), 0);
  ASSERT_EQ(inflated->GetSize(), source.GetSize());
  EXPECT_EQ(memcmp(inflated->GetMemory(), source.GetMemory(), static_cast<size_t>(source.GetSize())), 0);
  CStream::Free(inflated);
  EXPECT_EQ(in.ReadInteger(), -7);
  // Skipping lands at the same place.
  in.SetPosition(at);
  int64_t after = in.SkipCompressedStream();
  EXPECT_EQ(in.ReadInteger(), -7);
  EXPECT_EQ(after + 4, in.GetPosition());
}

TEST(Stream, DamagedCompressedSubStreamGivesNone) {
  CStream source(0);
  source.WriteString("some text to squeeze, some text to squeeze, some text to squeeze");
  CStream good(0);
  good.WriteCompressedStream(&source);
  const int64_t whole = good.GetPosition();

  {  // cut short: the declared length runs past the end
    CStream s(0);
    s.Write(good.GetMemory(), whole - 6);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadCompressedStream(), nullptr);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
  }
  {  // bytes that are not zlib data
    CStream s(0);
    s.WriteInteger(8);
    s.WriteInteger64(0x0123456789ABCDEF);
    s.WriteInteger(42);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadCompressedStream(), nullptr);
    EXPECT_EQ(s.ReadInteger(), 42);  // the position still moved past the data
  }
  {  // negative and zero lengths
    for (int32_t n : {-100, 0}) {
      CStream s(0);
      s.WriteInteger(n);
      s.WriteInteger(42);
      s.SetPosition(0);
      EXPECT_EQ(s.ReadCompressedStream(), nullptr);
      EXPECT_EQ(s.ReadInteger(), 42);
      s.SetPosition(0);
      s.SkipCompressedStream();
      EXPECT_EQ(s.ReadInteger(), 42);
    }
  }
}

TEST(Stream, ReadStreamCopiesOnlyWhatIsThere) {
  CStream s(0);
  s.WriteInteger(100);
  s.WriteInteger(0x04030201);
  s.SetPosition(0);
  CStream* sub = s.ReadStream();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetSize(), 4);
  EXPECT_EQ(sub->GetPosition(), 0);
  EXPECT_EQ(sub->ReadInteger(), 0x04030201);
  CStream::Free(sub);
  EXPECT_EQ(s.GetPosition(), 8);
}

TEST(Stream, CopyFromAppendsWholeOrBoundedPart) {
  CStream source(0);
  for (int i = 1; i <= 4; ++i) source.WriteInteger(i);
  source.SetPosition(4);

  CStream whole(0);
  EXPECT_EQ(whole.CopyFrom(&source, 0), 16);
  EXPECT_EQ(source.GetPosition(), 16);
  EXPECT_EQ(Hex(whole), "01000000020000000300000004000000");

  source.SetPosition(8);
  CStream part(0);
  EXPECT_EQ(part.CopyFrom(&source, 1000), 8);  // bounded by what the source holds
  EXPECT_EQ(source.GetPosition(), 16);
  EXPECT_EQ(Hex(part), "0300000004000000");
  EXPECT_EQ(part.CopyFrom(&source, 4), 0);
  EXPECT_EQ(part.CopyFrom(&source, -4), 0);
}

TEST(Stream, SharedViewIsBoundedAndNeverWritesPastForeignMemory) {
  CStream source(0);
  for (int i = 1; i <= 4; ++i) source.WriteInteger(i);
  source.SetPosition(8);
  CStream view(0);
  view.WriteInteger(9);  // an owned block, released when the view is made
  EXPECT_EQ(view.CopyFrom(&source, 100, true), 8);
  EXPECT_TRUE(view.IsExternal());
  EXPECT_EQ(view.GetMemory(), source.GetMemory() + 8);
  EXPECT_EQ(view.GetSize(), 8);
  EXPECT_EQ(view.GetPosition(), 8);
  EXPECT_EQ(source.GetPosition(), 16);
  // Writing past the view copies it into a block of its own first.
  view.WriteInteger(0x77);
  EXPECT_FALSE(view.IsExternal());
  EXPECT_NE(view.GetMemory(), source.GetMemory() + 8);
  EXPECT_EQ(Hex(view), "030000000400000077000000");
  source.SetPosition(16);
  EXPECT_EQ(Hex(source), "01000000020000000300000004000000");
}

TEST(Stream, ForeignMemoryIsNeitherFreedNorReallocated) {
  uint8_t bytes[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  {
    CStream s(0);
    s.LoadFromMemory(bytes, sizeof bytes);
    s.SetExternal(true);
    EXPECT_EQ(s.ReadInteger(), 1);
    EXPECT_EQ(s.ReadInteger(), 2);
    s.WriteInteger(3);  // grows: a copy, the stack bytes stay as they were
    EXPECT_EQ(Hex(s), "010000000200000003000000");
    EXPECT_TRUE(s.ConvertFromString("FF"));
  }
  EXPECT_EQ(bytes[0], 1);
  {
    CStream s(0);
    s.LoadFromMemory(bytes, sizeof bytes);
    s.SetExternal(true);
    EXPECT_TRUE(s.ConvertFromString("0A0B"));  // the new contents are the stream's own
    EXPECT_FALSE(s.IsExternal());
    EXPECT_EQ(s.ReadInteger(), 0);
  }
  EXPECT_EQ(bytes[0], 1);
}

TEST(Stream, WriteOfItsOwnBytesSurvivesGrowth) {
  CStream s(0);
  s.WriteInteger(0x01020304);
  s.Write(s.GetMemory(), 4);  // grows (moves the block) while copying from it
  s.Write(s.GetMemory(), 8);
  EXPECT_EQ(Hex(s), "04030201040302010403020104030201");
  CStream t(0);
  t.WriteInteger(6);
  t.SetPosition(4);
  t.CopyFrom(&t, 0);
  t.WriteCompressedStream(&t);
  t.SetPosition(8);
  CStream* back = t.ReadCompressedStream();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Hex(*back), "<none>");  // position 0
  back->SetPosition(back->GetSize());
  EXPECT_EQ(Hex(*back), "0600000006000000");
  CStream::Free(back);
}

TEST(Stream, FileBytesSkipTheHeaderOrAreRefused) {
  const uint8_t file[] = {'H', 'D', 1, 2, 3};
  CStream s(0);
  EXPECT_TRUE(s.LoadFromFileBytes(file, 5, 2));
  EXPECT_EQ(s.GetSize(), 3);
  s.SetPosition(3);
  EXPECT_EQ(Hex(s), "010203");
  EXPECT_FALSE(s.LoadFromFileBytes(file, 5, 6));
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_FALSE(s.LoadFromFileBytes(file, 5, -1));
  EXPECT_TRUE(s.LoadFromFileBytes(file, 5, 5));
  EXPECT_EQ(s.GetSize(), 0);
}

TEST(Stream, SaveToFileWritesTheBytesUpToThePosition) {
  char path[] = "/tmp/stream_test_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  CStream s(0);
  s.WriteInteger(0x64636261);
  s.WriteInteger(0x65);
  s.SetPosition(5);
  EXPECT_TRUE(s.SaveToFile(path));
  FILE* f = fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  char back[16] = {};
  EXPECT_EQ(fread(back, 1, sizeof back, f), 5u);
  fclose(f);
  remove(path);
  EXPECT_STREQ(back, "abcde");
  CStream empty(0);
  EXPECT_FALSE(empty.SaveToFile(path));
  EXPECT_FALSE(s.SaveToFile("/nonexistent-folder/x"));
}

TEST(Stream, BitmapFlagZeroGivesNone) {
  CStream s(0);
  s.WriteInteger(0);
  s.SetPosition(0);
  EXPECT_EQ(s.ReadBitmap(), nullptr);
}

TEST(Stream, HexDigitHelpers) {
  EXPECT_EQ(IntToHex(0x1B), 'B');
  EXPECT_EQ(IntToHex(9), '9');
  const char digits[] = "0123456789abcdefABCDEF";
  for (const char* c = digits; *c; ++c) {
    EXPECT_TRUE(isHexdigit(*c)) << *c;
    int expected = *c <= '9' ? *c - '0' : (*c | 0x20) - 'a' + 10;
    EXPECT_EQ(Hex2Int(*c), expected) << *c;
  }
  for (char c : {'g', 'G', ' ', '\0', '/', ':', '@', '`'}) EXPECT_FALSE(isHexdigit(c)) << int(c);
}

}  // namespace
