// text_test.cpp -- the "#" line-break rewrite and the host facts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/hash_line_breaks.h"
#include "engine/core/host_info.h"
#include "engine/core/memory_manager.h"

namespace {

// Feeds short texts to the in-place "#" rewrite and compares both the changed bytes and the
// returned count, then checks byte order and environment lookup on the host. Replace copies each
// input into its own writable buffer, since the rewrite edits the text where it stands, and
// returns the result as a Rewrite.
struct Rewrite {
  std::string text;
  int count;
};

Rewrite Replace(const std::string& input, bool secondGeneration) {
  std::vector<char> buffer(input.begin(), input.end());
  buffer.push_back(0);  // nothing after the terminator
  const int count = String_Replace_Hash(buffer.data(), secondGeneration);
  return {buffer.data(), count};
}

}  // namespace

// The count is of characters left after the rewrite, not of replacements. "a\#b" loses its
// backslash and counts 3, and the row with two accented or symbol characters counts 6 although it
// holds 9 bytes. In "\\#" the first backslash stays and the second escapes the hash.
TEST(HashLineBreaks, FirstGenerationRewritesHashes) {
  const struct {
    const char* input;
    const char* output;
    int count;
  } cases[] = {
      {"a#b", "a\rb", 3},
      {"a\\#b", "a#b", 3},
      {"\\\\#", "\\#", 2},
      {"\\##", "#\r", 2},
      {"##", "\r\r", 2},
      {"\\", "\\", 1},
      {"caf\xC3\xA9#\xE2\x82\xAC", "caf\xC3\xA9\r\xE2\x82\xAC", 6},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    const Rewrite r = Replace(c.input, false);
    EXPECT_EQ(r.text, c.output) << c.input;
    EXPECT_EQ(r.count, c.count) << c.input;
  }
}

TEST(HashLineBreaks, MalformedTextKeepsItsBytes) {
  // A cut sequence at the end and a backslash swallowed by a two-byte lead:
  // the bytes stay, only real "#" characters change.
  Rewrite r = Replace("#\xE2", false);
  EXPECT_EQ(r.text, "\r\xE2");
  EXPECT_EQ(r.count, 2);
  r = Replace("\xC3\\#", false);
  EXPECT_EQ(r.text, "\xC3\\\r");
  EXPECT_EQ(r.count, 2);
}

TEST(HashLineBreaks, SecondGenerationLeavesTextAlone) {
  const Rewrite r = Replace("a#b\\#\xC3\xA9", true);
  EXPECT_EQ(r.text, "a#b\\#\xC3\xA9");
  EXPECT_EQ(r.count, 6);
  // Null answers 0 even with the first-generation rewrite asked for.
  EXPECT_EQ(String_Replace_Hash(nullptr, false), 0);
}

TEST(HostInfo, ByteOrderAndEnvironment) {
  EXPECT_FALSE(IsBigEndian());
  setenv("TUFFET_HOST_INFO_TEST", "value with spaces", 1);
  char* value = EnvironmentGetVariable("TUFFET_HOST_INFO_TEST");
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, "value with spaces");
  // The returned value belongs to the caller and is released with MEM_FREE, so it does not depend
  // on the variable staying set.
  MEM_FREE(value);
  unsetenv("TUFFET_HOST_INFO_TEST");
  EXPECT_EQ(EnvironmentGetVariable("TUFFET_HOST_INFO_TEST"), nullptr);
  EXPECT_EQ(EnvironmentGetVariable(nullptr), nullptr);
}
