// char_conversion_test.cpp -- widening byte text with its sign and back.
#include "engine/core/char_conversion.h"

#include <gtest/gtest.h>

#include "engine/core/memory_manager.h"

TEST(CharConversion, WidensBytesWithTheirSign) {
  const char text[] = {'A', 'z', static_cast<char>(0x7F), static_cast<char>(0x80), static_cast<char>(0xFF), 0};
  uint16_t* wide = ASCIIToUnicode(text);
  ASSERT_NE(wide, nullptr);
  const uint16_t expected[] = {0x41, 0x7A, 0x7F, 0xFF80, 0xFFFF, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(wide[i], expected[i]) << i;
  char* back = UnicodeToASCII(wide);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back, text);
  MEM_FREE(back);
  MEM_FREE(wide);
}

TEST(CharConversion, NarrowingKeepsLowBytesUpToTheZeroUnit) {
  const uint16_t wide[] = {0x20AC, 0x0141, 0x0062, 0, 0x0063};
  char* narrow = UnicodeToASCII(wide);
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(static_cast<unsigned char>(narrow[0]), 0xAC);
  EXPECT_EQ(narrow[1], 'A');
  EXPECT_EQ(narrow[2], 'b');
  EXPECT_EQ(narrow[3], 0);
  MEM_FREE(narrow);
}

TEST(CharConversion, EmptyAndNullTexts) {
  uint16_t* wide = ASCIIToUnicode("");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide[0], 0);
  MEM_FREE(wide);
  EXPECT_EQ(ASCIIToUnicode(nullptr), nullptr);
  EXPECT_EQ(UnicodeToASCII(nullptr), nullptr);
}
