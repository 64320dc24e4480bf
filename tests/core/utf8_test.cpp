// utf8_test.cpp -- the UTF-8 walkers, including malformed and truncated
// sequences in buffers sized exactly to their terminator (so an overread
// shows under the address sanitizer).
#include "engine/core/utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A heap copy of the bytes plus the terminator and nothing after it.
std::vector<char> Exact(const std::string& bytes) {
  std::vector<char> buffer(bytes.begin(), bytes.end());
  buffer.push_back(0);
  buffer.shrink_to_fit();
  return buffer;
}

}  // namespace

TEST(Utf8, ExtractDecodesOneTwoAndThreeByteSequences) {
  auto text = Exact("A\xC3\xA9\xE2\x82\xAC");  // A, e acute, euro sign
  const char* p = text.data();
  EXPECT_EQ(utf8_extract_char(&p), 0x41);
  EXPECT_EQ(p, text.data() + 1);
  EXPECT_EQ(utf8_extract_char(&p), 0xE9);
  EXPECT_EQ(p, text.data() + 3);
  EXPECT_EQ(utf8_extract_char(&p), 0x20AC);
  EXPECT_EQ(p, text.data() + 6);
  EXPECT_EQ(utf8_extract_char(&p), 0);
}

TEST(Utf8, MalformedSequencesDecodeAsTheirLeadByteSays) {
  // A four-byte sequence is read as three bytes plus a stray continuation
  // byte, which starts a two-byte sequence of its own.
  auto text = Exact("\xF0\x9F\x98\x80" "a");
  const char* p = text.data();
  EXPECT_EQ(utf8_extract_char(&p), static_cast<uint16_t>((0xF0 << 12) | (0x1F << 6) | 0x18));
  EXPECT_EQ(p, text.data() + 3);
  EXPECT_EQ(utf8_extract_char(&p), ((0x80 & 0x1F) << 6) | ('a' & 0x3F));
  EXPECT_EQ(*p, 0);
  EXPECT_EQ(utf8_strlen(text.data()), 2);
}

TEST(Utf8, SequencesCutShortByTheTerminatorStopOnIt) {
  const struct {
    const char* bytes;
    size_t stop;  // where the cursor stops
    uint16_t character;
  } cases[] = {
      {"\xC3", 1, 0x0C0},
      {"\xE2", 1, 0x2000},
      {"\xE2\x82", 2, 0x2080},
      {"\x8F", 1, 0x3C0},  // stray continuation byte, two-byte form
  };
  for (const auto& c : cases) {
    auto text = Exact(c.bytes);
    const char* p = text.data();
    EXPECT_EQ(utf8_extract_char(&p), c.character) << c.bytes;
    EXPECT_EQ(p, text.data() + c.stop);
    EXPECT_EQ(*p, 0);
    EXPECT_EQ(utf8_strlen(text.data()), 1);
  }
  // Every walker on text ending in a cut sequence.
  auto cut = Exact("ab\xE2\x82");
  EXPECT_EQ(utf8_strlen(cut.data()), 3);
  EXPECT_EQ(utf8_strstr(cut.data(), "b"), cut.data() + 1);
  EXPECT_EQ(utf8_strstr(cut.data(), "\xE2\x82\xAC"), nullptr);
  EXPECT_EQ(utf8_strrchr(cut.data(), 'a', 'a'), cut.data());
  EXPECT_NE(utf8_stricmp(cut.data(), "ab"), 0);
  EXPECT_NE(utf8_strncmp(cut.data(), "ab\xE2\x82\xAC", 5), 0);
}

