// digest_test.cpp -- CRC-32 (uninverted register), MD5 and SHA-1 against
// the published test vectors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/crc32.h"
#include "engine/core/md5.h"
#include "engine/core/sha1.h"

namespace {

std::string Hex(const unsigned char* bytes, size_t count) {
  std::string out;
  char pair[3];
  for (size_t i = 0; i < count; ++i) {
    snprintf(pair, sizeof pair, "%02x", bytes[i]);
    out += pair;
  }
  return out;
}

std::string Md5Of(const std::string& text) {
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
  MD5Final(&context);
  return Hex(context.digest, 16);
}

std::string DigestHex(const SHA1Context& context) {
  char hex[41];
  for (int k = 0; k < 5; ++k) snprintf(hex + k * 8, 9, "%08x", context.Message_Digest[k]);
  return hex;
}

}  // namespace

TEST(Crc32, CheckValueIsTheComplementOfTheStandardOne) {
  EXPECT_EQ(CalcCRC_string("123456789"), 0x340BC6D9u);
  EXPECT_EQ(~CalcCRC_string("123456789"), 0xCBF43926u);
  EXPECT_EQ(CalcCRC("123456789"), 0x340BC6D9u);
  const std::vector<unsigned char> digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};  // no terminator
  EXPECT_EQ(CalcCRC(digits.data(), static_cast<int>(digits.size())), 0x340BC6D9u);
}

TEST(Crc32, TableIsBuiltOnFirstUseAndChecks) {
  // No InitFastCRC call: the first CRC builds the table itself.
  EXPECT_EQ(CalcCRC_string("a"), ~0xE8B7BE43u);
  EXPECT_TRUE(CheckFastCRC());
  InitFastCRC();
  EXPECT_TRUE(CheckFastCRC());
}

TEST(Crc32, EmptyInputsAnswerTheStartValue) {
  const unsigned char byte = 0x55;
  EXPECT_EQ(CalcCRC(&byte, 0), 0xFFFFFFFFu);
  EXPECT_EQ(CalcCRC(&byte, -5, 0x1234u), 0x1234u);
  EXPECT_EQ(CalcCRC(""), 0xFFFFFFFFu);
  EXPECT_EQ(CalcCRC_string(nullptr), 0xFFFFFFFFu);
}

TEST(Crc32, RunningCrcEqualsOneShot) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const int length = static_cast<int>(text.size());
  const uint32_t whole = CalcCRC(bytes, length);
  EXPECT_EQ(~whole, 0x414FA339u);
  for (int split : {0, 1, 17, length - 1, length}) {
    const uint32_t first = CalcCRC(bytes, split);
    EXPECT_EQ(CalcCRC(bytes + split, length - split, first), whole) << split;
  }
  EXPECT_EQ(CalcCRC("jumps over the lazy dog", CalcCRC("The quick brown fox ")), whole);
}

TEST(Md5, Rfc1321TestSuite) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Of(c.text), c.digest) << '"' << c.text << '"';
}

TEST(Md5, PiecewiseInputAcrossBlockEdgesMatchesOneShot) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 300u}) {
    const std::string piece = text.substr(0, length);
    for (size_t split : {size_t{1}, size_t{63}, length / 2}) {
      if (split > length) continue;
      MD5_CTX context;
      MD5Init(&context);
      MD5Update(&context, reinterpret_cast<const unsigned char*>(piece.data()), static_cast<unsigned>(split));
      MD5Update(&context, reinterpret_cast<const unsigned char*>(piece.data()) + split,
                static_cast<unsigned>(length - split));
      MD5Final(&context);
      EXPECT_EQ(Hex(context.digest, 16), Md5Of(piece)) << length << "/" << split;
    }
  }
}

TEST(Sha1, Fips180Vectors) {
  EXPECT_EQ(sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(sha1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(Sha1, MillionAsInPieces) {
  SHA1Context context;
  SHA1Reset(&context);
  const std::vector<unsigned char> chunk(1000, 'a');
  for (int i = 0; i < 1000; ++i) SHA1Input(&context, chunk.data(), static_cast<unsigned>(chunk.size()));
  ASSERT_TRUE(SHA1Result(&context));
  EXPECT_EQ(DigestHex(context), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, ResultTwiceIsStableAndLaterInputCorrupts) {
  SHA1Context context;
  SHA1Reset(&context);
  const unsigned char abc[] = {'a', 'b', 'c'};
  SHA1Input(&context, abc, 0);  // nothing
  SHA1Input(&context, abc, 3);
  ASSERT_TRUE(SHA1Result(&context));
  const std::string first = DigestHex(context);
  ASSERT_TRUE(SHA1Result(&context));
  EXPECT_EQ(DigestHex(context), first);
  EXPECT_EQ(first, "a9993e364706816aba3e25717850c26c9cd0d89d");

  SHA1Input(&context, abc, 3);
  EXPECT_EQ(context.Corrupted, 1);
  EXPECT_FALSE(SHA1Result(&context));
  EXPECT_EQ(DigestHex(context), first);  // ignored, not folded in
  SHA1Reset(&context);
  EXPECT_EQ(context.Corrupted, 0);
  SHA1Input(&context, abc, 3);
  EXPECT_TRUE(SHA1Result(&context));
  EXPECT_EQ(DigestHex(context), first);
}

TEST(Sha1, LengthOverflowCorrupts) {
  SHA1Context context;
  SHA1Reset(&context);
  context.Length_Low = 0xFFFFFFF8u;
  context.Length_High = 0xFFFFFFFFu;
  const unsigned char byte = 'x';
  SHA1Input(&context, &byte, 1);
  EXPECT_EQ(context.Corrupted, 1);
  EXPECT_FALSE(SHA1Result(&context));
}

TEST(Sha1, PaddingAtTheBlockEdges) {
  // 55, 56 and 64 bytes: the length fits, just misses, and a full block.
  const struct {
    size_t length;
    const char* digest;
  } cases[] = {
      {55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
      {56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
      {64, "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
  };
  for (const auto& c : cases) EXPECT_EQ(sha1(std::string(c.length, 'a')), c.digest) << c.length;
}
