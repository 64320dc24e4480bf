// string_helpers_test.cpp -- radix text, case conversion, truncation,
// substring position and trimming.
#include "engine/core/string_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/memory_manager.h"

// Table rows and single calls pin the text helpers to exact results. The case and radix
// conversions write into the caller's buffer and return that same pointer, while Trim hands its
// result back through its first argument and releases the string already there. A row therefore
// depends on the ones before it just through the shared buffer or pointer.
TEST(StringHelpers, ItoaWritesAnyRadixWithSign) {
  struct Case {
    int value, radix;
    const char* text;
  } cases[] = {
      {-255, 16, "-ff"},  {255, 2, "11111111"}, {0, 10, "0"},        {35, 36, "z"},
      {-35, 36, "-z"},    {123, 40, ""},        {123, 1, ""},        {INT_MIN, 10, "-2147483648"},
      {INT_MAX, 16, "7fffffff"}, {INT_MIN, 2, "-10000000000000000000000000000000"},
  };
  // The longest row is INT_MIN in radix 2: a sign, 32 digits and the terminator take 34 bytes.
  char buffer[40];
  for (const Case& c : cases) {
    EXPECT_EQ(qxitoa(c.value, buffer, c.radix), buffer);
    EXPECT_STREQ(buffer, c.text) << c.value << " radix " << c.radix;
    EXPECT_STREQ(_itoa(c.value, buffer, c.radix), c.text);
  }
}

TEST(StringHelpers, CaseConversionInPlaceKeepsOtherBytes) {
  char text[] = "MiXeD 123 \xc3\xa9";
  EXPECT_EQ(strlwr(text), text);
  EXPECT_STREQ(text, "mixed 123 \xc3\xa9");
  EXPECT_STREQ(strupr(text), "MIXED 123 \xc3\xa9");
}

TEST(StringHelpers, TruncAndPos) {
  EXPECT_EQ(Trunc(2.9), 2);
  EXPECT_EQ(Trunc(-2.9), -2);
  // NaN and 1e12 have no int value; both answer INT_MIN, so a large positive input is not held to
  // INT_MAX.
  EXPECT_EQ(Trunc(NAN), INT_MIN);
  EXPECT_EQ(Trunc(1e12), INT_MIN);
  // Positions count from 1, which frees 0 to mean not found: "lo" starts at index 3 of "hello lo",
  // giving 4.
  EXPECT_EQ(Pos("lo", "hello lo"), 4);
  EXPECT_EQ(Pos("x", "hello"), 0);
  EXPECT_EQ(Pos(nullptr, "hello"), 0);
  EXPECT_EQ(Pos("h", nullptr), 0);
  EXPECT_EQ(Pos("", "abc"), 1);
}

TEST(StringHelpers, TrimStripsBlanksAndKeepsUtf8Letters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  name\t\r\n", "name"},
      {"\x01\x1f word inside \x7f", "word inside \x7f"},
      {"   ", ""},
      {"", ""},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xc3\x89t\xc3\xa9 ", "\xc3\x89t\xc3\xa9"},
  };
  // Must start as null, because the first Trim already treats it as a previous result.
  char* out = nullptr;
  for (const Case& c : cases) {
    Trim(&out, c.in);  // frees the previous result
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, c.out) << c.in;
  }
  // A null input still releases the last row's string and leaves null behind, unlike "" which
  // gives an allocated empty string.
  Trim(&out, nullptr);
  EXPECT_EQ(out, nullptr);
}

// The leading integer as atoi reads it within the range; past it the largest
// or the smallest value.
TEST(StringHelpers, TextToIntReadsTheLeadingIntegerHeldToTheRange) {
  struct Row {
    const char* text;
    int asInt;
    long long asInt64;
  } rows[] = {
      {"42", 42, 42},
      {"  -7x", -7, -7},
      {"+5", 5, 5},
      {"12.9", 12, 12},
      {"abc", 0, 0},
      {"", 0, 0},
      {"2147483647", INT_MAX, 2147483647LL},
      {"2147483648", INT_MAX, 2147483648LL},
      {"-2147483649", INT_MIN, -2147483649LL},
      {"99999999999999999999", INT_MAX, LLONG_MAX},
      {"-99999999999999999999", INT_MIN, LLONG_MIN},
  };
  // Each text goes through both widths, so 2147483648 shows the difference: held to INT_MAX as an
  // int, kept exactly as 64 bits.
  for (const Row& r : rows) {
    EXPECT_EQ(Text_ToInt(r.text), r.asInt) << r.text;
    EXPECT_EQ(Text_ToInt64(r.text), r.asInt64) << r.text;
  }
  EXPECT_EQ(Text_ToInt(nullptr), 0);
}