TEST(Utf8, AddCharPicksTheShortestForm) {
  const struct {
    uint16_t character;
    std::string bytes;
  } cases[] = {
      {0x00, std::string(1, '\0')}, {0x7F, "\x7F"},         {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},          {0x800, "\xE0\xA0\x80"}, {0x20AC, "\xE2\x82\xAC"},
      {0xFFFF, "\xEF\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::vector<char> out(c.bytes.size());  // exactly the bytes it may write
    char* p = out.data();
    utf8_add_char(&p, c.character);
    EXPECT_EQ(p, out.data() + out.size()) << c.character;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.character;
  }
}

TEST(Utf8, RoundTripsEverySixteenBitCode) {
  char buffer[4];
  for (unsigned code = 1; code <= 0xFFFF; ++code) {
    char* w = buffer;
    utf8_add_char(&w, static_cast<uint16_t>(code));
    *w = 0;
    const char* r = buffer;
    ASSERT_EQ(utf8_extract_char(&r), code);
    ASSERT_EQ(r, w);
  }
}

TEST(Utf8, StrlenCountsCharactersNotBytes) {
  EXPECT_EQ(utf8_strlen(""), 0);
  EXPECT_EQ(utf8_strlen("abc"), 3);
  EXPECT_EQ(utf8_strlen("caf\xC3\xA9"), 4);
  EXPECT_EQ(utf8_strlen("\xE2\x82\xAC" "5"), 2);
}

TEST(Utf8, StrrchrFindsTheLastOfEitherCharacter) {
  auto path = Exact("dir\\sub/caf\xC3\xA9\\file.txt");
  EXPECT_EQ(utf8_strrchr(path.data(), '\\', '/'), path.data() + 13);
  auto unix = Exact("a/b\xC3\xA9/c");
  EXPECT_EQ(utf8_strrchr(unix.data(), '\\', '/'), unix.data() + 5);
  EXPECT_EQ(utf8_strrchr(unix.data(), '.', '.'), nullptr);
  auto first = Exact("/\xE2\x82\xAC\xC3\xA9");
  EXPECT_EQ(utf8_strrchr(first.data(), '/', '/'), first.data());
  // Only continuation bytes: stepping back stops at the start of the text.
  auto stray = Exact("\x80\x80\x80");
  EXPECT_EQ(utf8_strrchr(stray.data(), '/', '\\'), nullptr);
  // A byte at or above 0x80 given as a or b is a negative code: no match.
  auto high = Exact("\xE9");
  EXPECT_EQ(utf8_strrchr(high.data(), static_cast<char>(0xE9), static_cast<char>(0xE9)), nullptr);
}

TEST(Utf8, StricmpIgnoresCaseButAnswersTheCodesAsTheyStand) {
  EXPECT_EQ(utf8_stricmp("Hello", "hELLO"), 0);
  EXPECT_EQ(utf8_stricmp("", ""), 0);
  EXPECT_EQ(utf8_stricmp("a", "B"), 'a' - 'B');
  EXPECT_GT(utf8_stricmp("a", "B"), 0);
  EXPECT_EQ(utf8_stricmp("ab", "a"), 'b');
  EXPECT_EQ(utf8_stricmp("a", "ab"), -'b');
  // Codes beyond the C library's tables compare as they are.
  EXPECT_EQ(utf8_stricmp("\xE2\x82\xAC", "\xE2\x82\xAC"), 0);
  EXPECT_EQ(utf8_stricmp("\xE2\x82\xAC", "\xE2\x82\xAD"), -1);
}

TEST(Utf8, StrncmpComparesAtMostNCharacters) {
  const char* one = "ab\xC3\xA9x";
  const char* two = "abcx";
  EXPECT_EQ(utf8_strncmp(one, two, 2), 0);
  EXPECT_EQ(utf8_strncmp(one, two, 3), 0xE9 - 'c');
  EXPECT_EQ(utf8_strncmp(one, two, 0), 0);
  EXPECT_EQ(utf8_strncmp("ab", "ab", 10), 0);
  EXPECT_EQ(utf8_strncmp("ab", "abc", 10), -'c');
  EXPECT_EQ(utf8_strncmp("abc", "ab", 3), 'c');
}

TEST(Utf8, StrstrFindsTheFirstCharacterPosition) {
  auto text = Exact("x\xE2\x82\xAC" "ab\xE2\x82\xAC" "ab");
  EXPECT_EQ(utf8_strstr(text.data(), "\xE2\x82\xAC" "ab"), text.data() + 1);
  EXPECT_EQ(utf8_strstr(text.data(), "b"), text.data() + 5);
  EXPECT_EQ(utf8_strstr(text.data(), "abc"), nullptr);
  EXPECT_EQ(utf8_strstr(text.data(), ""), text.data());
  EXPECT_EQ(utf8_strstr("", ""), nullptr);
  EXPECT_EQ(utf8_strstr("", "a"), nullptr);
  // The pattern longer than what is left of the text.
  EXPECT_EQ(utf8_strstr("ab", "abc"), nullptr);
}
