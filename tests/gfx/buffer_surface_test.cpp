// buffer_surface_test.cpp -- surface pixels into a byte buffer (rows with a
// gap after each) and back, and transfers that do not fit refused.
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/buffer.h"
#include "engine/gfx/buffer_surface.h"
#include "engine/gfx/surface.h"
#include "gfx_fixture.h"

using BufferSurfaces = gfxtest::GfxTest;

TEST_F(BufferSurfaces, PixelsTravelBothWays) {
  int id = GR_Surface_Create(2, 2, -1);
  ASSERT_GE(id, 0);
  // Four pixels packed tightly, opaque: red, green, blue, white.
  Buffer_Standard in(16, buffer_fixed, 1);
  const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  memcpy(in.m_pData, pixels, 16);
  EXPECT_TRUE(Buffer_SetSurface(in, id, 0, 99));  // the row gap is not used here

  // Read back from offset 2 with a gap of 3 bytes after each 8-byte row.
  Buffer_Standard out(2 + 2 * (8 + 3), buffer_fixed, 1);
  memset(out.m_pData, 0xEE, static_cast<size_t>(out.m_Size));
  ASSERT_TRUE(Buffer_GetSurface(out, id, 0, 2, 3));
  std::vector<uint8_t> expected = {0xEE, 0xEE};
  for (int row = 0; row < 2; ++row) {
    expected.insert(expected.end(), pixels + row * 8, pixels + row * 8 + 8);
    expected.insert(expected.end(), 3, 0xEE);
  }
  EXPECT_EQ(std::vector<uint8_t>(out.m_pData, out.m_pData + out.m_Size), expected);

  // One byte short, a missing surface, a negative offset: nothing moves.
  Buffer_Standard small(2 * (8 + 3) + 1, buffer_fixed, 1);
  EXPECT_FALSE(Buffer_GetSurface(small, id, 0, 2, 3));
  EXPECT_FALSE(Buffer_GetSurface(small, id + 1, 0, 0, 0));
  EXPECT_FALSE(Buffer_GetSurface(small, id, 0, -1, 0));
  Buffer_Standard narrow(15, buffer_fixed, 1);
  EXPECT_FALSE(Buffer_SetSurface(narrow, id, 0, 0));
  EXPECT_FALSE(Buffer_SetSurface(in, id, 1, 0));
  EXPECT_EQ(std::vector<uint8_t>(small.m_pData, small.m_pData + small.m_Size), std::vector<uint8_t>(23, 0));
  GR_Surface_Free(id, false);
}
