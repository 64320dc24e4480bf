// bitmap32_stream_test.cpp -- the stream form of 32-bit bitmaps: written
// and read back in version 540, the older plain version 800, and streams
// whose version is unknown or whose pixels fall short.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/data/stream.h"
#include "engine/image/bitmap32.h"

namespace {

TEST(Bitmap32Stream, SavedBitmapReadsBackWithItsPixels) {
  CBitmap32 source(3, 2, 0x00336699u);
  source.GetData()->data[5] = 7;
  CStream stream;
  EXPECT_TRUE(source.SaveToStream(&stream));
  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadInteger(), 540);
  stream.SetPosition(0);
  CBitmap32 copy(&stream);
  ASSERT_TRUE(copy.IsValid());
  EXPECT_EQ(copy.GetWidth(), 3);
  EXPECT_EQ(copy.GetHeight(), 2);
  ASSERT_EQ(copy.GetData()->length, 24);
  EXPECT_EQ(std::memcmp(copy.GetData()->data, source.GetData()->data, 24), 0);
}

TEST(Bitmap32Stream, InvalidBitmapWritesOnlyItsFlag) {
  CBitmap32 invalid(static_cast<CBitmap32*>(nullptr));
  CStream stream;
  invalid.SaveToStream(&stream);
  EXPECT_EQ(stream.GetPosition(), 8);  // the version and the flag
  stream.SetPosition(0);
  CBitmap32 copy(&stream);
  EXPECT_FALSE(copy.IsValid());
  EXPECT_EQ(copy.GetData()->data, nullptr);
}

TEST(Bitmap32Stream, PlainVersionIsRead) {
  CStream stream;
  stream.WriteInteger(800);
  stream.WriteInteger(1);
  stream.WriteInteger(2);
  const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  stream.WriteInteger(8);
  stream.Write(pixels, 8);
  stream.SetPosition(0);
  CBitmap32 b(&stream);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.GetHeight(), 2);
  EXPECT_EQ(std::memcmp(b.GetData()->data, pixels, 8), 0);
}

// Unknown versions, sizes the pixels do not fill and negative sizes give an
// invalid, empty bitmap and read nothing out of bounds.
TEST(Bitmap32Stream, BadStreamsGiveAnInvalidBitmap) {
  struct Case {
    int32_t version, width, height, bytes;
  } cases[] = {{700, 1, 1, 4}, {800, 2, 2, 8}, {800, -1, 4, 4}, {800, 65536, 65536, 4}};
  for (const Case& c : cases) {
    CStream stream;
    stream.WriteInteger(c.version);
    stream.WriteInteger(c.width);
    stream.WriteInteger(c.height);
    const uint8_t zeros[16] = {};
    stream.WriteInteger(c.bytes);
    stream.Write(zeros, c.bytes);
    stream.SetPosition(0);
    CBitmap32 b(&stream);
    EXPECT_FALSE(b.IsValid()) << c.version << " " << c.width;
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetData()->length, 0);
  }
  CStream empty;
  CBitmap32 none(&empty);
  EXPECT_FALSE(none.IsValid());
}

}  // namespace
