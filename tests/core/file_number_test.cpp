// file_number_test.cpp -- numbers from files taken as integers at the edges
// of the integer types: truncated toward zero inside, refused or clamped
// outside, a NaN never converted.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/file_number.h"

namespace {

TEST(FileNumber, IntegersAtTheEdgesOfTheirRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    bool fits;
    int32_t whole;    // when it fits
    int32_t clamped;
  };
  const Case cases[] = {
      {2.9, true, 2, 2},
      {-2.9, true, -2, -2},
      {2147483647.9, true, INT32_MAX, INT32_MAX},
      {2147483648.0, false, 0, INT32_MAX},
      {-2147483648.9, true, INT32_MIN, INT32_MIN},
      {-2147483649.0, false, 0, INT32_MIN},
      {2.7e20, false, 0, INT32_MAX},
      {inf, false, 0, INT32_MAX},
      {-inf, false, 0, INT32_MIN},
      {nan, false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t out = 12345;
    EXPECT_EQ(FileNumberToInt(c.value, &out), c.fits) << c.value;
    EXPECT_EQ(out, c.fits ? c.whole : 12345) << c.value;
    EXPECT_EQ(FileNumberClamp<int32_t>(c.value), c.clamped) << c.value;
  }
  int16_t small = 0;
  EXPECT_FALSE(FileNumberToInt(32768.0, &small));
  EXPECT_TRUE(FileNumberToInt(-32768.5, &small));
  EXPECT_EQ(small, -32768);
  EXPECT_EQ(FileNumberClamp<uint16_t>(-1.0), 0);
  EXPECT_EQ(FileNumberClamp<uint16_t>(70000.0), 65535);
}

}  // namespace
