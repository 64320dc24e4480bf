// text_digests_test.cpp -- the bytes the digest built-ins hash: published
// digests, the bounded 16-bit reader, Base64 stop rules and file lookups.
#include "engine/services/text_digests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/sandbox_fixture.h"

namespace {

TEST(TextDigests, PublishedDigestsOfKnownTexts) {
  struct Row {
    std::string text, md5, sha1;
  };
  // The last text is 56 bytes long. Both digests work on 64-byte blocks and append at least 9
  // bytes of padding and length, so 56 + 9 = 65 spills into a second block. The empty text is the
  // other edge, a block of padding alone.
  const Row rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
       "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(DigestHex(DigestKind::kMd5, r.text.data(), r.text.size()), r.md5) << r.text;
    EXPECT_EQ(DigestHex(DigestKind::kSha1, r.text.data(), r.text.size()), r.sha1) << r.text;
  }
}

TEST(TextDigests, PiecesGiveTheDigestOfTheWhole) {
  std::string text(5000, 'q');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  for (DigestKind kind : {DigestKind::kMd5, DigestKind::kSha1}) {
    Digest d(kind);
    // 777 is no multiple of the 64-byte block, so pieces end inside blocks and the digest has to
    // carry the rest over. 5000 bytes make six full pieces and a last one of 338.
    for (size_t at = 0; at < text.size(); at += 777) d.Add(text.data() + at, std::min<size_t>(777, text.size() - at));
    EXPECT_EQ(d.Hex(), DigestHex(kind, text.data(), text.size()));
  }
}

std::vector<uint16_t> Units(const std::string& bytes) {
  std::vector<uint8_t> le = TextToUtf16LE(bytes.c_str());
  EXPECT_EQ(le.size() % 2, 0u);
  std::vector<uint16_t> out;
  // Joins each pair low byte first: 0x41, 0x00 becomes 0x41.
  for (size_t i = 0; i + 1 < le.size(); i += 2) out.push_back(static_cast<uint16_t>(le[i] | (le[i + 1] << 8)));
  return out;
}

// The units are the engine's own reader's: the length comes from the first
// byte alone, a sequence cut by the terminator takes zeros, and surrogates,
// overlong and four-byte forms are read as they stand, never replaced.
TEST(TextDigests, SixteenBitUnitsAreTheEnginesReaderCharacters) {
  struct Row {
    const char* what;
    std::string bytes;
    std::vector<uint16_t> units;
  };
  // The cut C3 keeps its low bits 3, and 3 << 6 with a zero added is 0xC0. In the four-byte row F0
  // is read as a three-byte lead: 0, 0x1F << 6 and 0x18 give 0x07D8. The left-over 0x80 then
  // starts a two-byte form that swallows the "!" and gives 0x21.
  const Row rows[] = {
      {"ascii", "Ab", {0x41, 0x62}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC}},
      {"a surrogate", "\xED\xA0\x80", {0xD800}},
      {"cut two-byte sequence at the end", "a\xC3", {0x61, 0xC0}},
      {"cut three-byte sequence at the end", "\xE2\x82", {0x2080}},
      {"four-byte sequence: three bytes, then two", "\xF0\x9F\x98\x80!", {0x07D8, 0x21}},
      {"overlong form", "\xC0\xAF", {0x2F}},
      {"empty", "", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(Units(r.bytes), r.units) << r.what;
}

TEST(TextDigests, Base64EncodesAndStopsDecodingAtPaddingSpaceOrZero) {
  EXPECT_EQ(Base64Of("a", 1), "YQ==");
  EXPECT_EQ(Base64Of("abc", 3), "YWJj");
  EXPECT_EQ(Base64Of("", 0), "");
  for (const char* text : {"", "a", "ab", "abc", "hello, world", "\xC3\xA9t\xC3\xA9"}) {
    std::string encoded = Base64Of(text, strlen(text));
    // Compared as C strings, which works because none of these texts holds a zero byte.
    EXPECT_EQ(Base64TextOf(encoded.c_str()), text);
  }
  EXPECT_EQ(Base64TextOf("YWJj=YWJj"), "abc");  // stops at "="
  EXPECT_EQ(Base64TextOf("YWJj YWJj"), "abc");  // stops at a space
  EXPECT_EQ(Base64TextOf("YQBi"), "a");          // "a\0b": ends at the zero byte
  // Two characters carry 12 bits: the first 8 are "a", the other 4 are dropped. Missing padding is
  // no error.
  EXPECT_EQ(Base64TextOf("YW"), "a");            // a final group of two characters
}

class FileDigests : public Sandbox {};

TEST_F(FileDigests, SaveAreaBeforeBundleAndMissingNames) {
  std::filesystem::create_directories(save);
  Put(bundle + "both.txt", "bundle copy");
  Put(save + "both.txt", "save copy");
  Put(bundle + "only.txt", "abc");
  std::string hex;
  ASSERT_TRUE(DigestOfFile(DigestKind::kMd5, "both.txt", &hex));
  // Both areas hold this name, and the digest is that of the save copy.
  EXPECT_EQ(hex, DigestHex(DigestKind::kMd5, "save copy", 9));
  ASSERT_TRUE(DigestOfFile(DigestKind::kSha1, "only.txt", &hex));
  // The file holds "abc" and exists only in the bundle, so this is the SHA-1 of that text from the
  // table above.
  EXPECT_EQ(hex, "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_FALSE(DigestOfFile(DigestKind::kSha1, "missing.txt", &hex));
  EXPECT_FALSE(DigestOfFile(DigestKind::kMd5, "../outside/secret.txt", &hex));
}

TEST_F(FileDigests, SaveAreaFilesAreReadInPiecesToTheirEnd) {
  std::filesystem::create_directories(save);
  std::string big(2048 * 3 + 5, 'x');
  // The cast wraps at 256, so every byte value occurs. The very first byte is zero, and a reader
  // that took the file as text would stop there.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  Put(save + "big.bin", big);
  std::string hex;
  ASSERT_TRUE(DigestOfFile(DigestKind::kMd5, "big.bin", &hex));
  EXPECT_EQ(hex, DigestHex(DigestKind::kMd5, big.data(), big.size()));
  Put(save + "empty.bin", "");
  // An empty file is found and gives the digest of no bytes, unlike a missing one, which returns
  // false.
  ASSERT_TRUE(DigestOfFile(DigestKind::kMd5, "empty.bin", &hex));
  EXPECT_EQ(hex, "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
