// pvrtc_test.cpp -- the PVRTC decoder on blocks the test writes: uniform
// blocks give their colours and blends exactly, punch-through blocks make
// their transparent pixels, blocks are found in twiddled order, the 2-bit
// form picks per pixel, and sizes or data it cannot decode are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/platform/pvrtc.h"

namespace {

// Colour A opaque blue (5-5-4: blue 15), colour B opaque red (5-5-5: red 31).
constexpr uint32_t kBlueRed = 0x8000801Eu | (31u << 26);

std::vector<uint8_t> Blocks(int count, uint32_t modulation, uint32_t colours) {
  std::vector<uint8_t> data(static_cast<size_t>(count) * 8);
  for (int i = 0; i < count; ++i) {
    std::memcpy(data.data() + 8 * i, &modulation, 4);
    std::memcpy(data.data() + 8 * i + 4, &colours, 4);
  }
  return data;
}

struct Px {
  int r, g, b, a;
};
Px At(const std::vector<uint8_t>& out, int width, int x, int y) {
  const uint8_t* p = out.data() + 4 * (y * width + x);
  return {p[0], p[1], p[2], p[3]};
}

TEST(Pvrtc, UniformBlocksBlendTheirTwoColours) {
  struct Case {
    uint32_t modulation;
    Px expected;
  } cases[] = {
      {0x00000000u, {0, 0, 255, 255}},  // all colour A
      {0xFFFFFFFFu, {255, 0, 0, 255}},  // all colour B
      {0x55555555u, {96, 0, 159, 255}},  // 3/8 of the way
      {0xAAAAAAAAu, {159, 0, 96, 255}},  // 5/8 of the way
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> data = Blocks(4, c.modulation, kBlueRed), out(8 * 8 * 4);
    ASSERT_TRUE(PVRTC_Decompress(data.data(), data.size(), false, 8, 8, out.data()));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        Px p = At(out, 8, x, y);
        EXPECT_NEAR(p.r, c.expected.r, 1) << x << "," << y;
        EXPECT_EQ(p.g, 0);
        EXPECT_NEAR(p.b, c.expected.b, 1);
        EXPECT_EQ(p.a, 255);
      }
  }
}

TEST(Pvrtc, PunchThroughValueIsTransparent) {
  // Mode bit set; every pixel value 2 except pixel 0 of each block (value 3).
  std::vector<uint8_t> data = Blocks(4, 0xAAAAAAABu, kBlueRed | 1u), out(8 * 8 * 4);
  ASSERT_TRUE(PVRTC_Decompress(data.data(), data.size(), false, 8, 8, out.data()));
  EXPECT_EQ(At(out, 8, 1, 1).a, 0);
  EXPECT_EQ(At(out, 8, 0, 0).a, 255);
  EXPECT_EQ(At(out, 8, 0, 0).r, 255);
}

// Four blocks of different colours B: the data holds them twiddled, the y
// bit lowest, so block (0, 1) is the second and block (1, 0) the third.
TEST(Pvrtc, BlocksAreReadInTwiddledOrder) {
  const uint32_t red = 0x80000000u | (31u << 26), green = 0x80000000u | (31u << 21),
                 blue = 0x80000000u | (31u << 16), white = 0xFFFF0000u;
  std::vector<uint8_t> data;
  for (uint32_t colour : {red, green, blue, white}) {
    std::vector<uint8_t> one = Blocks(1, 0xFFFFFFFFu, colour | 0x8000u);
    data.insert(data.end(), one.begin(), one.end());
  }
  std::vector<uint8_t> out(8 * 8 * 4);
  ASSERT_TRUE(PVRTC_Decompress(data.data(), data.size(), false, 8, 8, out.data()));
  // Pixels near a block's centre take mostly that block's colour.
  Px topLeft = At(out, 8, 1, 1), bottomLeft = At(out, 8, 1, 5), topRight = At(out, 8, 5, 1),
     bottomRight = At(out, 8, 5, 5);
  EXPECT_GT(topLeft.r, 180);
  EXPECT_LT(topLeft.g, 60);
  EXPECT_GT(bottomLeft.g, 180);
  EXPECT_LT(bottomLeft.r, 60);
  EXPECT_GT(topRight.b, 180);
  EXPECT_LT(topRight.r, 60);
  EXPECT_GT(bottomRight.r, 180);
  EXPECT_GT(bottomRight.g, 180);
  EXPECT_GT(bottomRight.b, 180);
}

TEST(Pvrtc, TwoBitBlocksPickAColourPerPixel) {
  // 16 x 8 pixels are 2 x 2 blocks of 8 x 4; the first row of each block B.
  std::vector<uint8_t> data = Blocks(4, 0x000000FFu, kBlueRed), out(16 * 8 * 4);
  ASSERT_TRUE(PVRTC_Decompress(data.data(), data.size(), true, 16, 8, out.data()));
  EXPECT_EQ(At(out, 16, 3, 0).r, 255);
  EXPECT_EQ(At(out, 16, 3, 0).b, 0);
  EXPECT_EQ(At(out, 16, 3, 1).r, 0);
  EXPECT_EQ(At(out, 16, 3, 1).b, 255);
  EXPECT_EQ(At(out, 16, 11, 4).r, 255);
}

TEST(Pvrtc, SizesAndShortDataAreRefused) {
  std::vector<uint8_t> data = Blocks(4, 0, kBlueRed), out(16 * 16 * 4, 7);
  EXPECT_FALSE(PVRTC_Decompress(data.data(), data.size(), false, 12, 8, out.data()));  // not a power of two
  EXPECT_FALSE(PVRTC_Decompress(data.data(), data.size(), false, 16, 16, out.data()));  // needs 16 blocks
  EXPECT_FALSE(PVRTC_Decompress(data.data(), data.size() - 1, false, 8, 8, out.data()));
  EXPECT_FALSE(PVRTC_Decompress(nullptr, 0, false, 8, 8, out.data()));
  EXPECT_EQ(out[0], 7);  // untouched
  // Smaller than two blocks each way still reads two by two.
  EXPECT_TRUE(PVRTC_Decompress(data.data(), data.size(), false, 4, 4, out.data()));
}

}  // namespace
